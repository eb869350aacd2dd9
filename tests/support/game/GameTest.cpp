/*
 * Drives the game through the director and reads the results back from the memory trace. SetUp and
 * TearDown bracket each test with a reset of the process state. Touch helpers all end in touch(),
 * which remembers the finger's place, so a press, its moves and its release must come in that
 * order. Input helpers tick no frames; a test advances time itself through the tick helpers.
 */
#include "support/game/GameTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/ProcessEnd.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameHost.h"

#ifdef DAIRY_WITH_JVM
#include "engine/jni/JniHelper.h"
#include "support/engine/JvmEnvironment.h"
#include "support/game/JavaSide.h"
#endif

#include <cmath>

namespace game::test {

// The state is reset before the folders are set, so that the reset cannot undo them. A failed
// ASSERT returns at once, and GoogleTest then skips the test body but still runs TearDown.
void GameTest::SetUp() {
    GameHost::resetProcessState();
    ASSERT_TRUE(GameHost::setDataFolder(m_data.path()));
    GameHost::setAssetFolder(DAIRY_ASSETS);
    engine::AudioEngine::instance().setBackend(nullptr);
#ifdef DAIRY_WITH_JVM
    engine::JniHelper::setJavaVM(engine::test::sharedJvm());
    ASSERT_TRUE(JavaSide::loadGame());
    JavaSide::reset();
#endif
    // Whatever the library logs when the first test of a program loads it is not the test's.
    m_trace.clear();
}

void GameTest::TearDown() {
#ifdef DAIRY_WITH_JVM
    engine::JniHelper::setJavaVM(engine::test::sharedJvm());
    JavaSide::reset();
#endif
    GameHost::resetProcessState();
    // Closed here, while the folder still exists: m_data removes it later, when the fixture is
    // destroyed.
    settings().close();
}

void GameTest::prepareDevice() {
    AppDelegate::prepareDevice();
}

void GameTest::restart() {
    settings().close();
    // A failure here leaves restart() but not the calling test, which carries on.
    ASSERT_TRUE(settings().open(m_data.path()));
}

void GameTest::tickFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Director::instance().tick(kFrame);
    }
}

void GameTest::tickSeconds(double seconds) {
    // Rounds to the nearest frame, where frames() rounds up: 0.24 s is 7.2 frames, so 7 are ticked
    // here while frames() gives 8.
    tickFrames(static_cast<int>(std::lround(seconds * 30)));
}

bool GameTest::tickUntil(const std::function<bool()>& done, double maxSeconds) {
    const int frames = static_cast<int>(std::lround(maxSeconds * 30));
    for (int i = 0; i < frames; ++i) {
        if (done()) {
            return true;
        }
        tickFrames(1);
    }
    // One more check after the last frame: with maxSeconds 1 there are up to 30 ticks and 31
    // checks, and with 0 a single check and no tick.
    return done();
}

engine::Node* GameTest::runningLayer() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene || scene->getChildren().empty()) {
        return nullptr;
    }
    return scene->getChildren().front().get();
}

std::string GameTest::runningScreen() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    return scene ? scene->traceName() : "";
}

engine::Node* GameTest::find(const std::string& nameOrPath) {
    engine::Node* scene = engine::Director::instance().getRunningScene();
    if (!scene) {
        return nullptr;
    }
    // The first name is the shallowest of it in the scene, the rest a path of its children.
    const size_t slash = nameOrPath.find('/');
    // Without a slash substr takes the whole name. For "a/b/c" this finds "a" and "b/c" is looked
    // up below it; if that fails, no other "a" is tried.
    engine::Node* first = scene->findDescendantByPath(nameOrPath.substr(0, slash));
    if (!first || slash == std::string::npos) {
        return first;
    }
    return first->getChildByPath(std::string_view(nameOrPath).substr(slash + 1));
}

engine::Node* GameTest::mustFind(const std::string& nameOrPath) {
    engine::Node* node = find(nameOrPath);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The test
    // goes on, so callers must cope with null.
    EXPECT_NE(node, nullptr) << "no node \"" << nameOrPath << "\" in " << runningScreen();
    return node;
}

engine::Vec2 GameTest::centreOf(const engine::Node* node) {
    if (!node) {
        // A point well outside the 960x640 view, so a tap after a failed mustFind needs no null
        // check.
        return {-1000, -1000};
    }
    const engine::Size size = node->getContentSize();
    // The rectangle starts at the node's own origin and is transformed as a whole, so position,
    // scale and rotation are all taken into account.
    return node->getNodeToWorldTransform().applyToRect({0, 0, size.width, size.height}).center();
}

void GameTest::touch(engine::TouchPhase phase, engine::Vec2 point) {
    engine::Director& director = engine::Director::instance();
    // Tests speak in design points, the director's handlers in view pixels. All touches share the
    // id 1, so there is one finger.
    const engine::Vec2 view = director.convertToUI(point);
    switch (phase) {
    case engine::TouchPhase::Began:
        director.handleTouchBegan(1, view);
        break;
    case engine::TouchPhase::Moved:
        director.handleTouchMoved(1, view);
        break;
    case engine::TouchPhase::Ended:
        director.handleTouchEnded(1, view);
        break;
    case engine::TouchPhase::Cancelled:
        director.handleTouchCancelled(1, view);
        break;
    }
    // Kept in design points, since release() and cancel() pass it through touch() again.
    m_finger = point;
}

void GameTest::tap(const std::string& nameOrPath) {
    tapAt(centreOf(mustFind(nameOrPath)));
}

// Both phases arrive with no frame between them; use press(), ticks and release() for a held
// touch.
void GameTest::tapAt(engine::Vec2 point) {
    press(point);
    release();
}

void GameTest::press(engine::Vec2 point) {
    touch(engine::TouchPhase::Began, point);
}

void GameTest::moveTo(engine::Vec2 to, int moves) {
    // Copied first, because each touch() overwrites m_finger. Four moves from x 0 to x 100 visit
    // 25, 50, 75 and 100; zero moves send nothing.
    const engine::Vec2 from = m_finger;
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        touch(engine::TouchPhase::Moved, from + (to - from) * t);
    }
}

void GameTest::release() {
    touch(engine::TouchPhase::Ended, m_finger);
}

void GameTest::cancel() {
    touch(engine::TouchPhase::Cancelled, m_finger);
}

void GameTest::drag(engine::Vec2 from, engine::Vec2 to, int moves) {
    press(from);
    moveTo(to, moves);
    release();
}

void GameTest::key(engine::KeyCode code) {
    engine::Director::instance().handleKey(code, true);
    engine::Director::instance().handleKey(code, false);
}

std::vector<std::string> GameTest::effectsPlayed() const {
    std::vector<std::string> out;
    // Reading consumes nothing, so a later call includes the earlier events again unless the trace
    // was cleared.
    for (const engine::TraceEvent& event : m_trace.ofKind("effect")) {
        out.push_back(event.field("path").asString());
    }
    return out;
}

std::vector<std::string> GameTest::animationsPlayed() const {
    std::vector<std::string> out;
    for (const engine::TraceEvent& event : m_trace.ofKind("anim")) {
        out.push_back(event.field("name").asString());
    }
    return out;
}

std::vector<std::string> GameTest::messagesToJava() const {
    std::vector<std::string> out;
    for (const engine::TraceEvent& event : m_trace.ofKind("java-out")) {
        out.push_back(event.field("json").asString());
    }
    return out;
}

size_t GameTest::messagesNamed(const std::string& name) const {
    // Matches the exact text, without a space after the colon. The closing quote keeps a name from
    // matching a longer one that begins with it.
    const std::string needle = "\"calling_method_name\":\"" + name + "\"";
    size_t n = 0;
    for (const std::string& json : messagesToJava()) {
        // Adds at most one per message, however often the text occurs in it.
        n += json.find(needle) != std::string::npos ? 1 : 0;
    }
    return n;
}

} // namespace game::test

namespace game::test {

void GameTest::tickTo(double seconds, int offset) {
    // From a clock at 0, tickTo(6, -1) ticks 179 frames and a following tickTo(6) one more. A
    // target equal to m_elapsed ticks none.
    const int target = frames(seconds) + offset;
    ASSERT_GE(target, m_elapsed) << "deadlines go forward";
    tickFrames(target - m_elapsed);
    // Frames run directly through tickFrames, tickSeconds or tickUntil are not counted here; after
    // those, call startClock with the right number of elapsed frames.
    m_elapsed = target;
}

std::vector<std::string> GameTest::logLines() const {
    return traced("log", "text");
}

std::vector<std::string> GameTest::traced(const char* kind, const char* field) const {
    std::vector<std::string> out;
    for (const engine::TraceEvent& event : m_trace.ofKind(kind)) {
        out.push_back(event.field(field).asString());
    }
    return out;
}

} // namespace game::test
