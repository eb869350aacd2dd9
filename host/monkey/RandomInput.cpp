/*
 * Each call of makeOne() draws a kind by weight and plays it into the runner, with the frames it
 * needs in between. Points, fingers, durations and texts come from the one random source, so
 * adding, dropping or reordering a draw changes everything that follows for the same seed. A
 * gesture stops as soon as frames() reports that the game has ended, which can leave fingers down,
 * and letGo() then clears up. Java texts are made by javaMessage(), and the garbled ones pass
 * through the reply counter so that the error lines they cause are counted there.
 */
#include "host/monkey/RandomInput.h"

#include "engine/core/Value.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/bridge/CPPNativeCallHandler.h"
#include "game/bridge/Messages.h"
#include "host/fingers/NodeFinder.h"
#include "host/monkey/MonkeyGarbledReplies.h"
#include "host/monkey/SeededRandom.h"
#include "host/run/GameRunner.h"
#include "host/run/JavaSide.h"

#include <vector>

namespace host {

namespace {

using Kind = RandomInput::Kind;

// How often each kind comes, in the order of Kind.
constexpr unsigned kTapWeight = 20;
// The nine weights add up to 86, so a node tap comes in 26 of 86 inputs, about 30 %, and a Java
// message in 4 of 86, about 5 %.
constexpr unsigned kNodeTapWeight = 26;
constexpr unsigned kDragWeight = 12;
constexpr unsigned kMultiTouchWeight = 8;
constexpr unsigned kBackWeight = 5;
constexpr unsigned kBackspaceWeight = 3;
constexpr unsigned kOtherKeyWeight = 5;
constexpr unsigned kBackgroundWeight = 3;
constexpr unsigned kJavaWeight = 4;

// These limits are inclusive. A hold may also be 0 frames, while a drag has at least one move and
// a background at least one frame.
constexpr int kMaxHoldFrames = 3;
constexpr int kMaxDragMoves = 12;
constexpr int kMaxBackgroundFrames = 30;
constexpr float kJitter = 24; // design points a finger of a multi-finger touch wanders a frame

// The keys after KEY_BACKSPACE, up to the last, are the "other" keys.
constexpr int kFirstOtherKey = static_cast<int>(engine::KeyCode::KEY_ENTER);
// makeOne() draws an integer between the two ends and casts it back to a KeyCode, so the range
// follows the enum's numbering: a key moved outside it is no longer pressed.
constexpr int kLastKey = static_cast<int>(engine::KeyCode::KEY_9);

// Random points are drawn from this rectangle and node centres are tested against it, so both
// kinds of target keep to the same area.
engine::Rect visibleRect() {
    const engine::Director& director = engine::Director::instance();
    return {director.getVisibleOrigin(), director.getVisibleSize()};
}

// The value goes in as a JSON string even when it looks like a number, so "7x" or "-1" still makes
// a well-formed message and only its content is odd.
std::string reply(const std::string& name, const std::string& bundleId) {
    return engine::Value(engine::ValueMap{{messages::kMethodName, name},
                                          {messages::kMethodParams,
                                           engine::ValueMap{{messages::kBundleId, bundleId}}}})
        .toJson();
}

// Codes of video replies: the ones the game knows, and ones it must shrug off.
const std::vector<std::string> kVideoCodes = {
    "0",  "5",  "10", "11", "12", "13", "20", "21", "22",          "23",
    "30", "31", "32", "33", "-1", "",   "7x", "x",  "99999999999", "-99999999999",
};
// 2147483648 is one more than the largest 32-bit signed integer, so it tests the conversion of a
// height that is all digits and still does not fit.
const std::vector<std::string> kBannerHeights = {
    "0", "1", "50", "100", "150", "640", "-100", "2147483648", "NaN", "", "tall",
};
// Texts that are not JSON, or not a message the game knows.
const std::vector<std::string> kGarbage = {
    "",
    "null",
    "[]",
    "{}",
    "42",
    "\"returnFromUnity\"",
    "{\"calling_method_name\":",
    "{\"calling_method_name\":5}",
    "{\"calling_method_name\":null,\"calling_method_params\":{}}",
    "{\"calling_method_name\":\"returnFromUnity\",\"calling_method_params\":[1,2]}",
    "{\"calling_method_name\":\"returnFromUnity\",\"calling_method_params\":{\"bundleid\":10}}",
    "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":{}}}",
    "{\"calling_method_name\":\"returnFromBanner\"}",
    "{\"calling_method_name\":\"noSuchMethod\",\"calling_method_params\":{\"bundleid\":\"1\"}}",
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one reply, split to show its NUL escape.
    "{\"calling_method_name\":\"returnFromUnity\",\"calling_method_params\":{\"bundleid\":"
    "\"1\\u0000"
    "0\"}}",
    "\xff\xfe{not json",
};

} // namespace

// The switch has no default, so a compiler that warns about unhandled enum values points here when
// a kind is added.
const char* RandomInput::kindName(Kind kind) {
    switch (kind) {
    case Kind::Tap:
        return "taps";
    case Kind::NodeTap:
        return "node taps";
    case Kind::Drag:
        return "drags";
    case Kind::MultiTouch:
        return "multi-finger touches";
    case Kind::Back:
        return "back keys";
    case Kind::Backspace:
        return "backspace keys";
    case Kind::OtherKey:
        return "other keys";
    case Kind::Background:
        return "backgrounds";
    case Kind::Java:
        return "Java messages";
    }
    // Reached only with a value that is none of the enumerators, such as a bad cast.
    return "?";
}

// The index that weighted() returns is cast straight to a Kind, so the list below must keep the
// order of the enum. A draw of 50, for example, passes the taps (50 - 20 = 30) and the node taps
// (30 - 26 = 4) and falls within the 12 of the drags: index 2, Kind::Drag.
RandomInput::Kind RandomInput::makeOne() {
    const auto kind = static_cast<Kind>(
        m_random.weighted({kTapWeight, kNodeTapWeight, kDragWeight, kMultiTouchWeight, kBackWeight,
                           kBackspaceWeight, kOtherKeyWeight, kBackgroundWeight, kJavaWeight}));
    switch (kind) {
    case Kind::Tap:
        tap(randomPoint());
        break;
    case Kind::NodeTap:
        tap(randomNodeCentre());
        break;
    case Kind::Drag:
        drag();
        break;
    case Kind::MultiTouch:
        multiTouch();
        break;
    case Kind::Back:
        key(engine::KeyCode::KEY_BACK);
        break;
    case Kind::Backspace:
        key(engine::KeyCode::KEY_BACKSPACE);
        break;
    case Kind::OtherKey:
        key(static_cast<engine::KeyCode>(m_random.between(kFirstOtherKey, kLastKey)));
        break;
    case Kind::Background:
        background();
        break;
    case Kind::Java:
        java();
        break;
    }
    // The kind is returned even when the game ended halfway through the input.
    return kind;
}

// An input cut short by the end of the game returns without lifting its fingers, and those are the
// ones the loop finds still down.
void RandomInput::letGo() {
    for (int i = 0; i < GameRunner::kFingerCount; ++i) {
        Finger& finger = m_runner.finger(i);
        if (finger.isDown()) {
            finger.release();
        }
    }
    m_runner.enterForeground();
    // The flag is set only where java() switched the answers off, so answers disabled by someone
    // else are left as they are.
    if (m_javaSilenced) {
        m_runner.java().setAnswersEnabled(true);
        m_javaSilenced = false;
    }
}

// Stops at the first tick that reports the end. With a count of 0 nothing is run, but the answer
// still tells whether the game has ended, so callers can use it as a plain check.
bool RandomInput::frames(int count) {
    for (int i = 0; i < count; ++i) {
        if (!m_runner.tick()) {
            return false;
        }
    }
    return !m_runner.hasEnded();
}

// Inside braces the two draws are made from left to right, x before y. As arguments of an ordinary
// function call their order would be up to the compiler, and one seed could give different points.
engine::Vec2 RandomInput::randomPoint() {
    const engine::Rect screen = visibleRect();
    return {screen.origin.x + m_random.real(0, screen.size.width),
            screen.origin.y + m_random.real(0, screen.size.height)};
}

// The result refers to a buffer that the next call clears and fills again, so take what is needed
// from it before walking once more.
const std::vector<engine::Vec2>& RandomInput::nodeCentresOnScreen() {
    NodeWalk& walk = m_walk;
    walk.centres.clear();
    walk.transforms.clear();
    walk.queue.clear();
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    // Without a running scene the list stays empty, and randomNodeCentre() falls back to a random
    // point.
    if (!scene) {
        return walk.centres;
    }
    const engine::Rect screen = visibleRect();
    // Each node's transform to the world is made once for all its children (NodeFinder::centreOf
    // makes it again for every node): the same centres, the same floats.
    walk.transforms.push_back(scene->getNodeToWorldTransform());
    // The scene itself is not a candidate, only what is under it. Its transform is entry 0, which
    // these first nodes name as their parent's.
    for (const auto& child : scene->getChildren()) {
        walk.queue.push_back({child.get(), 0});
    }
    // The loop goes by index because a push_back may move the queue's storage, which would leave
    // an iterator dangling.
    for (size_t next = 0; next < walk.queue.size(); ++next) {
        const NodeWalk::Queued entry = walk.queue[next]; // a copy: the queue grows below
        const engine::Node* node = entry.node;
        if (!node->isVisible()) {
            continue; // and nothing under it is shown
        }
        // The bounding box is in the parent's coordinates, so it is the parent's transform that
        // takes it to the world, not the node's own.
        const engine::Vec2 centre =
            walk.transforms[entry.parentToWorld].applyToRect(node->getBoundingBox()).center();
        // A node that fails this test is only left out of the list. Its children are still queued,
        // since a child can lie on the screen when its parent's centre does not.
        if (node->isRunning() && screen.containsPoint(centre)) {
            walk.centres.push_back(centre);
        }
        if (!node->getChildren().empty()) {
            // The size before the push is the index the new transform gets. Indices stay valid
            // when the vector grows, and leaves never need a transform of their own.
            const size_t toWorld = walk.transforms.size();
            walk.transforms.push_back(node->getNodeToWorldTransform());
            for (const auto& child : node->getChildren()) {
                walk.queue.push_back({child.get(), toWorld});
            }
        }
    }
    return walk.centres;
}

engine::Vec2 RandomInput::randomNodeCentre() {
    const std::vector<engine::Vec2>& centres = nodeCentresOnScreen();
    if (centres.empty()) {
        return randomPoint();
    }
    return centres[m_random.below(centres.size())];
}

// The coin is tossed first and only the chosen side draws further, so the number of draws differs
// between the two.
engine::Vec2 RandomInput::randomTarget() {
    return m_random.chance(0.5) ? randomNodeCentre() : randomPoint();
}

// With a hold of 0 frames the finger goes down and up without a tick between, a touch shorter than
// a frame.
void RandomInput::tap(engine::Vec2 point) {
    Finger& finger = m_runner.finger(m_random.between(0, GameRunner::kFingerCount - 1));
    finger.press(point);
    if (frames(m_random.between(0, kMaxHoldFrames))) {
        finger.release();
    }
}

// Both ends are fixed before the finger goes down. If the scene changes during the drag, the
// finger still heads for the old target.
void RandomInput::drag() {
    Finger& finger = m_runner.finger(m_random.between(0, GameRunner::kFingerCount - 1));
    const engine::Vec2 from = randomTarget();
    const engine::Vec2 to = randomTarget();
    const int moves = m_random.between(1, kMaxDragMoves);
    finger.press(from);
    for (int i = 1; i <= moves; ++i) {
        if (!frames(1)) {
            return;
        }
        // Each position is worked out from the start, so rounding does not build up. From (100,
        // 100) to (200, 300) in 4 moves the first goes to (125, 150), and the last has the factor
        // 1 and ends on the target.
        finger.moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
    }
    if (m_random.chance(0.1)) {
        finger.cancel();
    } else {
        finger.release();
    }
}

// Puts several distinct fingers down, lets them wander and takes them off. Shuffling the indices,
// rather than drawing each one, keeps a finger from being pressed twice.
void RandomInput::multiTouch() {
    std::array<int, GameRunner::kFingerCount> order{};
    for (int i = 0; i < GameRunner::kFingerCount; ++i) {
        order[static_cast<size_t>(i)] = i;
    }
    // A random order of the fingers (Fisher-Yates), of which the first `count` go down.
    for (size_t i = order.size() - 1; i > 0; --i) {
        // The bound is i + 1, so an entry may also stay in its place; without that some orders
        // could never come up.
        std::swap(order[i], order[m_random.below(i + 1)]);
    }
    const size_t count = static_cast<size_t>(m_random.between(2, GameRunner::kFingerCount));
    for (size_t i = 0; i < count; ++i) {
        // The first finger goes down at once. Each later one waits 0 or 1 frames, so several may
        // land within the same frame.
        if (i > 0 && !frames(m_random.between(0, 1))) {
            return;
        }
        // The target is chosen anew for every finger, because the frames in between may have
        // changed which nodes are shown.
        m_runner.finger(order[i]).press(randomTarget());
    }
    const int moveFrames = m_random.between(0, 6);
    for (int frame = 0; frame < moveFrames; ++frame) {
        if (!frames(1)) {
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            Finger& finger = m_runner.finger(order[i]);
            if (m_random.chance(0.6)) {
                const engine::Vec2 wander{m_random.real(-kJitter, kJitter),
                                          m_random.real(-kJitter, kJitter)};
                // The step is added to where the finger is now, so steps accumulate: six frames
                // can carry it up to 144 points along each axis.
                finger.moveTo(finger.position() + wander);
            }
        }
    }
    // They come off in another random order.
    for (size_t i = count - 1; i > 0; --i) {
        // Only the first `count` entries are shuffled, as the fingers behind them never went down.
        // The count is at least 2, so count - 1 cannot wrap around.
        std::swap(order[i], order[m_random.below(i + 1)]);
    }
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && !frames(m_random.between(0, 1))) {
            return;
        }
        Finger& finger = m_runner.finger(order[i]);
        if (m_random.chance(0.15)) {
            finger.cancel();
        } else {
            finger.release();
        }
    }
}

// Keys go to the director directly, not through a finger. The key-up is left out when the game has
// ended in between.
void RandomInput::key(engine::KeyCode code) {
    engine::Director& director = engine::Director::instance();
    director.handleKey(code, true);
    if (frames(m_random.between(0, 1))) {
        director.handleKey(code, false);
    }
}

void RandomInput::background() {
    m_runner.enterBackground();
    ++m_backgrounds;
    // The result is ignored on purpose of symmetry: the return to the foreground follows whether
    // or not the game has ended.
    frames(m_random.between(1, kMaxBackgroundFrames));
    m_runner.enterForeground();
}

// The chance of silencing is drawn only while a JVM is connected and still answering, so the same
// seed can take another course with a JVM than without one. An input that silences the Java side
// sends no message.
void RandomInput::java() {
    // Now and then the Java side stops answering the game's requests (until letGo()).
    if (m_runner.java().isConnected() && !m_javaSilenced && m_random.chance(0.1)) {
        m_runner.java().setAnswersEnabled(false);
        m_javaSilenced = true;
        return;
    }
    bool garbled = false;
    const std::string text = javaMessage(garbled);
    const auto deliver = [this, &text] {
        if (m_runner.java().isConnected()) {
            m_runner.java().send(text);
        } else {
            // Without a JVM the text goes where the native method would take it on this thread.
            receiveJavaMessage(text);
        }
    };
    // A well-formed reply bypasses the counter, so an error line it causes is not excused as a
    // refusal.
    if (garbled) {
        m_garbled.deliver(deliver);
    } else {
        deliver();
    }
}

// Each of the four cases has a chance of one in four, so half the texts are garbled. A well-formed
// message with an absurd value, such as the height "tall", does not count as garbled.
std::string RandomInput::javaMessage(bool& garbled) {
    const uint64_t pick = m_random.below(4);
    garbled = pick >= 2;
    switch (pick) {
    case 0:
        return reply(messages::kReturnFromUnity, kVideoCodes[m_random.below(kVideoCodes.size())]);
    case 1:
        return reply(messages::kReturnFromBanner,
                     kBannerHeights[m_random.below(kBannerHeights.size())]);
    case 2:
        return kGarbage[m_random.below(kGarbage.size())];
    default: {
        // Nested arrays: as deep as the parser allows, and past it.
        const size_t depth = static_cast<size_t>(m_random.between(1, 3000));
        // A depth of 3 gives "[[[]]]". The brackets always balance, so only the nesting can be too
        // much for the parser.
        return std::string(depth, '[') + std::string(depth, ']');
    }
    }
}

} // namespace host
