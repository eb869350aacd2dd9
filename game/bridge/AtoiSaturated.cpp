/*
 * Parses decimal text in one forward pass, holding the magnitude at the limit for its sign.
 */
#include "game/bridge/AtoiSaturated.h"

#include <climits>
#include <cstdint>

int atoiSaturated(const char* text) {
    if (!text) {
        return 0;
    }
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // Widened before negating, because -INT_MIN does not fit an int: "-2147483648" keeps its full
    // magnitude, while "2147483648" is clamped to 2147483647.
    const int64_t limit = negative ? -int64_t{INT_MIN} : int64_t{INT_MAX};
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Clamping at every digit keeps the product far from int64 overflow.
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}
