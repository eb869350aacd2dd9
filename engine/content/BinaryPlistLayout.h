#pragma once

#include <string>
#include <string_view>

namespace engine {

// The structure of a binary property list ("bplist00"), checked before libplist reads it.
//
// libplist's binary reader refuses truncated files, references out of range and cycles, but it
// expands objects shared by several containers into copies (a 200-byte file of shared arrays
// becomes gigabytes), recurses without a depth limit, keeps only the low 64 bits of a 128-bit
// integer, cuts a string at a NUL character and drops lone UTF-16 surrogates, all without a
// word. This walk refuses each of those, so that libplist sees only files it reads faithfully.
class BinaryPlistLayout {
public:
    // The marker every binary property list starts with.
    static constexpr std::string_view kMagic = "bplist";

    // Empty when the file is sound; else one line naming the byte offset and the fault. The top
    // value stands at level `topDepth`; a value deeper than Plist::kMaxDepth is refused.
    [[nodiscard]] static std::string check(std::string_view bytes, int topDepth);
};

} // namespace engine
