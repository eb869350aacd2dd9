/*
 * Simulates particles from a loaded configuration. init() loads it and derives the seed, onEnter()
 * schedules updates, and each update() first emits through emitOne(), then ages and moves the
 * whole list, new particles included. Stopping skips only the emitting half. A run repeats only if
 * random() is called in the same order with the same dt values.
 */
#include "engine/scene/ParticleSystem.h"
#include "engine/core/Create.h"

#include "engine/content/FileUtils.h"
#include "engine/content/ParticleConfigCache.h"
#include "engine/core/Log.h"

#include <cmath>
#include <numbers>

namespace engine {

ParticleSystem* ParticleSystem::create(const std::string& plistName) {
    return engine::create<ParticleSystem>(plistName);
}

bool ParticleSystem::init(const std::string& plistName) {
    m_fileName = plistName;
    // Same name, same seed: two systems from one file draw identical sequences.
    for (const char c : plistName) {
        m_seed = m_seed * 31u + static_cast<unsigned char>(c);
    }
    const std::string path = FileUtils::instance().fullPathFor(plistName);
    std::string error;
    if (!path.empty()) {
        if (auto config = ParticleConfigCache::instance().load(path, &error)) {
            m_config = *config;
            m_valid = true;
        } else {
            logError("particle system %s: %s", plistName.c_str(), error.c_str());
        }
    }
    m_active = m_valid;
    m_particles.reserve(static_cast<size_t>(m_config.maxParticles));
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Scheduled on each entry because a cleanup on removal stops updates; a system added again
    // would otherwise stand still.
    scheduleUpdate();
}

void ParticleSystem::resetSystem() {
    // The seed is left as it is, so a restart continues the random sequence rather than replaying
    // it.
    m_active = m_valid;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCounter = 0;
}

float ParticleSystem::random() {
    // xorshift32: fast, and the same sequence on every machine.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    // Maps the 32-bit range: 0 gives -1, 2147483648 about 0, 4294967295 gives 1.
    return static_cast<float>(m_seed) / 2147483647.5f - 1.0f;
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = m_config;
    Particle p{};
    p.life = static_cast<float>(
        std::max(0.0, c.particleLifespan + c.particleLifespanVariance * random()));
    const double angle = (c.angle + c.angleVariance * random()) * std::numbers::pi / 180.0;
    const double speed = c.speed + c.speedVariance * random();
    p.velocity = {static_cast<float>(std::cos(angle) * speed),
                  static_cast<float>(std::sin(angle) * speed)};
    // Two draws as two arguments of one call would come in the order the compiler picks (GCC
    // and clang differ), and so would every particle's place: y first, then x, the order the
    // golden pictures were drawn in.
    const float offsetY = c.sourcePositionVariance.y * random();
    const float offsetX = c.sourcePositionVariance.x * random();
    p.position = getPosition() + Vec2(offsetX, offsetY);
    p.size = static_cast<float>(c.startParticleSize);
    // Life can be clamped to 0; dividing by 1 then avoids infinite deltas, and the ageing loop
    // drops the particle in the same update.
    const float life = p.life > 0 ? p.life : 1;
    p.sizeDelta = static_cast<float>(c.finishParticleSize - c.startParticleSize) / life;
    p.color = c.startColor;
    p.colorDelta = {(c.finishColor.red - c.startColor.red) / life,
                    (c.finishColor.green - c.startColor.green) / life,
                    (c.finishColor.blue - c.startColor.blue) / life,
                    (c.finishColor.alpha - c.startColor.alpha) / life};
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (m_active) {
        // Without a set rate, 100 particles living 2 seconds give 50 per second, enough to keep
        // the system about full.
        const double rate = m_config.emissionRate > 0
                                ? m_config.emissionRate
                                : m_config.maxParticles / std::max(1e-3, m_config.particleLifespan);
        // Fractions carry over: at 50 per second, a dt of 0.03 adds 1.5, so one is emitted and 0.5
        // kept.
        m_emitCounter += rate * dt;
        while (m_emitCounter >= 1 &&
               m_particles.size() < static_cast<size_t>(m_config.maxParticles)) {
            emitOne();
            m_emitCounter -= 1;
        }
        // A full system drops its backlog, or freed slots would later be refilled in a burst.
        if (m_particles.size() >= static_cast<size_t>(m_config.maxParticles)) {
            m_emitCounter = 0;
        }
        m_elapsed += dt;
        if (!m_config.emitsForever() && m_elapsed >= m_config.duration) {
            stopSystem();
        }
    }
    const Vec2 gravity = m_config.gravity;
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap, and i stays put so that it is aged too; list order
            // is not kept.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.color.red += p.colorDelta.red * dt;
        p.color.green += p.colorDelta.green * dt;
        p.color.blue += p.colorDelta.blue * dt;
        p.color.alpha += p.colorDelta.alpha * dt;
        ++i;
    }
}

} // namespace engine
