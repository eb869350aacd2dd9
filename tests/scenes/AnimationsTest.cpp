/*
 * Runs the shake, eye blink and numbered picture helpers of Animations on sprites and checks
 * position, opacity or picture after exact numbers of frames, at 30 frames a second. The fixtures
 * show a bare screen, put sprites on it at a common starting point and, for the picture tests,
 * write a few small images to a temporary directory. Time moves only through tickFrames, so each
 * expected value follows from the frames ticked so far in the test, and adding or dropping a tick
 * shifts the checks after it.
 */
#include "engine/content/PngImage.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "support/engine/TempDir.h"
#include "support/game/ScreenTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using game::test::BareScreen;

constexpr engine::Vec2 kStart{100, 200};

class EffectHelpers : public game::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_screen = BareScreen::create();
        show(m_screen);
    }

    // The sprite belongs to the screen once added; the pointer returned is good until the sprite
    // is removed.
    engine::Sprite* sprite(const char* image = "home.png") {
        engine::Sprite* node = engine::Sprite::create(image);
        node->setPosition(kStart);
        m_screen->addChild(node);
        return node;
    }

    static void expectAt(const engine::Node* node, engine::Vec2 expected) {
        EXPECT_NEAR(node->getPosition().x, expected.x, 1e-3);
        EXPECT_NEAR(node->getPosition().y, expected.y, 1e-3);
    }

    BareScreen* m_screen = nullptr;
};

TEST_F(EffectHelpers, ShakeSwingsOutAndBackEveryTwoDurationsForever) {
    struct Case {
        float dx, dy, duration;
        // 0 where the duration is no whole number of frames, as with 0.25 s or 7.5 frames: the far
        // end then falls between two frames and is not checked.
        int halfSwingFrames; // duration in frames
    };
    // A "next" indicator's sideways shake and a hint hand's bob, and one with a whole swing.
    for (const Case& c : {Case{7, 0, 0.25f, 0}, Case{0, 10, 0.3f, 9}, Case{-4, 6, 0.2f, 6}}) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.dx << ", " << c.dy << ", " << c.duration << ")");
        engine::Sprite* node = sprite();
        Animations::shakeNode(node, c.dx, c.dy, c.duration);
        // Out and back takes two durations: 0.3 s gives 18 frames. Rounding keeps a float product
        // just below a whole number from losing a frame.
        const int period = static_cast<int>(std::lround(2 * c.duration * 30));
        int ticked = 0;
        for (int swing = 1; swing <= 3; ++swing) {
            if (c.halfSwingFrames > 0) {
                // Each swing starts with ticked at a multiple of the period, so this ticks exactly
                // half a swing.
                tickFrames(c.halfSwingFrames - ticked % period);
                expectAt(node, kStart + engine::Vec2(c.dx, c.dy)); // the far end, linearly
                ticked += c.halfSwingFrames - ticked % period;
            }
            // Stops one frame short of the return. For 0.3 s in the first swing that is 18 - 1 - 9
            // = 8 more frames, with a ninth of the way still to go.
            const int beforeBack = swing * period - 1 - ticked;
            tickFrames(beforeBack);
            ticked += beforeBack;
            EXPECT_GT((node->getPosition() - kStart).length(), 0.1f) << "not back yet";
            tickFrames(1);
            ++ticked;
            expectAt(node, kStart);
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "still swinging";
        node->removeFromParent();
    }
}

// 9 units in 9 frames make one unit a frame; three frames into the way back, 9 - 3 = 6 are left.
TEST_F(EffectHelpers, ShakeMovesLinearlyWithoutEasing) {
    engine::Sprite* node = sprite();
    Animations::shakeNode(node, 0, 9, 0.3f);
    for (int frame = 1; frame <= 9; ++frame) {
        tickFrames(1);
        expectAt(node, kStart + engine::Vec2(0, static_cast<float>(frame)));
    }
    tickFrames(3);
    expectAt(node, kStart + engine::Vec2(0, 6));
}

TEST_F(EffectHelpers, AShakeOfNothingNeverMovesButKeepsRunning) {
    engine::Sprite* node = sprite();
    Animations::shakeNode(node, 0, 0, 0.25f);
    for (int frame = 0; frame < 90; ++frame) {
        tickFrames(1);
        // Compared exactly: a shake of no distance may not leave even a rounding error behind.
        ASSERT_EQ(node->getPosition(), kStart) << "frame " << frame;
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// Each shake moves the node by steps relative to where it stands, so two in time with each other
// reach 10 + 10 = 20 and return together.
TEST_F(EffectHelpers, TwoShakesOnOneNodeAddUp) {
    engine::Sprite* node = sprite();
    Animations::shakeNode(node, 10, 0, 0.3f);
    Animations::shakeNode(node, 10, 0, 0.3f);
    tickFrames(9);
    expectAt(node, kStart + engine::Vec2(20, 0));
    tickFrames(9);
    expectAt(node, kStart);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

TEST_F(EffectHelpers, EyeBlinkShowsTheEyesForTheHoldThenHidesThemForTwoSeconds) {
    struct Case {
        float hold;
        int fadeOutFrom; // last frame fully shown
        int hiddenAt;    // first frame fully hidden
        int nextBlinkAt; // the wait ends; the next fade in starts in the frame after
    };
    // 0.05 s in (1.5 frames), the hold, 0.05 s out, 2 s hidden.
    for (const Case& c : {Case{0.1f, 4, 6, 66}, Case{0.4f, 13, 15, 75}}) {
        SCOPED_TRACE(testing::Message() << "hold " << c.hold);
        engine::Sprite* eyes = sprite();
        eyes->setOpacity(100);
        Animations::eyeBlink(eyes, c.hold);

        tickFrames(1);
        // One frame is two thirds of the fade: 100 + 155 * 2 / 3 is about 203. From transparent,
        // as in later blinks, it is 255 * 2 / 3 = 170.
        EXPECT_EQ(eyes->getOpacity(), 203) << "the first fade starts at the opacity of the call";
        tickFrames(1);
        EXPECT_EQ(eyes->getOpacity(), 255);
        tickFrames(c.fadeOutFrom - 2);
        EXPECT_EQ(eyes->getOpacity(), 255) << "held";
        // Goes to the frame before the eyes are gone, which lies inside the fade out, so the
        // opacity must be strictly between the ends.
        tickFrames(c.hiddenAt - 1 - c.fadeOutFrom);
        EXPECT_GT(eyes->getOpacity(), 0);
        EXPECT_LT(eyes->getOpacity(), 255);
        tickFrames(1);
        EXPECT_EQ(eyes->getOpacity(), 0);
        tickFrames(c.nextBlinkAt - c.hiddenAt);
        EXPECT_EQ(eyes->getOpacity(), 0) << "hidden until the wait is over";
        tickFrames(1);
        EXPECT_EQ(eyes->getOpacity(), 170) << "later blinks start from transparent";
        tickFrames(1);
        EXPECT_EQ(eyes->getOpacity(), 255);
        eyes->removeFromParent();
    }
}

// Numbered pictures of distinct widths, so the frame shown can be told by its size.
class FrameAnimation : public EffectHelpers {
protected:
    void SetUp() override {
        EffectHelpers::SetUp();
        for (int i = 0; i < 3; ++i) {
            engine::Image image;
            // Widths 10, 11 and 12 stand for pictures 0, 1 and 2; shown() takes the 10 off again.
            image.width = 10 + i;
            image.height = 4;
            image.rgba.assign(static_cast<size_t>(image.width * image.height * 4), 0xff);
            ASSERT_TRUE(engine::writePng(m_frames / ("cow" + std::to_string(i) + ".png"), image));
        }
    }

    // The path up to the number: playAnimation is given this and the count, and the files are
    // named with the number and ".png" after it.
    [[nodiscard]] std::string prefix() const { return m_frames / "cow"; }
    // The number of the frame the sprite shows.
    static int shown(const engine::Sprite* node) {
        return static_cast<int>(node->getContentSize().width) - 10;
    }

    testing_support::TempDir m_frames;
};

TEST_F(FrameAnimation, PlaysTheNumberedPicturesInOrderForTheLoopsGiven) {
    struct Case {
        bool reverse;
        unsigned loops;
        std::vector<int> order; // the frame shown during each 0.3 s step
        // -1 marks the case whose loops cannot run out within the test.
        int last;               // shown once all loops are over
    };
    for (const Case& c :
         {Case{false, 2, {0, 1, 2, 0, 1, 2}, 2}, Case{true, 2, {2, 1, 0, 2, 1, 0}, 0},
          Case{false, 4294967295u, {0, 1, 2, 0, 1, 2, 0, 1, 2}, -1}}) {
        SCOPED_TRACE(testing::Message() << (c.reverse ? "reverse, " : "forward, ") << c.loops);
        engine::Sprite* node = sprite();
        Animations::playAnimation(node, 3, prefix(), 0.3f, c.loops, c.reverse);
        EXPECT_EQ(shown(node), c.order.front()) << "the first picture shows at once";
        for (size_t step = 0; step < c.order.size(); ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            // A step lasts 9 frames. The first picture was checked before any tick, so step 0 goes
            // straight to frame 8, its last; later steps tick once over the change, to frames 9,
            // 18 and so on, and then 8 more to their own last frame.
            tickFrames(step == 0 ? 8 : 1); // the first frame of the step
            EXPECT_EQ(shown(node), c.order[step]);
            if (step > 0) {
                tickFrames(8); // the step's last frame
                EXPECT_EQ(shown(node), c.order[step]);
            }
        }
        // This tick completes the last step: frame 54 for two loops of three pictures, where the
        // animation ends, or frame 81 for the near endless one, where a fourth loop begins with
        // picture 0.
        tickFrames(1);
        if (c.last >= 0) {
            EXPECT_EQ(shown(node), c.last) << "the last picture stays";
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        } else {
            EXPECT_EQ(shown(node), 0) << "as good as endless";
            EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        }
        node->removeFromParent();
    }
}

// With no pictures to show, even the largest loop count must leave the sprite's own image in
// place.
TEST_F(FrameAnimation, ZeroFramesLeaveThePictureAsItIs) {
    engine::Sprite* node = sprite("home.png");
    Animations::playAnimation(node, 0, prefix(), 0.3f, 4294967295u, false);
    tickFrames(60);
    EXPECT_EQ(node->getImageName(), "home.png");
}

} // namespace
