#pragma once

// The vocabulary of the JSON messages between the game and the app's Java side: names, members,
// parameter values and selector groups. Every Java-side name here is fixed by the app's Java code
// and spelled as it spells it ("RecieveCppMessage" included).
namespace messages {

// ---- the Java side ----
inline constexpr const char* kJavaClass = "com/zq/Quillomat/AndroidNDKHelper";
inline constexpr const char* kJavaReceiver = "RecieveCppMessage";
inline constexpr const char* kJavaReceiverSignature = "(Ljava/lang/String;)V";

// ---- members of a message object ----
inline constexpr const char* kMethodName = "calling_method_name";
inline constexpr const char* kMethodParams = "calling_method_params";
// The single member of every parameter object.
inline constexpr const char* kBundleId = "bundleid";

// ---- sent to Java ----
// Without parameters at launch; with {"bundleid": "loadADMob"} when a screen asks for a banner.
inline constexpr const char* kLoadAdMobBanner = "loadAdMobBanner";
inline constexpr const char* kShowAd = "showAd";
inline constexpr const char* kHideAd = "hideAd";
inline constexpr const char* kLoadAdMobInterstitial = "loadAdMobInterstitial";
inline constexpr const char* kCallUnityAd10 = "callUnityAd10";
// The "bundleid" of the banner and interstitial requests.
inline constexpr const char* kLoadAdMob = "loadADMob";

// ---- from Java ----
// Video advertisement report; "bundleid" holds a code.
inline constexpr const char* kReturnFromUnity = "returnFromUnity";
// Banner size report; "bundleid" holds the banner height in pixels.
inline constexpr const char* kReturnFromBanner = "returnFromBanner";

// ---- selector groups ----
inline constexpr const char* kBannerSelectors = "bannerSel";
inline constexpr const char* kAdSelectors = "AdSelectors";

} // namespace messages
