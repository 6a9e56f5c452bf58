// The player's state machine "playerSM", one row per transition case: the state it is in, the keys held and
// released in the frame, the jump flags, where the player stands (in the air, on the static hazard line, on a
// sprite's spikes), and the state and flags after one frame of the machine. Then the machine in play: a jump
// tapped while walking, a move key let go during a jump, the pudding's bounce, pause and respawn.

#include "PlayerScene.h"

#include "collision/Collision_Engine.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace PlayerTest;

constexpr int A = Input::KeyCode::A;
constexpr int D = Input::KeyCode::A + ('D' - 'A');
constexpr int W = Input::KeyCode::A + ('W' - 'A');
constexpr int Space = Input::KeyCode::Space;

enum class Spot { Air, Hazard, Spikes };

struct Flags {
    bool latch = false, fromIdle = false, fromLeft = false, fromRight = false;
};

struct Row {
    const char* name;
    const char* from;
    std::vector<int> held;
    std::vector<int> released;  // held in the frame before, up in this one
    Flags in;
    Spot spot;
    const char* to;
    Flags out;
    int jumpKey = W;
};

// A failing row by its name, not its bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

constexpr Flags None{};
constexpr Flags Latched{true, false, false, false};

const Row Rows[] = {
    {"RightGoesIdleWhenTheKeyIsUp", "Right", {}, {}, None, Spot::Air, "Idle", None},
    {"RightReleaseGoesIdle", "Right", {}, {D}, None, Spot::Air, "Idle", None},
    {"RightStaysWhileTheKeyIsHeld", "Right", {D}, {}, None, Spot::Air, "Right", None},
    {"RightJumpSetsLatchAndOnlyItsOrigin",
     "Right",
     {D, W},
     {},
     {false, true, true, false},
     Spot::Air,
     "Jump",
     {true, false, false, true}},
    {"RightNoJumpWhileLatched", "Right", {D, W}, {}, Latched, Spot::Air, "Right", Latched},
    {"RightReleaseWinsOverJump", "Right", {W}, {D}, None, Spot::Air, "Idle", None},
    {"RightStaticHazard", "Right", {D}, {}, None, Spot::Hazard, "Dead", None},
    {"RightSpikes", "Right", {D}, {}, None, Spot::Spikes, "Dead", None},
    {"JumpBackToLeft", "Jump", {W}, {}, {true, false, true, false}, Spot::Air, "Left", Latched},
    {"JumpBackToLeftWithoutTheKey", "Jump", {}, {}, {true, false, true, false}, Spot::Air, "Left", Latched},
    {"JumpBackToIdleWithoutKeys", "Jump", {}, {}, {true, true, false, false}, Spot::Air, "Idle", Latched},
    {"JumpBackToRight", "Jump", {W}, {}, {true, false, false, true}, Spot::Air, "Right", Latched},
    {"JumpBackToRightWithoutTheKey", "Jump", {D}, {}, {true, false, false, true}, Spot::Air, "Right", Latched},
    {"JumpBackToRightWithoutAnyKey", "Jump", {}, {}, {true, false, false, true}, Spot::Air, "Right", Latched},
    // A jump restored from a record keeps no origin: it must not stay in Jump, where the move keys do nothing.
    {"JumpWithoutAnOriginGoesIdle", "Jump", {D}, {}, Latched, Spot::Air, "Idle", Latched},
    // The hand-back comes first; the walking state meets the hazard in its own next frame.
    {"JumpHandsBackBeforeTheHazard", "Jump", {}, {}, {true, false, false, true}, Spot::Hazard, "Right", Latched},
    {"LeftGoesIdleWhenTheKeyIsUp", "Left", {}, {}, None, Spot::Air, "Idle", None},
    {"LeftGoesIdleWithOnlyTheOtherKey", "Left", {D}, {}, None, Spot::Air, "Idle", None},
    {"LeftReleaseGoesIdle", "Left", {}, {A}, None, Spot::Air, "Idle", None},
    {"LeftJumpSetsLatchAndOnlyItsOrigin",
     "Left",
     {A, W},
     {},
     {false, true, false, true},
     Spot::Air,
     "Jump",
     {true, false, true, false}},
    {"LeftSpikes", "Left", {A}, {}, None, Spot::Spikes, "Dead", None},
    {"IdleRight", "Idle", {D}, {}, None, Spot::Air, "Right", None},
    {"IdleLeft", "Idle", {A}, {}, None, Spot::Air, "Left", None},
    {"IdleBothGoesRight", "Idle", {A, D}, {}, None, Spot::Air, "Right", None},
    {"IdleJumpSetsLatchAndOnlyItsOrigin",
     "Idle",
     {W},
     {},
     {false, false, true, true},
     Spot::Air,
     "Jump",
     {true, true, false, false}},
    {"IdleNoJumpWhileLatched", "Idle", {W}, {}, Latched, Spot::Air, "Idle", Latched},
    {"IdleSpikes", "Idle", {}, {}, None, Spot::Spikes, "Dead", None},
    {"IdleIgnoresTheStaticHazard", "Idle", {}, {}, None, Spot::Hazard, "Idle", None},
    {"DeadStaysDead", "Dead", {A, D, W}, {}, None, Spot::Air, "Dead", None},
    {"ReboundJumpKeyJumps", "Idle", {Space}, {}, None, Spot::Air, "Jump", {true, true, false, false}, Space},
    {"ReboundWNoLongerJumps", "Idle", {W}, {}, None, Spot::Air, "Idle", None, Space},
};

class PlayerMachineTable : public PlayerScene, public ::testing::WithParamInterface<Row> {
protected:
    void Place(Spot spot)
    {
        const Math::Vector2D at[] = {{0.0f, 300.0f}, {400.0f, -50.0f}, {SpikesX, -50.0f}};
        // A step down onto the spot: the collision pass tests a moving object against the static lines.
        const Math::Vector2D to = at[static_cast<int>(spot)];
        Player()->SetOldPosition(Math::Vector2D(to.x, to.y + 1.0f));
        Player()->SetPosition(to);
        Game().GetCollisionEngine()->Update(FrameSeconds);
    }
    void Keys(const std::vector<int>& held, const std::vector<int>& released)
    {
        Input::Keyboard* keyboard = Game().GetKeyboard().Get();
        backend.GetInput().ReleaseAll();
        keyboard->Update();
        keyboard->Update();
        for (int key : held)
            Hold(key, true);
        for (int key : released)
            Hold(key, true);
        keyboard->Update();
        for (int key : released)
            Hold(key, false);
        keyboard->Update();
    }
};

TEST_P(PlayerMachineTable, OneFrameOfTheMachine)
{
    const Row& row = GetParam();
    Start();
    Step();
    Game().jumpKey = row.jumpKey;
    playerClass& player = *Player();
    player.machine = BuildPlayerStateMachine(&player);
    player.machine->SetState(row.from);
    player.machine->Tick(FrameSeconds);
    ASSERT_EQ(player.machine->GetCurrentStateName(), Core::String(row.from));
    player.jumpLatch = row.in.latch;
    player.jumpFromIdle = row.in.fromIdle;
    player.jumpFromLeft = row.in.fromLeft;
    player.jumpFromRight = row.in.fromRight;
    Place(row.spot);
    Keys(row.held, row.released);

    player.machine->Tick(FrameSeconds);
    EXPECT_EQ(player.machine->GetCurrentStateName(), Core::String(row.to));
    EXPECT_EQ(player.jumpLatch, row.out.latch);
    EXPECT_EQ(player.jumpFromIdle, row.out.fromIdle);
    EXPECT_EQ(player.jumpFromLeft, row.out.fromLeft);
    EXPECT_EQ(player.jumpFromRight, row.out.fromRight);
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerMachineTable, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The machine in play: the player's whole update on the stage, keys as the keyboard reads them.
constexpr float OpenFloorX = 1200.0f;

class PlayerMachineInPlay : public PlayerScene {
protected:
    // On the floor right of the hazard, with room both ways.
    void StandOnTheFloor()
    {
        StageSetup setup;
        setup.playerX = OpenFloorX;
        Start(setup);
        StepUntilControl();
        Step(10);
    }
    // Updates until the player is back on the floor after a jump; false when he never lands.
    bool StepUntilLanded()
    {
        return StepUntil([this] { return !Player()->jumpLatch; }, 240) < 240;
    }
    [[nodiscard]] std::string State() const { return Player()->machine->GetCurrentStateName().c_str(); }
};

// A jump key down in one update only (a tap between two updates) while walking either way: the jump hands back to
// the walk, which goes on after landing.
TEST_F(PlayerMachineInPlay, AJumpTappedWhileWalkingWalksOnAfterLanding)
{
    StandOnTheFloor();
    const float ground = Player()->GetPositionY();
    for (const int key : {A, D}) {
        const char* walk = key == A ? "Left" : "Right";
        const float way = key == A ? -1.0f : 1.0f;
        Hold(key, true);
        Step(10);
        ASSERT_EQ(State(), walk);
        Hold(W, true);
        Step();
        ASSERT_EQ(State(), "Jump");
        Hold(W, false);
        Step();
        EXPECT_EQ(State(), walk) << "the hand-back does not wait for the jump key";
        float peak = ground;
        ASSERT_TRUE(StepUntil(
                        [&] {
                            peak = std::max(peak, Player()->GetPositionY());
                            return !Player()->jumpLatch;
                        },
                        240) < 240)
            << walk;
        EXPECT_GT(peak, ground + 50.0f) << walk;
        const float landed = Player()->GetPositionX();
        Step(20);
        EXPECT_EQ(State(), walk);
        EXPECT_EQ(Player()->GetCurrentAnimationIndex(), playerClass::AnimationWalk) << walk;
        EXPECT_GT((Player()->GetPositionX() - landed) * way, 30.0f) << walk << " walks on";
        Hold(key, false);
        Step();
    }
}

// The move key let go during a jump, in the update the jump starts in or in the one that hands back: the player
// stands once he lands, whichever state the machine was in when the key went up.
TEST_F(PlayerMachineInPlay, AMoveKeyLetGoDuringAJumpStopsThePlayer)
{
    for (const int jumpUpdates : {1, 2}) {
        SCOPED_TRACE(jumpUpdates);
        StandOnTheFloor();
        Hold(D, true);
        Step(10);
        Hold(W, true);
        Step(jumpUpdates);
        Hold(W, false);
        Hold(D, false);
        ASSERT_TRUE(StepUntilLanded());
        Step(10);
        EXPECT_EQ(State(), "Idle");
        EXPECT_EQ(Player()->GetCurrentAnimationIndex(), playerClass::AnimationIdle);
        const float standing = Player()->GetPositionX();
        Step(10);
        EXPECT_EQ(Player()->GetPositionX(), standing);
        // The other way still walks.
        Hold(A, true);
        Step(10);
        EXPECT_EQ(State(), "Left");
        EXPECT_LT(Player()->GetPositionX(), standing - 5.0f);
        Hold(A, false);
        Step();
    }
}

// A pudding's bounce is a jump from standing: origins left from earlier jumps do not send it to a walk.
TEST_F(PlayerMachineInPlay, TheBounceNamesIdleAsItsOnlyOrigin)
{
    StandOnTheFloor();
    playerClass& player = *Player();
    Hold(W, true);
    Hold(A, true);
    Step();
    ASSERT_EQ(State(), "Left");
    player.jumpLatch = true;  // no jump by the key, whose transition is tested before the bounce's
    player.jumpFromLeft = player.jumpFromRight = true;
    player.Bounce();
    Step();
    ASSERT_EQ(State(), "Jump");
    EXPECT_TRUE(player.jumpLatch);
    EXPECT_TRUE(player.jumpFromIdle);
    EXPECT_FALSE(player.jumpFromLeft);
    EXPECT_FALSE(player.jumpFromRight);
    Step();
    EXPECT_EQ(State(), "Idle");
    Step();
    EXPECT_EQ(State(), "Left") << "the held key walks on from there";
}

// A pudding's top under the hidden, dead player leaves him dead: the death's fade runs on to the respawn.
TEST_F(PlayerMachineInPlay, ADeadPlayerDoesNotBounce)
{
    StandOnTheFloor();
    playerClass& player = *Player();
    player.machine->SetState("Dead");
    Step();
    ASSERT_EQ(State(), "Dead");
    player.Bounce();
    Step();
    EXPECT_EQ(State(), "Dead");
    EXPECT_FALSE(player.jumpFromIdle);
}

// Pause and respawn take the machine to Idle from any state, a Jump among them: no origin outlives them.
TEST_F(PlayerMachineInPlay, PauseAndRespawnLeaveNoJumpOrigin)
{
    StandOnTheFloor();
    playerClass& player = *Player();
    const auto expectNoOrigin = [&](const char* after) {
        EXPECT_FALSE(player.jumpFromIdle) << after;
        EXPECT_FALSE(player.jumpFromLeft) << after;
        EXPECT_FALSE(player.jumpFromRight) << after;
    };
    player.jumpFromIdle = player.jumpFromLeft = player.jumpFromRight = true;
    Game().paused = true;
    Step();
    Game().paused = false;
    expectNoOrigin("the pause");
    Step();
    EXPECT_EQ(State(), "Idle");

    player.jumpFromIdle = player.jumpFromLeft = player.jumpFromRight = true;
    player.Respawn();
    expectNoOrigin("the respawn");
    Step();
    EXPECT_EQ(State(), "Idle");
}

TEST(PlayerMachineShape, FiveStatesStartingInIdleWithTheirTransitionsInTestOrder)
{
    Core::Ptr<playerClass> player(new playerClass());
    const PlayerMachine& machine = *player->machine;
    EXPECT_EQ(machine.name, Core::String("playerSM"));
    EXPECT_EQ(machine.GetOwner(), player.Get());
    EXPECT_EQ(machine.GetInitial(), 3);
    const char* const names[] = {"Right", "Jump", "Left", "Idle", "Dead"};
    const std::vector<std::vector<int>> targets = {{3, 1, 4}, {2, 3, 0, 4}, {3, 1, 4}, {0, 2, 1, 4}, {3}};
    ASSERT_EQ(machine.GetStates().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& state = *machine.GetStates()[i];
        EXPECT_EQ(state.name, Core::String(names[i]));
        EXPECT_EQ(state.GetMinimumTime(), 0.0f);
        EXPECT_EQ(state.GetOnExit(), nullptr);
        ASSERT_EQ(state.transitions.size(), targets[i].size()) << names[i];
        for (std::size_t t = 0; t < targets[i].size(); ++t) {
            EXPECT_EQ(state.transitions[t].target, targets[i][t]) << names[i] << " " << t;
            EXPECT_EQ(state.transitions[t].delay, 0.0f);
        }
    }
    EXPECT_EQ(machine.GetStates()[4]->transitions[0].condition, nullptr) << "Dead never leaves by itself";
}

}  // namespace
