#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace host {

// How `dairy` lays out its help: an option's value named after it and nothing else (what it
// needs or excludes is said in its text), and a command's help followed by the options that
// every command takes, so each command's help lists every option it takes.
class CommandLineHelp : public CLI::Formatter {
public:
    static constexpr const char* kCommonGroup = "Options of every command";

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
};

} // namespace host
