// The contact bridge: collision results of the real collision engine become physics contacts after the game's
// filter, and a ball dropped onto a segment of a collision-layer file comes to rest on it.

#include "FrameworkFixture.h"
#include "GameSceneSupport.h"

#include "framework/Zantra_ContactBridge.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using FrameworkTest::FunctionFactory;
using FrameworkTest::ManualClock;
using Zantra::ContactBridge;
using Zantra::Sprite;

constexpr double FrameMilliseconds = 1000.0 / 60.0;
constexpr float Radius = 10.0f;
constexpr float VelocityScale = 15.0f;  // as the game runs its physics
constexpr std::uint32_t Accuracy = 150;

// Restitution and friction are copied out of the filter's pointers on entry, so a record keeps the
// values the bridge offered even when the policy then overwrites them.
struct FilterCall {
    Sprite* a;
    Sprite* b;
    float restitution;  // as the filter found them
    float friction;
    // True when the one-way setting was off at the moment the filter was called.
    bool oneWayClear;
};

// Records each filter call, then lets the test's policy decide; with no policy set, the base
// game's filter does.
class BridgeGame : public Zantra::Game {
public:
    using Game::Game;
    bool FilterContact(Sprite* a, Sprite* b, float* restitution, float* friction) override
    {
        // The call is recorded before the policy runs, so inside a policy calls.size() already
        // counts the current call: the first one sees 1.
        calls.push_back(FilterCall{a, b, *restitution, *friction, !ContactBridge::GetOneWayCollision()});
        return policy ? policy(a, b, restitution, friction) : Game::FilterContact(a, b, restitution, friction);
    }
    std::function<bool(Sprite*, Sprite*, float*, float*)> policy;
    std::vector<FilterCall> calls;
};

// The contacts the bridge made in the last post-collision pass (before earlier ones are matched in).
std::vector<Core::Ptr<Physics2D::Contact>> made;

// Stands in for the game's contact callback: it runs the bridge itself, then copies the engine's
// contact list. The copy replaces the last one, so a pass without contacts leaves made empty,
// which is what the tests' waiting loops look at.
void CapturingCallback(Physics2D::PhysicsEngine* engine, void* data)
{
    ContactBridge::GameContactCallback(engine, data);
    made = engine->GetContacts();
}

class ContactBridgeTest : public FrameworkTest::GameFixture {
protected:
    // Start makes its own game around a level of the test's choosing, so the fixture's game is
    // released first.
    void SetUp() override
    {
        GameFixture::SetUp();
        game = nullptr;
        made.clear();
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        // The list is global: contacts left in it would be kept alive past this test and be seen
        // by the next one.
        made.clear();
        // These settings are process-wide and would otherwise carry over to the next test.
        Physics2D::Settings::ResetToDefaults();
        if (!collisionFile.empty())
            std::remove(collisionFile.c_str());
    }

    // A game whose only level is made by build on one layer with a 1000 x 1000 grid about the origin.
    BridgeGame& Start(std::function<void(Zantra::Level&, Zantra::Layer&)> build, bool capture)
    {
        // The factory keeps its own copy of build. The level exists by the time Start returns, so
        // the sprites and flags that build stores in the test's locals can be read from then on.
        factory = new FunctionFactory(1, [build](std::uint32_t) {
            auto* level = new Zantra::Level();
            Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
            level->AddLayer(layer.Get());
            // A corner at -500 and a size of 1000 cover -500 to 500 on both axes, which takes in
            // the segments from -400 to 400 and every ball placed here.
            layer->SetCollisionProperties(Math::Vector2D(-500.0f, -500.0f), 1000, 1000, 100);
            build(*level, *layer);
            return level;
        });
        // The plain pointer keeps the derived type for the return value; the fixture's game member
        // owns the object.
        auto* bridgeGame = new BridgeGame(factory.Get(), FrameworkTest::GameSettings(), 0);
        game = bridgeGame;
        Physics2D::PhysicsEngine::SetScale(VelocityScale);
        game->GetPhysicsEngine()->SetAccuracy(Accuracy);
        // Set before the first frame, so that no pass goes uncaptured. Without capture the game
        // keeps the callback it already has, and the test runs on the game's own wiring.
        if (capture)
            game->GetPhysicsEngine()->SetContactCallback(&CapturingCallback);
        game->Frame();
        return *bridgeGame;
    }

    // From one of these frames to the next the clock moves about 17.67 ms: 1 after the earlier
    // frame and 16.67 before the later one.
    void NextFrame()
    {
        ManualClock::Advance(FrameMilliseconds);
        game->Frame();
        // The frame's work takes time on this clock too, so that every frame updates.
        ManualClock::Advance(1.0);
    }

    // A ball of the game's circle actor; with a body when mass is above 0.
    static Sprite* AddBall(Zantra::Layer& layer, const Math::Vector2D& at, float mass, bool gravity)
    {
        Zantra::Game* current = Zantra::Game::GetGame();
        // One circle actor serves all balls of a game: the first ball adds it and later ones find
        // it at the front of the list.
        if (current->GetCollisionAssets().empty())
            current->AddCollisionAssets(FrameworkTest::MakeCircleActor(Radius));
        auto* ball = new Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
        ball->SetPosition(at);
        FrameworkTest::AddCollision(*ball, layer, current->GetCollisionAssets().front());
        // A mass of 0 leaves the sprite with collision but no body, so the filter can meet it
        // although physics cannot move it.
        if (mass > 0.0f)
            FrameworkTest::AddBody(*ball, mass, gravity);
        layer.AddGameObject(ball);
        return ball;
    }

    // Returns a plain pointer from a temporary reference, so it is good only while the engine
    // still holds the body. The tests use it to compare identity and to read the position.
    Physics2D::RigidBody* BodyOf(const Sprite* sprite) const
    {
        return game->GetPhysicsEngine()->GetRigidBody(sprite->GetPhysicsId()).Get();
    }

    ManualClock clock;
    Core::Ptr<FunctionFactory> factory;
    std::string collisionFile;
};

TEST_F(ContactBridgeTest, ABallDroppedOntoASegmentOfACollisionFileComesToRestOnIt)
{
    // The process id keeps test processes that run at the same time from sharing a file.
    collisionFile = testing::TempDir() + "bridge-floor-" + std::to_string(getpid()) + ".txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the level reads it.
    std::ofstream(collisionFile) << "Segments 1\n-400, 0, 400, 0, 0, 1\nCircles 0\n";
    Sprite* ball = nullptr;
    bool read = false;
    Start(
        [&](Zantra::Level&, Zantra::Layer& layer) {
            read = layer.ReadInformation_StaticCollision(collisionFile.c_str());
            ball = AddBall(layer, Math::Vector2D(0.0f, 120.0f), 1.0f, true);
        },
        false);
    ASSERT_TRUE(read);
    // The lowest point is followed over every frame, because a ball that sank through and was
    // pushed back up would look right at the end.
    float lowest = ball->GetPositionY();
    for (int frame = 0; frame < 300; ++frame) {
        NextFrame();
        lowest = std::min(lowest, ball->GetPositionY());
    }
    // A ball just touching the segment at y 0 has its centre at 10, so this allows it to sink by
    // less than 2.
    EXPECT_GT(lowest, Radius - 2.0f) << "it does not fall through";
    const Math::Vector2D rest = ball->GetPosition();
    EXPECT_NEAR(rest.y, Radius, 1.0f);
    EXPECT_NEAR(rest.x, 0.0f, 0.5f);
    for (int frame = 0; frame < 600; ++frame) {
        NextFrame();
        // Measured from the one resting place and not from the previous frame, so a slow creep
        // adds up and is caught.
        ASSERT_LT((ball->GetPosition() - rest).Length(), 0.1f) << "frame " << frame;
    }
    EXPECT_NEAR(BodyOf(ball)->GetPosition().y, ball->GetPositionY(), 0.01f) << "the object follows its body";
}

TEST_F(ContactBridgeTest, EveryStaticContactPointBecomesAOneBodyContactWithTheDefaults)
{
    Sprite* ball = nullptr;
    BridgeGame& bridge = Start(
        [&](Zantra::Level&, Zantra::Layer& layer) {
            layer.AddStaticLineSegment(Math::Vector2D(-400.0f, 0.0f), Math::Vector2D(400.0f, 0.0f), 0, 1);
            ball = AddBall(layer, Math::Vector2D(0.0f, 30.0f), 1.0f, true);
        },
        true);
    for (int frame = 0; frame < 60 && made.empty(); ++frame) {
        // Cleared before each frame, so that when the loop ends the calls belong to the same frame
        // as the captured contacts and the two counts can be compared.
        bridge.calls.clear();
        NextFrame();
    }
    ASSERT_FALSE(made.empty()) << "the ball never reached the segment";
    EXPECT_EQ(bridge.calls.size(), made.size()) << "one filter call per contact point";
    for (const FilterCall& call : bridge.calls) {
        EXPECT_EQ(call.a, ball);
        // A null second sprite stands for static geometry.
        EXPECT_EQ(call.b, nullptr);
        EXPECT_EQ(call.restitution, ContactBridge::DefaultRestitution);
        EXPECT_EQ(call.friction, ContactBridge::DefaultFriction);
        EXPECT_TRUE(call.oneWayClear);
    }
    for (const Core::Ptr<Physics2D::Contact>& contact : made) {
        EXPECT_EQ(contact->GetBody1(), BodyOf(ball));
        EXPECT_EQ(contact->GetBody2(), game->GetPhysicsEngine()->GetStaticBody());
        EXPECT_EQ(contact->GetRestitution(), ContactBridge::DefaultRestitution);
        EXPECT_EQ(contact->GetFriction(), ContactBridge::DefaultFriction);
        EXPECT_FALSE(contact->GetFlag());
        EXPECT_GT(contact->GetNormal().y, 0.9f) << "the segment pushes the ball up";
    }
}

TEST_F(ContactBridgeTest, APairIsSeenFromBothSidesAndOneWayKeepsTheOtherSpriteUnpushed)
{
    Sprite* left = nullptr;
    Sprite* right = nullptr;
    BridgeGame& bridge = Start(
        [&](Zantra::Level&, Zantra::Layer& layer) {
            left = AddBall(layer, Math::Vector2D(-40.0f, 0.0f), 1.0f, false);
            right = AddBall(layer, Math::Vector2D(40.0f, 0.0f), 1.0f, false);
        },
        true);
    game->GetPhysicsEngine()->SetRigidBodyVelocity(left->GetPhysicsId(), Math::Vector2D(100.0f, 0.0f));
    game->GetPhysicsEngine()->SetRigidBodyVelocity(right->GetPhysicsId(), Math::Vector2D(-100.0f, 0.0f));
    // Seen from the left ball, the pair is one-way: only the left ball is pushed by those points.
    bridge.policy = [&](Sprite* a, Sprite*, float*, float*) {
        // Only calls with the left ball first turn one-way on. The check below that each call
        // starts with it off shows that the setting does not leak from one point into the next.
        if (a == left)
            ContactBridge::SetOneWayCollision(true);
        return true;
    };
    // Calls need no clearing here: this policy accepts every point, so the first frame with calls
    // is also the first with contacts, and it ends the loop.
    for (int frame = 0; frame < 60 && made.empty(); ++frame)
        NextFrame();
    ASSERT_FALSE(made.empty()) << "the balls never met";
    std::size_t fromLeft = 0, fromRight = 0;
    for (const FilterCall& call : bridge.calls) {
        EXPECT_TRUE(call.oneWayClear);
        fromLeft += call.a == left && call.b == right ? 1 : 0;
        fromRight += call.a == right && call.b == left ? 1 : 0;
    }
    EXPECT_GT(fromLeft, 0u);
    EXPECT_EQ(fromLeft, fromRight) << "each point is seen once from each side";
    ASSERT_EQ(made.size(), fromLeft + fromRight);
    for (const Core::Ptr<Physics2D::Contact>& contact : made) {
        // The flag is set on contacts from both sides, one-way or not, while contacts with the
        // segment have it clear.
        EXPECT_TRUE(contact->GetFlag());
        // In the left ball's contacts the static body takes the right ball's place, so they cannot
        // push it. The right ball's contacts keep the left body as their partner.
        if (contact->GetBody1() == BodyOf(left))
            EXPECT_EQ(contact->GetBody2(), game->GetPhysicsEngine()->GetStaticBody());
        else
            EXPECT_EQ(contact->GetBody2(), BodyOf(left));
    }
}

TEST_F(ContactBridgeTest, TheFilterRefusesPointsOrSetsTheirRestitutionAndFriction)
{
    Sprite* ball = nullptr;
    Sprite* post = nullptr;
    BridgeGame& bridge = Start(
        [&](Zantra::Level&, Zantra::Layer& layer) {
            ball = AddBall(layer, Math::Vector2D(-40.0f, 0.0f), 1.0f, false);
            post = AddBall(layer, Math::Vector2D(40.0f, 0.0f), 0.0f, false);  // no body
        },
        true);
    game->GetPhysicsEngine()->SetRigidBodyVelocity(ball->GetPhysicsId(), Math::Vector2D(100.0f, 0.0f));
    std::size_t accepted = 0;
    bridge.policy = [&](Sprite*, Sprite*, float* restitution, float* friction) {
        // Refuses the odd calls and accepts the even ones: of three points only the second becomes
        // a contact, and accepted ends at 1.
        if (bridge.calls.size() % 2 == 1)
            return false;
        *restitution = 0.9f;
        *friction = 0.1f;
        ++accepted;
        return true;
    };
    // Waits for calls and not for contacts, since a frame with a single point has it refused and
    // makes no contact.
    for (int frame = 0; frame < 60 && bridge.calls.empty(); ++frame)
        NextFrame();
    ASSERT_FALSE(bridge.calls.empty()) << "the ball never reached the post";
    for (const FilterCall& call : bridge.calls) {
        EXPECT_EQ(call.a, ball) << "a sprite without a body makes no contacts of its own";
        EXPECT_EQ(call.b, post);
    }
    ASSERT_EQ(made.size(), accepted);
    for (const Core::Ptr<Physics2D::Contact>& contact : made) {
        EXPECT_EQ(contact->GetBody1(), BodyOf(ball));
        EXPECT_EQ(contact->GetBody2(), game->GetPhysicsEngine()->GetStaticBody()) << "the post has no body";
        EXPECT_FLOAT_EQ(contact->GetRestitution(), 0.9f);
        EXPECT_FLOAT_EQ(contact->GetFriction(), 0.1f);
    }
}

}  // namespace
