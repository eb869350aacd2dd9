#pragma once

#include <utility>

namespace engine {

template <class T, class... Args> T* create(Args&&... args);

// What create() needs of a class whose constructor or init() is not public: such a class
// befriends this one (`friend class engine::CreateAccess;`), and only create() uses it.
class CreateAccess {
    template <class T, class... Args> friend T* create(Args&&... args);

    template <class T> static T* construct() { return new T(); }
    template <class T, class... Args> static bool init(T& object, Args&&... args) {
        return object.init(std::forward<Args>(args)...);
    }
};

// The one factory of every reference-counted object of the engine and the game, in the two
// phases they are built in: a T constructed with nothing (constructors only clear fields), then
// built by T::init(args...). When init() fails the object is released (so destroyed) and null
// returned; otherwise the release pool holds the new object's reference (see Ref), and whoever
// keeps it retains it, as a parent does when the object is added to it.
template <class T, class... Args> T* create(Args&&... args) {
    T* object = CreateAccess::construct<T>();
    if (!CreateAccess::init(*object, std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine
