#pragma once

#include "engine/core/Value.h"

#include <optional>
#include <string>

namespace engine {

// Reader of property lists, XML or binary. A file starting with "bplist" is binary and read by
// libplist (BinaryPlist); any other is XML and read here. libplist's XML reader is not used: it
// reports no line or reason and accepts what this one refuses ("12abc" as 12, an integer that
// overflows, a second value for a key, content after </plist>).
//
// XML property lists: <plist> holding one value made of <dict> (alternating <key> and
// values), <array>, <string>, <real>, <integer>, <true/>, <false/>; <date> and <data> are kept
// as their text. Dictionaries become ValueMap, arrays ValueVector.
//
// Asset files come from outside the program, so the reader is deliberately small: a document
// type declaration is skipped and never interpreted, nothing is fetched, and only the five
// predefined entities and character references are expanded (any other entity is an error).
class Plist {
public:
    // Values nested deeper than this are refused; the <plist> element (in a binary file, the
    // file itself) is the first level.
    static constexpr int kMaxDepth = 64;

    // On failure answers nothing and, when `error` is given, sets it to one line
    // "file:line: what is wrong" (binary: "file: ..." naming the byte offset or the key path).
    static std::optional<Value> parse(const std::string& text, const std::string& fileNameForErrors,
                                      std::string* error);
    static std::optional<Value> load(const std::string& path, std::string* error);
};

} // namespace engine
