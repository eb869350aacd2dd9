/*
 * Reads the pack by calling two static Java methods, whose ids bind must have found first. list
 * and read follow the same path: turn the name into a Java string, call, clear any exception, then
 * copy the returned array into C++ memory and free the local references. list reports every
 * failure as nullopt, while read puts the reason in error.
 */
#include "engine/app/JavaFileSource.h"

#include "engine/app/NativeGameLoad.h"
#include "engine/core/Log.h"
#include "engine/jni/JniHelper.h"

#include <climits>

namespace engine {

bool JavaFileSource::bind(JNIEnv* env, jclass javaClass) {
    m_list =
        env->GetStaticMethodID(javaClass, "assetList", "(Ljava/lang/String;)[Ljava/lang/String;");
    m_bytes = env->GetStaticMethodID(javaClass, "assetBytes", "(Ljava/lang/String;I)[B");
    if (!m_list || !m_bytes) {
        env->ExceptionClear();
        logError("files: %s has no static assetList(String) or assetBytes(String, int); the "
                 "app's pack cannot be read",
                 kNativeGameClass);
        return false;
    }
    m_class = javaClass;
    return true;
}

std::optional<std::vector<std::string>> JavaFileSource::list(const std::string& folder) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        return std::nullopt;
    }
    jstring name = JniHelper::newJavaString(env, folder);
    if (!name) {
        return std::nullopt;
    }
    auto names = static_cast<jobjectArray>(env->CallStaticObjectMethod(m_class, m_list, name));
    env->DeleteLocalRef(name);
    // clearException comes first so that it runs even when names is null. An empty array is no
    // failure: it gives an empty vector, not nullopt.
    if (JniHelper::clearException(env) || !names) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    const jsize count = env->GetArrayLength(names);
    out.reserve(static_cast<size_t>(count));
    for (jsize i = 0; i < count; ++i) {
        auto text = static_cast<jstring>(env->GetObjectArrayElement(names, i));
        out.push_back(JniHelper::jstringToString(env, text));
        // Freed in the loop, or a large folder would hold one local reference for each name.
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(names);
    return out;
}

bool JavaFileSource::read(const std::string& path, size_t limit, std::string& out,
                          std::string& error) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        error = "no Java environment on this thread";
        return false;
    }
    jstring name = JniHelper::newJavaString(env, path);
    if (!name) {
        error = "the name cannot be handed to Java";
        return false;
    }
    // Java hands back at most limit + 1 bytes: one over says the file is too large.
    const jint most =
        limit >= static_cast<size_t>(INT_MAX) ? INT_MAX - 1 : static_cast<jint>(limit);
    // The cap at INT_MAX - 1 keeps most + 1 within a Java int. With a limit of 100, 101 bytes
    // coming back mean too large; read still returns true then, so the caller has to compare the
    // size of out with its limit.
    auto bytes = static_cast<jbyteArray>(env->CallStaticObjectMethod(m_class, m_bytes, name, most));
    env->DeleteLocalRef(name);
    // Checked before the null test, since a call that threw has no usable result and would
    // otherwise be reported as a file not in the pack.
    if (JniHelper::clearException(env)) {
        error = "the app's asset provider failed (see the line before)";
        return false;
    }
    if (!bytes) {
        error = "not in the app's pack";
        return false;
    }
    const jsize size = env->GetArrayLength(bytes);
    out.resize(static_cast<size_t>(size));
    env->GetByteArrayRegion(bytes, 0, size, reinterpret_cast<jbyte*>(out.data()));
    env->DeleteLocalRef(bytes);
    return true;
}

} // namespace engine
