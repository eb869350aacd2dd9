/*
 * Provides the owning and the weak pointer to reference-counted objects. RefPtr counts on the
 * object itself, while WeakPtr counts on the object's control block, whose target turns null when
 * the object is destroyed.
 */
#pragma once

#include "engine/core/Ref.h"

#include <utility>

namespace engine {

// Retaining smart pointer for engine objects.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    // Adds a reference and does not take over the caller's: wrapping a fresh `new T` leaves the
    // count at 2 until the creator's own reference is released.
    RefPtr(T* object) : m_object(object) { // NOLINT(google-explicit-constructor)
        if (m_object) {
            m_object->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~RefPtr() { reset(); }

    // Copy and swap: assigning a pointer to itself swaps in a copy of itself.
    RefPtr& operator=(const RefPtr& other) { // NOLINT(bugprone-unhandled-self-assignment)
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) {
        // The new object is retained before the old one is released, so assigning the object
        // already held takes its count from 1 to 2 and back, never through 0.
        RefPtr(object).swap(*this);
        return *this;
    }

    void reset() {
        if (m_object) {
            // The member is emptied before release(), so a destructor that reaches back to this
            // pointer finds it null.
            std::exchange(m_object, nullptr)->release();
        }
    }
    void swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

    [[nodiscard]] T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.m_object == b.m_object; }

private:
    T* m_object = nullptr;
};

// Weak reference: does not keep the object alive; get() answers null once it is gone.
template <class T> class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* object) : m_control(WeakControl::of(object)) { // NOLINT
        if (m_control) {
            m_control->retain();
        }
    }
    WeakPtr(const WeakPtr& other) : m_control(other.m_control) {
        if (m_control) {
            m_control->retain();
        }
    }
    WeakPtr(WeakPtr&& other) noexcept : m_control(std::exchange(other.m_control, nullptr)) {}
    ~WeakPtr() {
        if (m_control) {
            m_control->release();
        }
    }
    // Taking `other` by value serves both copy and move; after the swap its destructor releases
    // the old control block.
    WeakPtr& operator=(WeakPtr other) noexcept {
        std::swap(m_control, other.m_control);
        return *this;
    }

    [[nodiscard]] T* get() const {
        // The control block stores a Ref*, so T must be a complete type derived from Ref wherever
        // this is used.
        return m_control ? static_cast<T*>(m_control->target()) : nullptr;
    }
    [[nodiscard]] bool expired() const { return get() == nullptr; }

private:
    WeakControl* m_control = nullptr;
};

} // namespace engine
