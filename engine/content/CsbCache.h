#pragma once

#include "engine/content/CsbDocument.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

// Parsed editor files by full path. A scene builds its node tree and two timelines from the
// same file; the file is read and parsed once and the three share the document.
// Files are taken not to change while the game runs; clear() forgets everything (tools that
// rewrite files call it).
class CsbCache {
public:
    // The process-wide cache that the editor-file loader uses.
    static CsbCache& instance();

    // The document of the file at `fullPath`, read and parsed on the first call. A file that
    // cannot be read or parsed is not remembered, so every call reports it again (and a file
    // fixed on disk loads on the next call). On failure returns null and sets `error`.
    std::shared_ptr<const CsbDocument> load(const std::string& fullPath, std::string* error);

    void clear();
    // Forgets one file, so that the next load reads it again.
    void forget(const std::string& fullPath);
    [[nodiscard]] size_t size() const;
    // Files read from disk so far (cache misses), for tests and statistics.
    [[nodiscard]] size_t fileReads() const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<const CsbDocument>> m_documents;
    size_t m_fileReads = 0;
};

} // namespace engine
