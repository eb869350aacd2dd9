#pragma once

#include <string>
#include <string_view>

namespace engine {

// The engine's one UTF-8 codec (utfcpp underneath), for the bridge, the trace and the files, so
// that ill-formed text is mended the same way wherever it enters: each ill-formed sequence (a
// stray continuation byte, a byte that starts no sequence, an overlong form, an encoded
// surrogate, a value past U+10FFFF, a sequence cut short) becomes one U+FFFD, its lead byte and
// the continuation bytes right after it counting as one sequence.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    [[nodiscard]] static bool isValid(std::string_view text);
    // `text` itself when it is well formed, else mended as above.
    [[nodiscard]] static std::string valid(std::string_view text);
    // Appends the code point's UTF-8; one that is no Unicode scalar value (a surrogate, past
    // U+10FFFF) appends U+FFFD.
    static void append(std::string& out, char32_t codePoint);
    // UTF-8 to UTF-16 and back; ill-formed UTF-8 is mended first, and a lone surrogate in
    // UTF-16 becomes U+FFFD.
    [[nodiscard]] static std::u16string toUtf16(std::string_view text);
    [[nodiscard]] static std::string fromUtf16(std::u16string_view text);
};

} // namespace engine
