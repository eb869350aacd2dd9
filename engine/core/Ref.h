#pragma once

#include <cstdint>

namespace engine {

class WeakControl;

// Base of every engine object: an intrusive reference count plus an optional weak-reference
// control block. A new object starts with one reference, owned by whoever called `new`; the
// static create() factories hand that reference to the release pool (autorelease), so an object
// nobody retains is destroyed when the pool is drained at the end of the frame.
// Engine objects are used from the main thread only.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++m_references; }
    void release();
    // Gives one reference to the release pool; returns this for chaining.
    Ref* autorelease();
    [[nodiscard]] unsigned referenceCount() const { return m_references; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    friend class WeakControl;
    WeakControl* m_weak = nullptr;
    // Last, so that a derived class's first small members fill the padding after it.
    unsigned m_references = 1;
};

// Shared by an object and its weak references; outlives the object while weak references exist.
class WeakControl {
public:
    static WeakControl* of(Ref* object);
    void retain() { ++m_references; }
    void release();
    [[nodiscard]] Ref* target() const { return m_target; }

private:
    friend class Ref;
    explicit WeakControl(Ref* target) : m_target(target) {}
    Ref* m_target;
    unsigned m_references = 1; // the object's own reference
};

} // namespace engine
