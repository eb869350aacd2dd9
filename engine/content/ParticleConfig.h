#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Value.h"

#include <optional>
#include <string>

namespace engine {

// A colour with components from 0 to 1.
struct ParticleColor {
    float red = 1;
    float green = 1;
    float blue = 1;
    float alpha = 1;

    bool operator==(const ParticleColor&) const = default;
};

// The emitter of a particle definition file (a plist dictionary). Every key is optional; a
// missing key takes the default below. Times are in seconds, angles in degrees counter-clockwise
// from the +x axis, distances in design points, sizes in points.
struct ParticleConfig {
    // A corrupt file must not make the particle system allocate without bound.
    static constexpr int kMaxParticlesLimit = 10000;

    int maxParticles = 100;                // "maxParticles"
    double duration = -1;                  // "duration"; -1 emits until stopped
    double emissionRate = 0;               // "emissionRate" (particles a second);
                                           // default maxParticles / particleLifespan
    double particleLifespan = 1;           // "particleLifespan"
    double particleLifespanVariance = 0;   // "particleLifespanVariance"
    double angle = 90;                     // "angle"
    double angleVariance = 0;              // "angleVariance"
    double speed = 100;                    // "speed"
    double speedVariance = 0;              // "speedVariance"
    Vec2 gravity;                          // "gravityx", "gravityy"
    double startParticleSize = 16;         // "startParticleSize"
    double finishParticleSize = 16;        // "finishParticleSize"; default: the start size
    ParticleColor startColor;              // "startColorRed" ... "startColorAlpha"
    ParticleColor finishColor{1, 1, 1, 0}; // "finishColorRed" ... "finishColorAlpha"
    Vec2 sourcePositionVariance;           // "sourcePositionVariancex", "...y"
    std::string textureFileName;           // "textureFileName"; empty: a plain dot

    [[nodiscard]] bool emitsForever() const { return duration < 0; }
    bool operator==(const ParticleConfig&) const = default;

    // Reads the emitter from a plist's top dictionary. A key of the wrong type or a value out of
    // range (a negative count, lifespan or rate) fails with one line naming the key; on failure
    // answers nothing and sets `error`. `fileNameForErrors` starts the line.
    static std::optional<ParticleConfig>
    fromValue(const Value& plist, const std::string& fileNameForErrors, std::string* error);
    // Plist::load, then fromValue.
    static std::optional<ParticleConfig> load(const std::string& path, std::string* error);
};

} // namespace engine
