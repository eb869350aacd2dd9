/*
 * Turns a property-list dictionary into a checked ParticleConfig. Loading parses the file and
 * hands its top value to fromValue, which starts from the struct's defaults and lets a Reader
 * overwrite a field only when its key is present and valid. The first bad key ends the read and
 * nothing is returned, so a half-filled config does not reach the caller. The finish size and
 * emission rate fall back on other fields, so they are settled after those.
 */
#include "engine/content/ParticleConfig.h"

#include "engine/content/Plist.h"

#include <cmath>

namespace engine {

namespace {

// Typed, range-checked look-ups in one dictionary. When number, color or text returns false, fail
// has already reported the key, so calls can be chained and stop at the first bad one. The map and
// file name are held by reference and must outlive the Reader.
class Reader {
public:
    Reader(const ValueMap& map, const std::string& file, std::string* error)
        : m_map(map), m_file(file), m_error(error) {}

    // Leaves `out` alone when the key is missing.
    bool number(const char* key, double& out, double min = -1e30) {
        const auto found = m_map.find(key);
        if (found == m_map.end()) {
            return true;
        }
        const Value& v = found->second;
        if (v.type() != Value::Type::Int && v.type() != Value::Type::Double) {
            return fail(key, "must be a number (<real> or <integer>)");
        }
        const double d = v.asDouble();
        // The finite test is needed because a NaN would pass both comparisons. The 1e30 ceiling
        // fits in a float, so the float overload's cast cannot overflow.
        if (!std::isfinite(d) || d < min || d > 1e30) {
            return fail(key, "is out of range");
        }
        out = d;
        return true;
    }
    bool number(const char* key, float& out) {
        // Copying the current value in means a missing key writes the same value back: float to
        // double and back is exact.
        double d = out;
        if (!number(key, d)) {
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
    bool color(const char* prefix, ParticleColor& out) {
        const std::string p = prefix;
        return unit((p + "Red").c_str(), out.red) && unit((p + "Green").c_str(), out.green) &&
               unit((p + "Blue").c_str(), out.blue) && unit((p + "Alpha").c_str(), out.alpha);
    }
    bool text(const char* key, std::string& out) {
        const auto found = m_map.find(key);
        if (found == m_map.end()) {
            return true;
        }
        if (found->second.type() != Value::Type::String) {
            return fail(key, "must be a <string>");
        }
        out = found->second.asString();
        return true;
    }
    [[nodiscard]] bool has(const char* key) const { return m_map.count(key) != 0; }
    bool fail(const std::string& key, const std::string& what) {
        if (m_error) {
            *m_error = m_file + ": particle key \"" + key + "\" " + what;
        }
        return false;
    }

private:
    // Colour components: 0..1.
    bool unit(const char* key, float& out) {
        double d = out;
        if (!number(key, d)) {
            return false;
        }
        if (d < 0 || d > 1) {
            return fail(key, "must lie from 0 to 1");
        }
        out = static_cast<float>(d);
        return true;
    }

    const ValueMap& m_map;
    const std::string& m_file;
    std::string* m_error;
};

} // namespace

std::optional<ParticleConfig> ParticleConfig::fromValue(const Value& plist,
                                                        const std::string& fileNameForErrors,
                                                        std::string* error) {
    if (plist.type() != Value::Type::Map) {
        if (error) {
            *error = fileNameForErrors + ": a particle definition must be a <dict>";
        }
        return std::nullopt;
    }
    Reader r(plist.asMap(), fileNameForErrors, error);
    ParticleConfig c;
    double maxParticles = c.maxParticles;
    if (!r.number("maxParticles", maxParticles, 0)) {
        return std::nullopt;
    }
    // Checked while still a double, before the narrowing cast: 10000 passes, 10001 and 2.5 are
    // refused.
    if (maxParticles > kMaxParticlesLimit || maxParticles != std::floor(maxParticles)) {
        r.fail("maxParticles",
               "must be a whole number up to " + std::to_string(kMaxParticlesLimit));
        return std::nullopt;
    }
    c.maxParticles = static_cast<int>(maxParticles);
    if (!r.number("duration", c.duration) || !r.number("particleLifespan", c.particleLifespan, 0) ||
        !r.number("particleLifespanVariance", c.particleLifespanVariance, 0) ||
        !r.number("emissionRate", c.emissionRate, 0) || !r.number("angle", c.angle) ||
        !r.number("angleVariance", c.angleVariance, 0) || !r.number("speed", c.speed) ||
        !r.number("speedVariance", c.speedVariance, 0) || !r.number("gravityx", c.gravity.x) ||
        !r.number("gravityy", c.gravity.y) ||
        !r.number("startParticleSize", c.startParticleSize, 0) ||
        !r.number("sourcePositionVariancex", c.sourcePositionVariance.x) ||
        !r.number("sourcePositionVariancey", c.sourcePositionVariance.y) ||
        !r.color("startColor", c.startColor) || !r.color("finishColor", c.finishColor) ||
        !r.text("textureFileName", c.textureFileName)) {
        return std::nullopt;
    }
    // Must follow the read of the start size: a file giving only a start size of 32 finishes at
    // 32, not at the struct's 16.
    c.finishParticleSize = c.startParticleSize;
    if (!r.number("finishParticleSize", c.finishParticleSize, 0)) {
        return std::nullopt;
    }
    // Any negative duration means endless, so -5 and -1 become the same value and such configs
    // compare equal.
    if (c.duration < 0) {
        c.duration = -1;
    }
    // Tests for the key, not for 0, because an explicit rate of 0 is kept. With 200 particles and
    // a lifespan of 4 the rate becomes 50 a second; a zero lifespan gives 0 instead of a division
    // by zero.
    if (!r.has("emissionRate")) {
        c.emissionRate = c.particleLifespan > 0 ? c.maxParticles / c.particleLifespan : 0;
    }
    return c;
}

std::optional<ParticleConfig> ParticleConfig::load(const std::string& path, std::string* error) {
    const std::optional<Value> plist = Plist::load(path, error);
    if (!plist) {
        return std::nullopt;
    }
    return fromValue(*plist, path, error);
}

} // namespace engine
