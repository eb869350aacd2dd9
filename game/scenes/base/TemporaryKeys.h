#pragma once

// Temporary: stands in for the application shell's stored-key table until it is merged.
namespace keys {
inline constexpr const char* kTouchState = "touchState";
inline constexpr const char* kTouchStateParentScene = "touchStateParentScene";
inline constexpr const char* kStatusExit = "statusExit";
inline constexpr const char* kSoundState = "soundState";
inline constexpr const char* kEffectState = "effectState";
inline constexpr const char* kBannerAllowed = "bannerAllowed";
inline constexpr const char* kScaleY = "scaleY";
inline constexpr const char* kAdData = "adData";
} // namespace keys
