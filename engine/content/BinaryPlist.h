#pragma once

#include "engine/core/Value.h"

#include <optional>
#include <string>

namespace engine {

// Reader of binary property lists ("bplist00") through libplist, behind Plist: the file's
// layout is checked first (BinaryPlistLayout), then libplist's tree becomes the same Value tree
// the XML reader makes. Dates, data and UIDs are refused, as are reals that are not finite,
// strings and keys that are not UTF-8, and a second value for a key.
class BinaryPlist {
public:
    // On failure answers nothing and, when `error` is given, sets it to one line
    // "file: what is wrong", naming the byte offset or the key path of the fault.
    static std::optional<Value> parse(const std::string& bytes,
                                      const std::string& fileNameForErrors, std::string* error);
};

} // namespace engine
