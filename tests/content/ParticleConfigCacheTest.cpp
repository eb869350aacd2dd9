/*
 * Checks that a particle file that parses is read once and the same object is handed to later
 * loads until the cache is cleared. The cache is one instance shared by the tests, so the fixture
 * empties it around each of them. The tests write small files to a temporary folder, load them,
 * rewrite them, and compare the returned pointers, the parsed maxParticles and the number of file
 * reads.
 */
#include "engine/content/ParticleConfigCache.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::ParticleConfigCache;

// The argument is the whole XML element, not just a number, so a test can pass an integer or a
// string that the parser refuses.
std::string emitter(const std::string& maxParticles) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>maxParticles</key>)" +
           maxParticles + "</dict></plist>";
}

class ParticleConfigCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache().clear(); }
    void TearDown() override {
        // Keeping must be switched off first: with it on, clear() would leave parsed files behind
        // for the next test.
        cache().keepThroughClear(false);
        cache().clear();
    }
    static ParticleConfigCache& cache() { return ParticleConfigCache::instance(); }

    testing_support::TempDir m_dir;
};

TEST_F(ParticleConfigCacheTest, AFileIsReadOnceAndSharedByEverySystemBuiltFromIt) {
    const std::string path = m_dir.write("click.plist", emitter("<integer>40</integer>"));
    // The counter may already stand above zero from earlier tests, so only its growth is checked.
    const size_t readsBefore = cache().fileReads();
    const auto first = cache().load(path, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->maxParticles, 40);
    EXPECT_EQ(cache().load(path, nullptr), first);
    EXPECT_EQ(cache().fileReads(), readsBefore + 1);

    // Files do not change while the game runs; clear() is how a tool that rewrites them is seen.
    m_dir.write("click.plist", emitter("<integer>7</integer>"));
    EXPECT_EQ(cache().load(path, nullptr)->maxParticles, 40);
    cache().clear();
    EXPECT_EQ(cache().load(path, nullptr)->maxParticles, 7);
}

// A host that launches the game again in its process keeps what was parsed through clear(),
// and a broken file is still reported at every load.
TEST_F(ParticleConfigCacheTest, KeptThroughClearAFileIsReadOnceForEveryLaunch) {
    const std::string path = m_dir.write("click.plist", emitter("<integer>40</integer>"));
    const std::string broken = m_dir.write("trail.plist", emitter("<string>many</string>"));
    cache().keepThroughClear(true);
    const size_t readsBefore = cache().fileReads();
    const auto first = cache().load(path, nullptr);
    ASSERT_NE(first, nullptr);
    cache().clear();
    EXPECT_EQ(cache().load(path, nullptr), first);
    EXPECT_EQ(cache().fileReads(), readsBefore + 1);
    // Each round ends with clear(). If the failure were remembered without its message, the second
    // round would get null and an empty error.
    for (int launch = 0; launch < 2; ++launch) {
        std::string error;
        EXPECT_EQ(cache().load(broken, &error), nullptr);
        EXPECT_FALSE(error.empty()) << "launch " << launch;
        cache().clear();
    }

    cache().keepThroughClear(false);
    cache().clear();
    EXPECT_NE(cache().load(path, nullptr), first);
}

TEST_F(ParticleConfigCacheTest, ABrokenFileIsReportedEveryTimeAndLoadsOnceMended) {
    const std::string path = m_dir.write("trail.plist", emitter("<string>many</string>"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        EXPECT_EQ(cache().load(path, &error), nullptr);
        EXPECT_NE(error.find("maxParticles"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(cache().load(m_dir / "missing.plist", &error), nullptr);
    EXPECT_FALSE(error.empty());

    // A failure is not cached, so rewriting the file is enough; a file that had parsed would need
    // clear() first.
    m_dir.write("trail.plist", emitter("<integer>12</integer>"));
    const auto mended = cache().load(path, nullptr);
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->maxParticles, 12);
}

} // namespace
