#pragma once

#include "engine/content/ParticleConfig.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A particle emitter from a particle definition file. Particles are emitted at the system's
// position and then move freely in its parent's space, so a moving emitter leaves a trail.
// The system emits from its creation until it is stopped (or its duration runs out);
// resetSystem() restarts it. The simulation is deterministic: each system has its own seeded
// random sequence.
class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 position; // in the parent's space
        Vec2 velocity;
        float size;
        float sizeDelta;
        ParticleColor color;
        ParticleColor colorDelta;
        float life;
    };

    // A file that is missing or invalid gives one error line and a system that never emits.
    static ParticleSystem* create(const std::string& plistName);

    void resetSystem();
    // Ends emission; particles in flight live out their lives.
    void stopSystem();
    [[nodiscard]] bool isActive() const { return m_active; }
    [[nodiscard]] size_t getParticleCount() const { return m_particles.size(); }
    [[nodiscard]] const std::vector<Particle>& getParticles() const { return m_particles; }
    [[nodiscard]] const ParticleConfig& getConfig() const { return m_config; }
    [[nodiscard]] const std::string& getFileName() const { return m_fileName; }

    void onEnter() override;
    void update(float dt) override;

private:
    friend class CreateAccess;
    ParticleSystem() = default;
    using Node::init;
    // A file that is missing or does not read leaves a system that never emits, with one error
    // line: the scene still builds.
    bool init(const std::string& plistName);
    void emitOne();
    float random(); // -1 .. 1

    std::string m_fileName;
    ParticleConfig m_config;
    bool m_valid = false;
    bool m_active = false;
    double m_elapsed = 0;
    double m_emitCounter = 0;
    uint32_t m_seed = 0x9E3779B9u;
    std::vector<Particle> m_particles;
};

} // namespace engine
