// Teleporters and their pipe chains: the name parse and the chain layout as pure functions, then swallowing,
// transit and ejection on the code-built stage.

#include "MechanismStage.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "game/mechanisms/Sugarloom_pipeClass.h"
#include "game/mechanisms/Sugarloom_teleportClass.h"
#include "input/Input_KeyCodes.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace PlayerTest;
using namespace MechanismTest;

// ---- Pure functions ----

TEST(TeleporterName, TheKindLiesBetweenTheSecondCharacterAndTheTrailingDigit)
{
    struct Case {
        const char* name;
        bool parses;
        const char* kind;
        const char* outlet;
        const char* accepted;
    };
    const Case cases[] = {
        {"inblock2", true, "block", "outblock2", "_chocoBlock"},
        {"inbits1", true, "bits", "outbits1", "_choco"},
        {"inplayer0", true, "player", "outplayer0", "playerObject"},
        {"xxbits9", true, "bits", "outbits9", "_choco"},  // the first two characters are not read
        {"inblock", false, "", "", ""},                   // no digit
        {"inblock12", false, "", "", ""},                 // kind "block1"
        {"inBlock2", false, "", "", ""},                  // names are case-sensitive
        {"inbox3", false, "", "", ""},
        {"in5", false, "", "", ""},  // no kind
        {"i5", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<teleportClass::Name> parsed = teleportClass::ParseName(c.name);
        ASSERT_EQ(parsed.has_value(), c.parses);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->kind, c.kind);
        EXPECT_EQ(parsed->outlet, c.outlet);
        EXPECT_EQ(parsed->accepted, c.accepted);
    }
}

TEST(PipeChain, ARunFromTheOutletToTheInletsXThenAVerticalRunDownOrUpToTheInlet)
{
    using V = Math::Vector2D;
    struct Place {
        float x, y;
        bool vertical;
    };
    struct Case {
        const char* what;
        V inlet, outlet;
        std::int32_t width;
        std::vector<Place> places;
    };
    constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"outlet left and above",
         {100.0f, 0.0f},
         {0.0f, 50.0f},
         50,
         {{0, 50, false}, {50, 50, false}, {100, 50, false}, {100, 50, true}, {100, 0, true}}},
        {"outlet right and below",
         {0.0f, 0.0f},
         {120.0f, -60.0f},
         50,
         {{120, -60, false}, {70, -60, false}, {20, -60, false}, {0, -60, true}, {0, -10, true}}},
        {"level: one vertical segment at the corner",
         {0.0f, 0.0f},
         {-100.0f, 0.0f},
         50,
         {{-100, 0, false}, {-50, 0, false}, {0, 0, false}, {0, 0, true}}},
        {"distances truncated before dividing",
         {0.0f, 0.0f},
         {99.9f, 49.9f},
         50,
         {{99.9f, 49.9f, false}, {49.9f, 49.9f, false}, {0, 49.9f, true}}},
        {"no width", {0.0f, 0.0f}, {100.0f, 0.0f}, 0, {}},
        {"negative width", {0.0f, 0.0f}, {100.0f, 0.0f}, -50, {}},
        {"a coordinate not a number", {0.0f, 0.0f}, {Nan, 0.0f}, 50, {}},
        {"a run past the cap", {0.0f, 0.0f}, {0.0f, 1.0e9f}, 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<teleportClass::PipePlace> places = teleportClass::LayOutChain(c.inlet, c.outlet, c.width);
        ASSERT_EQ(places.size(), c.places.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_FLOAT_EQ(places[i].position.x, c.places[i].x) << i;
            EXPECT_FLOAT_EQ(places[i].position.y, c.places[i].y) << i;
            EXPECT_EQ(places[i].vertical, c.places[i].vertical) << i;
        }
    }
}

// ---- On the stage ----

constexpr std::uint32_t SecondStage = 5;  // its level class and contact rules
constexpr float InletX = -1500.0f;
constexpr float InletY = 200.0f;
constexpr float OutletX = -1200.0f;  // right of and above the inlet
constexpr float OutletY = 350.0f;

class Teleporters : public PlayerScene {
protected:
    // The inlet "inblock1" (or name) with its outlet, the pipe template, and up to two blocks touching the inlet,
    // one on either side so that they do not touch each other.
    void Build(const char* name = "inblock1", bool withWidth = true, int blocks = 2,
               const char* outletName = "outblock1")
    {
        Start({{}, [&, name, withWidth, blocks, outletName](Zantra::Level&, Zantra::Layer& layer) {
                   auto* master =
                       Put(layer, new pipeClass(withWidth ? Animations{MakeAnimation("pipeMaster", 2)} : Animations{}),
                           "pipeMaster", -1800.0f, 800.0f);
                   AddCollision(*master, layer, 57, 0, 0, {0}, false);
                   auto* inlet =
                       Put(layer, new teleportClass(Animations{MakeAnimation("blockin", 1)}), name, InletX, InletY);
                   AddCollision(*inlet, layer, 70, 0, 2, {1, 2, 3}, true);
                   auto* outlet = Put(layer, new Zantra::Sprite(Animations{MakeAnimation("blockout", 1)}), outletName,
                                      OutletX, OutletY);
                   AddCollision(*outlet, layer, 76, 0, 0, {}, false);
                   for (int i = 0; i < blocks; ++i)
                       blocksIn.push_back(PutBlock(layer, InletX + (i == 0 ? -60.0f : 60.0f), InletY - 20.0f));
               }});
        Step();
    }
    Zantra::Sprite* PutBlock(Zantra::Layer& layer, float x, float y)
    {
        auto* block = Put(layer, new Zantra::Sprite(Animations{MakeAnimation("chocoBlock", 1)}), "_chocoBlock", x, y);
        AddCollision(*block, layer, 50, 1, 3, {0, 1, 2, 3}, true);
        AddBody(*block, 0.5f, 0.0f);
        return block;
    }
    void TearDown() override
    {
        blocksIn.clear();
        PlayerScene::TearDown();
    }
    teleportClass& Inlet(const char* name = "inblock1") const { return *Find<teleportClass>(name); }
    [[nodiscard]] float Mass(const Zantra::GameObject& object) const
    {
        Physics2D::MassProperties mass;
        EXPECT_TRUE(object.GetMassProperties(mass));
        return mass.GetMass();
    }
    [[nodiscard]] int GravityForces(const Zantra::GameObject& object) const
    {
        const Core::Ptr<Physics2D::RigidBody> body = Game().GetPhysicsEngine()->GetRigidBody(object.GetPhysicsId());
        int count = 0;
        for (std::size_t i = 0; i < body->GetForces().GetSlotCount(); ++i)
            count += dynamic_cast<const Physics2D::GravityForce*>(body->GetForces().GetForce(i)) != nullptr;
        return count;
    }

    std::vector<Core::Ptr<Zantra::Sprite>> blocksIn;
};

TEST_F(Teleporters, ItLaysItsChainSwallowsOneBlockAtATimeAndEjectsEachAtTheOutlet)
{
    Build();
    teleportClass& inlet = Inlet();
    const std::int32_t width = Find<pipeClass>("pipeMaster")->GetFrameWidth(0);
    ASSERT_GT(width, 0);
    const auto across = static_cast<int>(OutletX - InletX) / width + 1;
    const auto down = static_cast<int>(OutletY - InletY) / width + 1;
    ASSERT_EQ(CountNamed("pipes"), across + down);
    // The chain, walked from the inlet: the vertical run, then the horizontal one to the outlet.
    std::vector<pipeClass*> chain;
    for (pipeClass* segment = inlet.GetFirstSegment(); segment != nullptr; segment = segment->GetNext())
        chain.push_back(segment);
    ASSERT_EQ(static_cast<int>(chain.size()), across + down);
    EXPECT_EQ(chain.front()->GetPositionX(), InletX);
    EXPECT_EQ(chain.front()->GetRotationAngle(), 90.0f);
    EXPECT_EQ(chain.back()->GetPositionX(), OutletX);
    EXPECT_EQ(chain.back()->GetPositionY(), OutletY);
    EXPECT_EQ(chain.back()->GetRotationAngle(), 0.0f);
    for (const pipeClass* segment : chain)
        EXPECT_EQ(segment->GetTeleporter(), &inlet);
    EXPECT_EQ(inlet.outletPosition.x, OutletX);
    EXPECT_EQ(inlet.GetAcceptedName(), "_chocoBlock");

    // The whooshes slowed a hundredfold: a play is still heard when looked at, however loaded the machine.
    for (int i = 1; i <= teleportClass::WhooshCount; ++i)
        Find<Zantra::Sound>(("whoosh" + std::to_string(i)).c_str())->SetPitch(0.01f);

    // Swallowed: out of play, immovable, ageless, in a group nothing accepts, the first whoosh played.
    Step();
    Zantra::Sprite* first = blocksIn[0]->GetVisible() ? blocksIn[1].Get() : blocksIn[0].Get();
    Zantra::Sprite* second = first == blocksIn[0].Get() ? blocksIn[1].Get() : blocksIn[0].Get();
    EXPECT_FALSE(first->GetVisible());
    EXPECT_TRUE(second->GetVisible()) << "one at a time";
    EXPECT_EQ(first->GetPositionX(), 0.0f);
    EXPECT_EQ(first->GetPositionY(), -100.0f);
    EXPECT_EQ(Mass(*first), 0.0f);
    EXPECT_EQ(first->GetCollisionObject()->GetZCollision(), teleportClass::InTransitGroup);
    EXPECT_EQ(first->GetLifeTime(), 0.0f);
    EXPECT_EQ(chain.front()->GetCarried(), first);
    EXPECT_TRUE(Find<Zantra::Sound>("whoosh1")->IsPlaying());
    EXPECT_EQ(inlet.soundIndex, 2);

    // Held while paused, wherever it is.
    Step(3);
    Game().paused = true;
    const float timer = chain.front()->timer;
    Step(5);
    EXPECT_EQ(chain.front()->timer, timer);
    EXPECT_EQ(chain.front()->GetCarried(), first);
    Game().paused = false;

    // The second waits at the inlet until the first segment is free; the whoosh after the sixth is the first.
    inlet.soundIndex = teleportClass::WhooshCount;
    const int waited = StepUntil([&] { return !second->GetVisible(); }, 20);
    EXPECT_GE(waited, 2);
    EXPECT_LT(waited, 20);
    EXPECT_EQ(inlet.soundIndex, 1);
    EXPECT_TRUE(Find<Zantra::Sound>("whoosh6")->IsPlaying());

    // Each segment keeps an object one frame plus more than a tenth of a second: 7 or 8 frames at 1/60 s.
    const int frames = StepUntil([&] { return first->GetVisible(); }, 100);
    ASSERT_LT(frames, 100);
    const int transit = 3 + waited + frames;  // the paused frames aside
    EXPECT_GE(transit, (across + down) * 7);
    EXPECT_LE(transit, (across + down) * 8);
    EXPECT_NEAR(first->GetPositionX(), OutletX, 1.0f);
    EXPECT_NEAR(first->GetPositionY(), OutletY, 2.0f);
    EXPECT_EQ(Mass(*first), teleportClass::EjectedMass);
    EXPECT_EQ(first->GetCollisionObject()->GetZCollision(), teleportClass::BlockGroup);
    EXPECT_EQ(GravityForces(*first), 1);
    ASSERT_LT(StepUntil([&] { return second->GetVisible(); }, 100), 100);
    for (const pipeClass* segment : chain)
        EXPECT_FALSE(segment->IsOccupied());
}

TEST_F(Teleporters, AShotLeavesAlongTheOutletsAngleAtSpeed20ForFiveSeconds)
{
    Build("inbits1", true, 0, "outbits1");
    Find<Zantra::Sprite>("outbits1")->SetRotationAngle(30.0f);
    Zantra::Layer& layer = *Game().GetCurrentLevel()->GetLayer(1);
    Core::Ptr<Zantra::GameObject> shot(Find<Zantra::Sprite>("chocolate_bits")->Clone());
    shot->SetName(Core::String("_choco"));
    shot->SetLifeTime(5.0f);  // an object ages only while it has a lifetime
    layer.AddGameObject(shot.Get(), false, nullptr);
    Step(3);
    teleportClass& inlet = Inlet("inbits1");
    EXPECT_EQ(inlet.GetAcceptedName(), "_choco");
    ASSERT_GT(shot->GetAge(), 0.0f);
    inlet.Deliver(*shot);
    Math::Vector2D velocity;
    ASSERT_TRUE(shot->GetVelocity(velocity));
    EXPECT_NEAR(velocity.x, teleportClass::LaunchSpeed * std::cos(30.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_NEAR(velocity.y, teleportClass::LaunchSpeed * std::sin(30.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_EQ(shot->GetCollisionObject()->GetZCollision(), teleportClass::ShotGroup);
    EXPECT_EQ(shot->GetLifeTime(), teleportClass::ShotLifeTime);
    EXPECT_EQ(shot->GetAge(), 0.0f) << "five seconds from the outlet";
    EXPECT_EQ(Mass(*shot), teleportClass::EjectedMass);
    EXPECT_TRUE(shot->GetVisible());
    EXPECT_EQ(shot->GetPositionX(), OutletX);
}

// A swallowed object that leaves play in transit frees its segment: a segment holds no reference that keeps it,
// and never reaches it once it is gone. The player's respawn empties every segment and destroys the blocks.
TEST_F(Teleporters, AnObjectThatLeavesPlayInTransitFreesItsSegmentAndTheRespawnEmptiesThePipes)
{
    Build();
    Step();
    pipeClass* first = Inlet().GetFirstSegment();
    Zantra::GameObject* swallowed = first->GetCarried();
    ASSERT_NE(swallowed, nullptr);
    Zantra::Sprite* waiting = swallowed == blocksIn[0].Get() ? blocksIn[1].Get() : blocksIn[0].Get();
    swallowed->Destroy();
    blocksIn.erase(std::find_if(blocksIn.begin(), blocksIn.end(),
                                [&](const Core::Ptr<Zantra::Sprite>& block) { return block.Get() == swallowed; }));
    Step(2);
    EXPECT_EQ(first->GetCarried(), waiting) << "the segment freed itself and took the next block";

    // Lit and part-way through its stay, the segment is emptied and darkened by the respawn.
    Step(3);
    ASSERT_EQ(first->GetCurrentFrameIndex(), pipeClass::FrameLit);
    Player()->Respawn();
    Step();
    std::vector<Zantra::GameObject*> pipes;
    GetGameObjectsByName("pipes", pipes);
    ASSERT_FALSE(pipes.empty());
    for (const Zantra::GameObject* segment : pipes) {
        const auto* pipe = static_cast<const pipeClass*>(segment);
        EXPECT_FALSE(pipe->IsOccupied());
        EXPECT_EQ(pipe->GetCurrentFrameIndex(), pipeClass::FrameIdle);
        EXPECT_EQ(pipe->timer, 0.0f);
    }
    EXPECT_EQ(CountNamed("_chocoBlock"), 0);
}

// The player pushes a block against a wall where it overlaps an inlet, and is still pressing it in the frame the
// inlet takes it. All stand on a floor with a body, as the stages' floors are: its contacts with the player, new
// every frame, kept the pressing contact alive after the block had gone, and that contact dragged the player to
// where the block waits in transit, thousands of units away.
TEST_F(Teleporters, APlayerPressingABlockStaysWhereItIsWhenTheInletTakesTheBlock)
{
    constexpr float PusherX = 3000.0f;  // right of where blocks wait in transit, as at stage 2's inlets
    constexpr float GroundTop = FloorY + 5.0f;
    constexpr float WallX = PusherX + 200.0f;
    constexpr float WallHalf = 28.0f;   // actor 47's sides
    constexpr float BlockHalf = 37.0f;  // actor 50
    constexpr float GroundInletX = WallX - WallHalf - BlockHalf;
    StageSetup setup;
    setup.playerX = PusherX;
    setup.extra = [&](Zantra::Level&, Zantra::Layer& layer) {
        auto* ground = Put(layer, new Zantra::Sprite(Animations{MakeAnimation("floor", 1)}), "levelObject",
                           PusherX + 100.0f, GroundTop - 30.0f);
        AddCollision(*ground, layer, 48, 1, 0, {1, 2, 3}, true, 8.0f);
        AddBody(*ground, 0.0f, 0.0f);
        auto* wall = Put(layer, new Zantra::Sprite(Animations{MakeAnimation("wall", 1)}), "levelObject", WallX,
                         GroundTop + 95.0f);
        AddCollision(*wall, layer, 47, 1, 0, {1, 2, 3}, true, 8.0f);
        AddBody(*wall, 0.0f, 0.0f);
        auto* master =
            Put(layer, new pipeClass(Animations{MakeAnimation("pipeMaster", 2)}), "pipeMaster", -1800.0f, 800.0f);
        AddCollision(*master, layer, 57, 0, 0, {0}, false);
        // It takes no block until told to accept the blocks' group.
        auto* inlet = Put(layer, new teleportClass(Animations{MakeAnimation("blockin", 1)}), "inblock1", GroundInletX,
                          GroundTop + 14.0f);
        AddCollision(*inlet, layer, 70, 0, 2, {1, 2}, true);
        auto* outlet = Put(layer, new Zantra::Sprite(Animations{MakeAnimation("blockout", 1)}), "outblock1",
                           WallX + 200.0f, 300.0f);
        AddCollision(*outlet, layer, 76, 0, 0, {}, false);
        // A dropped block: mass 1 and the player's gravity, on the ground a little right of the player.
        Zantra::Sprite* block = Put(layer, new Zantra::Sprite(Animations{MakeAnimation("chocoBlock", 1)}),
                                    "_chocoBlock", PusherX + 80.0f, GroundTop + BlockHalf);
        AddCollision(*block, layer, 50, 1, 3, {0, 1, 2, 3}, true);
        AddBody(*block, 1.0f, 10.0f);
        blocksIn.push_back(block);
    };
    Start(setup, SecondStage);
    StepUntilControl();
    Zantra::Sprite& block = *blocksIn[0];
    playerClass& player = *Player();
    const auto pressing = [&] {
        for (const Core::Ptr<Physics2D::Contact>& contact : Game().GetPhysicsEngine()->GetContacts()) {
            const void* one = contact->GetBody1()->GetData();
            const void* two = contact->GetBody2()->GetData();
            if ((one == &player && two == &block) || (one == &block && two == &player))
                return true;
        }
        return false;
    };

    // Walked against the wall, the block stays there with the player pressing it.
    Hold(Input::KeyCode::A + ('D' - 'A'), true);
    Step(120);
    EXPECT_NEAR(block.GetPositionX(), GroundInletX, 2.0f);
    ASSERT_TRUE(pressing());
    const float pressedX = player.GetPositionX();
    const float standingY = player.GetPositionY();
    EXPECT_NEAR(pressedX, block.GetPositionX() - BlockHalf - 23.0f, 2.0f) << "against the block";

    // The inlet takes the block in the second update after it accepts blocks; the player stays pressed till then.
    Find<teleportClass>("inblock1")->GetCollisionObject()->SetCanCollid(3, true);
    Step();
    ASSERT_TRUE(block.GetVisible());
    ASSERT_TRUE(pressing());
    Step();
    ASSERT_FALSE(block.GetVisible()) << "taken";
    EXPECT_FALSE(pressing());

    // The player stays there, walking on into the place the block left; it neither goes back nor flies off.
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_GE(player.GetPositionX(), pressedX - 1.0f);
        EXPECT_LT(player.GetPositionX(), GroundInletX + 20.0f);
        EXPECT_NEAR(player.GetPositionY(), standingY, 2.0f);
        Step();
    }
    EXPECT_TRUE(player.GetVisible());
}

TEST_F(Teleporters, ABadNameAMissingOutletOrATemplateWithoutWidthLaysNoChainAndSwallowsNothing)
{
    for (const auto& [name, withWidth] :
         {std::pair{"inblocks", true}, std::pair{"inblock7", true}, std::pair{"inblock1", false}}) {
        SCOPED_TRACE(name);
        Build(name, withWidth, 1);
        Step(3);
        EXPECT_EQ(CountNamed("pipes"), 0);
        EXPECT_EQ(Inlet(name).GetFirstSegment(), nullptr);
        EXPECT_TRUE(blocksIn[0]->GetVisible());
        EXPECT_NE(blocksIn[0]->GetPositionY(), -100.0f);
        blocksIn.clear();
        game = nullptr;
    }
}

}  // namespace
