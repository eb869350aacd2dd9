// The nearest word to a misspelt one: edits counted as a user makes them.

#include "host/commands/NearestWord.h"

#include <gtest/gtest.h>

namespace host::test {
namespace {

TEST(NearestWord, CountsAddedDroppedChangedAndSwappedLettersAsOneEditEach) {
    const struct {
        const char* from;
        const char* to;
        size_t edits;
    } cases[] = {
        {"play", "play", 0}, {"ply", "play", 1},     {"plays", "play", 1}, {"plby", "play", 1},
        {"plya", "play", 1}, {"lpya", "play", 2},    {"", "play", 4},      {"play", "", 4},
        {"shto", "shot", 1}, {"monkey", "money", 1}, {"abc", "xyz", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NearestWord::distance(c.from, c.to), c.edits) << c.from << " / " << c.to;
    }
}

TEST(NearestWord, SuggestsTheClosestWithinTwoEditsAndNothingFartherOrForTheWordItself) {
    const std::vector<std::string> words = {"play", "run", "shot", "screens"};
    EXPECT_EQ(NearestWord::among("pley", words), "play");
    EXPECT_EQ(NearestWord::among("scrn", words), "");       // three edits away
    EXPECT_EQ(NearestWord::among("xy", {"ab", "run"}), ""); // as many edits as the word is long
    EXPECT_EQ(NearestWord::among("play", words), "");       // not misspelt
    EXPECT_EQ(NearestWord::among("rum", words), "run");
    EXPECT_EQ(NearestWord::among("shat", {"shot", "shut"}), "shot") << "the first of a tie";
    EXPECT_EQ(NearestWord::suggestion("rnu", words), ": did you mean `run`?");
    EXPECT_EQ(NearestWord::suggestion("zzzzz", words), "");
}

} // namespace
} // namespace host::test
