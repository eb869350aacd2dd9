#pragma once

// The sound effects that every gameplay scene shares, each path written once.
namespace shared_sounds {
inline constexpr const char* kSelection = "sounds/selection.mp3";
inline constexpr const char* kCheer = "sounds/cheer.mp3";
inline constexpr const char* kCompletion = "sounds/completion.mp3";
} // namespace shared_sounds
