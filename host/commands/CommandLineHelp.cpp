/*
 * Lays out a subcommand's help in the usual sections, then appends the common options, which
 * belong to the parent app and so are not among its own.
 */
#include "host/commands/CommandLineHelp.h"

namespace host {

std::string CommandLineHelp::make_help(const CLI::App* app, std::string name,
                                       CLI::AppFormatMode mode) const {
    const CLI::App* parent = app->get_parent();
    // The root app has no parent to borrow options from, and Sub mode formats an entry within
    // another app's help; both keep the stock layout.
    if (mode == CLI::AppFormatMode::Sub || !parent) {
        return Formatter::make_help(app, std::move(name), mode);
    }
    std::vector<const CLI::Option*> common = parent->get_options(
        [](const CLI::Option* option) { return option->get_group() == kCommonGroup; });
    std::string out = make_description(app) + make_usage(app, name) + make_positionals(app) +
                      make_groups(app, mode);
    if (!common.empty()) {
        out += make_group(kCommonGroup, false, common);
    }
    return out + "\n" + make_footer(app);
}

std::string CommandLineHelp::make_option_opts(const CLI::Option* option) const {
    // A flag has type size 0, so nothing follows its name.
    if (option->get_type_size() == 0 || option->get_type_name().empty()) {
        return {};
    }
    // CLI11 marks an unlimited count with this maximum: a type name N then gives " N ...".
    const bool repeatable = option->get_expected_max() == CLI::detail::expected_max_vector_size;
    return " " + option->get_type_name() + (repeatable ? " ..." : "");
}

} // namespace host
