// Particle systems: emission with its carried remainder, recycling, ageing and death, gravity, warm-up,
// coordinate modes, exact seeded positions, cloning and the stored form with its bounds.

#include "StreamHelpers.h"

#include "engine/Engine_ParticleSystem.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_DiskEmitter.h"
#include "framework/Zantra_FilledRectangleEmitter.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_LineEmitter.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_PointEmitter.h"
#include "framework/Zantra_Viewport.h"
#include "platform/PAL_Random.h"
#include "renderer/Renderer_ITexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

// For positions and velocities that pass through sine, cosine or several float operations. Angles
// and larger coordinates use a wider 1e-3 where they are checked.
constexpr float Tolerance = 1e-4f;
const Math::Vector2D NoGravity(0.0f, 0.0f);

// Gravity is zero unless a test passes its own, so particles otherwise move in straight lines. The
// emission rate starts out equal to `records`, which is why tests that count particles set a rate
// first.
Core::Ptr<Zantra::ParticleSystem> MakeSystem(std::int32_t records, const Math::Vector2D& gravity = NoGravity)
{
    return Core::Ptr<Zantra::ParticleSystem>(
        new Zantra::ParticleSystem(Core::String("spark.png"), records, 64.0f, gravity));
}

// Counts the particles flagged alive. Dead ones keep their slot in the list, so its size says
// nothing about how many are alive.
int AliveCount(const Zantra::ParticleSystem& system)
{
    int alive = 0;
    for (const Zantra::Particle& particle : system.GetParticles())
        alive += particle.alive ? 1 : 0;
    return alive;
}

// The record is what gets drawn, while the Particle holds the simulated state; tests compare both
// because a step has to carry one over to the other. The index is not checked and must be below
// the record count.
const Engine::ParticleRecord& Record(const Zantra::ParticleSystem& system, int index)
{
    return system.GetParticleNode()->GetRecords()[index];
}

// Seeds the shared generator before each test, so the random draws do not depend on which tests
// ran earlier.
class ParticleSystems : public ::testing::Test {
protected:
    void SetUp() override { PAL::SeedRandom(77); }
};

TEST_F(ParticleSystems, ConstructedSystemHasOneDeadParticlePerRecord)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(8, Math::Vector2D(0.0f, -9.0f));
    ASSERT_NE(system->GetParticleNode(), nullptr);
    EXPECT_EQ(system->GetParticleNode()->GetRecordCount(), 8);
    EXPECT_EQ(system->GetParticles().size(), 8u);
    EXPECT_EQ(AliveCount(*system), 0);
    EXPECT_EQ(system->GetGravity(), Math::Vector2D(0.0f, -9.0f));
    EXPECT_EQ(system->GetEmissionRate().minimum, 8.0f);
    EXPECT_NE(dynamic_cast<Zantra::PointEmitter*>(system->GetEmitter()), nullptr);
    // A dead particle is hidden by giving its record a scale of zero; the number of records does
    // not change.
    EXPECT_EQ(Record(*system, 7).scaleX, 0.0f);
    EXPECT_EQ(system->GetNode()->GetChildCount(), 1u);
}

// 10 per second over 0.25 s is 2.5: two are emitted and 0.5 is carried. The next step has 2.5 +
// 0.5 = 3, which makes five in all and leaves nothing over. These values are exact in binary, and
// the life of 100 s keeps deaths out of the count.
TEST_F(ParticleSystems, EmissionCarriesTheFractionToTheNextStep)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(100);
    system->SetEmissionRate(10.0f, 10.0f);
    system->SetLifeTimeRange(100.0f, 100.0f);
    system->PreUpdate(0.25f);
    EXPECT_EQ(AliveCount(*system), 2);
    EXPECT_FLOAT_EQ(system->GetEmissionRemainder(), 0.5f);
    system->PreUpdate(0.25f);
    EXPECT_EQ(AliveCount(*system), 5);
    EXPECT_FLOAT_EQ(system->GetEmissionRemainder(), 0.0f);
    // Never more than there are particles, however high the rate.
    system->SetEmissionRate(1e30f, 1e30f);
    system->PreUpdate(1.0f);
    EXPECT_EQ(AliveCount(*system), 100);
    // A rate that is not a number emits nothing and carries nothing.
    system->Reset();
    system->SetEmissionRate(NAN, NAN);
    system->PreUpdate(1.0f);
    EXPECT_EQ(AliveCount(*system), 0);
    EXPECT_EQ(system->GetEmissionRemainder(), 0.0f);
}

// 4 per second over 0.25 s emits the single particle in the first step. It ages in that same step,
// so its age runs 0.25, 0.5, 0.75 against a life of 0.5, and it dies just when the age is greater
// than the life, not equal to it.
TEST_F(ParticleSystems, ParticleLivesThroughItsLifetimeAndDiesAfterIt)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(1);
    system->SetEmissionRate(4.0f, 4.0f);
    system->SetLifeTimeRange(0.5f, 0.5f);
    // With recycling on, the one slot could be filled again and hide the death. The destroy flag
    // is cleared so that the system does not ask for its own removal.
    system->SetRecycleParticles(false);
    system->SetDestroyIfNotRecycling(false);
    system->PreUpdate(0.25f);
    system->PreUpdate(0.25f);
    // Age equal to the lifetime: still alive and drawn.
    ASSERT_TRUE(system->GetParticles()[0].alive);
    EXPECT_FLOAT_EQ(system->GetParticles()[0].age, 0.5f);
    EXPECT_FLOAT_EQ(Record(*system, 0).scaleX, 1.0f);
    system->PreUpdate(0.25f);
    EXPECT_FALSE(system->GetParticles()[0].alive);
    EXPECT_EQ(system->GetParticles()[0].age, 0.0f);
    EXPECT_EQ(Record(*system, 0).scaleX, 0.0f);
    EXPECT_EQ(Record(*system, 0).scaleY, 0.0f);
    EXPECT_EQ(system->GetDeadCount(), 1u);
}

// 40 per second over 0.1 s emits all four particles in the first step. The request to be destroyed
// comes one step after the last death, which is why the second step still expects none.
TEST_F(ParticleSystems, WithoutRecyclingEmissionStopsAndTheSystemDestroysItselfOnceAllDied)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(4);
    system->SetEmissionRate(40.0f, 40.0f);
    system->SetLifeTimeRange(0.15f, 0.15f);
    system->SetRecycleParticles(false);
    system->PreUpdate(0.1f);
    EXPECT_EQ(system->GetEmittedCount(), 4u);
    system->PreUpdate(0.1f);  // all four die (age 0.2 > 0.15)
    EXPECT_EQ(system->GetDeadCount(), 4u);
    EXPECT_FALSE(system->IsDestroyRequested());
    system->PreUpdate(0.1f);  // nothing more is emitted, and everything has died
    EXPECT_EQ(AliveCount(*system), 0);
    EXPECT_TRUE(system->IsDestroyRequested());

    // Without the destroy flag the system stays, and still emits nothing.
    Core::Ptr<Zantra::ParticleSystem> keeper = MakeSystem(4);
    keeper->SetEmissionRate(40.0f, 40.0f);
    keeper->SetLifeTimeRange(0.15f, 0.15f);
    keeper->SetRecycleParticles(false);
    keeper->SetDestroyIfNotRecycling(false);
    // Five steps go well past the point where the first system asked to be destroyed, so both a
    // late request and a late emission would show up here.
    for (int i = 0; i < 5; ++i)
        keeper->PreUpdate(0.1f);
    EXPECT_FALSE(keeper->IsDestroyRequested());
    EXPECT_EQ(AliveCount(*keeper), 0);
    EXPECT_EQ(keeper->GetEmittedCount(), 4u);
}

// The emitter has no spread around 0 degrees, so the particle leaves along +x at 10. Its place
// follows from velocity * age + gravity * age² / 2: y is -5 after one second and -20 after two.
// Adding gravity to a velocity step by step would give different numbers.
TEST_F(ParticleSystems, ParticleFacingItsMotionTurnsDownUnderGravity)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(1, Math::Vector2D(0.0f, -10.0f));
    // The system holds the reference to the new emitter, so the test keeps no pointer of its own.
    system->AssignEmitter(new Zantra::PointEmitter(Math::Vector2D(0.0f, 0.0f), 0.0f, 0.0f));
    system->SetSpeedRange(10.0f, 10.0f);
    system->SetLifeTimeRange(10.0f, 10.0f);
    system->SetEmissionRate(1.0f, 1.0f);
    system->PreUpdate(1.0f);
    // The reference is read again after the second step. This works because particles are updated
    // in place, and a single long-lived particle leaves no slot to refill.
    const Zantra::Particle& particle = system->GetParticles()[0];
    ASSERT_TRUE(particle.alive);
    // After 1 s: x = 10, y = -5, motion (10, -10): 45 degrees down.
    EXPECT_NEAR(particle.position.x, 10.0f, Tolerance);
    EXPECT_NEAR(particle.position.y, -5.0f, Tolerance);
    EXPECT_NEAR(particle.rotation, -45.0f, 1e-3f);
    const float first = particle.rotation;
    system->PreUpdate(1.0f);
    EXPECT_LT(particle.rotation, first);
    EXPECT_NEAR(Record(*system, 0).y, -20.0f, 1e-3f);
}

// The spin is added per step whatever the step's length: steps of 0.01 s and 0.5 s give 7 + 7 =
// 14, where a speed per second would give 3.57. The step in which the particle is born counts as
// well.
TEST_F(ParticleSystems, RandomSpinTurnsByItsDrawnSpeedOncePerStep)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(1);
    system->SetDirectionMode(Zantra::ParticleSystem::RandomSpin);
    system->SetRotationSpeedRange(7.0f, 7.0f);
    system->SetLifeTimeRange(10.0f, 10.0f);
    system->SetEmissionRate(100.0f, 100.0f);
    system->PreUpdate(0.01f);
    system->PreUpdate(0.5f);
    EXPECT_FLOAT_EQ(system->GetParticles()[0].rotation, 14.0f);
    EXPECT_FLOAT_EQ(Record(*system, 0).rotation, 14.0f);
}

TEST_F(ParticleSystems, WarmUpRunsWholeHundredthsOfASecond)
{
    struct Case {
        float seconds;
        std::uint32_t steps;
    };
    // A part of a step is dropped, so 0.015 s runs one, and zero or negative time runs none. The
    // 0.1 case makes sure that rounding does not turn ten steps into nine, as neither 0.1 nor 0.01
    // is exact in binary.
    for (const Case& c : {Case{0.015f, 1}, Case{-1.0f, 0}, Case{0.0f, 0}, Case{0.1f, 10}}) {
        // Each case needs a new system, or the particles and the carried remainder of the previous
        // case would be counted too.
        Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(50);
        system->SetEmissionRate(100.0f, 100.0f);  // one particle per 0.01 s step
        system->SetLifeTimeRange(10.0f, 10.0f);
        system->WarmUp(c.seconds);
        EXPECT_EQ(AliveCount(*system), static_cast<int>(c.steps)) << c.seconds;
    }
}

// The draws of one spawn, in order: the rate, the emitter's angle, the speed, the lifetime, the start and end
// scales and the start and end colours. The seeded generator gives them, so the position is exact.
TEST_F(ParticleSystems, SeededRunPlacesParticlesExactly)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(1, Math::Vector2D(0.0f, -4.0f));
    // Ranges with equal ends still use up a draw: the rate takes u[0] and the lifetime u[3]
    // although their values are fixed. At 2 per second the step of 0.5 s emits exactly one
    // particle.
    system->SetSpeedRange(10.0f, 20.0f);
    system->SetLifeTimeRange(5.0f, 5.0f);
    system->SetEmissionRate(2.0f, 2.0f);
    system->SetColorRange(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(1.0f, 1.0f, 1.0f, 1.0f));

    // The first pass records the eight values that the spawn will use, and seeding again replays
    // them for the system. Any draw added, removed or moved in the spawn shifts the later ones and
    // breaks the expectations below.
    PAL::SeedRandom(1234);
    float u[8];
    for (float& value : u)
        value = static_cast<float>(PAL::Random()) / 32767.0f;
    PAL::SeedRandom(1234);
    system->PreUpdate(0.5f);

    const float angle = (0.0f + u[1] * 360.0f) * 0.017453292f;
    const float speed = 10.0f + u[2] * 10.0f;
    const float x = std::cos(angle) * speed * 0.5f;
    // Gravity adds half of -4 times 0.5², that is -0.5. The particle has already moved for the
    // whole step in which it was spawned.
    const float y = std::sin(angle) * speed * 0.5f + -4.0f * 0.5f * 0.25f;
    const Zantra::Particle& particle = system->GetParticles()[0];
    ASSERT_TRUE(particle.alive);
    EXPECT_FLOAT_EQ(particle.position.x, x);
    EXPECT_FLOAT_EQ(particle.position.y, y);
    EXPECT_FLOAT_EQ(Record(*system, 0).x, x);
    EXPECT_FLOAT_EQ(Record(*system, 0).y, y);
    // One draw serves all channels of a colour: u[6] is expected in red here and in green below.
    // The range from black to white makes the channel equal to the draw itself.
    EXPECT_FLOAT_EQ(particle.startColor.r, u[6]);
    // t = 0.1 of the way from the start colour to white.
    EXPECT_FLOAT_EQ(Record(*system, 0).g, u[6] + (1.0f - u[6]) * 0.1f);
}

// Copies the whole record buffer, dead records included, so that two systems can be compared bit
// for bit with no tolerance. The cast is needed to call GetRecords through a pointer to const; the
// buffer is just read.
std::string RecordBytes(const Zantra::ParticleSystem& system)
{
    const Engine::ParticleSystem* node = system.GetParticleNode();
    return std::string(reinterpret_cast<const char*>(const_cast<Engine::ParticleSystem*>(node)->GetRecords()),
                       static_cast<std::size_t>(node->GetRecordCount()) * sizeof(Engine::ParticleRecord));
}

// Runs 60 steps, one simulated second. Lives of 0.2 to 0.9 s make particles die and their slots
// fill again, and the open ranges bring many draws into the result. Seeding comes first, so the
// seed alone decides the outcome.
std::string RunBusyScene(std::uint32_t seed)
{
    PAL::SeedRandom(seed);
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(64, Math::Vector2D(1.0f, -3.0f));
    system->AssignEmitter(new Zantra::DiskEmitter(Math::Vector2D(2.0f, 3.0f), 10.0f));
    system->SetSpeedRange(5.0f, 15.0f);
    system->SetLifeTimeRange(0.2f, 0.9f);
    system->SetEmissionRate(50.0f, 150.0f);
    system->SetDirectionMode(Zantra::ParticleSystem::RandomSpin);
    system->SetRotationSpeedRange(-5.0f, 5.0f);
    for (int i = 0; i < 60; ++i)
        system->PreUpdate(1.0f / 60.0f);
    return RecordBytes(*system);
}

// The second check is needed because records that ignored the generator altogether would pass the
// first.
TEST_F(ParticleSystems, SameSeedSameRecordsOtherSeedOtherRecords)
{
    EXPECT_EQ(RunBusyScene(9), RunBusyScene(9));
    EXPECT_NE(RunBusyScene(9), RunBusyScene(10));
}

TEST_F(ParticleSystems, WorldCoordinatesFollowThePoseAndInheritTheMotion)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(1);
    system->SetUseLocalCoordinates(false);
    EXPECT_FALSE(system->GetParticleNode()->GetUseLocalCoordinates());
    system->AssignEmitter(new Zantra::PointEmitter(Math::Vector2D(2.0f, 0.0f), 0.0f, 0.0f));
    system->SetSpeedRange(1.0f, 1.0f);
    system->SetLifeTimeRange(100.0f, 100.0f);
    // Half a particle per one-second step: the first step carries 0.5 and the second completes
    // one. The single spawn thus falls in the step in which the object has moved.
    system->SetEmissionRate(0.5f, 0.5f);
    system->SetPosition(100.0f, 50.0f);
    system->SetRotationAngle(90.0f);
    // This step must come before the move, as it gives the system an earlier position to measure
    // from. The jump from the origin to (100, 50) does not count as motion.
    system->PreUpdate(1.0f);  // first step: no displacement, nothing emitted (0.5 carried)
    EXPECT_EQ(AliveCount(*system), 0);
    system->SetPosition(103.0f, 50.0f);
    system->PreUpdate(1.0f);
    const Zantra::Particle& particle = system->GetParticles()[0];
    ASSERT_TRUE(particle.alive);
    // The point (2, 0) turned a quarter lands at (0, 2) beside the object; the direction turns to +y and
    // the object's 3-unit step is added to the velocity.
    EXPECT_NEAR(particle.spawnPosition.x, 103.0f, Tolerance);
    EXPECT_NEAR(particle.spawnPosition.y, 52.0f, Tolerance);
    // Turned by 90 degrees, the direction (1, 0) becomes (0, 1); adding the object's (3, 0) gives
    // (3, 1). Each step lasts one second, so displacement and velocity have the same number here.
    EXPECT_NEAR(particle.velocity.x, 3.0f, Tolerance);
    EXPECT_NEAR(particle.velocity.y, 1.0f, Tolerance);
}

TEST_F(ParticleSystems, CloneOwnsItsNodeAndACopyOfTheEmitter)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(16);
    system->SetEmissionRate(30.0f, 30.0f);
    // The system is cloned while particles are alive, so the copy has to take over their state as
    // well as the settings.
    system->PreUpdate(0.2f);
    Core::Ptr<Zantra::ParticleSystem> copy(system->Clone());
    EXPECT_NE(copy->GetParticleNode(), system->GetParticleNode());
    EXPECT_EQ(copy->GetNode()->GetChildCount(), 1u);
    EXPECT_NE(copy->GetEmitter(), system->GetEmitter());
    EXPECT_STREQ(copy->GetEmitter()->GetTypeName(), "Zantra::PointEmitter");
    EXPECT_EQ(AliveCount(*copy), AliveCount(*system));
    // Both systems draw from one generator, so it is seeded again before each step. Equal records
    // then show that the copy continues just as its source does.
    PAL::SeedRandom(3);
    system->PreUpdate(0.1f);
    PAL::SeedRandom(3);
    copy->PreUpdate(0.1f);
    EXPECT_EQ(RecordBytes(*copy), RecordBytes(*system));
}

TEST_F(ParticleSystems, StoredSystemContinuesAsTheOriginal)
{
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(24, Math::Vector2D(0.0f, -2.0f));
    system->AssignEmitter(new Zantra::DiskEmitter(Math::Vector2D(1.0f, 1.0f), 5.0f));
    system->SetSpeedRange(1.0f, 3.0f);
    system->SetLifeTimeRange(0.3f, 0.6f);
    // 33 to 47 per second over 0.05 s is 1.65 to 2.35 a step, so a fraction is usually being
    // carried when the system is stored. Ten steps emit at most 23 of the 24 particles, which
    // leaves emission still going after the load.
    system->SetEmissionRate(33.0f, 47.0f);
    system->SetSrcBlendFactor(1);
    system->SetHUDObject(true);
    system->SetRecycleParticles(false);
    for (int i = 0; i < 10; ++i)
        system->PreUpdate(0.05f);

    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(system.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Zantra::ParticleSystem*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    // This comparison has to come before either system is stepped, because a step changes the
    // state that is stored.
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
    EXPECT_EQ(RecordBytes(*loaded), RecordBytes(*system));
    EXPECT_STREQ(loaded->GetEmitter()->GetTypeName(), "Zantra::DiskEmitter");
    EXPECT_EQ(loaded->GetSrcBlendFactor(), 1);
    EXPECT_TRUE(loaded->IsHUDObject());
    EXPECT_FALSE(loaded->GetRecycleParticles());
    EXPECT_EQ(loaded->GetNode()->GetChildCount(), 1u);
    // Checks that the file name ends in the particle folder followed by spark.png: the folder must
    // begin exactly 25 characters before the end, the escaped backslash counting as one.
    EXPECT_EQ(loaded->GetParticleNode()->GetTexture()->GetFileName().find("ParticleSystems"),
              loaded->GetParticleNode()->GetTexture()->GetFileName().size() -
                  std::strlen("ParticleSystems\\spark.png"));

    // The two systems run one after the other, each from a fresh seed. Stepping them in turn would
    // let each use up draws meant for the other.
    PAL::SeedRandom(11);
    for (int i = 0; i < 10; ++i)
        system->PreUpdate(0.05f);
    PAL::SeedRandom(11);
    for (int i = 0; i < 10; ++i)
        loaded->PreUpdate(0.05f);
    EXPECT_EQ(RecordBytes(*loaded), RecordBytes(*system));
    EXPECT_EQ(loaded->GetEmittedCount(), system->GetEmittedCount());
}

// 600 per second asks for ten particles a frame, but the system has three and may not reuse them.
// Here the layer carries out the destroy request, whereas calling PreUpdate directly just sets it.
TEST_F(ParticleSystems, SpentSystemLeavesItsLayer)
{
    Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(1.0f));
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(3);
    system->SetEmissionRate(600.0f, 600.0f);
    system->SetLifeTimeRange(0.05f, 0.05f);
    system->SetRecycleParticles(false);
    layer->AddGameObject(system.Get());
    // Thirty frames are a limit, so a system that failed to end would fail the test and not hang
    // it. The test's own pointer keeps the system readable after the layer has dropped it.
    for (int frame = 0; frame < 30 && !system->IsDestroyed(); ++frame)
        layer->Update(1.0f / 60.0f);
    EXPECT_TRUE(system->IsDestroyed());
    EXPECT_EQ(layer->GetGameObjectsCount(), 0u);
    EXPECT_EQ(system->GetEmittedCount(), 3u);
}

TEST_F(ParticleSystems, InViewportWhenItsBoxMeetsWhatTheCameraSees)
{
    Core::Ptr<Zantra::Camera> camera(new Zantra::Camera());
    camera->SetZOrder(500.0f);  // looking down -z at the plane of the objects
    camera->UpdateTransform();
    // The node has to be updated after UpdateTransform for the new pose to take effect; the
    // systems moved in the loop below need the same two calls.
    camera->GetNode()->Update(0.0f);
    Core::Ptr<Zantra::Viewport> viewport(new Zantra::Viewport(0, 0, 640, 480));
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(1);
    EXPECT_FALSE(system->IsInViewport(viewport.Get()));  // no camera
    // A null viewport, like one without a camera, is answered with false.
    EXPECT_FALSE(system->IsInViewport(nullptr));
    viewport->SetCamera(camera.Get());
    for (const auto& [x, seen] : {std::pair<float, bool>{0.0f, true}, {230.0f, true}, {5000.0f, false}}) {
        system->SetPosition(x, 0.0f);
        system->UpdateTransform();
        system->GetNode()->Update(0.0f);
        EXPECT_EQ(system->IsInViewport(viewport.Get()), seen) << x;
    }
}

// Offsets into a stored system made by the factory (no node, no particles, no emitter): the game-object part
// is followed by the texture name, the record count, the records and then the particle part.
class MalformedParticleStreams : public ::testing::Test {
protected:
    // Stores a small system that has already emitted. With three records the starting rate is 3
    // per second, so half a second emits one particle and carries the rest. The tests change
    // copies of these bytes, or just read them.
    void SetUp() override
    {
        system = MakeSystem(3);
        system->PreUpdate(0.5f);
        bytes = FrameworkTest::Stream(system.Get());
    }

    // The byte offset of the int32 record count: just after the texture name "spark.png".
    std::size_t RecordCountOffset() const
    {
        const std::string name = "spark.png";
        const std::string all(bytes.begin(), bytes.end());
        // Takes the last occurrence, in case the same text also appears earlier in the stream. The
        // count follows the final letter directly, with no terminator between them.
        const std::size_t at = all.rfind(name);
        EXPECT_NE(at, std::string::npos);
        return at + name.size();
    }

    // Copies with memcpy because the offset need not be aligned for an int32. The four bytes from
    // `at` must lie inside the data; this is not checked.
    static void PutInt32(std::vector<std::uint8_t>& data, std::size_t at, std::int32_t value)
    {
        std::memcpy(data.data() + at, &value, sizeof(value));
    }

    Core::Ptr<Zantra::ParticleSystem> system;
    std::vector<std::uint8_t> bytes;
};

TEST_F(MalformedParticleStreams, EveryTruncationFails)
{
    // The full stream has to load first, otherwise the nulls below would prove nothing. The cuts
    // run from an empty stream to one byte short, so no field at the end is optional.
    ASSERT_NE(FrameworkTest::Unstream(bytes), nullptr);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        ASSERT_EQ(FrameworkTest::Unstream(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut)), nullptr)
            << cut;
}

TEST_F(MalformedParticleStreams, ForgedCountsFail)
{
    const std::size_t recordCount = RecordCountOffset();
    // After the record count (4 bytes) come three records of 40 bytes and 14 bytes of other
    // fields, so the particle count lies 4 + 120 + 14 = 138 bytes further on. The check for 3
    // below confirms this, and it has to be worked out again if the stored form changes.
    const std::size_t particleCount = recordCount + 4 + 3 * 40 + 4 + 4 + 4 + 1 + 1;
    std::int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + particleCount, sizeof(stored));
    ASSERT_EQ(stored, 3);
    // A negative count, one that needs 160000 bytes for its records alone, and one whose size in
    // bytes overflows 32 bits.
    for (std::int32_t forged : {-1, 4000, 0x7FFFFFFF}) {
        std::vector<std::uint8_t> copy = bytes;
        PutInt32(copy, recordCount, forged);
        EXPECT_EQ(FrameworkTest::Unstream(copy), nullptr) << "records " << forged;
        // Starts again from the good bytes, so that just one of the two counts is wrong at a time.
        copy = bytes;
        PutInt32(copy, particleCount, forged);
        EXPECT_EQ(FrameworkTest::Unstream(copy), nullptr) << "particles " << forged;
    }
}

TEST_F(MalformedParticleStreams, MoreParticlesThanRecordsKeepsOnlyAsManyAsRecords)
{
    // Two records claimed with three particles behind them: drop the third record's 40 bytes.
    const std::size_t recordCount = RecordCountOffset();
    std::vector<std::uint8_t> copy = bytes;
    PutInt32(copy, recordCount, 2);
    // The bytes are removed along with the lower count; otherwise the reader would take the third
    // record for the fields that follow the records.
    copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(recordCount + 4 + 2 * 40),
               copy.begin() + static_cast<std::ptrdiff_t>(recordCount + 4 + 3 * 40));
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(copy);
    auto* loaded = dynamic_cast<Zantra::ParticleSystem*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetMaxParticles(), 2);
    EXPECT_EQ(loaded->GetParticles().size(), 2u);
    // Three seconds of steps would bring out a leftover third particle that still wrote to a
    // record beyond the two. Storing and reading once more shows that the trimmed system is
    // consistent.
    for (int i = 0; i < 30; ++i)
        loaded->PreUpdate(0.1f);
    EXPECT_NE(FrameworkTest::Unstream(FrameworkTest::Stream(loaded)), nullptr);
}

TEST_F(MalformedParticleStreams, ATextureNameLeavingItsFolderLoadsNoTexture)
{
    // The name is given in a harmless form and changed inside the stored bytes. Replacing one
    // character keeps its length, so the stored length still fits and the name alone is tested.
    Core::Ptr<Zantra::ParticleSystem> sneaky(new Zantra::ParticleSystem(Core::String("x/...."), 1, 8.0f, NoGravity));
    std::vector<std::uint8_t> data = FrameworkTest::Stream(sneaky.Get());
    const std::string all(data.begin(), data.end());
    const std::size_t at = all.find("....");
    ASSERT_NE(at, std::string::npos);
    data[at + 2] = '/';  // "../."
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(data);
    auto* loaded = dynamic_cast<Zantra::ParticleSystem*>(read.Get());
    // The system itself must still load: a refused texture name costs the texture, not the whole
    // object.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetParticleNode()->GetTexture(), nullptr);
}

}  // namespace

namespace {

// The particle seeds of fuzz_objectstream: a running system with a filled-rectangle emitter, and a line
// emitter alone. Written when ZAN_WRITE_FUZZ_SEEDS is set; otherwise checked against what the savers write.
TEST(ParticleFuzzSeeds, SeedsAreWhatTheSaversWrite)
{
    // The random state and the next object id both affect the stored bytes. Fixing them here makes
    // the result the same whether this test runs alone or after others.
    PAL::SeedRandom(1);
    Zantra::GameObject::NextUniqueId = 200;
    Core::Ptr<Zantra::ParticleSystem> system = MakeSystem(4, Math::Vector2D(0.0f, -1.0f));
    system->AssignEmitter(new Zantra::FilledRectangleEmitter(0.0f, 0.0f, 8.0f, 4.0f));
    system->SetEmissionRate(20.0f, 30.0f);
    // 20 to 30 per second over 0.1 s emits two or three of the four particles, so the stored
    // system holds both live and dead ones.
    system->PreUpdate(0.1f);
    Core::Ptr<Zantra::LineEmitter> line(
        new Zantra::LineEmitter(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(3.0f, 4.0f)));
    // The pointers are borrowed from `system` and `line`, which stay alive until the end of the
    // test.
    const std::pair<const char*, Core::Object*> seeds[] = {{"framework_particles", system.Get()},
                                                           {"framework_line_emitter", line.Get()}};
    for (const auto& [name, object] : seeds) {
        const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(object);
        const std::string path = std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/objectstream/" + name;
        if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // When writing, the comparison is skipped, so such a run says nothing about whether
            // the files are right.
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << "run test_framework with ZAN_WRITE_FUZZ_SEEDS=1 to write " << path;
        // Reads the file as raw bytes, since stream-buffer iterators do not skip whitespace as
        // formatted input would.
        const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A change to the stored form, or to the draws made while emitting, fails here until the
        // files are written again. The next line also makes sure that the stored bytes can still
        // be loaded.
        EXPECT_EQ(stored, bytes) << name;
        EXPECT_NE(FrameworkTest::Unstream(stored).Get(), nullptr) << name;
    }
}

}  // namespace
