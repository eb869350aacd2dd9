#pragma once

#include <string>
#include <vector>

namespace engine::test {

// Ill-formed UTF-8 and what every way text enters the engine (the trace, the bridge, the files)
// must make of it: one U+FFFD for each bad sequence, a lead byte and the continuation bytes
// right after it counting as one.
struct IllFormedUtf8 {
    const char* what;
    std::string input;
    std::string mended;
};

inline const std::string kReplacementUtf8 = "\xEF\xBF\xBD";

inline std::vector<IllFormedUtf8> illFormedUtf8Cases() {
    const std::string r = kReplacementUtf8;
    return {
        {"stray continuation byte", "a\x80z", "a" + r + "z"},
        {"two stray continuation bytes", "\x80\x80", r + r},
        {"byte never used in UTF-8", "\xFF", r},
        {"lead byte at the end", "ok\xC3", "ok" + r},
        {"truncated three-byte form", "\xE2\x82z", r + "z"},
        {"truncated emoji at the end", "\xF0\x9F\x90", r},
        {"overlong two-byte slash", "\xC0\xAF", r},
        {"overlong NUL", std::string("\xC0\x80"), r},
        {"overlong three-byte form", "\xE0\x80\xAF", r},
        {"encoded surrogate", "\xED\xA0\x80", r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r},
        {"lead byte past U+10FFFF", "\xF5\x80\x80\x80", r},
        {"valid text around a bad byte", "\xC3\xA9\xFE\xF0\x9F\x90\x84",
         "\xC3\xA9" + r + "\xF0\x9F\x90\x84"},
    };
}

} // namespace engine::test
