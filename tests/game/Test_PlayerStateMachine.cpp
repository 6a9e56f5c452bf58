// The player's state machine "playerSM", one row per transition case: the state it is in, the keys held and
// released in the frame, the jump flags, where the player stands (in the air, on the static hazard line, on a
// sprite's spikes), and the state and flags after one frame of the machine.

#include "PlayerScene.h"

#include "collision/Collision_Engine.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"

#include <gtest/gtest.h>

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

constexpr Flags None{};
constexpr Flags Latched{true, false, false, false};

const Row Rows[] = {
    {"RightReleaseGoesIdle", "Right", {}, {D}, None, Spot::Air, "Idle", None},
    {"RightJumpSetsLatchAndOrigin", "Right", {D, W}, {}, None, Spot::Air, "Jump", {true, false, false, true}},
    {"RightNoJumpWhileLatched", "Right", {D, W}, {}, Latched, Spot::Air, "Right", Latched},
    {"RightReleaseWinsOverJump", "Right", {W}, {D}, None, Spot::Air, "Idle", None},
    {"RightStaticHazard", "Right", {D}, {}, None, Spot::Hazard, "Dead", None},
    {"RightSpikes", "Right", {D}, {}, None, Spot::Spikes, "Dead", None},
    {"JumpBackToLeft", "Jump", {W}, {}, {true, false, true, false}, Spot::Air, "Left", Latched},
    {"JumpBackToIdleWithoutKeys", "Jump", {}, {}, {true, true, false, false}, Spot::Air, "Idle", Latched},
    {"JumpBackToRight", "Jump", {W}, {}, {true, false, false, true}, Spot::Air, "Right", Latched},
    {"JumpStaysWithoutTheKey",
     "Jump",
     {},
     {},
     {true, false, false, true},
     Spot::Air,
     "Jump",
     {true, false, false, true}},
    {"JumpHazard", "Jump", {}, {}, Latched, Spot::Hazard, "Dead", Latched},
    {"LeftReleaseGoesIdle", "Left", {}, {A}, None, Spot::Air, "Idle", None},
    {"LeftJumpSetsLatchAndOrigin", "Left", {A, W}, {}, None, Spot::Air, "Jump", {true, false, true, false}},
    {"LeftSpikes", "Left", {A}, {}, None, Spot::Spikes, "Dead", None},
    {"IdleRight", "Idle", {D}, {}, None, Spot::Air, "Right", None},
    {"IdleLeft", "Idle", {A}, {}, None, Spot::Air, "Left", None},
    {"IdleBothGoesRight", "Idle", {A, D}, {}, None, Spot::Air, "Right", None},
    {"IdleJump", "Idle", {W}, {}, None, Spot::Air, "Jump", {true, true, false, false}},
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
