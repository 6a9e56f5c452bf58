// The game's frame: the first frame only builds and starts the level, later frames update with the previous
// frame's duration, and one update runs its steps in a fixed order (seen through recording hooks).

#include "FrameworkFixture.h"
#include "GameSceneSupport.h"

#include "engine/Engine_Node.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using FrameworkTest::FunctionFactory;
using FrameworkTest::ManualClock;

// What the hooks saw, in order; a step seen several times in a row is noted once.
std::vector<std::string> journal;
// Where the collision step stands, when a test gives one.
std::function<std::string()> collisionProbe;

void Note(const std::string& step)
{
    if (journal.empty() || journal.back() != step)
        journal.push_back(step);
}

class RecordingGame : public Zantra::Game {
public:
    using Game::Game;
    void OnLevelCreated() override { Note("created"); }
    void OnPreUpdate(float) override { Note("preupdate"); }
    void OnPostCollision(float) override
    {
        Note(collisionProbe ? "postcollision " + collisionProbe() : "postcollision");
    }
    bool FilterContact(Zantra::Sprite* a, Zantra::Sprite* b, float* restitution, float* friction) override
    {
        Note("filter");
        return Game::FilterContact(a, b, restitution, friction);
    }
};

class RecordingLevel : public Zantra::Level {
public:
    void OnStart() override { Note("start"); }
    void OnEnd() override { Note("levelend"); }
    void Update(float dt) override
    {
        Note("level");
        steps.push_back(dt);
    }
    std::vector<float> steps;
};

class RecordingObject : public Zantra::GameObject {
public:
    void Update(float) override
    {
        Note("object");
        if (moves)
            SetPosition(GetPositionX() + 1.0f, GetPositionY());
    }
    void PostUpdate(float) override { Note("post"); }
    void PrePhysicsUpdate(float) override { Note(collisionProbe ? "prephysics " + collisionProbe() : "prephysics"); }
    void OnEnd() override { Note("objectend"); }
    bool moves = false;
};

class RecordingNode : public Engine::Node {
public:
    void Update(float frameTime) override
    {
        Note("scene");
        Node::Update(frameTime);
    }
    void DrawSubtree() override { Note("draw"); }
};

void PhysicsStep(Physics2D::RigidBody* body, void* data)
{
    Note(collisionProbe ? "physics " + collisionProbe() : "physics");
    FrameworkTest::FollowBody(body, data);
}

class GameFrame : public FrameworkTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        journal.clear();
        game = nullptr;
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        journal.clear();
        collisionProbe = nullptr;
    }

    // A game over the factory with a single level kind made by build.
    RecordingGame& Start(std::uint32_t levels, FunctionFactory::Builder build)
    {
        factory = new FunctionFactory(levels, std::move(build));
        auto* recording = new RecordingGame(factory.Get(), FrameworkTest::GameSettings(), 0);
        game = recording;
        return *recording;
    }

    ManualClock clock;
    Core::Ptr<FunctionFactory> factory;
};

TEST_F(GameFrame, FirstFrameBuildsAndStartsTheLevelThenFramesUseThePreviousFramesDuration)
{
    Core::Ptr<RecordingLevel> level;
    int built = 0;
    Start(1, [&](std::uint32_t) {
        ++built;
        ManualClock::Advance(300.0);  // building takes time, which no frame may count
        level = new RecordingLevel();
        return level.Get();
    });
    ManualClock::Advance(500.0);  // between construction and the first frame
    game->Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"created", "start"}));
    EXPECT_TRUE(level->steps.empty()) << "the first frame runs no update";
    ASSERT_EQ(game->GetCurrentLevel(), level.Get());

    // The second frame's measurement is the first frame's duration, which took no time on this clock.
    ManualClock::Advance(20.0);
    game->Frame();
    EXPECT_TRUE(level->steps.empty());
    ManualClock::Advance(30.0);
    game->Frame();
    ManualClock::Advance(10.0);
    game->Frame();
    EXPECT_EQ(level->steps, (std::vector<float>{0.020f, 0.030f}));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "created"), 1);
}

TEST_F(GameFrame, UpdateRunsEveryStepInItsOrder)
{
    Collision2D::DynamicObject* moverShape = nullptr;
    Start(1, [&](std::uint32_t) {
        Note("build");
        Zantra::Game* current = Zantra::Game::GetGame();
        auto* level = new RecordingLevel();
        Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
        level->AddLayer(layer.Get());
        layer->SetCollisionProperties(Math::Vector2D(-500.0f, -500.0f), 1000, 1000, 100);
        layer->AddStaticLineSegment(Math::Vector2D(-400.0f, 0.0f), Math::Vector2D(400.0f, 0.0f), 0, 1);
        Collision2D::CollisionActor* circle = FrameworkTest::MakeCircleActor(10.0f);
        current->AddCollisionAssets(circle);

        // Moves in its update: until the collision step its collision object's previous pose lags behind.
        auto* mover = new RecordingObject();
        mover->moves = true;
        mover->SetPosition(-200.0f, 200.0f);
        FrameworkTest::AddCollision(*mover, *layer, circle);
        moverShape = dynamic_cast<Collision2D::DynamicObject*>(
            current->GetCollisionEngine()->GetObject(mover->GetCollisionId()));
        layer->AddGameObject(mover);

        // Rests on the segment, so the contact bridge asks the filter every frame.
        auto* ball = new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
        ball->SetPosition(0.0f, 9.0f);
        FrameworkTest::AddCollision(*ball, *layer, circle);
        FrameworkTest::AddBody(*ball, 1.0f, true, &PhysicsStep);
        layer->AddGameObject(ball);

        auto* camera = new Zantra::Camera();
        layer->AddGameObject(camera);
        Core::Ptr<Zantra::Viewport> viewport(new Zantra::Viewport(0, 0, 1024, 768));
        viewport->SetCamera(camera);
        level->AddViewport(viewport.Get());
        layer->GetGroup()->AddChild(Core::Ptr<Engine::Node>(new RecordingNode()));
        return level;
    });
    collisionProbe = [&] {
        return moverShape->GetOldPosition() == moverShape->GetPosition() ? std::string("after collision")
                                                                         : std::string("before collision");
    };
    game->Frame();
    for (int frame = 0; frame < 3; ++frame) {
        ManualClock::Advance(1000.0 / 60.0);
        game->Frame();
    }
    journal.clear();
    game->RestartLevel();
    ManualClock::Advance(1000.0 / 60.0);
    game->Frame();
    // The restart comes first, before input is read; the restarted level updates in the same frame.
    // Adding a body moves its object once, while the level is built.
    const std::vector<std::string> expected{"objectend",
                                            "levelend",
                                            "build",
                                            "physics after collision",
                                            "start",
                                            "preupdate",
                                            "level",
                                            "object",
                                            "post",
                                            "prephysics before collision",
                                            "physics before collision",
                                            "postcollision after collision",
                                            "filter",
                                            "scene",
                                            "draw"};
    EXPECT_EQ(journal, expected);
}

}  // namespace
