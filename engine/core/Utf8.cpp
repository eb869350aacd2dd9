/*
 * Checks, mends and converts text between UTF-8 and UTF-16 on top of utfcpp. The conversions to
 * UTF-16 use the unchecked routines, so toUtf16() first makes sure the text is well formed. In the
 * other direction append() does the mending, one code point at a time.
 */
#include "engine/core/Utf8.h"

#include <utf8.h>

#include <iterator>

namespace engine {

namespace {

bool isScalar(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

} // namespace

bool Utf8::isValid(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

std::string Utf8::valid(std::string_view text) {
    if (isValid(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 8);
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out), kReplacement);
    return out;
}

void Utf8::append(std::string& out, char32_t codePoint) {
    utf8::append(isScalar(codePoint) ? codePoint : kReplacement, std::back_inserter(out));
}

std::u16string Utf8::toUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes gives one unit, four bytes give two.
    out.reserve(text.size());
    // Checked once; well-formed text (nearly all of it) is converted without a copy.
    if (isValid(text)) {
        utf8::unchecked::utf8to16(text.begin(), text.end(), std::back_inserter(out));
    } else {
        const std::string mended = valid(text);
        utf8::unchecked::utf8to16(mended.begin(), mended.end(), std::back_inserter(out));
    }
    return out;
}

std::string Utf8::fromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the low half
            // is then skipped.
            append(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            append(out, unit); // a lone surrogate is no scalar value: U+FFFD
        }
    }
    return out;
}

} // namespace engine
