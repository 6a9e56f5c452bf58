// The pause freeze: what it holds still, what it gives back bit for bit, how it matches records to objects,
// and a jump paused and resumed in mid-air that goes on exactly as the one never paused.

#include "PlayerScene.h"

#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_Names.h"
#include "input/Input_KeyCodes.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_RigidBody.h"
#include "window/PAL_Messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace PlayerTest;

constexpr int KeyW = Input::KeyCode::A + ('W' - 'A');
constexpr int LeftButton = 0;
constexpr int RightButton = 2;

// What an object has that the freeze must give back.
struct Held {
    Zantra::GameObject* object;
    Math::Vector2D velocity;  // the body's own
    float mass, inverseMass, inertia, inverseInertia;
    float lifeTime, age;
};

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class PauseFreeze : public PlayerScene {
protected:
    Physics2D::RigidBody* Body(const Zantra::GameObject& object) const
    {
        return Game().GetPhysicsEngine()->GetRigidBody(object.GetPhysicsId()).Get();
    }
    Held Take(Zantra::GameObject& object) const
    {
        const Physics2D::RigidBody* body = Body(object);
        EXPECT_NE(body, nullptr) << object.GetName().c_str();
        const Physics2D::MassProperties& mass = body->GetMassProperties();
        return {&object,           body->GetVelocity(),      mass.GetMass(),       mass.GetInverseMass(),
                mass.GetInertia(), mass.GetInverseInertia(), object.GetLifeTime(), object.GetAge()};
    }
    void ExpectSame(const Held& before) const
    {
        const Held now = Take(*before.object);
        const char* name = before.object->GetName().c_str();
        EXPECT_TRUE(SameBits(now.velocity.x, before.velocity.x) && SameBits(now.velocity.y, before.velocity.y)) << name;
        EXPECT_TRUE(SameBits(now.mass, before.mass) && SameBits(now.inverseMass, before.inverseMass)) << name;
        EXPECT_TRUE(SameBits(now.inertia, before.inertia) && SameBits(now.inverseInertia, before.inverseInertia))
            << name;
        EXPECT_TRUE(SameBits(now.lifeTime - now.age, before.lifeTime - before.age)) << name << " time left";
        if (before.lifeTime <= 0.0f) {
            EXPECT_EQ(now.lifeTime, 0.0f) << name << ": unlimited stays unlimited";
        }
    }
    // A dropped block falling behind the player and shots in the air before it.
    void ShotsAndABlock()
    {
        StepUntilControl();
        PointAtWorld(Player()->GetPositionX() - 300.0f, Player()->GetPositionY() + 200.0f);
        Step(2);
        HoldButton(RightButton, true);
        Step(66);
        HoldButton(RightButton, false);
        PointAtWorld(Player()->GetPositionX() + 300.0f, Player()->GetPositionY() + 300.0f);
        Step(2);
        HoldButton(LeftButton, true);
        Step(20);
        HoldButton(LeftButton, false);
        Step(3);
        ASSERT_GE(CountNamed("_choco"), 2);
        ASSERT_EQ(CountNamed("_chocoBlock"), 1);
    }
    std::vector<Held> Moving()
    {
        std::vector<Held> held{Take(*Player())};
        std::vector<Zantra::GameObject*> named;
        for (const char* name : {"_choco", "_chocoBlock"}) {
            GetGameObjectsByName(name, named);
            for (Zantra::GameObject* object : named)
                held.push_back(Take(*object));
        }
        return held;
    }
};

TEST_F(PauseFreeze, FrozenObjectsStandStillAgelessAndGetEverythingBackExactly)
{
    Start();
    ShotsAndABlock();
    const std::vector<Held> before = Moving();
    Game().paused = true;
    Game().FreezeObjects();
    ASSERT_EQ(Game().GetFrozenRecords().size(), before.size());
    std::vector<Math::Vector2D> positions;
    for (const Held& held : before)
        positions.push_back(held.object->GetPosition());
    // Longer than the shots have left to live.
    Step(6 * 60);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Zantra::GameObject& object = *before[i].object;
        EXPECT_FALSE(object.IsDestroyRequested()) << i << " expired while paused";
        EXPECT_EQ(object.GetPosition().x, positions[i].x) << i;
        EXPECT_EQ(object.GetPosition().y, positions[i].y) << i;
        EXPECT_EQ(Body(object)->GetMassProperties().GetInverseMass(), 0.0f) << i;
        EXPECT_EQ(object.GetLifeTime(), 0.0f) << i;
    }
    EXPECT_EQ(Player()->machine->GetCurrentStateName(), Core::String("Idle"));
    Game().paused = false;
    Game().UnfreezeObjects();
    for (const Held& held : before)
        ExpectSame(held);
    EXPECT_FALSE(Game().HasFrozenObjects());
    // Time runs again for them: a shot expires when its five seconds are up.
    EXPECT_LT(StepUntil([] { return CountNamed("_choco") == 0; }, 6 * 60), 5 * 60);
}

TEST_F(PauseFreeze, RecordsBelongToTheirObjectsWhateverComesAndGoesDuringThePause)
{
    Start();
    ShotsAndABlock();
    std::vector<Held> before = Moving();
    // Unfreezing without a freeze does nothing.
    Game().UnfreezeObjects();
    for (const Held& held : before)
        ExpectSame(held);

    Game().paused = true;
    Game().FreezeObjects();
    // A second freeze keeps the records of the first: those are the objects' true values.
    Game().FreezeObjects();
    // One shot goes, and a new one comes, while paused.
    std::vector<Zantra::GameObject*> shots;
    GetGameObjectsByName(Names::ChocoShot, shots);
    Zantra::GameObject* gone = shots.front();
    gone->Destroy();
    Core::Ptr<Zantra::GameObject> newcomer(Find<Zantra::Sprite>("chocolate_bits")->Clone());
    newcomer->SetName(Core::String("_choco"));
    newcomer->SetPosition(Math::Vector2D(1000.0f, 500.0f));
    newcomer->SetLifeTime(2.0f);
    Game().GetCurrentLevel()->GetLayer(1)->AddGameObject(newcomer.Get(), false, nullptr);
    Step(30);
    ASSERT_TRUE(newcomer->SetVelocity(Math::Vector2D(3.0f, 4.0f)));
    const Held newcomerBefore = Take(*newcomer);
    Game().paused = false;
    Game().UnfreezeObjects();
    for (const Held& held : before) {
        if (held.object != gone)
            ExpectSame(held);
    }
    // The newcomer was never frozen: it keeps what it has, not a record of another shot.
    ExpectSame(newcomerBefore);
    EXPECT_EQ(newcomer->GetLifeTime(), 2.0f);
}

TEST_F(PauseFreeze, ASnapshotOfAnotherLevelIsOnlyDropped)
{
    Start();
    StepUntilControl();
    Game().paused = true;
    Game().FreezeObjects();
    ASSERT_TRUE(Game().HasFrozenObjects());
    Game().GoToLevel(GameOverLevel);
    Step(2);
    ASSERT_EQ(Game().GetCurrentLevelIndex(), GameOverLevel);
    Game().UnfreezeObjects();
    EXPECT_FALSE(Game().HasFrozenObjects());
    Game().paused = false;
}

class PausedJump : public PlayerScene {
public:
    using PlayerScene::game;
    using PlayerScene::Hold;
    using PlayerScene::Player;
    using PlayerScene::Start;
    using PlayerScene::Step;
    using PlayerScene::StepUntilControl;
    void Restart()
    {
        game = nullptr;
        while (!PAL::PumpMessages()) {
        }
        backend.GetInput().ReleaseAll();
    }
};

// One jump from standing, paused for pausedFrames updates at frame pauseAt after the jump key went down (none
// for 0); the player's positions from the jump key on, the paused updates left out.
std::vector<Math::Vector2D> Jump(PausedJump& scene, int pauseAt, int pausedFrames)
{
    scene.Start();
    scene.StepUntilControl();
    scene.Step(20);
    std::vector<Math::Vector2D> positions;
    scene.Hold(KeyW, true);
    for (int frame = 0; frame < 90; ++frame) {
        if (frame == 2)
            scene.Hold(KeyW, false);
        if (frame == pauseAt && pausedFrames > 0) {
            scene.game->paused = true;
            scene.game->FreezeObjects();
            scene.Step(pausedFrames);
            scene.game->paused = false;
            scene.game->UnfreezeObjects();
        }
        scene.Step();
        positions.push_back(scene.Player()->GetPosition());
    }
    return positions;
}

TEST_F(PausedJump, APauseInMidAirContinuesTheTrajectoryExactly)
{
    const std::vector<Math::Vector2D> straight = Jump(*this, 0, 0);
    Restart();
    constexpr int PauseAt = 12;
    const std::vector<Math::Vector2D> paused = Jump(*this, PauseAt, 45);
    ASSERT_GT(straight[PauseAt].y, straight.front().y + 20.0f) << "the pause falls in mid-air";
    ASSERT_EQ(paused.size(), straight.size());
    for (std::size_t frame = 0; frame < straight.size(); ++frame) {
        ASSERT_TRUE(SameBits(paused[frame].x, straight[frame].x) && SameBits(paused[frame].y, straight[frame].y))
            << "frame " << frame << ": " << paused[frame].y << " against " << straight[frame].y;
    }
}

}  // namespace
