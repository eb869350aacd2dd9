/*
 * Renders small scenes in memory and compares single pixels with what the scene's own nodes say
 * should be there. The expected colour mostly comes from pictureAt, which maps a design point back
 * into a sprite and reads its decoded file, or from blend for whatever shows through; so a test
 * chooses a point, works out the colour and calls near or compares with kBlack. Most tests draw
 * m_scene through renderScene, while those about transitions and screenshots take the director's
 * whole frame through renderFrame. Tables of cases share one scene and empty or reposition it
 * between rows.
 */
#include "engine/content/EditorFileLoader.h"
#include "engine/content/PngImage.h"
#include "engine/content/Timeline.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "render/RenderFixture.h"
#include "support/engine/LogCapture.h"
#include "support/engine/TempDir.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::kBlack;
using test::Rgb;

class SoftwareRendererTest : public test::RenderFixture {};

// ---- the real screens ----------------------------------------------------------------------

struct ScreenCase {
    // Names both the node tree and the timeline, which are loaded from the same file.
    const char* file;
    const char* animation; // played once to its end before the picture; "" for none
    // Paths from the root to sprites. The centre of each must not be covered by another node, as
    // the pixel there is compared with the sprite's own picture.
    std::vector<const char*> nodes;
};

// Loads real screens and checks that each listed sprite is drawn where the node tree says it is.
TEST_F(SoftwareRendererTest, EachScreenShowsEveryNodesPictureAtItsCentre) {
    const std::vector<ScreenCase> cases = {
        {"mainPage.csb", "", {"bg", "barn", "fan", "title", "cow", "play", "moreGames"}},
        {"exitMenu.csb", "exitIn", {"bg/question", "bg/yes", "bg/no"}},
    };
    testing_support::TempDir folder;
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.file);
        m_scene->removeAllChildren();
        Node* root = EditorFileLoader::createNode(c.file);
        m_scene->addChild(root);
        // An empty string means no animation: its first character is the terminating zero.
        if (*c.animation) {
            Timeline* timeline = EditorFileLoader::createTimeline(c.file);
            root->runAction(timeline);
            timeline->play(c.animation, false);
            tickFrames(12); // 24 frames at 60 a second: the end of "exitIn"
        }
        // Through a PNG file, as a screenshot goes.
        const std::string path = folder / (std::string(c.file) + ".png");
        ASSERT_TRUE(writePng(path, m_renderer.renderFrame({960, 640})));
        // The checks read the decoded file and not the rendered image, so a fault in writing the
        // PNG, such as swapped rows or channels, fails here too.
        const std::optional<Image> shot = decodePng(path);
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->width, 960);
        ASSERT_EQ(shot->height, 640);
        for (const char* name : c.nodes) {
            // Null both for a missing path and for a node that is no sprite; the ASSERT stops
            // before pictureAt would use it.
            auto* sprite = dynamic_cast<Sprite*>(at(root, name));
            ASSERT_NE(sprite, nullptr) << name;
            const Vec2 centre = centreOf(sprite);
            EXPECT_TRUE(near(pixelAtDesign(*shot, centre), pictureAt(sprite, centre)))
                << name << " at " << centre.x << ", " << centre.y;
        }
    }
}

// Checks the first and the last frame of the entry by jumping to them, without playing the
// animation through.
TEST_F(SoftwareRendererTest, TheDialogAtTheEndOfItsEntryCoversTheMenuAndLeavesTheRestBlack) {
    Node* dialog = EditorFileLoader::createNode("exitMenu.csb");
    m_scene->addChild(dialog);
    Timeline* timeline = EditorFileLoader::createTimeline("exitMenu.csb");
    dialog->runAction(timeline);
    timeline->gotoFrameAndPause(0);
    tickFrames(1);
    // At frame 0 the dialog waits above the screen.
    EXPECT_EQ(pixelAtDesign(renderScene(), {480, 320}), kBlack);
    // The jump poses the nodes at once: the picture below is taken without another tick.
    timeline->gotoFrameAndPause(24);
    const Image shot = renderScene();
    auto* bg = dynamic_cast<Sprite*>(at(dialog, "bg"));
    // Inside the dialog's box but off its children, and outside the box.
    EXPECT_TRUE(near(pixelAtDesign(shot, {480, 200}), pictureAt(bg, {480, 200})));
    EXPECT_EQ(pixelAtDesign(shot, {100, 600}), kBlack);
}

// ---- exact fit ---------------------------------------------------------------------------

TEST_F(SoftwareRendererTest, TheDesignAreaIsStretchedOverAnyOutputSize) {
    Node* root = EditorFileLoader::createNode("mainPage.csb");
    m_scene->addChild(root);
    auto* play = dynamic_cast<Sprite*>(at(root, "play"));
    auto* bg = dynamic_cast<Sprite*>(at(root, "bg"));
    const Rect box = play->getBoundingBox();
    // On the play button's mid-line: inside its left edge, and just outside it on the backdrop.
    const Vec2 inside{box.minX() + 15, box.midY()};
    const Vec2 outside{box.minX() - 15, box.midY()};
    // The two axes are stretched apart from each other: 720 x 900 is 0.75 across and 1.40625 down,
    // so a renderer that kept the proportions and left bars would put both points elsewhere.
    for (const Size output : {Size{960, 640}, Size{480, 320}, Size{1920, 640}, Size{720, 900}}) {
        SCOPED_TRACE(std::to_string(output.width) + " x " + std::to_string(output.height));
        const Image shot = renderScene(output);
        ASSERT_EQ(shot.width, static_cast<int>(output.width));
        ASSERT_EQ(shot.height, static_cast<int>(output.height));
        EXPECT_TRUE(near(pixelAtDesign(shot, inside), pictureAt(play, inside)));
        EXPECT_TRUE(near(pixelAtDesign(shot, outside), pictureAt(bg, outside)));
    }
}

// ---- visibility and opacity --------------------------------------------------------------

TEST_F(SoftwareRendererTest, AHiddenNodeIsNotDrawnAndHidesItsWholeSubtree) {
    Node* menu = EditorFileLoader::createNode("mainPage.csb");
    m_scene->addChild(menu);
    auto* blink = dynamic_cast<Sprite*>(at(menu, "blink"));
    auto* cow = dynamic_cast<Sprite*>(at(menu, "cow"));
    // The blink lies over the cow, so this one point shows the cow while the blink is hidden and
    // the blink once it is visible.
    const Vec2 eye = centreOf(blink);
    ASSERT_FALSE(blink->isVisible()) << "the menu file hides the blink";
    EXPECT_TRUE(near(pixelAtDesign(renderScene(), eye), pictureAt(cow, eye)));
    blink->setVisible(true);
    EXPECT_TRUE(near(pixelAtDesign(renderScene(), eye), pictureAt(blink, eye)));

    m_scene->removeAllChildren();
    Node* dialog = EditorFileLoader::createNode("exitMenu.csb");
    m_scene->addChild(dialog);
    Node* bg = at(dialog, "bg");
    // Without its entry animation the box waits above the screen; it is put in the middle by hand
    // so that there is something to hide.
    bg->setPosition(480, 320);
    const Vec2 yes = centreOf(at(dialog, "bg/yes"));
    EXPECT_NE(pixelAtDesign(renderScene(), yes), kBlack);
    bg->setVisible(false);
    EXPECT_EQ(pixelAtDesign(renderScene(), yes), kBlack) << "the child of a hidden box";
    // The box is made visible again before the root is hidden, so the black below can come only
    // from the root.
    bg->setVisible(true);
    dialog->setVisible(false);
    const Image nothing = renderScene();
    EXPECT_EQ(pixelAtDesign(nothing, yes), kBlack);
    EXPECT_EQ(pixelAtDesign(nothing, centreOf(bg)), kBlack);
}

struct OpacityCase {
    // Opacity of the whole menu, which passes down to the backdrop and to the button.
    uint8_t root;
    // Opacity of the button itself, multiplied by the root's when shown.
    uint8_t node;
};

// Works out by hand what the renderer should do: first the backdrop over black, then the button
// over that.
TEST_F(SoftwareRendererTest, DisplayedOpacityBlendsANodeWithWhatIsBeneathIt) {
    const std::vector<OpacityCase> cases = {{255, 128}, {128, 255}, {128, 128}, {255, 0}};
    Node* menu = EditorFileLoader::createNode("mainPage.csb");
    m_scene->addChild(menu);
    auto* play = dynamic_cast<Sprite*>(at(menu, "play"));
    auto* bg = dynamic_cast<Sprite*>(at(menu, "bg"));
    const Vec2 point{play->getBoundingBox().minX() + 15, play->getBoundingBox().midY()};
    for (const OpacityCase& c : cases) {
        SCOPED_TRACE("root " + std::to_string(c.root) + ", play " + std::to_string(c.node));
        menu->setOpacity(c.root);
        play->setOpacity(c.node);
        // The backdrop is faded by the root too, over the black of the cleared frame.
        const Rgb beneath = blend(pictureAt(bg, point), kBlack, c.root);
        // The product of the two opacities on a scale of 255. For 128 and 128 it is 64.25, rounded
        // to 64: the button covers a quarter of a backdrop that is itself at half strength.
        const int shown = static_cast<int>(std::lround(c.root * c.node / 255.0));
        EXPECT_TRUE(near(pixelAtDesign(renderScene(), point),
                         blend(pictureAt(play, point), beneath, shown)));
    }
}

// ---- draw order --------------------------------------------------------------------------

struct OrderCase {
    const char* name;
    // Puts both sprites into the scene and sets their z values; the loop has already placed them
    // at the same point.
    std::function<void(Scene*, Sprite* first, Sprite* second)> build;
    // Which of the two must show at the probe.
    bool firstOnTop;
};

// Global z is compared first, and only among equals do local z and the order of adding count. Each
// row lays two sprites over one another and changes one of these at a time, or sets two of them
// against each other.
TEST_F(SoftwareRendererTest, GlobalZOrderGoesBeforeTreeOrder) {
    const auto siblings = [](Scene* scene, Sprite* a, Sprite* b) {
        scene->addChild(a);
        scene->addChild(b);
    };
    const auto nested = [](int childZ) {
        // The child's z is captured by value, because the returned function is called after nested
        // has returned.
        return [childZ](Scene* scene, Sprite* a, Sprite* b) {
            scene->addChild(a);
            b->setPosition(110, 60); // the middle of the parent's 220 x 120 picture
            a->addChild(b, childZ);
        };
    };
    const std::vector<OrderCase> cases = {
        {"the later sibling draws over the earlier", siblings, false},
        {"a higher global z lifts the earlier sibling",
         [&](Scene* s, Sprite* a, Sprite* b) {
             siblings(s, a, b);
             a->setGlobalZOrder(1);
         },
         true},
        {"a higher local z lifts the earlier sibling",
         [](Scene* s, Sprite* a, Sprite* b) {
             s->addChild(a, 2);
             s->addChild(b, 1);
         },
         true},
        {"a child draws over its parent", nested(0), false},
        {"a child of negative local z draws under its parent", nested(-1), true},
        {"a lower global z puts a child under its parent",
         [&](Scene* s, Sprite* a, Sprite* b) {
             nested(0)(s, a, b);
             b->setGlobalZOrder(-1);
         },
         true},
        {"global z beats a negative local z",
         [&](Scene* s, Sprite* a, Sprite* b) {
             nested(-1)(s, a, b);
             // The local z of -1 alone would hide the child, as the row with the negative local z
             // shows; the global z must win over it.
             b->setGlobalZOrder(1);
         },
         false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->removeAllChildren();
        // Made anew for each row, since the rows change z values and parents that would otherwise
        // carry over.
        Sprite* first = Sprite::create("mainPage/play.png");
        Sprite* second = Sprite::create("mainPage/cow.png");
        first->setPosition(480, 320);
        // The nested rows replace this with a place inside the parent.
        second->setPosition(480, 320);
        c.build(m_scene, first, second);
        const Vec2 point{470, 300}; // inside both, off their labels
        Sprite* top = c.firstOnTop ? first : second;
        // Comparing with the picture of the expected sprite tells the two apart, because both
        // cover this point.
        EXPECT_TRUE(near(pixelAtDesign(renderScene(), point), pictureAt(top, point)));
    }
}

// ---- frames running ----------------------------------------------------------------------

TEST_F(SoftwareRendererTest, APictureStillOrMovedByWholePixelsLooksTheSameFrameAfterFrame) {
    // Stretched to 1440 x 960, every picture is filtered; a renderer that has drawn the same
    // picture in the same place before must show what a renderer drawing it afresh shows.
    const Size output{1440, 960};
    Node* menu = EditorFileLoader::createNode("mainPage.csb");
    m_scene->addChild(menu);
    Node* play = at(menu, "play");
    // A bar that fills up changes its visible part in every frame while its place and texture stay
    // the same, so a picture kept from the frame before must not be shown for it.
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("adLoading/bar.png"));
    bar->setPosition(480, 100);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    m_scene->addChild(bar);
    const Vec2 start = play->getPosition();
    // Design points the button is moved by, each held two frames: two points are three output
    // pixels, one point a pixel and a half (the same picture, in another phase).
    const std::vector<float> moves = {0, 0, 2, 2, 1, 1};
    for (size_t frame = 0; frame < moves.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        play->setPosition(start.x + moves[frame], start.y);
        // Runs from 0 through 20, 40, 60 and 80 to 100 over the six frames.
        bar->setPercentage(20.0f * frame);
        const Image kept = renderScene(output);
        // Made inside the loop, so it has no earlier frame to draw on. m_renderer lives through
        // all six and may reuse what it kept.
        SoftwareRenderer fresh;
        const Image afresh = fresh.render(m_scene, output);
        ASSERT_EQ(kept.rgba.size(), afresh.rgba.size());
        int differing = 0;
        for (size_t i = 0; i < kept.rgba.size(); ++i) {
            // Counts colour bytes that differ by more than 1, which leaves room for rounding but
            // not for a picture kept in the wrong phase.
            differing += std::abs(kept.rgba[i] - afresh.rgba[i]) > 1;
        }
        EXPECT_EQ(differing, 0);
    }
}

// ---- transforms --------------------------------------------------------------------------

// A 64 x 32 picture of four solid quarters, so that where each quarter lands shows position,
// anchor, scale, rotation and mirroring at once.
constexpr Rgb kBottomLeft{220, 40, 40};
constexpr Rgb kBottomRight{40, 200, 60};
constexpr Rgb kTopLeft{50, 70, 230};
constexpr Rgb kTopRight{240, 220, 30};

// Writes the picture row by row into the given folder and returns its path. The file belongs to
// the folder, so the caller keeps that for as long as it loads the picture.
std::string writeQuarters(const testing_support::TempDir& folder) {
    Image image;
    image.width = 64;
    image.height = 32;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool top = y < 16; // rows run from the top
            const Rgb c =
                top ? (x < 32 ? kTopLeft : kTopRight) : (x < 32 ? kBottomLeft : kBottomRight);
            // Four bytes a pixel, red, green, blue and full opacity, which is the layout the
            // fixture's pixel() reads back.
            image.rgba.insert(image.rgba.end(),
                              {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                               static_cast<uint8_t>(c.b), 255});
        }
    }
    const std::string path = folder / "quarters.png";
    EXPECT_TRUE(writePng(path, image));
    return path;
}

struct Placement {
    const char* name;
    Vec2 position;
    // As a fraction of the picture from its bottom left; the point that lands on the position and
    // that scale and rotation turn about.
    Vec2 anchor;
    // The rotation is in degrees, clockwise for positive values.
    float scaleX, scaleY, rotation;
    bool flippedX;
    bool nested; // inside a parent at (300, 300), rotated -45 degrees and scaled by 2
};

// Samples the whole frame on a grid and asks at each point which quarter, if any, the node's own
// transform puts there. Points close to a border are left out, so what remains can be compared
// strictly.
TEST_F(SoftwareRendererTest, NestedTransformsPlaceEveryPartOfThePicture) {
    testing_support::TempDir folder;
    const std::string quarters = writeQuarters(folder);
    const std::vector<Placement> cases = {
        {"centred", {480, 320}, {0.5f, 0.5f}, 1, 1, 0, false, false},
        {"scaled unevenly from its corner", {200, 150}, {0, 0}, 3, 2, 0, false, false},
        {"turned a quarter clockwise", {480, 320}, {0, 0}, 2, 2, 90, false, false},
        {"turned and mirrored", {600, 400}, {0.5f, 0.5f}, 4, 4, 30, true, false},
        {"inside a turned, scaled parent", {10, 10}, {0.5f, 0.5f}, 1, 3, 20, false, true},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->removeAllChildren();
        Sprite* sprite = Sprite::create(quarters);
        // The test treats a picture pixel and a point of node space as the same thing, which holds
        // only at this size.
        ASSERT_EQ(sprite->getContentSize(), Size(64, 32));
        sprite->setPosition(c.position);
        sprite->setAnchorPoint(c.anchor);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.flippedX);
        if (c.nested) {
            Node* parent = Node::create();
            parent->setPosition(300, 300);
            parent->setRotation(-45);
            parent->setScale(2);
            parent->addChild(sprite);
            m_scene->addChild(parent);
        } else {
            m_scene->addChild(sprite);
        }
        // Drawn before the expectations are worked out, and nothing moves in between, so both
        // speak of the same transforms.
        const Image shot = renderScene();
        // What the picture shows at a design point: a quarter, or nothing (kBlack).
        const auto expected = [&](Vec2 design) {
            // Goes from the screen back into the sprite through any parents, the opposite way to
            // the drawing.
            const Vec2 local = sprite->convertToNodeSpace(design);
            if (local.x < 0 || local.x >= 64 || local.y < 0 || local.y >= 32) {
                return kBlack;
            }
            // Mirroring swaps the halves of the picture but not the node's space. With flippedX a
            // point at local x 10 gives (true != true), that is false, so the right-hand colour is
            // expected there.
            const bool left = (local.x < 32) != c.flippedX;
            // Node space runs upwards, so local y from 16 up is the top half, though it is stored
            // in the first rows.
            return local.y >= 16 ? (left ? kTopLeft : kTopRight)
                                 : (left ? kBottomLeft : kBottomRight);
        };
        // The largest size of one texel on the screen, and a point more.
        const AffineTransform toWorld = sprite->getNodeToWorldTransform();
        // The two lengths are how far one step along the sprite's x and y axes reaches on the
        // screen, whatever the rotation. For the sprite scaled 3 by 2 they are 3 and 2, so the
        // margin is 4.
        const float margin =
            std::max(std::hypot(toWorld.a, toWorld.b), std::hypot(toWorld.c, toWorld.d)) + 1;
        int checked = 0;
        int covered = 0;
        // Every sixth pixel each way gives 107 rows of 160, 17120 probes in all. Starting at 1
        // keeps them off the border of the frame.
        for (int y = 1; y < 640; y += 6) {
            for (int x = 1; x < 960; x += 6) {
                // The centre of the output pixel in design points; y is turned over because image
                // rows run down and design points run up.
                const Vec2 design{x + 0.5f, 640 - (y + 0.5f)};
                const Rgb want = expected(design);
                // Points within a texel of an edge or a seam may be blended by the sampling:
                // skip them.
                bool clear = true;
                // Eight directions around the probe, the diagonal ones at 0.7 so that they lie
                // about as far off as the straight ones.
                for (const Vec2 d :
                     {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}, Vec2{0.7f, 0.7f},
                      Vec2{-0.7f, 0.7f}, Vec2{0.7f, -0.7f}, Vec2{-0.7f, -0.7f}}) {
                    clear = clear && expected(design + d * margin) == want;
                }
                if (!clear) {
                    continue;
                }
                ++checked;
                // Adds 1 for a probe on the picture and 0 for one on the background.
                covered += want != kBlack;
                ASSERT_TRUE(near(pixel(shot, x, y), want)) << "pixel " << x << ", " << y;
            }
        }
        EXPECT_GT(covered, 20) << "the probes must land on the picture";
        // Guards the skipping itself: a margin grown too large would leave few probes, and the
        // test would pass without having looked at much.
        EXPECT_GT(checked, 8000);
    }
}

struct Extreme {
    const char* name;
    float scale;
    float rotation;
    Vec2 position;
    // Whether the picture can still be drawn and lies over the middle of the screen; if not, the
    // frame must be plain black there.
    bool coversCentre;
};

// Feeds the renderer sizes and places that overflow whole numbers, vanish or are not numbers. It
// must come back each time, with the right colour where a picture is still possible and black
// where it is not.
TEST_F(SoftwareRendererTest, ExtremeTransformsDrawWhatTheyCanAndNeverFault) {
    testing_support::TempDir folder;
    const std::string quarters = writeQuarters(folder);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The largest finite float; multiplied by the size of the picture it overflows to infinity.
    const float huge = std::numeric_limits<float>::max();
    const std::vector<Extreme> cases = {
        {"scaled a hundred thousand times", 1e5f, 0, {480, 320}, true},
        {"scaled huge and turned a hair", 1e4f, 1e-3f, {480, 320}, true},
        {"scaled to nothing", 0, 0, {480, 320}, false},
        {"at a position gone bad", 1, 0, {nan, 320}, false},
        {"far away", 1, 0, {huge, -huge}, false},
        {"scaled beyond any number", huge, 45, {480, 320}, false},
    };
    for (const Extreme& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->removeAllChildren();
        Sprite* sprite = Sprite::create(quarters);
        // This point is pinned to the position and stays there under scale and rotation, so a
        // picture that can be drawn shows the top left colour in the middle. Scaled by 1e5 the
        // quarter reaches 1.6 million points to either side.
        sprite->setAnchorPoint({0.25f, 0.75f}); // the middle of the top left quarter
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        sprite->setPosition(c.position);
        m_scene->addChild(sprite);
        // The centre of an output pixel: design (480.5, 320.5) is column 480, row 319.
        const Rgb centre = pixelAtDesign(renderScene(), {480.5f, 320.5f});
        if (c.coversCentre) {
            EXPECT_TRUE(near(centre, kTopLeft));
        } else {
            EXPECT_EQ(centre, kBlack);
        }
    }
}

// ---- progress bars -----------------------------------------------------------------------

struct BarCase {
    const char* name;
    // The side the bar grows from: {0, 0.5} is the left edge, {0.5, 0} the bottom.
    Vec2 midpoint;
    // The axis along which the percentage acts: {1, 0} changes the width, {0, 1} the height.
    Vec2 rate;
    float percentage;
    Vec2 probe; // a point of the picture, 0..1 of its width and height from the bottom left
    bool shown;
};

TEST_F(SoftwareRendererTest, AProgressBarShowsOnlyTheUncoveredPartOfItsPicture) {
    const std::vector<BarCase> cases = {
        {"empty", {0, 0.5f}, {1, 0}, 0, {0.05f, 0.8f}, false},
        {"a quarter, inside", {0, 0.5f}, {1, 0}, 25, {0.2f, 0.8f}, true},
        {"a quarter, past it", {0, 0.5f}, {1, 0}, 25, {0.3f, 0.8f}, false},
        {"most, inside", {0, 0.5f}, {1, 0}, 70, {0.65f, 0.8f}, true},
        {"most, past it", {0, 0.5f}, {1, 0}, 70, {0.8f, 0.8f}, false},
        {"full", {0, 0.5f}, {1, 0}, 100, {0.95f, 0.8f}, true},
        {"from the bottom, inside", {0.5f, 0}, {0, 1}, 50, {0.1f, 0.2f}, true},
        {"from the bottom, past it", {0.5f, 0}, {0, 1}, 50, {0.1f, 0.8f}, false},
    };
    Sprite* bar = Sprite::create("adLoading/bar.png");
    // The arithmetic below has this size written into it, half of it being 210 and 20.
    ASSERT_EQ(bar->getContentSize(), Size(420, 40));
    const Image* picture = bar->getTexture()->getImage();
    ASSERT_NE(picture, nullptr);
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->removeAllChildren();
        ProgressTimer* timer = ProgressTimer::create(bar); // the sprite itself is in no tree
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        timer->setPosition(480, 320);
        m_scene->addChild(timer);
        // The bar is centred on (480, 320), so its bottom left corner is at (270, 300) and the
        // probe is counted from there. The probe 0.2, 0.8 comes out at (354, 332).
        const Vec2 design{480 - 210 + c.probe.x * 420, 320 - 20 + c.probe.y * 40};
        // The picture's rows run from the top and the probe from the bottom, so its height is
        // turned over before the pixel is read.
        const Rgb want = c.shown ? pixel(*picture, static_cast<int>(c.probe.x * 420),
                                         static_cast<int>((1 - c.probe.y) * 40))
                                 : kBlack;
        EXPECT_TRUE(near(pixelAtDesign(renderScene(), design), want));
    }
}

// ---- particles ---------------------------------------------------------------------------

// One red particle of 20 points that stays where it was emitted for ten seconds.
constexpr const char* kStillParticle = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>maxParticles</key><integer>1</integer>
    <key>emissionRate</key><real>100</real>
    <key>particleLifespan</key><real>10</real>
    <key>speed</key><real>0</real>
    <key>startParticleSize</key><real>20</real>
    <key>finishParticleSize</key><real>20</real>
    <key>startColorRed</key><real>1</real>
    <key>startColorGreen</key><real>0</real>
    <key>startColorBlue</key><real>0</real>
    <key>startColorAlpha</key><real>1</real>
    <key>finishColorRed</key><real>1</real>
    <key>finishColorGreen</key><real>0</real>
    <key>finishColorBlue</key><real>0</real>
    <key>finishColorAlpha</key><real>1</real>
</dict>
</plist>
)";

// Follows a single particle through size, softness, colour, the space it lives in, and the opacity
// and visibility of the nodes above it.
TEST_F(SoftwareRendererTest, ParticlesAreSoftDotsOfTheirSizeAndColourInTheirParentsSpace) {
    testing_support::TempDir folder;
    const std::string file = folder.write("still.plist", kStillParticle);
    Node* parent = Node::create();
    parent->setPosition(200, 200);
    parent->setScale(2);
    m_scene->addChild(parent);
    ParticleSystem* system = ParticleSystem::create(file);
    system->setPosition(50, 50); // (300, 300) on the screen
    parent->addChild(system);
    // At 100 a second one frame would bring out three particles, but the file allows one at a
    // time.
    tickFrames(1);
    ASSERT_EQ(system->getParticleCount(), 1u);
    // The emitter moves on; the particle it emitted stays in the parent's space.
    system->setPosition(100, 100);

    constexpr Rgb kRed{255, 0, 0};
    Image shot = renderScene();
    EXPECT_TRUE(near(pixelAtDesign(shot, {300, 300}), kRed));
    // 20 points at a scale of 2: a radius of 20; solid to half of it, fading to the rim.
    EXPECT_TRUE(near(pixelAtDesign(shot, {308, 300}), kRed));
    // 17 points from the middle, between the solid part that ends at 10 and the rim at 20: some
    // red must be left, but clearly not all of it.
    const Rgb rim = pixelAtDesign(shot, {300, 317});
    EXPECT_GT(rim.r, 0);
    EXPECT_LT(rim.r, 200);
    // 23 points from the middle, past the radius of 20.
    EXPECT_EQ(pixelAtDesign(shot, {300, 323}), kBlack);
    // The emitter now stands at 200 + 2 * 100 = 400 on both axes, and its one particle did not
    // come along.
    EXPECT_EQ(pixelAtDesign(shot, {400, 400}), kBlack) << "nothing at the emitter";

    // Set after the particle was emitted, so the system's opacity has to act when drawing and not
    // be fixed at birth.
    system->setOpacity(128);
    EXPECT_TRUE(near(pixelAtDesign(renderScene(), {300, 300}), blend(kRed, kBlack, 128)));
    parent->setVisible(false);
    EXPECT_EQ(pixelAtDesign(renderScene(), {300, 300}), kBlack);
}

// ---- the director's frame ----------------------------------------------------------------

struct FadeCase {
    int ticks; // after replaceScene, at 30 a second, for a 0.5 s fade
    bool incomingShown;
    // Whether the black veil must be partly drawn at this tick.
    bool veiled;
};

// The outgoing scene darkens, the scenes change places behind the black, and the incoming one
// brightens. Each row looks at one moment of that and compares the pixel with the right scene's
// colour under the veil.
TEST_F(SoftwareRendererTest, ASceneChangeFadesThroughBlack) {
    Sprite* before = Sprite::create("mainPage/play.png");
    before->setPosition(480, 320);
    m_scene->addChild(before);
    Scene* next = Scene::create();
    Sprite* after = Sprite::create("mainPage/cow.png");
    after->setPosition(480, 320);
    next->addChild(after);
    const Vec2 point{470, 300};
    // Both colours are read before the change, while the two sprites are certain to exist.
    const Rgb outgoing = pictureAt(before, point);
    const Rgb incoming = pictureAt(after, point);
    // If the two pictures had nearly the same colour here, the test could not tell which scene is
    // shown.
    ASSERT_FALSE(near(outgoing, incoming, 30));

    director().replaceScene(next, 0.5);
    // Half a second is 15 ticks, so the scenes change places between ticks 7 and 8: tick 6 still
    // shows the old scene and tick 9 the new one.
    const std::vector<FadeCase> cases = {
        {3, false, true}, {6, false, true}, {9, true, true}, {13, true, true}, {15, true, false}};
    int ticked = 0;
    for (const FadeCase& c : cases) {
        SCOPED_TRACE("after " + std::to_string(c.ticks) + " ticks");
        // The rows give ticks since the change, so only the difference from the row before is run.
        tickFrames(c.ticks - ticked);
        ticked = c.ticks;
        const TransitionFade* fade = director().getTransition();
        // No transition means the fade is over and nothing is laid over the scene.
        const float veil = fade ? fade->veilOpacity() : 0;
        if (c.veiled) {
            // Keeps the veil away from both ends; at 0 or 1 the comparison would not show that it
            // is blended at all.
            ASSERT_GT(veil, 0.05f);
            ASSERT_LT(veil, 0.95f);
        }
        // The share of the scene that shows through the veil, on the scale blend uses. A veil of
        // 0.4 is 102 of 255 and leaves 153.
        const int kept = 255 - static_cast<int>(std::lround(veil * 255));
        const Rgb want = blend(c.incomingShown ? incoming : outgoing, kBlack, kept);
        // renderFrame and not renderScene, because the veil belongs to the director's transition
        // and is not a node of either scene.
        EXPECT_TRUE(near(pixelAtDesign(m_renderer.renderFrame({960, 640}), point), want));
    }
}

TEST_F(SoftwareRendererTest, WithNothingToDrawTheFrameIsOpaqueBlack) {
    // Checks every pixel for zero colour and full alpha, and that the buffer has exactly four
    // bytes a pixel, so an empty image with a size does not pass.
    const auto opaqueBlack = [](const Image& image) {
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            if ((image.rgba[i] | image.rgba[i + 1] | image.rgba[i + 2]) != 0 ||
                image.rgba[i + 3] != 255) {
                return false;
            }
        }
        return image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4;
    };
    // Without a root there is nothing to walk, but the caller still gets a frame of the size asked
    // for.
    const Image noRoot = m_renderer.render(nullptr, {8, 6});
    EXPECT_EQ(noRoot.width, 8);
    EXPECT_TRUE(opaqueBlack(noRoot));
    // Leaves the director with no running scene, the second way to have nothing to draw.
    director().reset();
    const Image noScene = m_renderer.renderFrame({64, 48});
    EXPECT_EQ(noScene.height, 48);
    EXPECT_TRUE(opaqueBlack(noScene));
}

// Covers zero, negative, not-a-number and just too large sides. The caller gets an image it can
// recognise by its width of 0, and the log gets one line.
TEST_F(SoftwareRendererTest, AnOutputSizeOutOfRangeGivesAnEmptyImageAndOneError) {
    // Every ordered comparison with it is false, so a check that only asks whether a side is too
    // small or too large would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Size size : {Size{0, 640}, Size{960, 0}, Size{-4, 10}, Size{nan, 640},
                            Size{static_cast<float>(kMaxPngSide) + 1, 10}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // A new capture for each size, so the count of one holds for that call alone.
        testing_support::LogCapture log;
        const Image image = m_renderer.render(m_scene, size);
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.rgba.empty());
        EXPECT_EQ(log.matching("out of range").size(), 1u);
    }
}

// The renderer remembers what it has drawn by texture but must not own the textures, or pictures
// of screens long left would pile up in memory.
TEST_F(SoftwareRendererTest, TheRendererKeepsNoTextureAlive) {
    Sprite* sprite = Sprite::create("mainPage/play.png");
    sprite->setPosition(480, 320);
    m_scene->addChild(sprite);
    (void)renderScene();
    // The entry must exist first, otherwise the 0 below would say nothing.
    EXPECT_EQ(m_renderer.cachedTextureCount(), 1u);
    // The references are given up one after another: the sprite in the scene, the texture cache,
    // and whatever waits in the release pool. Only then can the texture go.
    m_scene->removeAllChildren();
    TextureCache::instance().removeAllTextures();
    ReleasePool::instance().drain();
    // No frame is drawn in between, so the count must fall without the help of a new render.
    EXPECT_EQ(m_renderer.cachedTextureCount(), 0u);
    // A texture made later, wherever it is allocated, shows its own picture.
    Sprite* other = Sprite::create("mainPage/cow.png");
    other->setPosition(480, 320);
    m_scene->addChild(other);
    // A new texture may get the address of the old one; the picture kept for that address must not
    // be shown for it.
    EXPECT_TRUE(near(pixelAtDesign(renderScene(), {470, 300}), pictureAt(other, {470, 300})));
}

} // namespace
} // namespace engine
