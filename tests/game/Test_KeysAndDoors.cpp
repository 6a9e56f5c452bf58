// Keys, key doors, the key text and the thought bubble's hints on the code-built stage.

#include "MechanismStage.h"

#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "game/mechanisms/Sugarloom_chocoDoorClass.h"
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"
#include "game/mechanisms/Sugarloom_thoughtBubbleClass.h"
#include "game/menus/Sugarloom_chocoKeyAmount.h"
#include "input/Input_KeyCodes.h"
#include "physics/Physics_MassProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PlayerTest;
using namespace MechanismTest;

// Each test builds its stage through Start, whose callback puts the bubble, doors, key text or
// hint points in place, and then steps frames so that contacts can happen. Keys are one count held
// by the object named chocoKeyMaster: AddKey and a taken key raise it, a door opened by the
// bubble's touch lowers it, and the key text shows it. Open and Drop move a door without touching
// that count. They act at once while contacts need a stepped frame, so the order of steps and
// checks decides what a test sees.
constexpr int KeyD = Input::KeyCode::A + ('D' - 'A');
constexpr std::int32_t BubbleActor = 62;
constexpr std::int32_t PointActor = 63;

// The bubble's animations in the content's order.
const char* const BubbleAnimations[] = {"thoughtStart",   "keyPrompt",          "puddingTutorial",  "lollipopTutorial",
                                        "puddingChase",   "blockTutorial",      "droptutorial",     "poppingTutorial",
                                        "spikesTutorial", "spikeShootTutorial", "teleportTutorial", "controlsTutorial"};

// The position given here is only a start: once frames run, the bubble stands at the player's
// position plus OffsetX and OffsetY. It is tied to BubbleActor so that the doors and the hint
// points have something to touch.
thoughtBubbleClass* PutBubble(Zantra::Layer& layer)
{
    Animations animations;
    // The bubble picks a hint by its index, so the order of the list matters: keyPrompt must be 1
    // and controlsTutorial 11 for the hint table further down to hold.
    for (const char* name : BubbleAnimations)
        animations.push_back(MakeAnimation(name, 2));
    auto* bubble = Put(layer, new thoughtBubbleClass(animations), "thoughtBubble", 131.0f, -5.0f);
    AddCollision(*bubble, layer, BubbleActor, 0, 10, {0}, false);
    return bubble;
}

// Both helpers dereference what Find returns, so a test must have put the named door on the stage
// before it asks for it.
class KeysAndDoors : public PlayerScene {
protected:
    chocoKeyClass& Keys() const { return *Find<chocoKeyClass>("chocoKeyMaster"); }
    chocoDoorClass& Door(const char* name) const { return *Find<chocoDoorClass>(name); }
};

// The bubble floats at the player's (0, -40) + (150, 75); both doors overlap it, neither the player.
TEST_F(KeysAndDoors, ADoorTouchedByTheBubbleOpensOnlyWithAKeyAndUsesOneKey)
{
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               PutBubble(layer);
               PutDoor(layer, "chocoDoorLevel1_1", 180.0f, 35.0f);
               PutDoor(layer, "chocoDoorLevel1_2", 300.0f, 35.0f);
           }});
    // Several frames pass with both doors in touch and the count at 0, so a door that opens on
    // contact alone would show here.
    Step(5);
    EXPECT_FALSE(Door("chocoDoorLevel1_1").opened) << "no key";
    EXPECT_FALSE(Door("chocoDoorLevel1_2").opened);

    Keys().AddKey();
    Step();
    // The two flags are added as 0 or 1, so the test holds whichever door is reached first. A sum
    // of 2 would mean that one key had paid twice.
    EXPECT_EQ(Door("chocoDoorLevel1_1").opened + Door("chocoDoorLevel1_2").opened, 1) << "one key, one door";
    EXPECT_EQ(Keys().GetKeyCount(), 0);
    EXPECT_TRUE(Find<Zantra::Sound>("doorWithdraw3secSound")->IsPlaying());
    Keys().AddKey();
    Step();
    EXPECT_TRUE(Door("chocoDoorLevel1_1").opened && Door("chocoDoorLevel1_1").rising);
    EXPECT_TRUE(Door("chocoDoorLevel1_2").opened && Door("chocoDoorLevel1_2").rising);
    EXPECT_EQ(Keys().GetKeyCount(), 0);
    Keys().UseKey();
    EXPECT_EQ(Keys().GetKeyCount(), 0) << "never below 0";

    // 75 units a second from the start point; past 250 it stops, a long frame overshooting by at most one.
    chocoDoorClass& door = Door("chocoDoorLevel1_1");
    const float y = door.GetPositionY();
    // Measured from y and not from startY, because the door that opened on the first key has
    // already been rising for longer than the other. With frames of 1/60 s, six of them make 7.5
    // units.
    Step(6);
    EXPECT_NEAR(door.GetPositionY() - y, 6.0f * FrameSeconds * chocoDoorClass::Speed, 1e-3f);
    // The door is updated directly with whole seconds, 75 units a call, which skips stepping the
    // stage. From about 7.5 units it passes 232.5 and stops at 307.5, inside the limit of 250 +
    // 75.
    while (door.rising)
        door.Update(1.0f);
    EXPECT_GE(door.travelled, chocoDoorClass::RiseDistance);
    EXPECT_LT(door.travelled, chocoDoorClass::RiseDistance + chocoDoorClass::Speed);
    EXPECT_FLOAT_EQ(door.GetPositionY(), door.startY + door.travelled);
}

TEST_F(KeysAndDoors, ASwitchOpensOrDropsADoorWithoutAKeyAndADoorMovesOnlyOnce)
{
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               PutBubble(layer);
               PutDoor(layer, "chocoDoorLevel1_3", -1500.0f, 300.0f);
               PutDoor(layer, "chocoDoorLevel2_3", -1200.0f, 300.0f);
               PutDoor(layer, "chocoDoorLevel4_2", 180.0f, 35.0f);  // in the bubble's reach
           }});
    Step();
    // The key comes after the first step, so the door in the bubble's reach is still shut. The
    // count of 1 has to be checked before the next step, in which the bubble would spend the key.
    Keys().AddKey();
    Door("chocoDoorLevel1_3").Open();
    EXPECT_TRUE(Door("chocoDoorLevel1_3").rising);
    EXPECT_EQ(Keys().GetKeyCount(), 1) << "a switch uses no key";

    chocoDoorClass& dropped = Door("chocoDoorLevel2_3");
    dropped.Drop();
    EXPECT_TRUE(dropped.sinking);
    EXPECT_FALSE(dropped.rising);
    EXPECT_TRUE(Find<Zantra::Sound>("wallDropSound")->IsPlaying());
    // A drop lowers y while travelled grows, so the place is 300 minus travelled, where a rise
    // adds it to the start.
    while (dropped.sinking)
        dropped.Update(1.0f);
    EXPECT_GE(dropped.travelled, chocoDoorClass::DropDistance);
    EXPECT_FLOAT_EQ(dropped.GetPositionY(), 300.0f - dropped.travelled);
    dropped.Open();
    EXPECT_FALSE(dropped.rising) << "a moved door never reacts again";

    // The key door takes the key; its switch then does nothing more.
    Step(2);
    // This door spent the key by touch during the two steps. Its rise is run to the end first, so
    // that a second rise would show as a change of y.
    chocoDoorClass& keyDoor = Door("chocoDoorLevel4_2");
    EXPECT_TRUE(keyDoor.opened);
    EXPECT_EQ(Keys().GetKeyCount(), 0);
    while (keyDoor.rising)
        keyDoor.Update(1.0f);
    const float top = keyDoor.GetPositionY();
    keyDoor.Open();
    keyDoor.Update(1.0f);
    EXPECT_EQ(keyDoor.GetPositionY(), top);
}

TEST_F(KeysAndDoors, AHangingKeyIsCountedWhenThePlayerTakesItAndTheKeyTextFollowsTheCount)
{
    Start(
        {{}, [&](Zantra::Level& level, Zantra::Layer&) {
             // The font is named by its full path under the game's directory, with the folder and
             // the file sharing one name.
             const Core::String font(
                 (std::string(Zantra::Game::GetDirectory()) + "\\Resources\\Fonts\\DefaultFont\\DefaultFont").c_str());
             Put(*level.GetLayer(0), new chocoKeyAmount(Core::String("x"), font), "chocoKeyHold", -200.0f, 300.0f);
         }});
    Step(2);
    const auto text = [&] { return std::string(Find<chocoKeyAmount>("chocoKeyHold")->GetText().c_str()); };
    EXPECT_EQ(text(), "x 0");

    // One key hangs far off and one at the player's own height, 100 units to the right of the
    // start, so walking right reaches the near key alone.
    Core::Ptr<Zantra::GameObject> far(chocoKeyClass::SpawnChocoKey(*game->GetEngines(), 1000.0f, 300.0f));
    Core::Ptr<Zantra::GameObject> near(chocoKeyClass::SpawnChocoKey(*game->GetEngines(), 100.0f, -40.0f));
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(far->GetName(), Core::String("_chocoKey"));
    Physics2D::MassProperties mass;
    ASSERT_TRUE(far->GetMassProperties(mass));
    EXPECT_EQ(mass.GetMass(), 0.0f) << "it hangs";
    StepUntilControl();
    Hold(KeyD, true);
    // The limit of 60 frames keeps a missed key from looping for ever: a result of 60 means that
    // the count never rose.
    ASSERT_LT(StepUntil([&] { return Keys().GetKeyCount() > 0; }, 60), 60);
    Hold(KeyD, false);
    // The text is read one frame after the count changes, here and after AddKey below, since it
    // follows the count when the stage is stepped.
    Step();
    EXPECT_EQ(Keys().GetKeyCount(), 1);
    EXPECT_TRUE(near->IsDestroyRequested());
    EXPECT_FALSE(far->IsDestroyRequested());
    EXPECT_EQ(far->GetPositionX(), 1000.0f);
    EXPECT_EQ(far->GetPositionY(), 300.0f);
    EXPECT_EQ(text(), "x 1");
    Keys().AddKey();
    Step();
    EXPECT_EQ(text(), "x 2");
}

// ---- The thought bubble ----

TEST_F(KeysAndDoors, TheBubbleShowsTheHintOfTheEarliestRowAmongThePointsThePlayerTouches)
{
    // The points in the bubble's table order; each overlaps the player, added in reverse so that the contact
    // order is not the table's.
    const std::pair<const char*, std::int32_t> table[] = {
        {"puddingTutorialPoint", 2},    {"pudding2TutorialPoint", 4}, {"doorTutorialPoint", 1},
        {"poppingTutorialPoint", 7},    {"dropTutorialPoint", 6},     {"spikeTutorialPoint", 8},
        {"spikeShootTutorialPoint", 9}, {"blockTutorialPoint", 5},    {"teleportTutorialPoint", 10},
        {"controlsTutorialPoint", 11},
    };
    std::vector<Core::Ptr<Zantra::Sprite>> points;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               PutBubble(layer);
               for (auto row = std::rbegin(table); row != std::rend(table); ++row) {
                   auto* point = Put(layer, new Zantra::Sprite(Animations{MakeAnimation("tutorialPoint", 1)}),
                                     row->first, StartX, StartY);
                   AddCollision(*point, layer, PointActor, 0, 0, {0}, false);
                   // Inserting at the front undoes the reversed creation order, so points[i]
                   // belongs to table[i] again in the loop below.
                   points.insert(points.begin(), point);
               }
           }});
    const thoughtBubbleClass* bubble = Find<thoughtBubbleClass>("thoughtBubble");
    Step(2);
    // Every point still standing touches the player, so the bubble must show the first remaining
    // row. Destroying that row hands the hint to the next: animation 2, then 4, then 1, which
    // shows that the row decides and not the animation's number.
    for (std::size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].first);
        EXPECT_TRUE(bubble->GetVisible());
        EXPECT_EQ(bubble->GetCurrentAnimationIndex(), table[i].second);
        points[i]->Destroy();
        Step(2);
    }
    // With no contact the bubble hides but keeps its animation, so the index still reads 11 from
    // the last row.
    EXPECT_FALSE(bubble->GetVisible()) << "no point left";
    EXPECT_EQ(bubble->GetCurrentAnimationIndex(), 11) << "the last hint stays chosen";
    EXPECT_EQ(bubble->GetPositionX(), Player()->GetPositionX() + thoughtBubbleClass::OffsetX);
    EXPECT_EQ(bubble->GetPositionY(), Player()->GetPositionY() + thoughtBubbleClass::OffsetY);
    points.clear();
}

}  // namespace
