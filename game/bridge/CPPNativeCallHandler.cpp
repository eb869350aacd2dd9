#include "game/bridge/CPPNativeCallHandler.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/JniHelper.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"

#include <jansson.h>

#include <utility>

namespace {
// The parse error goes out as one line whatever the error text holds.
std::string oneLine(const char* text) {
    std::string line = text;
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}
} // namespace

extern "C" JNIEXPORT void JNICALL Java_com_zq_Quillomat_AndroidNDKHelper_CPPNativeCallHandler(
    JNIEnv* env, jclass /*caller*/, jstring json) {
    // Through UTF-16, not the VM's modified UTF-8: characters beyond the Basic Multilingual Plane
    // arrive as the four-byte UTF-8 the parser accepts.
    std::string text = engine::JniHelper::jstringToString(env, json);
    engine::Director& director = engine::Director::instance();
    if (director.isMainThread()) {
        receiveJavaMessage(text);
        return;
    }
    director.performInMainThread([text = std::move(text)] { receiveJavaMessage(text); });
}

void receiveJavaMessage(const std::string& json) {
    engine::JniHelper::traceIncoming(json);
    json_error_t error;
    // The whole text: a NUL inside it is an error, not the end of the message.
    json_t* document = json_loadb(json.data(), json.size(), 0, &error);
    if (!document) {
        engine::logError("error: on line %d: %s", error.line, oneLine(error.text).c_str());
        return;
    }
    NDKHelper::HandleMessage(json_object_get(document, messages::kMethodName),
                             json_object_get(document, messages::kMethodParams));
    json_decref(document);
}
