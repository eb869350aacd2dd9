/*
 * Everything is drawn from next(), which steps the 256-bit state once per call, and the other
 * methods shape its 64 bits. Results depend on the sequence of calls, and below() may use up more
 * than one number.
 */
#include "host/monkey/SeededRandom.h"

namespace host {

namespace {

// The state is passed by reference and moves on with each call, so the constructor gets four
// different words from one seed.
uint64_t splitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63, since shifting by 64 bits is undefined.
uint64_t rotateLeft(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

SeededRandom::SeededRandom(uint64_t seed) {
    // splitmix64 never gives four zeros in a row, the one state xoshiro cannot leave.
    for (uint64_t& word : m_state) {
        word = splitMix64(seed);
    }
}

uint64_t SeededRandom::next() {
    // The result is taken from the old state, before the steps below change it.
    const uint64_t result = rotateLeft(m_state[1] * 5, 7) * 9;
    const uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotateLeft(m_state[3], 45);
    return result;
}

uint64_t SeededRandom::below(uint64_t bound) {
    if (bound == 0) {
        return 0;
    }
    // The numbers below 2^64 mod bound would make the low results likelier: draw again.
    const uint64_t threshold = (0 - bound) % bound;
    // For bound 10 the threshold is 6: values 0 to 5 are thrown away, and the rest divides evenly
    // into tens.
    while (true) {
        const uint64_t value = next();
        if (value >= threshold) {
            return value % bound;
        }
    }
}

int SeededRandom::between(int low, int high) {
    if (high <= low) {
        return low;
    }
    // Computed in 64 bits, because the full range of int spans 2^32 values.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(below(span)));
}

double SeededRandom::unit() {
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

float SeededRandom::real(float low, float high) {
    return low + static_cast<float>(unit() * static_cast<double>(high - low));
}

bool SeededRandom::chance(double probability) {
    return unit() < probability;
}

size_t SeededRandom::weighted(std::initializer_list<unsigned> weights) {
    uint64_t total = 0;
    for (const unsigned weight : weights) {
        total += weight;
    }
    uint64_t draw = below(total);
    size_t index = 0;
    for (const unsigned weight : weights) {
        if (draw < weight) {
            return index;
        }
        draw -= weight;
        ++index;
    }
    // Reached only when the total is 0, as any other draw lies below the sum of the weights.
    return 0;
}

} // namespace host
