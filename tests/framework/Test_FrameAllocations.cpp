// Frames of a running level allocate nothing: the layers' pending lists and object passes, the level's passes,
// the collision and physics engines and the contact bridge reuse what earlier frames grew.

#include "FrameworkFixture.h"
#include "GameSceneSupport.h"

#include "physics/Physics_Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

// AddressSanitizer: GCC defines __SANITIZE_ADDRESS__, clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZAN_FRAMEWORK_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAN_FRAMEWORK_HAS_ASAN 1
#endif
#endif

#if defined(ZAN_FRAMEWORK_HAS_ASAN)
// The sanitizer runtime's allocation hooks (GCC installs the runtime but not its interface header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, std::size_t),
                                                         void (*onRelease)(const volatile void*));
#define ZAN_FRAMEWORK_COUNTS_ALLOCATIONS 1
#endif

namespace {

using FrameworkTest::FunctionFactory;
using FrameworkTest::ManualClock;

constexpr double FrameMilliseconds = 1000.0 / 60.0;
constexpr float Radius = 10.0f;
constexpr float VelocityScale = 15.0f;  // as the game runs its physics
constexpr std::uint32_t Accuracy = 150;

#if defined(ZAN_FRAMEWORK_COUNTS_ALLOCATIONS)
// Only the test's own thread counts: the sound engine's threads allocate as they please.
thread_local bool countingHere = false;
std::atomic<int> allocations{0};

void OnAllocation(const volatile void*, std::size_t)
{
    if (countingHere)
        ++allocations;
}

void OnRelease(const volatile void*)
{}
#endif

// Counts the contact points the bridge asks about: between two sprites, and of a sprite with static geometry.
class CountingGame : public Zantra::Game {
public:
    using Game::Game;
    bool FilterContact(Zantra::Sprite* a, Zantra::Sprite* b, float* restitution, float* friction) override
    {
        ++(b != nullptr ? pairPoints : staticPoints);
        return Game::FilterContact(a, b, restitution, friction);
    }
    int pairPoints = 0;
    int staticPoints = 0;
};

class FrameAllocations : public FrameworkTest::GameFixture {
protected:
    void TearDown() override
    {
        GameFixture::TearDown();
        Physics2D::Settings::ResetToDefaults();
    }

    // One level: on the first layer a floor segment, a stack of two balls with bodies (their centres one above
    // the other, so it stays standing) and a single ball; on the second, objects without collision or body.
    CountingGame& Start()
    {
        factory = new FunctionFactory(1, [](std::uint32_t) {
            Zantra::Game* current = Zantra::Game::GetGame();
            Collision2D::CollisionActor* circle = FrameworkTest::MakeCircleActor(Radius);
            current->AddCollisionAssets(circle);
            auto* level = new Zantra::Level();
            Core::Ptr<Zantra::Layer> floor(new Zantra::Layer(0.0f));
            Core::Ptr<Zantra::Layer> scenery(new Zantra::Layer(1.0f));
            level->AddLayer(floor.Get());
            level->AddLayer(scenery.Get());
            floor->SetCollisionProperties(Math::Vector2D(-500.0f, -500.0f), 1000, 1000, 100);
            floor->AddStaticLineSegment(Math::Vector2D(-400.0f, 0.0f), Math::Vector2D(400.0f, 0.0f), 0, 1);
            const Math::Vector2D places[] = {{0.0f, Radius}, {0.0f, 3.0f * Radius - 1.0f}, {100.0f, Radius}};
            for (const Math::Vector2D& place : places) {
                auto* ball = new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
                ball->SetPosition(place);
                FrameworkTest::AddCollision(*ball, *floor, circle);
                FrameworkTest::AddBody(*ball, 1.0f, true);
                floor->AddGameObject(ball);
            }
            for (int i = 0; i < 3; ++i) {
                auto* plain = new Zantra::GameObject();
                plain->SetPosition(static_cast<float>(i) * 50.0f, 200.0f);
                scenery->AddGameObject(plain);
            }
            return level;
        });
        auto* counting = new CountingGame(factory.Get(), FrameworkTest::GameSettings(), 0);
        game = counting;
        Physics2D::PhysicsEngine::SetScale(VelocityScale);
        game->GetPhysicsEngine()->SetAccuracy(Accuracy);
        game->Frame();
        return *counting;
    }

    void NextFrame()
    {
        ManualClock::Advance(FrameMilliseconds);
        game->Frame();
    }

    ManualClock clock;
    Core::Ptr<FunctionFactory> factory;
};

TEST_F(FrameAllocations, SteadyFramesWithContactsThroughTheBridgeAllocateNothing)
{
#if !defined(ZAN_FRAMEWORK_COUNTS_ALLOCATIONS)
    GTEST_SKIP() << "allocations are counted through the AddressSanitizer build's hooks";
#else
    static const int installed = __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnRelease);
    ASSERT_NE(installed, 0);
    CountingGame& counting = Start();
    for (int frame = 0; frame < 120; ++frame)
        NextFrame();

    // The counter sees this thread's allocations.
    allocations = 0;
    countingHere = true;
    std::vector<int> probe;
    probe.reserve(4);
    countingHere = false;
    ASSERT_EQ(allocations.load(), 1);

    // The resting balls settle into a cycle of a few frames; the window spans it twice.
    counting.pairPoints = counting.staticPoints = 0;
    allocations = 0;
    countingHere = true;
    for (int frame = 0; frame < 30; ++frame)
        NextFrame();
    countingHere = false;
    EXPECT_GT(counting.pairPoints, 0) << "the stack made no contact between its balls";
    EXPECT_GT(counting.staticPoints, 0) << "no ball made a contact with the floor";
    EXPECT_EQ(allocations.load(), 0);
#endif
}

}  // namespace
