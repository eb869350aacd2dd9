#pragma once

#include <string>
#include <vector>

namespace host {

// The input script language in short, as `dairy help script` shows it, and the words that begin
// its commands (for the parser's "did you mean" of a misspelt one).
class ScriptLanguage {
public:
    [[nodiscard]] static const std::vector<std::string>& commandWords();
    [[nodiscard]] static std::string summary();
};

} // namespace host
