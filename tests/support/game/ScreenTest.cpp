/*
 * Drives the game's screens for tests and reads back what they did. A test shows a layer in a
 * scene and sends it touches through the director, while the engine records events in the trace.
 * The query methods don't keep tallies of their own: each call filters that trace by kind, so
 * results cover everything recorded so far. Messages to Java are recorded as JSON text, which is
 * parsed with jansson and turned into engine values.
 */
#include "support/game/ScreenTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/content/FileUtils.h"
#include "engine/director/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "game/app/AppDelegate.h"

#include <jansson.h>

namespace game::test {

namespace {

engine::Value toValue(json_t* json) {
    // A null pointer counts as JSON null, so the result of a failed member lookup can be passed
    // straight in. For example, {"a":[1,null]} becomes a map whose "a" holds the integer 1 and an
    // empty value.
    switch (json ? json_typeof(json) : JSON_NULL) {
    case JSON_OBJECT: {
        engine::ValueMap map;
        const char* key = nullptr;
        json_t* member = nullptr;
        json_object_foreach(json, key, member) {
            map[key] = toValue(member);
        }
        return map;
    }
    case JSON_ARRAY: {
        engine::ValueVector vector;
        size_t index = 0;
        json_t* element = nullptr;
        json_array_foreach(json, index, element) {
            vector.push_back(toValue(element));
        }
        return vector;
    }
    case JSON_STRING:
        // The explicit length keeps text after an embedded zero character, which a plain C string
        // would cut off.
        return std::string(json_string_value(json), json_string_length(json));
    case JSON_INTEGER:
        return static_cast<int64_t>(json_integer_value(json));
    case JSON_REAL:
        return json_real_value(json);
    case JSON_TRUE:
        return true;
    case JSON_FALSE:
        return false;
    case JSON_NULL:
        break;
    }
    return {};
}

} // namespace

BareScreen* BareScreen::create() {
    auto* screen = new BareScreen();
    if (!screen->init()) {
        // Deleted directly because autorelease() has not been called yet.
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

void ScreenTest::SetUp() {
    GameTest::SetUp();
    prepareDevice();
}

engine::Scene* ScreenTest::show(engine::Layer* layer) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    director().runWithScene(scene);
    return scene;
}

engine::Node* ScreenTest::nodeAt(engine::Node* root, std::string_view path) {
    return root ? root->getChildByPath(path) : nullptr;
}

void ScreenTest::touchDownAt(engine::Vec2 designPoint, int id) {
    // Tests give design coordinates, but the director takes UI ones. Press and release must use
    // the same id to form one touch.
    director().handleTouchBegan(id, director().convertToUI(designPoint));
}

void ScreenTest::touchUpAt(engine::Vec2 designPoint, int id) {
    director().handleTouchEnded(id, director().convertToUI(designPoint));
}

void ScreenTest::tap(const engine::Node* node) {
    touchDownAt(centreOf(node));
    // The centre is worked out again after the press, so the node must still exist then, and the
    // release follows it if it moved.
    touchUpAt(centreOf(node));
}

engine::RecordingAudioBackend& ScreenTest::audio() {
    return *engine::AudioEngine::instance().recorder();
}

std::vector<JavaMessage> ScreenTest::javaMessages() const {
    std::vector<JavaMessage> out;
    for (const engine::TraceEvent& event : m_trace.ofKind("java-out")) {
        const std::string& text = event.field("json").asString();
        json_error_t error;
        json_t* root = json_loads(text.c_str(), 0, &error);
        // This check doesn't end the test: bad text marks it failed, and later messages are still
        // read.
        EXPECT_NE(root, nullptr) << "not JSON: " << text;
        if (!root) {
            continue;
        }
        JavaMessage message;
        // A missing or non-string name leaves the message in the list with an empty name.
        if (json_t* name = json_object_get(root, "calling_method_name"); json_is_string(name)) {
            message.name = json_string_value(name);
        }
        message.params = toValue(json_object_get(root, "calling_method_params"));
        out.push_back(std::move(message));
        // Frees the whole tree, including the borrowed members read above, so the message must
        // hold copies by now.
        json_decref(root);
    }
    return out;
}

std::vector<std::string> ScreenTest::animationsPlayed(std::string_view file) const {
    std::vector<std::string> out;
    for (const engine::TraceEvent& event : m_trace.ofKind("anim")) {
        if (event.field("file").asString() == file) {
            out.push_back(event.field("name").asString());
        }
    }
    return out;
}

size_t ScreenTest::logCount(std::string_view text) const {
    size_t count = 0;
    for (const engine::TraceEvent& event : m_trace.ofKind("log")) {
        // Only whole-text matches count: "saved" does not match "saved 1".
        count += event.field("text").asString() == text ? 1 : 0;
    }
    return count;
}

} // namespace game::test
