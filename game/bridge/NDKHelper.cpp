#include "game/bridge/NDKHelper.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/AtoiSaturated.h"
#include "game/bridge/Messages.h"
#include "game/bridge/SendMessageWithParams.h"

#include <array>
#include <locale>
#include <memory>
#include <sstream>
#include <utility>

std::vector<NDKCallbackNode> NDKHelper::selectorList;

namespace {

struct UnityCode {
    int code;
    const char* key;
    bool value;
};

// What each "returnFromUnity" code stores; a code not listed stores nothing.
constexpr std::array<UnityCode, 14> kUnityCodes = {{
    {0, keys::kUnityAdLoaded, true},
    {5, keys::kUnityAdLoaded, false},
    {10, keys::kVideo10Viewed, true},
    {11, keys::kVideo11Viewed, true},
    {12, keys::kVideo12Viewed, true},
    {13, keys::kVideo13Viewed, true},
    {20, keys::kVideo20Viewed, true},
    {21, keys::kVideo21Viewed, true},
    {22, keys::kVideo22Viewed, true},
    {23, keys::kVideo23Viewed, true},
    {30, keys::kVideo30Viewed, true},
    {31, keys::kVideo31Viewed, true},
    {32, keys::kVideo32Viewed, true},
    {33, keys::kVideo33Viewed, true},
}};

// The "bundleid" string of a parameter object, or null.
const char* bundleId(json_t* params) {
    json_t* bundle = json_object_get(params, messages::kBundleId);
    return json_is_string(bundle) ? json_string_value(bundle) : nullptr;
}

void handleUnityReport(json_t* params) {
    const char* text = bundleId(params);
    if (!text) {
        return;
    }
    const int code = atoiSaturated(text);
    engine::log("returnFromUnity %d", code);
    for (const UnityCode& entry : kUnityCodes) {
        if (entry.code == code) {
            engine::SettingsStore::instance().setBool(entry.key, entry.value);
            return;
        }
    }
}

void handleBannerReport(const char* heightText) {
    engine::SettingsStore& settings = engine::SettingsStore::instance();
    settings.setInteger(keys::kAdData, atoiSaturated(heightText));
    settings.setBool(keys::kScaleY, true);

    // Logged only: the banner layer places itself from the stored values on its next request.
    const int adData = settings.getInteger(keys::kAdData);
    const engine::Director& director = engine::Director::instance();
    const engine::GLView* view = director.getOpenGLView();
    const float scaleY = view ? view->getScaleY() : 1.0f;
    const int deviceHeight = static_cast<int>(scaleY * director.getWinSize().height);
    const double sceneScale =
        deviceHeight > 0 ? 1.0 - static_cast<double>(adData) / deviceHeight : 1.0;
    engine::log("ad size form java %f", static_cast<double>(adData));
    engine::log("device scene height %d", deviceHeight);
    engine::log("scale of scene %f", sceneScale);

    SendMessageWithParams(messages::kHideAd);
    engine::log("breaked here");
}

void routeToSelector(const NDKCallbackNode& entry, const std::string& name, json_t* params) {
    engine::Node* target = entry.getTarget();
    if (!target) {
        engine::log("NDKHelper: message %s not routed: the target of selector %s/%s is gone",
                    name.c_str(), entry.getGroup().c_str(), entry.getName().c_str());
        return;
    }
    NDKCallbackNode::Selector selector = entry.getSelector();
    if (!selector) {
        return;
    }
    // Owned by the call-back's action: alive until the call-back has run, freed with the action.
    auto data = std::make_shared<engine::Value>(NDKHelper::GetObjectFromJson(params));
    engine::WeakPtr<engine::Node> weakTarget(target);
    target->runAction(engine::Sequence::create(
        {engine::CallFunc::create([selector = std::move(selector), weakTarget, data] {
            if (engine::Node* node = weakTarget.get()) {
                selector(node, data->isNull() ? nullptr : data.get());
            }
        })}));
}

// The decimal text of a JSON number as a default-formatted stream prints it, whatever the
// process's locale.
template <typename Number> std::string decimalText(Number number) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << number;
    return out.str();
}

// A value that holds no other values. Kept out of line so that the stream it may need is not
// part of every frame of the recursion below.
[[gnu::noinline]] engine::Value scalarValue(json_t* json) {
    switch (json ? json_typeof(json) : JSON_NULL) {
    case JSON_STRING:
        return std::string(json_string_value(json), json_string_length(json));
    case JSON_INTEGER:
        return decimalText(json_integer_value(json));
    case JSON_REAL:
        return decimalText(json_real_value(json));
    case JSON_TRUE:
        return "1";
    case JSON_FALSE:
        return "0";
    default:
        return {};
    }
}

// False when `json` nests deeper than the limit; `out` then holds nothing of use.
bool toValue(json_t* json, int depth, engine::Value& out) {
    if (json_is_object(json)) {
        if (depth > NDKHelper::kMaxJsonDepth) {
            return false;
        }
        engine::ValueMap map;
        const char* key = nullptr;
        json_t* member = nullptr;
        json_object_foreach(json, key, member) {
            engine::Value value;
            if (!toValue(member, depth + 1, value)) {
                return false;
            }
            map.emplace(key, std::move(value));
        }
        out = std::move(map);
        return true;
    }
    if (json_is_array(json)) {
        if (depth > NDKHelper::kMaxJsonDepth) {
            return false;
        }
        engine::ValueVector vector;
        vector.reserve(json_array_size(json));
        size_t index = 0;
        json_t* element = nullptr;
        json_array_foreach(json, index, element) {
            engine::Value value;
            if (!toValue(element, depth + 1, value)) {
                return false;
            }
            vector.push_back(std::move(value));
        }
        out = std::move(vector);
        return true;
    }
    out = scalarValue(json);
    return true;
}

// Native values nest only as deep as the game builds them (two levels for every message), and
// GetObjectFromJson never makes one deeper than its limit.
json_t* toJson(const engine::Value& value) {
    switch (value.type()) {
    case engine::Value::Type::Map: {
        json_t* object = json_object();
        for (const auto& [key, member] : value.asMap()) {
            if (json_t* converted = toJson(member)) {
                // Steals `converted` even when the key is refused (not valid UTF-8).
                json_object_set_new(object, key.c_str(), converted);
            }
        }
        return object;
    }
    case engine::Value::Type::Vector: {
        json_t* array = json_array();
        for (const engine::Value& element : value.asVector()) {
            if (json_t* converted = toJson(element)) {
                json_array_append_new(array, converted);
            }
        }
        return array;
    }
    case engine::Value::Type::String: {
        const std::string& text = value.asString();
        return json_stringn(text.data(), text.size());
    }
    default:
        return nullptr;
    }
}

} // namespace

void NDKHelper::HandleMessage(json_t* name, json_t* params) {
    if (!json_is_string(name)) {
        return;
    }
    const std::string methodName(json_string_value(name), json_string_length(name));
    if (methodName == messages::kReturnFromUnity) {
        handleUnityReport(params);
        return;
    }
    if (selectorList.empty()) {
        return;
    }
    // A copy: the Java side may answer the "hideAd" sent below before that call returns, and
    // what happens then must not depend on this entry staying where it is.
    const NDKCallbackNode first = selectorList.front();
    if (const char* height = bundleId(params); height && first.getName() == methodName) {
        handleBannerReport(height);
        return;
    }
    routeToSelector(first, methodName, params);
}

void NDKHelper::AddSelector(const std::string& group, const std::string& name,
                            NDKCallbackNode::Selector selector, engine::Node* target) {
    selectorList.emplace_back(group, name, std::move(selector), target);
}

void NDKHelper::RemoveSelectorsInGroup(const std::string& group) {
    size_t index = 0;
    while (index < selectorList.size()) {
        if (selectorList[index].getGroup() == group) {
            RemoveAtIndex(index); // the last entry moved here: look at this slot again
        } else {
            ++index;
        }
    }
}

void NDKHelper::RemoveAtIndex(size_t index) {
    if (index >= selectorList.size()) {
        engine::log("NDKHelper: no selector at index %zu (the table holds %zu)", index,
                    selectorList.size());
        return;
    }
    if (index + 1 != selectorList.size()) {
        selectorList[index] = std::move(selectorList.back());
    }
    selectorList.pop_back();
}

json_t* NDKHelper::GetJsonFromObject(const engine::Value& value) {
    return toJson(value);
}

engine::Value NDKHelper::GetObjectFromJson(json_t* json) {
    engine::Value value;
    if (!toValue(json, 1, value)) {
        engine::log("NDKHelper: JSON nested deeper than %d levels converts to no object",
                    kMaxJsonDepth);
        return {};
    }
    return value;
}
