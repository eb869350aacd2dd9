#include "engine/content/CsbCache.h"

#include "engine/content/FileText.h"

namespace engine {

CsbCache& CsbCache::instance() {
    static CsbCache cache;
    return cache;
}

std::shared_ptr<const CsbDocument> CsbCache::load(const std::string& fullPath, std::string* error) {
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_documents.find(fullPath);
        if (found != m_documents.end()) {
            return found->second;
        }
        ++m_fileReads;
    }
    // Read and parse outside the lock; two threads racing on one file both parse it and the
    // first to finish wins, which costs time but never correctness.
    std::string text;
    if (!readFileText(fullPath, text, error)) {
        return nullptr;
    }
    std::shared_ptr<const CsbDocument> document = CsbDocument::parse(text, fullPath, error);
    if (!document) {
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    return m_documents.emplace(fullPath, std::move(document)).first->second;
}

void CsbCache::clear() {
    std::lock_guard lock(m_mutex);
    m_documents.clear();
}

void CsbCache::forget(const std::string& fullPath) {
    std::lock_guard lock(m_mutex);
    m_documents.erase(fullPath);
}

size_t CsbCache::size() const {
    std::lock_guard lock(m_mutex);
    return m_documents.size();
}

size_t CsbCache::fileReads() const {
    std::lock_guard lock(m_mutex);
    return m_fileReads;
}

} // namespace engine
