#include "host/commands/NearestWord.h"

#include <algorithm>

namespace host {

namespace {
constexpr size_t kMostEdits = 2;
} // namespace

size_t NearestWord::distance(std::string_view from, std::string_view to) {
    // Edits to turn the first i letters of `from` into the first j of `to`, three rows kept: the
    // row two back counts a swap of neighbours as one edit.
    const size_t width = to.size() + 1;
    std::vector<size_t> before(width);
    std::vector<size_t> previous(width);
    std::vector<size_t> current(width);
    for (size_t j = 0; j < width; ++j) {
        previous[j] = j;
    }
    for (size_t i = 1; i <= from.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j < width; ++j) {
            const size_t change = from[i - 1] == to[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
            if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[to.size()];
}

std::string NearestWord::among(std::string_view typed, const std::vector<std::string>& words) {
    std::string nearest;
    size_t fewest = kMostEdits + 1;
    for (const std::string& word : words) {
        const size_t edits = distance(typed, word);
        if (edits < fewest && edits < word.size() && edits > 0) {
            nearest = word;
            fewest = edits;
        }
    }
    return nearest;
}

std::string NearestWord::suggestion(std::string_view typed, const std::vector<std::string>& words) {
    const std::string nearest = among(typed, words);
    return nearest.empty() ? std::string() : ": did you mean `" + nearest + "`?";
}

} // namespace host
