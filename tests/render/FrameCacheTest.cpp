// What the renderer keeps from frame to frame (the pixels of the last frame, the dot masks, the
// resampled pictures) never shows a stale picture: every frame drawn into the frame before equals
// the same moment drawn whole by a renderer that has kept nothing, and a change of a picture's
// colour, size, angle or opacity shows at once.
#include "engine/actions/RotateBy.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/Timeline.h"
#include "engine/scene/ParticleSystem.h"
#include "render/RenderFixture.h"
#include "support/engine/TempDir.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <string>

namespace engine {
namespace {

using test::Rgb;

class FrameCacheTest : public test::RenderFixture {
protected:
    // Pixels whose channels differ by more than `tolerance` (a few pixels a frame may round
    // otherwise where a picture is drawn in parts, clipped to what changed).
    static size_t differing(const Image& a, const Image& b, int tolerance = 2) {
        if (a.width != b.width || a.height != b.height) {
            return static_cast<size_t>(a.width) * a.height + 1;
        }
        size_t count = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4) {
            for (size_t c = 0; c < 4; ++c) {
                if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

    // The frame drawn into `frame` by the scene's renderer set against the same moment drawn
    // whole by a fresh one.
    void expectSameAsDrawnWhole(Image& frame, Size output) {
        ASSERT_TRUE(m_renderer.renderInto(m_scene, frame));
        SoftwareRenderer fresh;
        const Image whole = fresh.render(m_scene, output);
        EXPECT_EQ(differing(frame, whole), 0u);
    }

    // `ground` drawn at its eight placements, a fraction of a texel apart, each frame checked
    // against the same moment drawn whole.
    void drawGroundPlacements(Sprite* ground, Image& frame, Size output) {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE("place " + std::to_string(i));
            ground->setPosition(480.0f + 0.07f * static_cast<float>(i), 320);
            expectSameAsDrawnWhole(frame, output);
        }
    }

    // The copies' budget filled by `ground`'s placements, each coming round once in eight
    // frames; returns the bytes of the first copy made, one placement's.
    size_t fillBudgetWithGroundCopies(Sprite* ground, Image& frame, Size output) {
        size_t oneCopy = 0;
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 8; ++i) {
                ground->setPosition(480.0f + 0.07f * static_cast<float>(i), 320);
                expectSameAsDrawnWhole(frame, output);
                if (oneCopy == 0) {
                    oneCopy = m_renderer.resampledBytes();
                }
            }
        }
        return oneCopy;
    }
};

// The main page as the menu plays it: its animations, the fan turning, the click and trail
// particles emitting where a finger moves; at one texel a pixel and stretched.
TEST_F(FrameCacheTest, EveryFrameOfAPlayingScreenEqualsTheSameMomentDrawnWhole) {
    Node* page = EditorFileLoader::createNode("mainPage.csb");
    m_scene->addChild(page);
    Timeline* timeline = EditorFileLoader::createTimeline("mainPage.csb");
    page->runAction(timeline);
    page->getChildByName("fan")->runAction(RotateBy::create(7.0, 360));
    ParticleSystem* trail = ParticleSystem::create("particles/moveParticle.plist");
    ParticleSystem* click = ParticleSystem::create("particles/click.plist");
    page->addChild(trail, 6);
    page->addChild(click, 6);
    for (const Size output : {Size{960, 640}, Size{1440, 960}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(output.width)));
        Image frame = m_renderer.render(m_scene, output);
        for (int i = 0; i < 40; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            trail->setPosition(200 + 12.5f * static_cast<float>(i), 300);
            if (i % 10 == 0) {
                click->resetSystem();
            }
            tickFrames(1);
            expectSameAsDrawnWhole(frame, output);
        }
        EXPECT_GT(m_renderer.cachedDotCount(), 0u);
    }
}

struct ChangeCase {
    const char* name;
    std::function<void(Sprite*)> change;
};

TEST_F(FrameCacheTest, AChangeOfAPictureShowsInTheNextFrame) {
    testing_support::TempDir folder;
    Image red;
    red.width = red.height = 32;
    Image green = red;
    for (int i = 0; i < 32 * 32; ++i) {
        red.rgba.insert(red.rgba.end(), {220, 30, 40, 255});
        green.rgba.insert(green.rgba.end(), {30, 200, 60, 255});
    }
    const std::string redFile = folder / "red.png";
    const std::string greenFile = folder / "green.png";
    ASSERT_TRUE(writePng(redFile, red));
    ASSERT_TRUE(writePng(greenFile, green));
    const std::vector<ChangeCase> cases = {
        {"colour", [&](Sprite* s) { s->setTexture(greenFile); }},
        {"size", [](Sprite* s) { s->setScale(5.3f); }},
        {"angle", [](Sprite* s) { s->setRotation(33); }},
        {"opacity", [](Sprite* s) { s->setOpacity(90); }},
        {"place, by a fraction of a pixel", [](Sprite* s) { s->setPosition(480.37f, 320); }},
        {"hidden", [](Sprite* s) { s->setVisible(false); }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->removeAllChildren();
        Sprite* sprite = Sprite::create(redFile);
        sprite->setPosition(480, 320);
        sprite->setScale(4);
        m_scene->addChild(sprite);
        // Two frames alike, so that the picture is kept resampled, then the change.
        Image frame = m_renderer.render(m_scene, {1440, 960});
        ASSERT_TRUE(m_renderer.renderInto(m_scene, frame));
        const Image before = frame;
        c.change(sprite);
        expectSameAsDrawnWhole(frame, {1440, 960});
        EXPECT_GT(differing(frame, before), 0u) << "the change does not show";
    }
}

TEST_F(FrameCacheTest, PixelsWrittenOverBetweenFramesAreDrawnWholeAgain) {
    Sprite* sprite = Sprite::create("mainPage/cow.png");
    sprite->setPosition(480, 320);
    m_scene->addChild(sprite);
    Image frame = m_renderer.render(m_scene, {960, 640});
    const Image drawn = frame;
    // Cleared by the caller, as a fresh buffer is: nothing changed in the scene, yet the next
    // frame must not take the pixels for the last frame's.
    std::fill(frame.rgba.begin(), frame.rgba.end(), uint8_t{0});
    ASSERT_TRUE(m_renderer.renderInto(m_scene, frame));
    EXPECT_EQ(frame, drawn);
    // Written over where no sample may fall: the caller says so, and the frame is drawn whole.
    frame.rgba[4 * (320 * 960 + 480) + 1] ^= 0x55;
    m_renderer.forgetLastFrame();
    ASSERT_TRUE(m_renderer.renderInto(m_scene, frame));
    EXPECT_EQ(frame, drawn);
}

TEST_F(FrameCacheTest, AStillPictureUnderMovingOnesShowsItsChangeAfterAWhileStill) {
    Sprite* ground = Sprite::create("mainPage/bg.png");
    ground->setPosition(480, 320);
    m_scene->addChild(ground);
    Sprite* cow = Sprite::create("mainPage/cow.png");
    m_scene->addChild(cow);
    Image frame = m_renderer.render(m_scene, {1440, 960});
    // Long enough for the ground to be kept as the still part of the frame, under the cow that
    // walks across it; then the ground changes under the walking cow.
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        cow->setPosition(100 + 7.3f * static_cast<float>(i), 200);
        if (i == 30) {
            ground->setOpacity(120);
        }
        if (i == 35) {
            ground->setPosition(483.5f, 320);
        }
        expectSameAsDrawnWhole(frame, {1440, 960});
    }
}

struct LoopCase {
    const char* name;
    float angleOffset;    // degrees added to every angle of the loop as it comes round
    float moveOffset;     // design points added to the picture's x
    bool drawnFromCopies; // the rounds after the first
};

// A picture that passes again through the angles and scales of a loop (a fan, a swing, a pulse)
// is drawn from the copies of the loop before: within a step of pixman's sampling where the
// angle has drifted by float rounding, afresh where it has moved by a visible amount.
TEST_F(FrameCacheTest, APictureComingRoundAgainThroughItsAnglesAndScalesEqualsItDrawnWhole) {
    const std::vector<LoopCase> cases = {
        {"the same loop", 0, 0, true},
        {"drifted by float rounding", 0.0001f, 0.00001f, true},
        {"half a degree on", 0.5f, 0, false},
        {"moved by a third of a pixel", 0, 0.22f, false},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->removeAllChildren();
        SoftwareRenderer renderer;
        Sprite* cow = Sprite::create("mainPage/cow.png");
        cow->setPosition(480.3f, 320.6f);
        m_scene->addChild(cow);
        Image frame = renderer.render(m_scene, {1440, 960});
        for (int round = 0; round < 3; ++round) {
            const float offset = round == 0 ? 0.0f : static_cast<float>(round);
            for (int i = 0; i < 8; ++i) {
                SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(i));
                cow->setRotation(17.0f + 40.0f * static_cast<float>(i) + c.angleOffset * offset);
                cow->setScale(1.1f + 0.05f * static_cast<float>(i % 4));
                cow->setPosition(480.3f + c.moveOffset * offset, 320.6f);
                ASSERT_TRUE(renderer.renderInto(m_scene, frame));
                SoftwareRenderer fresh;
                EXPECT_EQ(differing(frame, fresh.render(m_scene, {1440, 960})), 0u);
            }
        }
        EXPECT_EQ(renderer.resampledBytes() > 0, c.drawnFromCopies);
        EXPECT_LE(renderer.resampledBytes(), renderer.resampledBudget());
    }
}

// A screen's first frame, drawn whole into the pixels of the one before, keeps the copies of its
// stretched and turned pictures at once, from the one resampling it does anyway (not the frame
// after, again), and both look as drawn without any copy.
TEST_F(FrameCacheTest, AFrameDrawnWholeIntoTheFrameBeforeKeepsItsCopiesAtOnce) {
    const Size output{1440, 960};
    Sprite* ground = Sprite::create("mainPage/bg.png");
    ground->setPosition(480, 320);
    Sprite* cow = Sprite::create("mainPage/cow.png");
    cow->setPosition(400.3f, 300.6f);
    cow->setRotation(25);
    Sprite* otherCow = Sprite::create("mainPage/cow.png"); // a second placement of one picture
    otherCow->setPosition(700.2f, 350.1f);
    otherCow->setRotation(-40);
    m_scene->addChild(ground);
    m_scene->addChild(cow);
    m_scene->addChild(otherCow);
    Image frame;
    frame.width = static_cast<int>(output.width);
    frame.height = static_cast<int>(output.height);
    expectSameAsDrawnWhole(frame, output);
    const size_t kept = m_renderer.resampledBytes();
    EXPECT_GT(kept, 0u);
    // Drawn whole again, from those copies alone.
    m_renderer.forgetLastFrame();
    expectSameAsDrawnWhole(frame, output);
    EXPECT_EQ(m_renderer.resampledBytes(), kept);
    // A screenshot of its own resamples as it draws and keeps nothing.
    SoftwareRenderer shot;
    (void)shot.render(m_scene, output);
    EXPECT_EQ(shot.resampledBytes(), 0u);
}

// Copies of a large picture at more placements than their budget holds: those past it are
// drawn resampled, as they would be without any copy.
TEST_F(FrameCacheTest, ResampledCopiesStayWithinTheirBudget) {
    Sprite* ground = Sprite::create("mainPage/bg.png");
    ground->setScale(0.75f); // 5.6 MB resampled at 1920 x 1280
    m_scene->addChild(ground);
    Image frame = m_renderer.render(m_scene, {1920, 1280});
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + ", place " + std::to_string(i));
            ground->setPosition(480.0f + 0.07f * static_cast<float>(i), 320);
            expectSameAsDrawnWhole(frame, {1920, 1280});
        }
    }
    EXPECT_GT(m_renderer.resampledBytes(), 0u);
    EXPECT_LE(m_renderer.resampledBytes(), m_renderer.resampledBudget());
}

// A turned copy spares about three times the work a byte of a scaled one does: once scaled
// copies fill the budget, a turned picture drawn again takes the room of as many of them as it
// needs, and the pictures whose copies went are drawn resampled, as they look without a copy.
TEST_F(FrameCacheTest, ATurnedPictureTakesTheRoomOfScaledCopies) {
    const Size output{1920, 1280};
    const std::array<float, 2> angles = {30.0f, 40.0f};
    const auto turnBackAndForth = [&](SoftwareRenderer& renderer, Sprite* turned, Image& frame) {
        for (int i = 0; i < 4; ++i) {
            turned->setRotation(angles[i % 2]);
            ASSERT_TRUE(renderer.renderInto(m_scene, frame));
        }
    };
    Sprite* turned = Sprite::create("mainPage/bg.png");
    turned->setScale(0.75f);
    turned->setPosition(480, 320);
    m_scene->addChild(turned);
    Image frame = m_renderer.render(m_scene, output);
    size_t turnedBytes = 0; // both angles' copies
    {
        SoftwareRenderer alone;
        Image aloneFrame = alone.render(m_scene, output);
        turnBackAndForth(alone, turned, aloneFrame);
        turnedBytes = alone.resampledBytes();
    }
    turned->setVisible(false);

    Sprite* ground = Sprite::create("mainPage/bg.png");
    ground->setScale(0.75f);
    m_scene->addChild(ground);
    const size_t scaledBytes = fillBudgetWithGroundCopies(ground, frame, output);
    const size_t budget = m_renderer.resampledBudget();
    ASSERT_GT(scaledBytes, 0u);
    ASSERT_EQ(m_renderer.resampledBytes(), budget / scaledBytes * scaledBytes);
    ASSERT_GT(turnedBytes / 2, budget - m_renderer.resampledBytes()); // no room left for one

    ground->setVisible(false);
    turned->setVisible(true);
    turnBackAndForth(m_renderer, turned, frame);
    EXPECT_EQ(m_renderer.resampledBytes(),
              (budget - turnedBytes) / scaledBytes * scaledBytes + turnedBytes);
    // The placements whose copies went are drawn resampled again.
    turned->setVisible(false);
    ground->setVisible(true);
    drawGroundPlacements(ground, frame, output);
    EXPECT_LE(m_renderer.resampledBytes(), budget);
}

// What a copy spares is weighed by how often its placement comes round: once scaled copies
// drawn once in eight frames fill the budget, a picture drawn at two placements in turn (every
// other frame each) takes the room of as many of them as it needs.
TEST_F(FrameCacheTest, ACopyThatComesRoundOftenTakesTheRoomOfOnesThatComeRoundSeldom) {
    const Size output{1920, 1280};
    Sprite* ground = Sprite::create("mainPage/bg.png");
    ground->setScale(0.75f);
    m_scene->addChild(ground);
    Image frame = m_renderer.render(m_scene, output);
    const size_t groundBytes = fillBudgetWithGroundCopies(ground, frame, output);
    const size_t budget = m_renderer.resampledBudget();
    ASSERT_GT(groundBytes, 0u);
    ASSERT_EQ(m_renderer.resampledBytes(), budget / groundBytes * groundBytes);

    // The screen-filling picture, stretched: a copy of the whole output each.
    const size_t pulseBytes = static_cast<size_t>(output.width * output.height) * 4;
    ASSERT_GT(pulseBytes, budget - m_renderer.resampledBytes()); // no room left for one
    ground->setVisible(false);
    Sprite* pulse = Sprite::create("mainPage/bg.png");
    m_scene->addChild(pulse);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        pulse->setPosition(i % 2 == 0 ? 480.0f : 480.2f, 320);
        expectSameAsDrawnWhole(frame, output);
    }
    EXPECT_EQ(m_renderer.resampledBytes(),
              2 * pulseBytes + (budget - 2 * pulseBytes) / groundBytes * groundBytes);
    // The placements whose copies went are drawn resampled again.
    pulse->setVisible(false);
    ground->setVisible(true);
    drawGroundPlacements(ground, frame, output);
    EXPECT_LE(m_renderer.resampledBytes(), budget);
}

constexpr const char* kOneDot = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>maxParticles</key><integer>1</integer>
    <key>emissionRate</key><real>100</real>
    <key>particleLifespan</key><real>10</real>
    <key>speed</key><real>0</real>
    <key>startParticleSize</key><real>13</real>
    <key>finishParticleSize</key><real>13</real>
    <key>startColorRed</key><real>1</real>
    <key>startColorGreen</key><real>1</real>
    <key>startColorBlue</key><real>1</real>
    <key>startColorAlpha</key><real>1</real>
    <key>finishColorRed</key><real>1</real>
    <key>finishColorGreen</key><real>1</real>
    <key>finishColorBlue</key><real>1</real>
    <key>finishColorAlpha</key><real>1</real>
</dict>
</plist>
)";

struct DotCentreCase {
    float x;        // design points, one a pixel
    int leftOfAxis; // the pixels leftOfAxis - k and rightOfAxis + k mirror each other
    int rightOfAxis;
};

// A dot's mask is kept for where its centre falls within a pixel: a dot centred on a pixel's
// middle and one centred on the line between two pixels are each drawn mirror-symmetric about
// their own centre.
TEST_F(FrameCacheTest, ADotIsDrawnAboutItsOwnCentreWithinThePixel) {
    testing_support::TempDir folder;
    const std::string file = folder.write("dot.plist", kOneDot);
    const std::vector<DotCentreCase> cases = {{300.5f, 300, 300}, {301.0f, 300, 301}};
    for (const DotCentreCase& c : cases) {
        SCOPED_TRACE(c.x);
        m_scene->removeAllChildren();
        ParticleSystem* system = ParticleSystem::create(file);
        // Row 319 of 640 (y down) has its middle at 320.5 points from the bottom.
        system->setPosition(c.x, 320.5f);
        m_scene->addChild(system);
        tickFrames(1);
        ASSERT_EQ(system->getParticleCount(), 1u);
        const Image shot = renderScene();
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(pixel(shot, c.leftOfAxis - k, 319), pixel(shot, c.rightOfAxis + k, 319))
                << k << " pixels out";
        }
        EXPECT_GT(pixel(shot, c.rightOfAxis + 4, 319).r, 0);
    }
}

} // namespace
} // namespace engine
