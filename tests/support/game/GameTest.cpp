#include "support/game/GameTest.h"

#include "engine/content/FileUtils.h"
#include "engine/core/ReleasePool.h"
#include "game/app/GameHost.h"
#include "game/bridge/NDKHelper.h"

#ifdef DAIRY_WITH_JVM
#include "engine/jni/JniHelper.h"
#include "support/engine/JvmEnvironment.h"
#include "support/game/JavaSide.h"
#endif

namespace game::test {

namespace {
void resetProcessState() {
    engine::Director::instance().reset();
    engine::Director::instance().claimMainThread();
    NDKHelper::selectorList.clear();
    engine::FileUtils& files = engine::FileUtils::instance();
    files.clearSearchPaths();
    files.purgeCachedEntries();
    engine::ReleasePool::instance().drain();
}
} // namespace

void GameTest::SetUp() {
    resetProcessState();
    ASSERT_TRUE(GameHost::setDataFolder(m_data.path()));
    GameHost::setAssetFolder(DAIRY_ASSETS);
#ifdef DAIRY_WITH_JVM
    engine::JniHelper::setJavaVM(engine::test::sharedJvm());
    ASSERT_TRUE(JavaSide::loadGame());
    JavaSide::reset();
#endif
}

void GameTest::TearDown() {
#ifdef DAIRY_WITH_JVM
    engine::JniHelper::setJavaVM(engine::test::sharedJvm());
    JavaSide::reset();
#endif
    resetProcessState();
    settings().close();
}

void GameTest::tickFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Director::instance().tick(kFrame);
    }
}

void GameTest::restart() {
    settings().close();
    ASSERT_TRUE(settings().open(m_data.path()));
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
