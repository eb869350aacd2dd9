#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace host {

// The monkey's source of chance: xoshiro256** seeded through splitmix64, with its own mapping of
// the raw numbers onto ranges. The standard library's distributions are not used because their
// results differ between library implementations; with this, the same seed gives the same run
// on any of them.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed);

    uint64_t next();
    // Uniform in [0, bound), without the bias of a bare modulo; bound 0 answers 0.
    uint64_t below(uint64_t bound);
    // Uniform in [low, high], both included; low when high < low.
    int between(int low, int high);
    // Uniform in [0, 1), on the 2^53 doubles of that step.
    double unit();
    // Uniform in [low, high).
    float real(float low, float high);
    // True with probability `probability`.
    bool chance(double probability);
    // An index into `weights`, each drawn in proportion to its weight (an empty or all-zero list
    // answers 0).
    size_t weighted(std::initializer_list<unsigned> weights);

private:
    uint64_t m_state[4];
};

} // namespace host
