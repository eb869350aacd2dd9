#include "engine/core/ReleasePool.h"

#include "engine/core/Ref.h"

#include <algorithm>

namespace engine {

ReleasePool& ReleasePool::instance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::drain() {
    // A destructor may autorelease more objects; keep going until the pool stays empty.
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(m_objects);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
