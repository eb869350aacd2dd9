#pragma once

#include <string>

namespace engine {

// Reads a whole file as bytes. On failure returns false and, when `error` is given, sets it to
// one line naming the file and the reason.
bool readFileText(const std::string& path, std::string& out, std::string* error);

} // namespace engine
