// The decoded pictures' budget: what fits is drawn, what does not is one error line naming it
// and is drawn as missing, and a pack of huge all-zero pictures (a few hundred bytes each on
// disk) cannot take the process past a memory limit.
#include "engine/content/PngImage.h"
#include "engine/core/ReleasePool.h"
#include "render/RenderFixture.h"
#include "support/engine/LogCapture.h"
#include "support/engine/TempDir.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::kBlack;
using test::Rgb;

class PictureBudgetTest : public test::RenderFixture {
protected:
    // An opaque picture of one colour, side x side.
    std::string writeSquare(const std::string& name, int side, Rgb colour) {
        Image image;
        image.width = side;
        image.height = side;
        image.rgba.reserve(static_cast<size_t>(side) * side * 4);
        for (int i = 0; i < side * side; ++i) {
            image.rgba.insert(image.rgba.end(),
                              {static_cast<uint8_t>(colour.r), static_cast<uint8_t>(colour.g),
                               static_cast<uint8_t>(colour.b), 255});
        }
        const std::string path = m_folder / name;
        EXPECT_TRUE(writePng(path, image));
        return path;
    }

    // A sprite of the picture over a quarter of the design area, its centre at `centre`.
    Sprite* place(const std::string& path, Vec2 centre) {
        Sprite* sprite = Sprite::create(path);
        sprite->setScale(240 / sprite->getContentSize().width);
        sprite->setPosition(centre);
        m_scene->addChild(sprite);
        return sprite;
    }

    testing_support::TempDir m_folder;
};

constexpr Rgb kRedSquare{220, 30, 40};
constexpr Rgb kGreen{30, 200, 60};
constexpr Rgb kBlue{40, 60, 220};

TEST_F(PictureBudgetTest, APictureThatDoesNotFitIsNamedOnceAndDrawnAsMissing) {
    // 512 x 512 pictures are 1 MiB each decoded: two fit a budget of 2.5 MiB, a third does not.
    SoftwareRenderer renderer(size_t{5} << 19);
    const std::string red = writeSquare("red.png", 512, kRedSquare);
    const std::string green = writeSquare("green.png", 512, kGreen);
    const std::string blue = writeSquare("blue.png", 512, kBlue);
    place(red, {240, 480});
    place(green, {720, 480});
    place(blue, {480, 160});

    testing_support::LogCapture log;
    Image frame = renderer.render(m_scene, {960, 640});
    EXPECT_TRUE(near(pixelAtDesign(frame, {240, 480}), kRedSquare));
    EXPECT_TRUE(near(pixelAtDesign(frame, {720, 480}), kGreen));
    EXPECT_EQ(pixelAtDesign(frame, {480, 160}), kBlack);
    const std::vector<std::string> refused = log.matching("budget");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(blue), std::string::npos) << refused[0];
    EXPECT_NE(refused[0].find("drawn as missing"), std::string::npos) << refused[0];
    EXPECT_EQ(renderer.pictureBytes(), size_t{2} << 20);

    // Said once for the texture's life, not once a frame.
    frame = renderer.render(m_scene, {960, 640});
    EXPECT_EQ(log.matching("budget").size(), 1u);

    // A picture given back makes room: a new texture of the refused file fits.
    m_scene->removeAllChildren();
    TextureCache::instance().removeAllTextures();
    ReleasePool::instance().drain();
    EXPECT_EQ(renderer.pictureBytes(), 0u);
    place(blue, {480, 160});
    frame = renderer.render(m_scene, {960, 640});
    EXPECT_TRUE(near(pixelAtDesign(frame, {480, 160}), kBlue));
    EXPECT_EQ(renderer.pictureBytes(), size_t{1} << 20);
}

// The free address space left to the process: its mappings now (the JVM's reservations
// included) plus `spare`.
rlim_t addressSpaceWith(size_t spare) {
    std::ifstream status("/proc/self/status");
    std::string word;
    size_t kib = 0;
    while (status >> word) {
        if (word == "VmSize:") {
            status >> kib;
            break;
        }
    }
    return static_cast<rlim_t>(kib) * 1024 + spare;
}

TEST_F(PictureBudgetTest, APackOfHugeAllZeroPicturesStaysUnderAMemoryLimit) {
    // Twelve valid 8192 x 8192 pictures, all zero: 3 GiB decoded, a few hundred KiB on disk.
    std::vector<std::string> bombs;
    {
        Image zero;
        zero.width = kMaxPngSide;
        zero.height = kMaxPngSide;
        zero.rgba.assign(static_cast<size_t>(kMaxPngSide) * kMaxPngSide * 4, 0);
        bombs.push_back(m_folder / "bomb0.png");
        ASSERT_TRUE(writePng(bombs[0], zero));
    }
    for (int i = 1; i < 12; ++i) {
        bombs.push_back(m_folder / ("bomb" + std::to_string(i) + ".png"));
        std::filesystem::copy_file(bombs[0], bombs.back());
    }
    EXPECT_LT(std::filesystem::file_size(bombs[0]), 1u << 20);
    for (size_t i = 0; i < bombs.size(); ++i) {
        place(bombs[i], {80.0f * static_cast<float>(i) + 40, 320});
    }

    // Drawn in a child under a limit of 1 GiB more than it has mapped: without the budget the
    // pictures would need three times that.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{addressSpaceWith(size_t{1} << 30), addressSpaceWith(size_t{1} << 30)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) {
            _exit(3);
        }
        testing_support::LogCapture log;
        SoftwareRenderer renderer;
        const Image frame = renderer.render(m_scene, {960, 640});
        const size_t refused = log.matching("budget").size() + log.matching("no memory").size();
        // One drawn (as transparent as it is), every other refused with its line.
        _exit(frame.width == 960 && refused == bombs.size() - 1 &&
                      renderer.pictureBytes() <= renderer.pictureBudget()
                  ? 0
                  : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no limit set; 4: wrong frame or refusals";
}

} // namespace
} // namespace engine
