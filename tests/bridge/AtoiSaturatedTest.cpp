/*
 * Holds atoiSaturated against std::atoi wherever the value fits an int. Beyond that std::atoi is
 * undefined, so the expected limits are written out.
 */
#include "game/bridge/AtoiSaturated.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(AtoiSaturated, AgreesWithAtoiWhereAtoiIsDefined) {
    // The long row of zeros is worth 12: overflow goes by value, not by the number of digits.
    const std::vector<std::string> texts = {
        "0",
        "100",
        "-5",
        "+7",
        "  42",
        "\t\n\v\f\r 9",
        "12abc",
        "abc",
        "",
        "-",
        "+",
        " - 3",
        "--3",
        "+-3",
        "0x1A",
        "007",
        "1 2",
        "2147483647",
        "-2147483648",
        "-0",
        "00000000000000000000000000012",
        "3.9",
        "\xc2\xa0"
        "5" /* a no-break space is no blank */,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(atoiSaturated(text.c_str()), std::atoi(text.c_str()));
    }
}

TEST(AtoiSaturated, SaturatesBeyondInt) {
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits.
    const std::vector<std::pair<const char*, int>> cases = {
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999999999999999", INT_MAX},
        {" -99999999999999999999999999999999999999x", INT_MIN},
        {"+4294967296", INT_MAX},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(atoiSaturated(text), expected);
    }
    // Kept out of the comparison, as std::atoi must not get null.
    EXPECT_EQ(atoiSaturated(nullptr), 0);
}

} // namespace
