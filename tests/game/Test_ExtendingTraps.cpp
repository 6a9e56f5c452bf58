// The extending platforms and traps: every name and trigger of their tables, side by side on one code-built
// stage, counted frame by frame at 1/60 s: how many frames each moves, how far, and what a second trigger after
// the stop does.

#include "EnemyScene.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "game/mechanisms/Sugarloom_platformExtendTrap.h"
#include "game/mechanisms/Sugarloom_platfromExtendVertical.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace PlayerTest;

enum class Kind { Sideways, Vertical };
enum class Trigger { Extend, Retract };

struct TrapCase {
    Kind kind;
    const char* name;
    Trigger trigger;
    int frames;       // frames in which it moves
    float dx, dy;     // where it stops, from its start
    int againFrames;  // frames a second trigger after the stop moves it
};

// clang-format off
constexpr TrapCase Cases[] = {
    {Kind::Sideways, "extendTrapLevel05",      Trigger::Extend,  201, -201.0f,    0.0f, 1},
    {Kind::Sideways, "extendTrapLevel1",       Trigger::Extend,  201,  201.0f,    0.0f, 1},
    {Kind::Sideways, "extendTrapLevel1_2",     Trigger::Extend,  201, -201.0f,    0.0f, 1},
    {Kind::Sideways, "extendTrapLevel1_3",     Trigger::Extend,  201,  201.0f,    0.0f, 1},
    {Kind::Sideways, "extendTrapLevel2",       Trigger::Extend,    0,    0.0f,    0.0f, 0},
    {Kind::Vertical, "extendVerTrapLevel1_1",  Trigger::Extend,  151,    0.0f,  151.0f, 1},
    {Kind::Vertical, "extendVerTrapLevel1_1",  Trigger::Retract,   0,    0.0f,    0.0f, 0},
    {Kind::Vertical, "platformLevel4_1",       Trigger::Extend,  196,    0.0f, -196.0f, 1},
    {Kind::Vertical, "platformLevel5_1",       Trigger::Extend,  196,    0.0f, -294.0f, 1},
    {Kind::Vertical, "platformLevel5_2",       Trigger::Extend,  196,    0.0f, -294.0f, 1},
    {Kind::Vertical, "extendVerTrapLevel2_1",  Trigger::Retract, 181,    0.0f, -181.0f, 0},
    {Kind::Vertical, "extendVerTrapLevel2_2",  Trigger::Retract, 181,    0.0f, -181.0f, 0},
    {Kind::Vertical, "extendVerTrapLevel15_1", Trigger::Retract, 181,    0.0f, -181.0f, 0},
    {Kind::Vertical, "extendVerTrapLevel2_1",  Trigger::Extend,    0,    0.0f,    0.0f, 0},
    {Kind::Vertical, "platformLevel4_2",       Trigger::Extend,    0,    0.0f,    0.0f, 0},
    {Kind::Vertical, "platformLevel4_2",       Trigger::Retract,   0,    0.0f,    0.0f, 0},
};
// clang-format on

class ExtendingTraps : public EnemyScene {
protected:
    static void Fire(Zantra::Sprite& trap, Trigger trigger)
    {
        if (auto* sideways = dynamic_cast<platformExtendTrap*>(&trap)) {
            sideways->StartExtend();
        } else if (auto* vertical = dynamic_cast<platfromExtendVertical*>(&trap)) {
            if (trigger == Trigger::Extend)
                vertical->StartExtend();
            else
                vertical->StartRetract();
        }
    }
};

TEST_F(ExtendingTraps, EachNameMovesTheTablesFramesAndDistanceOnItsTriggerOneUnitOrOneAndAHalfAFrame)
{
    std::vector<Zantra::Sprite*> traps;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               for (std::size_t i = 0; i < std::size(Cases); ++i) {
                   const TrapCase& c = Cases[i];
                   Zantra::Sprite* trap = nullptr;
                   if (c.kind == Kind::Sideways)
                       trap = new platformExtendTrap({MakeAnimation("extendTrap", 1)});
                   else
                       trap = new platfromExtendVertical({MakeAnimation("extendVertical", 1)});
                   trap->SetName(Core::String(c.name));
                   // Apart from each other and from everything else, high above the stage.
                   trap->SetPosition(-1000.0f + 500.0f * static_cast<float>(i),
                                     600.0f + 150.0f * static_cast<float>(i % 2));
                   layer.AddGameObject(trap, false, nullptr);
                   AddCollision(*trap, layer, c.kind == Kind::Sideways ? 67 : 61, 1, 0, {0, 1, 2, 3}, true);
                   traps.push_back(trap);
               }
           }});
    Step();
    std::vector<Math::Vector2D> starts;
    for (std::size_t i = 0; i < traps.size(); ++i) {
        starts.push_back(traps[i]->GetPosition());
        if (Cases[i].kind == Kind::Sideways) {
            EXPECT_FALSE(traps[i]->GetCollisionObject()->GetCanCollid(0)) << "it refuses the scenery's group";
        }
        Fire(*traps[i], Cases[i].trigger);
    }

    // Every frame each trap either stays or moves one step further along its course from its start.
    std::vector<int> moved(traps.size(), 0);
    auto run = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            std::vector<Math::Vector2D> before;
            for (const Zantra::Sprite* trap : traps)
                before.push_back(trap->GetPosition());
            Step();
            for (std::size_t i = 0; i < traps.size(); ++i) {
                if (traps[i]->GetPositionX() != before[i].x || traps[i]->GetPositionY() != before[i].y)
                    ++moved[i];
            }
        }
    };
    run(210);
    for (std::size_t i = 0; i < traps.size(); ++i) {
        const TrapCase& c = Cases[i];
        SCOPED_TRACE(std::string(c.name) + (c.trigger == Trigger::Extend ? " extend" : " retract"));
        EXPECT_EQ(moved[i], c.frames);
        EXPECT_EQ(traps[i]->GetPositionX() - starts[i].x, c.dx);
        EXPECT_EQ(traps[i]->GetPositionY() - starts[i].y, c.dy);
    }

    // Triggered again: nothing cleared the distance, so an extension makes one step and a retraction none.
    for (std::size_t i = 0; i < traps.size(); ++i) {
        Fire(*traps[i], Cases[i].trigger);
        moved[i] = 0;
    }
    run(5);
    for (std::size_t i = 0; i < traps.size(); ++i) {
        SCOPED_TRACE(Cases[i].name);
        EXPECT_EQ(moved[i], Cases[i].againFrames);
    }
}

}  // namespace
