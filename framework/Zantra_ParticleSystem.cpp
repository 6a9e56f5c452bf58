/*
 * Simulates a fixed pool of particles and turns each one into a render record. PreUpdate is one
 * step: CountEmission converts the emission rate into whole births, Spawn fills dead slots from
 * the emitter, Age moves the living and WriteRecord blends their looks for drawing. WarmUp runs
 * the same step ahead of time, and Reset makes the whole pool dead again. WriteRecord uses a
 * particle's index for its record too, so the pool must not outgrow the records; Load trims what
 * it reads for that reason.
 */
#include "framework/Zantra_ParticleSystem.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "engine/Engine_ParticleSystem.h"
#include "framework/Zantra_ParticleEmitter.h"
#include "framework/Zantra_PointEmitter.h"
#include "framework/Zantra_Random.h"

#include <algorithm>
#include <cmath>

namespace Zantra {

CORE_REGISTER_CLASS(ParticleSystem, "Zantra::ParticleSystem");

namespace {

// These two constants are reciprocals and must change together: 100 steps of 0.01 s make one
// simulated second.
constexpr float WarmUpStepSeconds = 0.01f;
constexpr float WarmUpStepsPerSecond = 100.0f;
// Longest warm-up simulated; far beyond any particle lifetime a game uses, so the system is settled by then.
constexpr float MaxWarmUpSeconds = 300.0f;
// Colours 2 x 4 floats, vectors 5 x 2, four floats and the alive byte.
constexpr std::uint64_t ParticleRecordBytes = (8 + 10 + 4) * sizeof(float) + 1;

const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);
const Math::Color Black(0.0f, 0.0f, 0.0f, 1.0f);
const Math::Vector2D UnitScale(1.0f, 1.0f);

// The fields, their order and ParticleRecordBytes must agree with ReadParticle. One record is 22
// floats and a byte, 89 bytes with 4-byte floats.
void WriteParticle(Core::File& file, const Particle& particle)
{
    file << particle.startColor << particle.endColor;
    for (const Math::Vector2D* vector :
         {&particle.position, &particle.spawnPosition, &particle.velocity, &particle.startScale, &particle.endScale})
        vector->Save(file);
    for (float value : {particle.rotation, particle.rotationSpeed, particle.lifetime, particle.age})
        file.WriteFloat(value);
    file.WriteBool(particle.alive);
}

void ReadParticle(Core::File& file, Particle& particle)
{
    file >> particle.startColor >> particle.endColor;
    for (Math::Vector2D* vector :
         {&particle.position, &particle.spawnPosition, &particle.velocity, &particle.startScale, &particle.endScale})
        vector->Load(file);
    for (float* value : {&particle.rotation, &particle.rotationSpeed, &particle.lifetime, &particle.age})
        file.ReadFloat(*value);
    // Any nonzero byte counts as alive.
    std::uint8_t alive = 0;
    file.ReadUInt8(alive);
    particle.alive = alive != 0;
}

void WritePair(Core::File& file, const Math::Vector2D (&pair)[2])
{
    pair[0].Save(file);
    pair[1].Save(file);
}

void ReadPair(Core::File& file, Math::Vector2D (&pair)[2])
{
    pair[0].Load(file);
    pair[1].Load(file);
}

void WriteRange(Core::File& file, const FloatRange& range)
{
    file.WriteFloat(range.minimum);
    file.WriteFloat(range.maximum);
}

void ReadRange(Core::File& file, FloatRange& range)
{
    file.ReadFloat(range.minimum);
    file.ReadFloat(range.maximum);
}

}  // namespace

// Colours start black here, not white as in the constructor below; a successful Load replaces
// them.
ParticleSystem::ParticleSystem()
{
    std::fill(std::begin(startColors), std::end(startColors), Black);
    std::fill(std::begin(endColors), std::end(endColors), Black);
}

// Pool size and rates come from maxParticles, which the base constructor has already set. With 100
// particles, 100 births a second and a lifetime of one second, births keep pace with deaths and
// the pool stays about full.
ParticleSystem::ParticleSystem(const Core::String& texturePath, std::int32_t maxCount, float boundingSize,
                               const Math::Vector2D& gravityValue)
    : ParticleSystemBase(texturePath, maxCount, boundingSize), gravity(gravityValue),
      emitter(new PointEmitter(Math::Vector2D(0.0f, 0.0f), 0.0f, PointEmitter::DefaultMaximumAngle)),
      lifetime{1.0f, 1.0f}, emissionRate{static_cast<float>(maxParticles), static_cast<float>(maxParticles)},
      recycleParticles(true), destroyIfNotRecycling(true), firstUpdate(true)
{
    std::fill(std::begin(startColors), std::end(startColors), White);
    std::fill(std::begin(endColors), std::end(endColors), White);
    std::fill(std::begin(startScales), std::end(startScales), UnitScale);
    std::fill(std::begin(endScales), std::end(endScales), UnitScale);
    particles.resize(static_cast<std::size_t>(maxParticles));
    // Must come last: it walks the resized pool and draws from the emitter, colours and scales set
    // above.
    Reset();
}

// The emitter is cloned, not shared, so its script and managed objects stay separate from the
// source's. Particles and counters are copied as they are, so the copy continues from the same
// moment.
ParticleSystem::ParticleSystem(const ParticleSystem& source)
    : ParticleSystemBase(source), particles(source.particles), gravity(source.gravity),
      previousPosition(source.previousPosition), emitter(source.emitter != nullptr ? source.emitter->Clone() : nullptr),
      directionMode(source.directionMode), deadCount(source.deadCount), emittedCount(source.emittedCount),
      lifetime(source.lifetime), rotationSpeed(source.rotationSpeed), speed(source.speed),
      emissionRate(source.emissionRate), emissionRemainder(source.emissionRemainder),
      recycleParticles(source.recycleParticles), destroyIfNotRecycling(source.destroyIfNotRecycling),
      firstUpdate(source.firstUpdate)
{
    std::copy(std::begin(source.startColors), std::end(source.startColors), startColors);
    std::copy(std::begin(source.endColors), std::end(source.endColors), endColors);
    std::copy(std::begin(source.startScales), std::end(source.startScales), startScales);
    std::copy(std::begin(source.endScales), std::end(source.endScales), endScales);
    // The hook runs once all fields are in place, so a script it reaches sees a complete copy.
    CallCloneHook(const_cast<ParticleSystem&>(source));
}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::Clone() const
{
    return new ParticleSystem(*this);
}

const char* ParticleSystem::GetTypeName() const
{
    return "Zantra::ParticleSystem";
}

std::size_t ParticleSystem::GetSize() const
{
    return sizeof(ParticleSystem);
}

void ParticleSystem::AssignEmitter(ParticleEmitter* newEmitter)
{
    // A null emitter is accepted: PreUpdate then emits nothing while living particles age on.
    emitter = newEmitter;
}

void ParticleSystem::SetColorRange(const Math::Color& a, const Math::Color& b)
{
    // The two values are the ends between which each birth draws its colour. Living particles keep
    // the colour they already drew.
    startColors[0] = a;
    startColors[1] = b;
}

void ParticleSystem::SetEndColorRange(const Math::Color& a, const Math::Color& b)
{
    endColors[0] = a;
    endColors[1] = b;
}

void ParticleSystem::SetScaleRange(const Math::Vector2D& a, const Math::Vector2D& b)
{
    startScales[0] = a;
    startScales[1] = b;
}

void ParticleSystem::SetEndScaleRange(const Math::Vector2D& a, const Math::Vector2D& b)
{
    endScales[0] = a;
    endScales[1] = b;
}

// Looks are fixed at birth. The draw also replaces the zero scales that Age leaves in a dead slot,
// without which a reused slot would stay invisible.
void ParticleSystem::DrawLooks(Particle& particle)
{
    particle.lifetime = RandomFloat(lifetime.minimum, lifetime.maximum);
    particle.startScale = RandomVectorBetween(startScales[0], startScales[1]);
    particle.endScale = RandomVectorBetween(endScales[0], endScales[1]);
    particle.startColor = RandomColorBetween(startColors[0], startColors[1]);
    particle.endColor = RandomColorBetween(endColors[0], endColors[1]);
}

void ParticleSystem::Reset()
{
    emissionRemainder = 0.0f;
    emittedCount = 0;
    deadCount = 0;
    previousPosition = GetPosition();
    // Makes the next step take its own position as the starting point, so moving the system
    // between Reset and that step gives new particles no extra velocity.
    firstUpdate = true;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        Particle& particle = particles[i];
        particle.age = 0.0f;
        particle.alive = false;
        particle.rotation = 0.0f;
        Math::Vector2D direction;
        // Asks the emitter once for every slot, so a scripted emitter's function runs as many
        // times as the pool has particles.
        if (emitter != nullptr)
            emitter->GetPositionAndDirection(0.0f, particle.spawnPosition, direction);
        particle.velocity = direction * RandomFloat(speed.minimum, speed.maximum);
        DrawLooks(particle);
        particle.rotationSpeed = 0.0f;
        // The particle is dead, so this only zeroes the record's scale and hides it.
        WriteRecord(i);
    }
}

void ParticleSystem::WarmUp(float seconds)
{
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f))
        return;
    // A script names the time: a huge (or infinite) one would hold the frame for ever.
    seconds = std::min(seconds, MaxWarmUpSeconds);
    // The fraction of a step is cut off: 0.255 s gives 25 steps. The cap allows at most 30000.
    const long steps = static_cast<long>(seconds * WarmUpStepsPerSecond);
    // A system that does not recycle can finish and request its own destruction during the
    // warm-up, which ends the loop.
    for (long i = 0; i < steps && !IsDestroyRequested(); ++i)
        PreUpdate(WarmUpStepSeconds);
}

// Sets the births for this step and returns false only when the system has just destroyed itself.
bool ParticleSystem::CountEmission(float dt, std::uint32_t& count)
{
    // The fraction left over is carried to the next step so that low rates still emit. At 30 a
    // second and dt 0.016, each step adds 0.48: the sums 0.48 and 0.96 give no birth, then 1.44
    // gives one and carries 0.44.
    const float wanted = RandomFloat(emissionRate.minimum, emissionRate.maximum) * dt + emissionRemainder;
    const float whole = std::floor(wanted);
    emissionRemainder = wanted - whole;
    // A negative or non-finite rate emits nothing; the comparison also keeps NaN out.
    count = whole > 0.0f ? static_cast<std::uint32_t>(std::min(whole, static_cast<float>(particles.size()))) : 0;
    // An infinite rate makes the remainder NaN, which would otherwise spoil the sum in every later
    // step.
    if (!(emissionRemainder >= 0.0f && emissionRemainder < 1.0f))
        emissionRemainder = 0.0f;

    const std::uint32_t total = static_cast<std::uint32_t>(particles.size());
    // Recycling clears both counters each step, so the limit below is never tested and a later
    // switch to not recycling starts counting from zero.
    if (recycleParticles) {
        deadCount = 0;
        emittedCount = 0;
        return true;
    }
    // Without recycling, births stop once they reach the pool size. Destruction waits until the
    // deaths reach it too, so particles still in flight are not cut off when emission ends.
    if (emittedCount >= total) {
        count = 0;
        if (destroyIfNotRecycling && deadCount >= total) {
            Destroy();
            return false;
        }
    }
    return true;
}

// Needs an emitter; PreUpdate ensures this by setting the births to zero when there is none. The
// age is not reset here, because Reset and Age already leave dead slots at zero.
void ParticleSystem::Spawn(Particle& particle, float dt, const Math::Vector2D& origin,
                           const Math::Vector2D& displacement)
{
    Math::Vector2D direction;
    emitter->GetPositionAndDirection(dt, particle.spawnPosition, direction);
    if (GetUseLocalCoordinates()) {
        particle.velocity = direction * RandomFloat(speed.minimum, speed.maximum);
    } else {
        // World coordinates: the spawn point follows the object's pose, and the particle inherits its motion.
        const float angle = GetRotationAngle();
        particle.spawnPosition = RotateVector(particle.spawnPosition, angle) + origin;
        direction = RotateVector(direction, angle);
        particle.velocity = direction * RandomFloat(speed.minimum, speed.maximum) + displacement;
    }
    DrawLooks(particle);
    particle.alive = true;
    // In the other modes the slot keeps the rotation speed it had, which Reset sets to zero.
    if (directionMode == RandomSpin)
        particle.rotationSpeed = RandomFloat(rotationSpeed.minimum, rotationSpeed.maximum);
    ++emittedCount;
}

void ParticleSystem::Age(Particle& particle, float dt)
{
    particle.age += dt;
    // A particle whose age equals its lifetime is still drawn, with exactly its end looks; it dies
    // on the first step past that.
    if (particle.age > particle.lifetime) {
        particle.alive = false;
        particle.age = 0.0f;
        particle.startScale = Math::Vector2D(0.0f, 0.0f);
        particle.endScale = Math::Vector2D(0.0f, 0.0f);
        ++deadCount;
        return;
    }
    const float age = particle.age;
    // Computed from the spawn point each time, not added up, so step size causes no drift. With
    // velocity (10, 0), gravity (0, 100) and age 0.5, the offset is (5, 12.5).
    particle.position = particle.spawnPosition + particle.velocity * age + gravity * (0.5f * age * age);
    if (directionMode == FaceMotion) {
        // The derivative of the position above, so the particle turns along its curve as gravity
        // bends it. A motion of (0, 5) gives 90 degrees.
        const Math::Vector2D motion = particle.velocity + gravity * age;
        particle.rotation = std::atan2(motion.y, motion.x) * GameObject::RadiansToDegrees;
    } else {
        particle.rotation += particle.rotationSpeed;
    }
}

void ParticleSystem::WriteRecord(std::size_t index) const
{
    Engine::ParticleRecord& record = renderRecords[index];
    const Particle& particle = particles[index];
    // Zero scale is what hides a dead particle; the other record fields keep their old values.
    if (!particle.alive) {
        record.scaleX = 0.0f;
        record.scaleY = 0.0f;
        return;
    }
    // Only a zero dt can bring a zero lifetime this far; such a particle shows its start.
    const float t = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 0.0f;
    record.x = particle.position.x;
    record.y = particle.position.y;
    record.z = 0.0f;
    // Plain linear blend by age: from 1 to 3 at a quarter of the lifetime gives 1.5. The colours
    // below work the same way.
    record.scaleX = particle.startScale.x + (particle.endScale.x - particle.startScale.x) * t;
    record.scaleY = particle.startScale.y + (particle.endScale.y - particle.startScale.y) * t;
    record.rotation = particle.rotation;
    record.r = particle.startColor.r + (particle.endColor.r - particle.startColor.r) * t;
    record.g = particle.startColor.g + (particle.endColor.g - particle.startColor.g) * t;
    record.b = particle.startColor.b + (particle.endColor.b - particle.startColor.b) * t;
    record.a = particle.startColor.a + (particle.endColor.a - particle.startColor.a) * t;
}

void ParticleSystem::PreUpdate(float dt)
{
    std::uint32_t toEmit = 0;
    // The system has asked to be destroyed, so the rest of the step is skipped, including the base
    // class update.
    if (!CountEmission(dt, toEmit))
        return;
    if (emitter != nullptr)
        emitter->Update(dt);
    else
        toEmit = 0;

    const Math::Vector2D origin = GetPosition();
    // Without this, particles born in the first step would inherit a jump from whatever position
    // was stored before.
    if (firstUpdate) {
        previousPosition = origin;
        firstUpdate = false;
    }
    const Math::Vector2D displacement = origin - previousPosition;
    previousPosition = origin;

    for (std::size_t i = 0; i < particles.size(); ++i) {
        Particle& particle = particles[i];
        // The test comes before ageing, so a slot whose particle dies in this pass is refilled in
        // the next step at the earliest. Births that find no dead slot are dropped, not carried
        // over.
        if (!particle.alive && toEmit > 0) {
            Spawn(particle, dt, origin, displacement);
            --toEmit;
        }
        // New particles age by dt in the step of their birth, which also gives them their first
        // position.
        if (particle.alive)
            Age(particle, dt);
        WriteRecord(i);
    }
    GameObject::PreUpdate(dt);
}

// Load reads these fields in exactly this order, so a change here needs the same change there.
void ParticleSystem::Save(Core::File& file)
{
    ParticleSystemBase::Save(file);
    file.WriteInt32(static_cast<std::int32_t>(particles.size()));
    for (const Particle& particle : particles)
        WriteParticle(file, particle);
    gravity.Save(file);
    previousPosition.Save(file);
    file << startColors[0] << startColors[1] << endColors[0] << endColors[1];
    WritePair(file, startScales);
    WritePair(file, endScales);
    file.WriteObject(emitter.Get());
    file.WriteInt32(directionMode);
    file.WriteUInt32(deadCount);
    file.WriteUInt32(emittedCount);
    for (const FloatRange* range : {&lifetime, &rotationSpeed, &speed, &emissionRate})
        WriteRange(file, *range);
    file.WriteFloat(emissionRemainder);
    file.WriteBool(recycleParticles);
    file.WriteBool(destroyIfNotRecycling);
    file.WriteBool(firstUpdate);
}

bool ParticleSystem::Load(Core::File& file)
{
    if (!ParticleSystemBase::Load(file))
        return false;
    std::int32_t count = 0;
    // The count is checked against the bytes left before anything is allocated: with 890 bytes
    // remaining, at most 10 records of 89 bytes are accepted.
    if (!file.ReadInt32(count) || count < 0 ||
        static_cast<std::uint64_t>(count) > file.GetBytesRemaining() / ParticleRecordBytes) {
        file.MarkFailed();
        return false;
    }
    std::vector<Particle> read(static_cast<std::size_t>(count));
    for (Particle& particle : read)
        ReadParticle(file, particle);
    // One render record per particle: particles beyond the records are dropped.
    read.resize(std::min(read.size(), static_cast<std::size_t>(maxParticles)));

    gravity.Load(file);
    previousPosition.Load(file);
    file >> startColors[0] >> startColors[1] >> endColors[0] >> endColors[1];
    ReadPair(file, startScales);
    ReadPair(file, endScales);
    ParticleEmitter* typedEmitter = nullptr;
    if (!Core::ReadOwnedRef(file, typedEmitter))
        return false;
    std::uint32_t dead = 0, emitted = 0;
    file.ReadInt32(directionMode);
    file.ReadUInt32(dead);
    file.ReadUInt32(emitted);
    for (FloatRange* range : {&lifetime, &rotationSpeed, &speed, &emissionRate})
        ReadRange(file, *range);
    file.ReadFloat(emissionRemainder);
    file.ReadBool(recycleParticles);
    file.ReadBool(destroyIfNotRecycling);
    file.ReadBool(firstUpdate);
    if (file.HasFailed())
        return false;
    // Counters, particles and emitter change only after the last check. A load that fails earlier
    // can still have replaced gravity, colours, scales and ranges, so the object should not be
    // used as if untouched.
    deadCount = dead;
    emittedCount = emitted;
    particles.insert(particles.end(), read.begin(), read.end());
    particles.resize(std::min(particles.size(), static_cast<std::size_t>(maxParticles)));
    emitter = typedEmitter;
    return true;
}

}  // namespace Zantra
