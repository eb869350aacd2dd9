#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The word a user most likely meant: for "did you mean `play`?" after a misspelt command, option
// or script word.
class NearestWord {
public:
    // The first of `words` within two edits of `typed` (a letter added, dropped, changed, or two
    // neighbours swapped) and closest to it, fewer edits than the word is long; "" when none is.
    [[nodiscard]] static std::string among(std::string_view typed,
                                           const std::vector<std::string>& words);
    // ": did you mean `word`?" for the nearest of `words`, or "" when there is none.
    [[nodiscard]] static std::string suggestion(std::string_view typed,
                                                const std::vector<std::string>& words);
    // The edits between two words, as among() counts them.
    [[nodiscard]] static size_t distance(std::string_view from, std::string_view to);
};

} // namespace host
