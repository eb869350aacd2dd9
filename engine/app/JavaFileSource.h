#pragma once

#include "engine/content/AssetSource.h"

#include <jni.h>

namespace engine {

// The pack read through the app's Java side: NativeGame.assetList and NativeGame.assetBytes,
// which an Android app answers from its APK's AssetManager (list, open) and the desktop app
// from a zip. Main thread only (the thread that created the game).
class JavaFileSource : public AssetSource {
public:
    // `javaClass` is the engine's Java class (kept by the caller); false, with one error line,
    // when it lacks the two methods.
    bool bind(JNIEnv* env, jclass javaClass);

    [[nodiscard]] std::optional<std::vector<std::string>> list(const std::string& folder) override;
    bool read(const std::string& path, size_t limit, std::string& out, std::string& error) override;

private:
    jclass m_class = nullptr;
    jmethodID m_list = nullptr;
    jmethodID m_bytes = nullptr;
};

} // namespace engine
