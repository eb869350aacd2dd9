#pragma once

#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace host {

class GameRunner;
class MonkeyGarbledReplies;
class SeededRandom;

// The monkey's hands: one random input at a time, of a random kind, into the running game, as a
// child and a misbehaving phone would make them. Touches land on random points of the view or
// on the centres of random nodes of the running scene that are shown and lie on the screen (so
// buttons really get hit); multi-finger touches put several touch ids down at once. Every input
// runs the frames it takes (a tap holds its finger down for up to three frames, a move takes a
// frame), and every finger it puts down is up again when it returns.
class RandomInput {
public:
    enum class Kind {
        Tap,        // a random point
        NodeTap,    // the centre of a random node
        Drag,       // from a point or node to another, a move a frame; now and then cancelled
        MultiTouch, // two to five fingers down at once, moved, lifted or cancelled in any order
        Back,       // the back key
        Backspace,
        OtherKey,   // any key but those two
        Background, // the app leaves the screen for a few frames and comes back
        Java,       // the Java side sends a reply, garbage, or stops answering
    };
    static constexpr size_t kKindCount = 9;
    [[nodiscard]] static const char* kindName(Kind kind);

    RandomInput(GameRunner& runner, SeededRandom& random, MonkeyGarbledReplies& garbled)
        : m_runner(runner), m_random(random), m_garbled(garbled) {}

    // Makes one input of a random kind and returns its kind. The game may end the process in the
    // middle of it (GameRunner::hasEnded), which cuts it short.
    Kind makeOne();
    // Lets go of everything: fingers still down are lifted, the app comes back to the
    // foreground and the Java side answers again.
    void letGo();

    // How many times the app went to the background (each time it came back too).
    [[nodiscard]] size_t backgrounds() const { return m_backgrounds; }

private:
    // Runs `frames` frames; false as soon as the game has ended.
    bool frames(int frames);
    [[nodiscard]] engine::Vec2 randomPoint();
    // The centre of a random shown node on the screen, or a random point when there is none.
    [[nodiscard]] engine::Vec2 randomNodeCentre();
    // A node's centre or a point, even odds.
    [[nodiscard]] engine::Vec2 randomTarget();

    void tap(engine::Vec2 point);
    void drag();
    void multiTouch();
    void key(engine::KeyCode code);
    void background();
    void java();
    // A reply of the Java side's: a well-formed one, or (`garbled`) one the game should refuse.
    [[nodiscard]] std::string javaMessage(bool& garbled);

    // The breadth-first walk of the running scene that randomNodeCentre() makes, in buffers
    // kept from one input to the next: once they have grown, a walk allocates nothing.
    struct NodeWalk {
        struct Queued {
            const engine::Node* node;
            size_t parentToWorld; // its parent's transform to the world, in `transforms`
        };
        std::vector<engine::AffineTransform> transforms;
        std::vector<Queued> queue; // taken from the front onwards, never popped
        std::vector<engine::Vec2> centres;
    };
    // The shown, running nodes of the running scene whose centre lies on the screen, in
    // breadth-first order (a stable order, so the same seed picks the same node).
    const std::vector<engine::Vec2>& nodeCentresOnScreen();

    GameRunner& m_runner;
    SeededRandom& m_random;
    MonkeyGarbledReplies& m_garbled;
    size_t m_backgrounds = 0;
    bool m_javaSilenced = false;
    NodeWalk m_walk;
};

} // namespace host
