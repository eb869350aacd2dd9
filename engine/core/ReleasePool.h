#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// The pool of references handed over by autorelease(). The director drains it at the end of
// every frame; tests drain it by hand. Main thread only.
class ReleasePool {
public:
    static ReleasePool& instance();

    void add(Ref* object) { m_objects.push_back(object); }
    // Releases every reference the pool holds, including those added while draining.
    void drain();
    [[nodiscard]] bool contains(const Ref* object) const;
    [[nodiscard]] size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

} // namespace engine
