// A corrupted particle definition in the install: the plist reader (XML, or binary through the
// layout check and libplist: the seeds hold both forms), the emitter settings read from its
// value, and a particle system run from a file that passes both.
#include "FuzzSupport.h"

#include "engine/content/FileUtils.h"
#include "engine/content/ParticleConfig.h"
#include "engine/content/ParticleConfigCache.h"
#include "engine/content/Plist.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/ParticleSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = [] {
        engine::FileUtils::instance().setDefaultRoot(DAIRY_ASSETS);
        return fuzz::scratchFolder() + "/input.plist";
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto value = engine::Plist::parse(text, "input.plist", &error);
    if (!value) {
        return 0;
    }
    if (!engine::ParticleConfig::fromValue(*value, "input.plist", &error)) {
        return 0;
    }
    fuzz::writeFile(file, text.data(), text.size());
    engine::FileUtils::instance().purgeCachedEntries();
    // Every input is written to the same file, which the game takes never to change.
    engine::ParticleConfigCache::instance().clear();
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    system->retain();
    system->onEnter();
    for (int frame = 0; frame < 4; ++frame) {
        system->update(0.5f);
    }
    system->onExit();
    system->release();
    engine::ReleasePool::instance().drain();
    return 0;
}
