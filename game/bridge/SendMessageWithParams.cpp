/*
 * Builds one JSON object from a name and an optional native value, prints it and passes the text
 * to a static Java method. An empty name, a name that is not UTF-8 or a failed print ends the call
 * before Java is reached, while parameters that do not convert are simply left out.
 */
#include "game/bridge/SendMessageWithParams.h"

#include "engine/core/Log.h"
#include "engine/jni/JniHelper.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"

#include <jansson.h>

#include <cstdlib>
#include <memory>

namespace {
struct JsonRelease {
    void operator()(json_t* json) const { json_decref(json); }
};
struct TextRelease {
    void operator()(char* text) const { std::free(text); }
};
} // namespace

void SendMessageWithParams(const std::string& name, const engine::Value& params) {
    if (name.empty()) {
        return;
    }
    const std::unique_ptr<json_t, JsonRelease> message(json_object());
    // json_stringn gives null for text that is not UTF-8 and json_object_set_new fails on a null
    // value, so this one check covers both.
    if (json_object_set_new(message.get(), messages::kMethodName,
                            json_stringn(name.data(), name.size())) != 0) {
        engine::log("SendMessageWithParams: a message name that is not UTF-8 text is not sent");
        return;
    }
    if (!params.isNull()) {
        if (json_t* converted = NDKHelper::GetJsonFromObject(params)) {
            json_object_set_new(message.get(), messages::kMethodParams, converted);
        }
    }
    const std::unique_ptr<char, TextRelease> text(
        json_dumps(message.get(), JSON_COMPACT | JSON_ENSURE_ASCII));
    if (!text) {
        engine::log("SendMessageWithParams: message %s could not be printed", name.c_str());
        return;
    }
    engine::JniHelper::callStaticVoidStringMethod(messages::kJavaClass, messages::kJavaReceiver,
                                                  text.get());
}
