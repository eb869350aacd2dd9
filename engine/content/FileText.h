#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The largest asset file (editor file, particle definition) the engine reads: far above any file
// of the pack, and small enough that a broken or hostile file cannot take the game's memory.
inline constexpr size_t kMaxAssetFileBytes = size_t{64} << 20;

// Reads a whole file as bytes, refusing one larger than `limit`. On failure returns false and,
// when `error` is given, sets it to one line naming the file and the reason.
bool readFileText(const std::string& path, std::string& out, std::string* error,
                  size_t limit = kMaxAssetFileBytes);

} // namespace engine
