#pragma once

#include <array>
#include <utility>

// Every key the game reads from or writes to the engine's stored settings, and the values some of
// them are given at every launch. Code anywhere in the game names a stored key only through these
// constants. The keys are the exact texts the app's Java side reads from its preferences, so their
// spelling ("laodingImages", "rulesMetaResponce") must never be corrected.
//
// Unless noted otherwise, readers pass false (or 0, or "") as the default of a key never written.
namespace keys {

// ---- touch gates ----
// Scene touch gate: while false, touch handlers ignore touches and the sound button does not
// toggle. Set true whenever a screen or overlay is constructed. Read with default true.
inline constexpr const char* kTouchState = "touchState";
// Overlay touch block: while true, gameplay scenes ignore touches (exit overlay open).
inline constexpr const char* kTouchStateParentScene = "touchStateParentScene";
// The exit dialog of the gameplay scenes is open.
inline constexpr const char* kStatusExit = "statusExit";

// ---- sound ----
// Background music on or off; the sound button toggles it.
inline constexpr const char* kSoundState = "soundState";
// Carried by the sound service; effects play whatever its value.
inline constexpr const char* kEffectState = "effectState";

// ---- advertisements (written by the game; read by the app's Java side) ----
inline constexpr const char* kIsAdLoaded = "isAdLoaded";
// Video advertisement loaded: true on reply code 0, false on code 5 of "returnFromUnity".
inline constexpr const char* kUnityAdLoaded = "unityAdLoaded";
// One flag per video reply code, set true by the code equal to the key's number.
inline constexpr const char* kVideo10Viewed = "video10Viewed";
inline constexpr const char* kVideo11Viewed = "video11Viewed";
inline constexpr const char* kVideo12Viewed = "video12Viewed";
inline constexpr const char* kVideo13Viewed = "video13Viewed";
inline constexpr const char* kVideo20Viewed = "video20Viewed";
inline constexpr const char* kVideo21Viewed = "video21Viewed";
inline constexpr const char* kVideo22Viewed = "video22Viewed";
inline constexpr const char* kVideo23Viewed = "video23Viewed";
inline constexpr const char* kVideo30Viewed = "video30Viewed";
inline constexpr const char* kVideo31Viewed = "video31Viewed";
inline constexpr const char* kVideo32Viewed = "video32Viewed";
inline constexpr const char* kVideo33Viewed = "video33Viewed";

// ---- main menu and banner ----
// The privacy modal of the main menu overlay is open; the main menu ignores touches meanwhile.
inline constexpr const char* kIsAdShowing = "isAdShowing";
// The main menu has been shown at least once since installation; never reset.
inline constexpr const char* kIsOnMain = "isOnMain";
// Banner requests may be made; set by the first main-menu entry, never reset.
inline constexpr const char* kBannerAllowed = "bannerAllowed";
// A banner reply has arrived at least once; never reset.
inline constexpr const char* kScaleY = "scaleY";
// Integer: the banner height in pixels from the last banner reply.
inline constexpr const char* kAdData = "adData";
// Never written; always reads false.
inline constexpr const char* kIsOnLoading = "isOnLoading";

// ---- promotions (always "NULL" / false in the running game) ----
inline constexpr const char* kRulesMetaResponce = "rulesMetaResponce";
inline constexpr const char* kRulesExitMetaResponce = "rulesExitMetaResponce";
inline constexpr const char* kExitImagePath = "exitImagePath";
inline constexpr const char* kAdImagePath = "adImagePath";
inline constexpr const char* kNewImagePath = "newImagePath";
inline constexpr const char* kLaodingImages = "laodingImages";
inline constexpr const char* kDownloadAdImageComplete = "downloadAdImageComplete";
inline constexpr const char* kDownloadExitImageComplete = "downloadExitImageComplete";
inline constexpr const char* kDownloadThumbImageComplete = "downloadThumbImageComplete";

// ---- values written at every launch ----
using BoolValue = std::pair<const char*, bool>;
using TextValue = std::pair<const char*, const char*>;

// Written by start-up after the first screen has been created, in this order.
inline constexpr std::array<BoolValue, 6> kLaunchFlags = {{
    {kIsAdLoaded, false},
    {kStatusExit, false},
    {kTouchStateParentScene, false},
    {kUnityAdLoaded, false},
    {kSoundState, true},
    {kEffectState, true},
}};

// The text the promotion strings hold while no promotion was ever downloaded.
inline constexpr const char* kNoPromotion = "NULL";

// Written by the splash screen while it is built, in this order: the texts, then the flags.
inline constexpr std::array<TextValue, 5> kSplashTexts = {{
    {kRulesMetaResponce, kNoPromotion},
    {kRulesExitMetaResponce, kNoPromotion},
    {kExitImagePath, kNoPromotion},
    {kAdImagePath, kNoPromotion},
    {kNewImagePath, kNoPromotion},
}};
inline constexpr std::array<BoolValue, 4> kSplashFlags = {{
    {kLaodingImages, true},
    {kDownloadAdImageComplete, false},
    {kDownloadExitImageComplete, false},
    {kDownloadThumbImageComplete, false},
}};

} // namespace keys
