/*
 * Hands out parsed emitters as shared pointers to const, so a holder keeps its emitter after
 * clear() has emptied the map. One mutex guards the map, the counter and the flag, and it is free
 * while a file is parsed.
 */
#include "engine/content/ParticleConfigCache.h"

namespace engine {

ParticleConfigCache& ParticleConfigCache::instance() {
    static ParticleConfigCache cache;
    return cache;
}

std::shared_ptr<const ParticleConfig> ParticleConfigCache::load(const std::string& fullPath,
                                                                std::string* error) {
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_configs.find(fullPath); found != m_configs.end()) {
            return found->second;
        }
        // Counted before the parse, so a load that fails counts too.
        ++m_fileReads;
    }
    // Parsed outside the lock, as the editor-file cache does.
    std::optional<ParticleConfig> config = ParticleConfig::load(fullPath, error);
    if (!config) {
        return nullptr;
    }
    auto shared = std::make_shared<const ParticleConfig>(std::move(*config));
    std::lock_guard lock(m_mutex);
    // Two threads can miss on one path and both parse it. emplace keeps an entry that is already
    // there, so the later thread drops its own copy and returns the first one.
    return m_configs.emplace(fullPath, std::move(shared)).first->second;
}

void ParticleConfigCache::clear() {
    std::lock_guard lock(m_mutex);
    if (!m_keepThroughClear) {
        m_configs.clear();
    }
}

void ParticleConfigCache::keepThroughClear(bool keep) {
    std::lock_guard lock(m_mutex);
    m_keepThroughClear = keep;
}

size_t ParticleConfigCache::fileReads() const {
    std::lock_guard lock(m_mutex);
    return m_fileReads;
}

} // namespace engine
