#pragma once
// The particle simulation. Each frame (PreUpdate) the system emits new particles from its emitter at a
// random rate, carrying the fraction of a particle to the next frame, moves every live particle on a
// parabola under a constant gravity, interpolates its colour and scale over its life and writes the result
// into the node's render records, one record per particle. Every random draw comes from the process-wide
// generator, so a seeded run repeats particle for particle.
//
// Emission rate is in particles per second, lifetime in seconds, speed in units per second and rotation
// speed in degrees per step (not scaled by dt).
//
// Stored form, after the base part: int32 particle count + that many particle records (start and end colour,
// 4 floats each; position, spawn position, velocity, start scale, end scale, 2 floats each; rotation,
// rotation speed, lifetime, age; uint8 alive); gravity; previous position; start colours A, B; end colours
// A, B; start scales A, B; end scales A, B; the emitter as an object reference; int32 direction mode, dead
// count, emitted count; lifetime, rotation speed, speed and rate minimum and maximum, emission remainder
// (floats); uint8 recycle, destroy if not recycling, first update. A stored system keeps at most as many
// particles as it has render records.
#include "core/Core_Ptr.h"
#include "framework/Zantra_ParticleSystemBase.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Zantra {

class ParticleEmitter;

// One simulated particle; the stored form writes exactly these fields in this order.
struct Particle {
    Math::Color startColor;
    Math::Color endColor;
    Math::Vector2D position;
    Math::Vector2D spawnPosition;
    Math::Vector2D velocity;  // units per second
    Math::Vector2D startScale;
    Math::Vector2D endScale;
    float rotation = 0.0f;       // degrees
    float rotationSpeed = 0.0f;  // degrees per step
    float lifetime = 0.0f;       // seconds
    float age = 0.0f;            // seconds since spawning
    bool alive = false;
};

// A minimum and a maximum to draw between.
struct FloatRange {
    float minimum = 0.0f;
    float maximum = 0.0f;
};

class ParticleSystem : public ParticleSystemBase {
public:
    // How particles turn: to face their direction of motion, at a random speed drawn when they spawn, or
    // (any other value) at the speed they already have.
    static constexpr std::int32_t FaceMotion = 0;
    static constexpr std::int32_t RandomSpin = 1;

    ParticleSystem();
    // A point emitter at (0, 0) shooting in every direction; white particles of scale 1 living one second,
    // emitted at maxParticles per second and recycled.
    ParticleSystem(const Core::String& texturePath, std::int32_t maxParticles, float boundingSize,
                   const Math::Vector2D& gravity);
    ParticleSystem(const ParticleSystem& source);
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem() override;

    int PushToLua(lua_State* state) override;
    ParticleSystem* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // The simulation step, then the game object's own step.
    void PreUpdate(float dt) override;

    // Kills every particle and draws its next spawn anew; the next step starts afresh from the object's
    // position.
    void Reset();
    // Runs the simulation for that many seconds in steps of 0.01 s (whole steps only); nothing for 0 or less.
    void WarmUp(float seconds);

    // The system holds a reference to the emitter; null stops emission.
    void AssignEmitter(ParticleEmitter* newEmitter);
    [[nodiscard]] ParticleEmitter* GetEmitter() const { return emitter.Get(); }

    void SetGravity(const Math::Vector2D& value) { gravity = value; }
    [[nodiscard]] const Math::Vector2D& GetGravity() const { return gravity; }
    void SetColorRange(const Math::Color& a, const Math::Color& b);
    void SetEndColorRange(const Math::Color& a, const Math::Color& b);
    [[nodiscard]] const Math::Color* GetColorRange() const { return startColors; }
    [[nodiscard]] const Math::Color* GetEndColorRange() const { return endColors; }
    void SetScaleRange(const Math::Vector2D& a, const Math::Vector2D& b);
    void SetEndScaleRange(const Math::Vector2D& a, const Math::Vector2D& b);
    [[nodiscard]] const Math::Vector2D* GetScaleRange() const { return startScales; }
    [[nodiscard]] const Math::Vector2D* GetEndScaleRange() const { return endScales; }
    void SetEmissionRate(float minimum, float maximum) { emissionRate = {minimum, maximum}; }
    [[nodiscard]] const FloatRange& GetEmissionRate() const { return emissionRate; }
    void SetLifeTimeRange(float minimum, float maximum) { lifetime = {minimum, maximum}; }
    [[nodiscard]] const FloatRange& GetLifeTimeRange() const { return lifetime; }
    void SetRotationSpeedRange(float minimum, float maximum) { rotationSpeed = {minimum, maximum}; }
    [[nodiscard]] const FloatRange& GetRotationSpeedRange() const { return rotationSpeed; }
    void SetSpeedRange(float minimum, float maximum) { speed = {minimum, maximum}; }
    [[nodiscard]] const FloatRange& GetSpeedRange() const { return speed; }
    void SetDirectionMode(std::int32_t mode) { directionMode = mode; }
    [[nodiscard]] std::int32_t GetDirectionMode() const { return directionMode; }
    void SetRecycleParticles(bool recycle) { recycleParticles = recycle; }
    [[nodiscard]] bool GetRecycleParticles() const { return recycleParticles; }
    void SetDestroyIfNotRecycling(bool destroy) { destroyIfNotRecycling = destroy; }
    [[nodiscard]] bool GetDestroyIfNotRecycling() const { return destroyIfNotRecycling; }

    [[nodiscard]] const std::vector<Particle>& GetParticles() const { return particles; }
    [[nodiscard]] float GetEmissionRemainder() const { return emissionRemainder; }
    [[nodiscard]] std::uint32_t GetEmittedCount() const { return emittedCount; }
    [[nodiscard]] std::uint32_t GetDeadCount() const { return deadCount; }

private:
    // How many particles this step emits; false when the system destroyed itself.
    bool CountEmission(float dt, std::uint32_t& count);
    void Spawn(Particle& particle, float dt, const Math::Vector2D& origin, const Math::Vector2D& displacement);
    void Age(Particle& particle, float dt);
    // Lifetime, scales and colours of a new particle.
    void DrawLooks(Particle& particle);
    void WriteRecord(std::size_t index) const;

    std::vector<Particle> particles;
    Math::Vector2D gravity;           // units per second squared
    Math::Vector2D previousPosition;  // the object's position at the last step
    Math::Color startColors[2];
    Math::Color endColors[2];
    Math::Vector2D startScales[2];
    Math::Vector2D endScales[2];
    Core::Ptr<ParticleEmitter> emitter;
    std::int32_t directionMode = FaceMotion;
    std::uint32_t deadCount = 0;
    std::uint32_t emittedCount = 0;
    FloatRange lifetime;
    FloatRange rotationSpeed;
    FloatRange speed;
    FloatRange emissionRate;
    float emissionRemainder = 0.0f;  // the fraction of a particle carried to the next step
    bool recycleParticles = false;
    bool destroyIfNotRecycling = false;
    bool firstUpdate = false;
};

}  // namespace Zantra
