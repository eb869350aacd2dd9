#pragma once

#include "engine/content/ParticleConfig.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

// Emitter definitions by full path. Every gameplay scene builds the same few particle systems
// when it is created; each definition file is read and parsed once per run. Files are taken not
// to change while the game runs; clear() forgets everything.
class ParticleConfigCache {
public:
    static ParticleConfigCache& instance();

    // The emitter of the file at `fullPath`, read and parsed on the first call. A file that
    // cannot be read or is not a valid definition is not remembered, so every call reports it
    // again. On failure returns null and sets `error`.
    std::shared_ptr<const ParticleConfig> load(const std::string& fullPath, std::string* error);

    void clear();
    // For a host that launches the game again and again in one process over files that do not
    // change meanwhile (the monkey): clear() keeps what was parsed, as FileUtils keeps its
    // folder listings then. Off by default.
    void keepThroughClear(bool keep);
    // Files read from disk so far (cache misses), for tests and statistics.
    [[nodiscard]] size_t fileReads() const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<const ParticleConfig>> m_configs;
    size_t m_fileReads = 0;
    bool m_keepThroughClear = false;
};

} // namespace engine
