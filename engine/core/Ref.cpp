/*
 * Destroys objects and weak control blocks when their counts reach zero.
 */
#include "engine/core/Ref.h"

#include "engine/core/ReleasePool.h"

#include <cassert>

namespace engine {

Ref::~Ref() {
    if (m_weak) {
        // Cleared before the object's own reference is dropped, so that surviving weak pointers
        // read null and not a dangling address.
        m_weak->m_target = nullptr;
        m_weak->release();
    }
}

void Ref::release() {
    assert(m_references > 0);
    if (--m_references == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
    return this;
}

// The result is not retained for the caller, who must do so to keep it.
WeakControl* WeakControl::of(Ref* object) {
    if (!object) {
        return nullptr;
    }
    if (!object->m_weak) {
        object->m_weak = new WeakControl(object);
    }
    return object->m_weak;
}

void WeakControl::release() {
    if (--m_references == 0) {
        delete this;
    }
}

} // namespace engine
