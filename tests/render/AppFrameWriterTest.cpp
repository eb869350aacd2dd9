// The frames an app's buffer gets: whether only what changed is written (the buffer holds the
// frame before) or the whole frame, the buffer always ends up holding exactly the frame of the
// moment, as R, G, B, A bytes.
#include "engine/render/AppFrameWriter.h"
#include "engine/actions/RotateBy.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/Timeline.h"
#include "render/RenderFixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;

class AppFrameWriterTest : public test::RenderFixture {
protected:
    // The main page as the menu plays it: its animations and the fan turning.
    void showPlayingMainPage() {
        Node* page = EditorFileLoader::createNode("mainPage.csb");
        m_scene->addChild(page);
        Timeline* timeline = EditorFileLoader::createTimeline("mainPage.csb");
        page->runAction(timeline);
        timeline->play("cloudAni", true);
        page->getChildByName("fan")->runAction(RotateBy::create(7.0, 360));
    }

    // The frame of this moment drawn whole by a renderer that has kept nothing, as the bytes an
    // app's buffer takes (the renderer's bytes on a little-endian machine).
    static std::vector<uint8_t> wholeFrame() {
        SoftwareRenderer fresh;
        return fresh.renderFrame({kWidth, kHeight}).rgba;
    }

    static bool holdsWholeFrame(const std::vector<uint8_t>& buffer) {
        const std::vector<uint8_t> expected = wholeFrame();
        return std::equal(expected.begin(), expected.end(), buffer.begin());
    }

    AppFrameWriter m_writer;
};

TEST_F(AppFrameWriterTest, ABufferKeptFromFrameToFrameHoldsEachFrameWhole) {
    showPlayingMainPage();
    std::vector<uint8_t> buffer(kBytes);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_TRUE(m_writer.write(m_renderer, kWidth, kHeight, buffer.data()));
        EXPECT_TRUE(holdsWholeFrame(buffer));
        tickFrames(1);
    }
    // Only what changed was written: a pixel of the still sky, marked where no sample falls,
    // stays marked, until the writer is told.
    const size_t marked = (size_t{5} * kWidth + 3) * 4;
    ASSERT_TRUE(m_writer.write(m_renderer, kWidth, kHeight, buffer.data()));
    buffer[marked] ^= 0x55;
    ASSERT_TRUE(m_writer.write(m_renderer, kWidth, kHeight, buffer.data()));
    EXPECT_FALSE(holdsWholeFrame(buffer)) << "the buffer was written whole";
    m_writer.forgetLastFrame();
    ASSERT_TRUE(m_writer.write(m_renderer, kWidth, kHeight, buffer.data()));
    EXPECT_TRUE(holdsWholeFrame(buffer));
}

struct BufferCase {
    const char* name;
    // What happens to the app's buffers between two frames; answers the one handed over next.
    std::function<std::vector<uint8_t>*(std::vector<uint8_t>& kept, std::vector<uint8_t>& other)>
        between;
};

TEST_F(AppFrameWriterTest, ABufferThatNoLongerHoldsTheFrameBeforeIsWrittenWhole) {
    showPlayingMainPage();
    const std::vector<BufferCase> cases = {
        {"another buffer", [](auto&, auto& other) { return &other; }},
        {"the buffer cleared",
         [](auto& kept, auto&) {
             std::fill(kept.begin(), kept.end(), uint8_t{0});
             return &kept;
         }},
        {"the buffer drawn over in part",
         [](auto& kept, auto&) {
             std::fill(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kBytes / 2),
                       uint8_t{0x80});
             return &kept;
         }},
    };
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> kept(kBytes);
        std::vector<uint8_t> other(kBytes, 0xAB);
        ASSERT_TRUE(m_writer.write(m_renderer, kWidth, kHeight, kept.data()));
        tickFrames(1);
        ASSERT_TRUE(m_writer.write(m_renderer, kWidth, kHeight, kept.data()));
        tickFrames(1);
        std::vector<uint8_t>* next = c.between(kept, other);
        ASSERT_TRUE(m_writer.write(m_renderer, kWidth, kHeight, next->data()));
        EXPECT_TRUE(holdsWholeFrame(*next));
    }
}

TEST_F(AppFrameWriterTest, ASizeThatCannotBeDrawnWritesNothing) {
    showPlayingMainPage();
    std::vector<uint8_t> buffer(kBytes, 0xAB);
    EXPECT_FALSE(m_writer.write(m_renderer, 0, kHeight, buffer.data()));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xAB; }));
    // And the next frame, at a size that can be, is written whole.
    ASSERT_TRUE(m_writer.write(m_renderer, kWidth, kHeight, buffer.data()));
    EXPECT_TRUE(holdsWholeFrame(buffer));
}

} // namespace
} // namespace engine
