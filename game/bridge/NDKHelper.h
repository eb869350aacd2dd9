#pragma once

#include "engine/core/Value.h"
#include "game/bridge/NDKCallbackNode.h"

#include <jansson.h>

#include <cstddef>
#include <string>
#include <vector>

// The receiving half of the Java message bridge and its selector table. All members are static;
// there is no instance. Everything here runs on the engine's main thread: messages Java delivers
// on another thread are handed over to it first (see CPPNativeCallHandler.h).
class NDKHelper {
public:
    NDKHelper() = delete;

    // Acts on one message from Java. `name` is its "calling_method_name" and `params` its
    // "calling_method_params"; either may be null (missing). "returnFromUnity" stores the flag
    // of its code; a banner size report for the first table entry stores "adData" and "scaleY"
    // and sends "hideAd"; any other message is routed to the first entry's call-back, which runs
    // from an action on the entry's target in the next tick. Borrowed references: the caller
    // keeps ownership of both values.
    static void HandleMessage(json_t* name, json_t* params);

    // Appends an entry; no check for duplicates. The target is held weakly.
    static void AddSelector(const std::string& group, const std::string& name,
                            NDKCallbackNode::Selector selector, engine::Node* target);
    // The same with a member function of the target's class, as in
    // AddSelector("bannerSel", "returnFromBanner", &loadBanner::returnFromBanner, this).
    template <class T>
    static void AddSelector(const std::string& group, const std::string& name,
                            void (T::*selector)(engine::Node*, void*), T* target) {
        AddSelector(
            group, name,
            [selector](engine::Node* node, void* data) {
                (static_cast<T*>(node)->*selector)(node, data);
            },
            target);
    }
    // Removes every entry of `group`; the others stay, possibly in another order.
    static void RemoveSelectorsInGroup(const std::string& group);
    // Moves the last entry into `index` and drops the last slot. An index past the end is
    // ignored with one log line.
    static void RemoveAtIndex(size_t index);

    // Native value to JSON: a dictionary becomes an object, an array an array (member by member,
    // element by element), a string a string; anything else, and a string that is not valid
    // UTF-8, gives null, and such members and elements are left out. Returns a new reference.
    [[nodiscard]] static json_t* GetJsonFromObject(const engine::Value& value);
    // JSON to native value: objects become dictionaries, arrays arrays, strings strings, true and
    // false "1" and "0", numbers their decimal text (reals with six significant digits), null
    // and a missing value no object (Null). A value nested deeper than kMaxJsonDepth converts as
    // a whole to no object, with one log line, so that no thread's stack can overflow.
    [[nodiscard]] static engine::Value GetObjectFromJson(json_t* json);

    // Objects and arrays within objects and arrays, counting the outermost as 1. Messages of the
    // game nest two deep.
    static constexpr int kMaxJsonDepth = 64;

    // The selector table: appended at the end, removal moves the last entry into the freed slot.
    static std::vector<NDKCallbackNode> selectorList;
};
