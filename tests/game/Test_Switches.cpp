// The switches and their firing table, and the box puzzle's switches and wall, on the code-built stage.

#include "MechanismStage.h"

#include "core/Core_ClassRegistry.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Text.h"
#include "game/mechanisms/Sugarloom_chocoDoorClass.h"
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"
#include "game/mechanisms/Sugarloom_movingPlatformClass.h"
#include "game/mechanisms/Sugarloom_platformExtendTrap.h"
#include "game/mechanisms/Sugarloom_platfromExtendVertical.h"
#include "game/mechanisms/Sugarloom_puzzleClass.h"
#include "game/mechanisms/Sugarloom_puzzleSwitchClass.h"
#include "game/mechanisms/Sugarloom_switchSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace PlayerTest;
using namespace MechanismTest;

constexpr float SwitchY = 200.0f;  // between the bounce limits, so "verPlatSwitchLevel3_1" stands still
// The 26 switches of the table test stand 150 apart from here, so the last one is at -1900 + 25 *
// 150 = 1850.
constexpr float FirstSwitchX = -1900.0f;
constexpr float SwitchSpacing = 150.0f;

// Every switch name of the firing table, in its order, and one without a row.
const char* const SwitchNames[] = {
    "bridgeSwitch1",
    "bridgeSwitch2",
    "bridgeSwitch3",
    "accuracySwitchLevel05",
    "accuracySwitchLevel1",
    "verPlatSwitchLevel1_1",
    "verPlatSwitchLevel15_1",
    "accuracySwitchLevel1_2",
    "accuracySwitchLevel1_3",
    "portalSwitch",
    "keySwitchLevel15_1",
    "verPlatSwitchLevel2_1",
    "verPlatSwitchLevel2_2",
    "verPlatSwitchLevel2_3",
    "verPlatSwitchLevel2_4",
    "keySwitchLevel1_1",
    "chocoBlockSwitchLevel1_1",
    "platformSwitchLevel1_1",
    "platformSwitchLevel1_2",
    "platformSwitchLevel1_3",
    "verPlatSwitchLevel3_1",
    "switchLevel4_1",
    "switchLevel4_2",
    "switchLevel4_3",
    "switchLevel4_4",
    "verPlatSwitchLevel3_2",
};

// Base of the switch and puzzle tests. Objects are looked up by name after the scene is built, so
// a test that puts several switches under one name has to keep its own pointers instead.
class Switches : public PlayerScene {
protected:
    switchSprite* Switch(const char* name) const { return Find<switchSprite>(name); }
    Zantra::Layer& Play() const { return *Game().GetCurrentLevel()->GetLayer(1); }
};

// ---- The firing table ----

struct Partners {
    // The objects that the rows act on, keyed by their stage names. The pointers keep the objects
    // readable after the run, even one whose destruction a switch has requested, such as the
    // placeholder.
    std::map<std::string, Core::Ptr<platformExtendTrap>> sideways;
    std::map<std::string, Core::Ptr<platfromExtendVertical>> vertical;
    std::map<std::string, Core::Ptr<chocoDoorClass>> doors;
    // Shares its name with a door in the map, so it needs a field of its own. It is placed later
    // and must stay shut, which shows that a row opens the first door found and not all of that
    // name.
    Core::Ptr<chocoDoorClass> secondDoor2_2;
    std::map<std::string, Core::Ptr<movingPlatformClass>> platforms;
    Core::Ptr<Zantra::Sprite> arrow, inblock2, outblock2, placeholder;
    Core::Ptr<platformExtendTrap> decoy;  // a sideways trap under a vertical trap's name, found first
};

// Fills the layer with one partner for each name the rows look up. The order of the Put calls
// matters where two objects share a name, because a search by name meets the earlier one first.
void BuildPartners(Zantra::Layer& layer, Partners& p)
{
    const char* const horizontal[] = {"extendTrapLevel05", "extendTrapLevel1", "extendTrapLevel1_2",
                                      "extendTrapLevel1_3"};
    const char* const vertical[] = {"extendVerTrapLevel1_1", "extendVerTrapLevel15_1", "extendVerTrapLevel2_1",
                                    "extendVerTrapLevel2_2", "platformLevel4_1"};
    // Goes in before the vertical traps. A search that took the first object of this name without
    // regard to its class would end here and leave the real trap alone.
    p.decoy = Put(layer, new platformExtendTrap(Animations{}), "extendVerTrapLevel2_1", 0.0f, 900.0f);
    for (const char* name : horizontal)
        p.sideways[name] = Put(layer, new platformExtendTrap(Animations{}), name, 0.0f, 900.0f);
    for (const char* name : vertical)
        p.vertical[name] = Put(layer, new platfromExtendVertical(Animations{}), name, 0.0f, 900.0f);
    float x = -1900.0f;
    for (const char* name : {"chocoDoorLevel2_2", "chocoDoorLevel2_3", "chocoDoorLevel1_3", "chocoDoorLevel3_1",
                             "chocoDoorLevel4_1", "chocoDoorLevel4_2"}) {
        p.doors[name] = PutDoor(layer, name, x, 700.0f);
        x += 200.0f;
    }
    // x has advanced six times by now, so this door stands at -1900 + 6 * 200 = -700, clear of its
    // namesake at -1900.
    p.secondDoor2_2 = PutDoor(layer, "chocoDoorLevel2_2", x, 700.0f);
    x = -1900.0f;
    for (const char* name : {"movingPlatformLevel1_1", "movingPlatformLevel1_2", "movingPlatformLevel1_3"}) {
        p.platforms[name] = PutPlatform(layer, name, x, 500.0f);
        x += 300.0f;
    }
    p.arrow = Put(layer, new Zantra::Sprite(Animations{}), "tut_arrow4", 0.0f, 900.0f);
    p.inblock2 = Put(layer, new Zantra::Sprite(Animations{}), "inblock2", 0.0f, 900.0f);
    p.outblock2 = Put(layer, new Zantra::Sprite(Animations{}), "outblock2", 0.0f, 900.0f);
    // Both blocks start invisible, so an opacity of 1 later can only come from the portal switch's
    // row.
    p.inblock2->SetOpacity(0.0f);
    p.outblock2->SetOpacity(0.0f);
    p.placeholder = Put(layer, new Zantra::Sprite(Animations{}), "placeholderkey2", 0.0f, 900.0f);
}

TEST_F(Switches, EveryRowOfTheFiringTableDoesWhatItSaysOncePerPress)
{
    Partners p;
    // The first, empty list names the standard objects to leave out, so here the player, the key
    // template and the sounds are all present. The lambda fills p by reference while the scene is
    // built.
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               float x = FirstSwitchX;
               for (const char* name : SwitchNames) {
                   PutSwitch(layer, name, x, SwitchY);
                   // One block per switch, the unlisted one included: that switch is touched like
                   // the others and differs from them in its name alone.
                   PutOnTrigger(layer, "_chocoBlock", x, SwitchY);
                   x += SwitchSpacing;
               }
               BuildPartners(layer, p);
           }});
    Step();  // the objects start; the collision step finds the blocks
    // Taken after the first update and before the switches fire, so the rise is measured against a
    // position from before the press.
    const float riseStart = Switch("chocoBlockSwitchLevel1_1")->GetPositionY();
    // Two firing updates: the trigger face is still reported one update after frame 1 shows. The bridge switches
    // clear the latch in each.
    for (const bool fires : {true, true, false}) {
        // Set again before each update, so a cleared latch proves that a bridge switch fired in
        // that very update. The three bridge switches share this one latch, which is why their
        // rows below have nothing of their own to check.
        Player()->jumpLatch = true;
        Step();
        EXPECT_EQ(Player()->jumpLatch, !fires);
    }
    // With these the scene has run 1 + 3 + 2 = 6 updates before the rows are read, and none of the
    // last three fired a switch.
    Step(2);

    // The names given to these helpers must be ones that BuildPartners stored: operator[] would
    // add an empty pointer for an unknown name, and the helper would then dereference it.
    const auto extended = [&](const char* trap) { return p.sideways[trap]->extending; };
    // Both flags are read because a vertical trap can be sent either way: raised and retracted are
    // opposite outcomes, and a trap with both flags set or neither counts as neither.
    const auto raised = [&](const char* trap) { return p.vertical[trap]->extending && !p.vertical[trap]->retracting; };
    const auto retracted = [&](const char* trap) {
        return p.vertical[trap]->retracting && !p.vertical[trap]->extending;
    };
    const auto opened = [&](const char* door) { return p.doors[door]->opened && p.doors[door]->rising; };
    struct Row {
        const char* name;
        // False for the bridge and portal switches: they show the pressed frame but do not set the
        // flag. That fits the latch above, which is cleared in both firing updates and not just in
        // the first.
        bool pressed;
        // Runs when the row is checked, after all updates, so it sees the final state of the
        // partners.
        std::function<bool()> did;
    };
    // The touch lasts two firing updates, so a key count of exactly 1 means the second of them
    // spawned no further key. Rows that set pressed act once for each press.
    const Row rows[] = {
        {"bridgeSwitch1", false, [] { return true; }},  // the latch, above
        {"bridgeSwitch2", false, [] { return true; }},
        {"bridgeSwitch3", false, [] { return true; }},
        {"accuracySwitchLevel05", true, [&] { return extended("extendTrapLevel05") && !p.arrow->GetVisible(); }},
        {"accuracySwitchLevel1", true, [&] { return extended("extendTrapLevel1"); }},
        {"verPlatSwitchLevel1_1", true, [&] { return raised("extendVerTrapLevel1_1"); }},
        {"verPlatSwitchLevel15_1", true, [&] { return retracted("extendVerTrapLevel15_1"); }},
        {"accuracySwitchLevel1_2", true, [&] { return extended("extendTrapLevel1_2"); }},
        {"accuracySwitchLevel1_3", true, [&] { return extended("extendTrapLevel1_3") && KeysAt(7250.0f) == 1; }},
        {"portalSwitch", false, [&] { return p.inblock2->GetOpacity() == 1.0f && p.outblock2->GetOpacity() == 1.0f; }},
        {"keySwitchLevel15_1", true, [&] { return KeysAt(5030.0f) == 1; }},
        {"verPlatSwitchLevel2_1", true, [&] { return retracted("extendVerTrapLevel2_1") && !p.decoy->extending; }},
        {"verPlatSwitchLevel2_2", true, [&] { return opened("chocoDoorLevel2_2") && !p.secondDoor2_2->opened; }},
        {"verPlatSwitchLevel2_3", true,
         [&] { return p.doors["chocoDoorLevel2_3"]->sinking && !p.doors["chocoDoorLevel2_3"]->rising; }},
        {"verPlatSwitchLevel2_4", true, [&] { return retracted("extendVerTrapLevel2_2"); }},
        {"keySwitchLevel1_1", true, [&] { return KeysAt(2639.0f) == 1 && p.placeholder->IsDestroyRequested(); }},
        {"chocoBlockSwitchLevel1_1", true,
         [&] {
             const switchSprite* s = Switch("chocoBlockSwitchLevel1_1");
             // The switch must still be on its way up as well as above its starting height: six
             // updates are far too few for the whole rise.
             return opened("chocoDoorLevel1_3") && s->rising && s->GetPositionY() > riseStart;
         }},
        {"platformSwitchLevel1_1", true,
         [&] {
             const movingPlatformClass* m = p.platforms["movingPlatformLevel1_1"].Get();
             // The three platform switches start their platforms with the same distance and differ
             // in the path: straight here, wave in the second row, diagonal in the third.
             return m->active && !m->wave && !m->diagonal && m->distance == 250;
         }},
        {"platformSwitchLevel1_2", true,
         [&] {
             const movingPlatformClass* m = p.platforms["movingPlatformLevel1_2"].Get();
             return m->active && m->wave && !m->diagonal && m->distance == 250;
         }},
        {"platformSwitchLevel1_3", true,
         [&] {
             const movingPlatformClass* m = p.platforms["movingPlatformLevel1_3"].Get();
             return m->active && !m->wave && m->diagonal && m->distance == 250;
         }},
        {"verPlatSwitchLevel3_1", true, [&] { return opened("chocoDoorLevel3_1"); }},
        {"switchLevel4_1", true, [&] { return opened("chocoDoorLevel4_1"); }},
        {"switchLevel4_2", true, [&] { return raised("platformLevel4_1"); }},
        {"switchLevel4_3", true, [&] { return opened("chocoDoorLevel4_2"); }},
        {"switchLevel4_4", true, [&] { return KeysAt(8700.0f) == 1; }},
    };
    // Keeps the two lists in step: 25 rows and the one name without a row make 26. A switch added
    // to one list alone stops the test here.
    ASSERT_EQ(std::size(rows) + 1, std::size(SwitchNames));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const switchSprite* button = Switch(row.name);
        ASSERT_NE(button, nullptr);
        // Read three updates after the last firing one, so the button has to stay down without
        // being fired again.
        EXPECT_EQ(button->GetCurrentFrameIndex(), switchSprite::FramePressed);
        EXPECT_EQ(button->pressed, row.pressed);
        // The flag is a mark on the switch, set together with pressed. Whether a sound really
        // plays is asked of the sound object after the loop.
        EXPECT_EQ(button->soundPlayed, row.pressed) << "the switch sound follows pressed";
        EXPECT_TRUE(row.did());
    }
    // A name without a row never reacts.
    const switchSprite* unlisted = Switch("verPlatSwitchLevel3_2");
    EXPECT_EQ(unlisted->GetCurrentFrameIndex(), switchSprite::FrameUp);
    EXPECT_FALSE(unlisted->pressed);
    EXPECT_FALSE(unlisted->soundPlayed);
    EXPECT_TRUE(Find<Zantra::Sound>("switch2Sound")->IsPlaying());
}

// ---- Who presses a switch ----

TEST_F(Switches, OnlyAListedTouchersContactTogetherWithATouchOfTheTriggerFaceFiresASwitch)
{
    struct Case {
        const char* what;
        const char* onTrigger;  // null: nothing on the trigger face
        const char* onSide;     // null: nothing on the side
        bool fires;
    };
    // Two conditions are kept apart here: some contact with a listed object, and a touch of the
    // trigger face by anything. The player on the side meets just the first, an enemy on the face
    // just the second. In the last case the enemy supplies the touch and the shot supplies the
    // contact, and together they fire the switch.
    const Case cases[] = {
        {"the player on the trigger face", "playerObject", nullptr, true},
        {"the block master on it", "chocoBlock", nullptr, true},
        {"a shot on it", "_choco", nullptr, true},
        {"a dropped block on it", "_chocoBlock", nullptr, true},
        {"an enemy on it", "puddingEnemy", nullptr, false},
        {"the player on the side only", nullptr, "playerObject", false},
        {"an enemy on it while a shot touches the side", "puddingEnemy", "_choco", true},
    };
    // All seven switches bear the same name, so a search by name could not tell them apart; index
    // i here belongs to case i.
    std::vector<Core::Ptr<switchSprite>> buttons;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               float x = FirstSwitchX;
               for (const Case& c : cases) {
                   // This switch never sets pressed, so the result is read from its frame. Its two
                   // portal blocks are absent from this scene, which does not keep the frame from
                   // changing.
                   buttons.push_back(PutSwitch(layer, "portalSwitch", x, SwitchY));
                   if (c.onTrigger != nullptr)
                       PutOnTrigger(layer, c.onTrigger, x, SwitchY);
                   if (c.onSide != nullptr)
                       PutOnSide(layer, c.onSide, x, SwitchY);
                   x += 2.0f * SwitchSpacing;
               }
           }});
    Step(4);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(buttons[i]->GetCurrentFrameIndex() == switchSprite::FramePressed, cases[i].fires);
    }
    buttons.clear();
}

// ---- Bad names, missing partners ----

TEST_F(Switches, AMissingPartnerIsSkippedAndTheRestOfTheRowRuns)
{
    // No key template, no sound manager, no door, platform or trap of any name.
    Start({{"chocoKeyMaster", "soundManager"}, [&](Zantra::Level&, Zantra::Layer& layer) {
               float x = FirstSwitchX;
               // One name for each kind of missing partner: two key switches, a door, a platform,
               // a vertical trap and a sideways trap.
               for (const char* name : {"keySwitchLevel1_1", "keySwitchLevel15_1", "verPlatSwitchLevel2_2",
                                        "platformSwitchLevel1_1", "verPlatSwitchLevel1_1", "accuracySwitchLevel05"}) {
                   PutSwitch(layer, name, x, SwitchY);
                   PutOnTrigger(layer, "playerObject", x, SwitchY);
                   x += SwitchSpacing;
               }
               // Under a trap's name, an object of another class.
               Put(layer, new Zantra::Sprite(Animations{}), "extendVerTrapLevel1_1", 0.0f, 900.0f);
           }});
    Step(6);
    for (const char* name : {"keySwitchLevel1_1", "keySwitchLevel15_1", "verPlatSwitchLevel2_2",
                             "platformSwitchLevel1_1", "verPlatSwitchLevel1_1", "accuracySwitchLevel05"}) {
        SCOPED_TRACE(name);
        // The press is recorded whether or not the row found anything to act on, so a switch
        // without its partner is used up like any other.
        EXPECT_TRUE(Switch(name)->pressed);
        EXPECT_TRUE(Switch(name)->soundPlayed) << "marked played though nothing could play";
    }
    // Both key switches ran their rows, yet without the template there is nothing to copy a key
    // from.
    EXPECT_EQ(CountNamed("_chocoKey"), 0);
}

// ---- Motion ----

TEST_F(Switches, TheBounceStopsWhenPressedTheHoverGoesOnAndTheRiseStopsAfter250Units)
{
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               PutSwitch(layer, "verPlatSwitchLevel3_1", -1800.0f, 300.0f);
               PutSwitch(layer, "switchLevel4_3", -1500.0f, SwitchY);
               PutSwitch(layer, "chocoBlockSwitchLevel1_1", -1200.0f, SwitchY);
           }});
    Step();
    // Above the upper bound the bounce turns down by 0.05 a frame.
    switchSprite* bouncing = Switch("verPlatSwitchLevel3_1");
    EXPECT_FLOAT_EQ(bouncing->GetPositionY(), 300.0f - 0.05f);
    Step();
    // The downward speed grows by 0.05 in each update: 300 goes to 299.95 and then, with a step of
    // 0.1, to 299.85.
    EXPECT_FLOAT_EQ(bouncing->GetPositionY(), 300.0f - 0.05f - 0.1f);
    switchSprite* hovering = Switch("switchLevel4_3");
    // The flags are set by hand, so this part depends on no toucher and no firing row, and the
    // next update is the first to see them.
    bouncing->pressed = true;
    hovering->pressed = true;
    const float held = bouncing->GetPositionY();
    Step();
    EXPECT_EQ(bouncing->GetPositionY(), held);

    // The hover climbs by 0.01 more each frame, pressed or not.
    EXPECT_FLOAT_EQ(hovering->bobOffset, 0.03f);
    // Three updates give 200 + 0.01 + 0.02 + 0.03 = 200.06. The third ran with pressed set and
    // still added its full step.
    EXPECT_FLOAT_EQ(hovering->GetPositionY(), SwitchY + 0.01f + 0.02f + 0.03f);

    // The rise counts from the start point and ends past 250: a long frame overshoots by one frame's rise.
    switchSprite* rising = Switch("chocoBlockSwitchLevel1_1");
    rising->rising = true;
    // Update is called directly to get one-second frames. Each adds 75 units: after three the rise
    // is 225, still under 250, so the fourth is carried out in full and ends at 300.
    for (int i = 0; i < 4; ++i)
        rising->Update(1.0f);
    EXPECT_FLOAT_EQ(rising->GetPositionY(), SwitchY + 300.0f);
    EXPECT_TRUE(rising->rising);
    // The limit is noticed one update late: this call finds 300 past 250, clears the flag and adds
    // no height.
    rising->Update(1.0f);
    EXPECT_FALSE(rising->rising);
    EXPECT_FLOAT_EQ(rising->GetPositionY(), SwitchY + 300.0f);
}

// ---- The box puzzle ----

class Puzzle : public Switches {
protected:
    // Builds the numbered switches, the wall, two possible pressers and the three text boxes, then
    // runs one update so that the objects have started before the first press.
    void Build()
    {
        Start({{}, [&](Zantra::Level& level, Zantra::Layer& layer) {
                   // Counts from 1 because the number is part of the switch's name and is also
                   // what the puzzle records and shows in its boxes.
                   for (int n = 1; n <= puzzleClass::SwitchCount; ++n) {
                       const std::string name = "puzzleSwitch" + std::to_string(n);
                       auto* button = Put(layer, new puzzleSwitchClass(Animations{MakeAnimation("switch", 2)}),
                                          name.c_str(), SwitchX(n), SwitchY);
                       AddCollision(*button, layer, 52, 1, 0, {1, 2}, true);
                   }
                   wall = Put(layer, new puzzleClass(Animations{MakeAnimation("CHOCOWALLBLOCK", 1)}), "puzzleGame",
                              -200.0f, 500.0f);
                   // Both in the player's group, which the puzzle switches accept: only the name tells them apart.
                   presser = PutOnTrigger(layer, "playerObject", Parking, SwitchY, PlayerGroup);
                   block = PutOnTrigger(layer, "_chocoBlock", Parking + 300.0f, SwitchY, PlayerGroup);
                   const Core::String font(
                       (std::string(Zantra::Game::GetDirectory()) + "\\Resources\\Fonts\\DefaultFont\\DefaultFont")
                           .c_str());
                   // The boxes sit on layer 0 and the switches and wall on the play layer, so the
                   // puzzle has to find its boxes across layers by name.
                   for (const char* box : {"puzzleBox1", "puzzleBox2", "puzzleBox3"})
                       Put(*level.GetLayer(0), new Zantra::Text(Core::String("MyText"), font), box, 0.0f, 0.0f);
               }});
        Step();
    }
    // Switch 1 is at -1600, switch 2 at -1400 and switch 6 at -600, well away from the touchers
    // waiting at 600 and 900.
    static float SwitchX(int n) { return -1800.0f + 200.0f * static_cast<float>(n); }
    // The toucher stands on switch n for three updates (the press and the frame of lag), then leaves.
    void Press(Zantra::Sprite& toucher, int n)
    {
        // The toucher has to go away again, and the last update gives the contact a frame to end
        // before the next press begins.
        Move(toucher, SwitchX(n));
        Step(3);
        Move(toucher, Parking);
        Step();
    }
    // Onto the trigger face of the switch standing at x, without sweeping over the switches on the way.
    static void Move(Zantra::Sprite& toucher, float x)
    {
        // For switch 2 this is the point (-1400 + 36, 200 + 37) = (-1364, 237).
        toucher.SetOldPosition(Math::Vector2D(x + 36.0f, SwitchY + 37.0f));
    }
    std::string Box(const char* name) const { return Find<Zantra::Text>(name)->GetText().c_str(); }

    static constexpr float Parking = 600.0f;
    static constexpr std::uint8_t PlayerGroup = 1;
    Core::Ptr<puzzleClass> wall;
    Core::Ptr<Zantra::Sprite> presser, block;
};

TEST_F(Puzzle, OnlyTwoFourSixInThatOrderOpensTheWallAndEveryOtherOrderStartsOver)
{
    Build();
    // The block stands on the switch just as long as the player does in the presses below, so the
    // missing entry is due to its name and not to the time spent there.
    Press(*block, 2);
    EXPECT_EQ(wall->count, 0) << "only the player presses puzzle switches";

    struct Order {
        int first, second, third;
        int matches;
    };
    // Matches are counted place by place against 2, 4, 6. In 4, 2, 6 just the last digit is in its
    // place, giving 1; 2, 4, 5 gives 2; 2, 6, 4 gives 1. The right digits in the wrong places
    // therefore do not count.
    for (const Order& order : {Order{4, 2, 6, 1}, Order{2, 4, 5, 2}, Order{2, 6, 4, 1}}) {
        SCOPED_TRACE(order.first * 100 + order.second * 10 + order.third);
        Press(*presser, order.first);
        Press(*presser, order.second);
        // The presser stood on each switch for three updates, so a switch that reported in every
        // one of them would have given more than two entries.
        EXPECT_EQ(wall->count, 2) << "one entry per press";
        EXPECT_EQ(Box("puzzleBox1"), std::to_string(order.first));
        // The third press is evaluated in the update that records it plus one, and reset in the one after.
        Move(*presser, SwitchX(order.third));
        // The third press is done by hand: Press runs four updates, and the reset would already
        // have wiped the evaluation that is checked here.
        Step(2);
        EXPECT_TRUE(wall->evaluated);
        EXPECT_EQ(wall->matches, order.matches);
        Move(*presser, Parking);
        Step(2);
        EXPECT_EQ(wall->count, 0);
        EXPECT_FALSE(wall->evaluated);
        EXPECT_EQ(Box("puzzleBox1"), "0");
        // Switch 2 takes part in all three orders. It has to come up again with the reset, or the
        // next order could not press it.
        EXPECT_EQ(Find<puzzleSwitchClass>("puzzleSwitch2")->GetCurrentFrameIndex(), puzzleSwitchClass::FrameUp);
        EXPECT_FALSE(wall->opening);
    }
    // Checked once after the three wrong orders: none of them, nor their resets, moved the wall.
    EXPECT_EQ(wall->GetPositionY(), 500.0f);

    Press(*presser, 2);
    Press(*presser, 4);
    Press(*presser, 6);
    // Press may be used here, as opening outlasts the four updates, unlike the count and the
    // evaluation.
    EXPECT_TRUE(wall->opening);
    // 1 + 2 + ... + 21 units in 21 frames, then done; the next evaluation resets the puzzle.
    ASSERT_LT(StepUntil([&] { return wall->done; }, 30), 30);
    // The step grows by one unit a frame, so 21 frames give 21 * 22 / 2 = 231 units, and lift is
    // left holding the size of the last step.
    EXPECT_FLOAT_EQ(wall->GetPositionY(), 500.0f + 231.0f);
    EXPECT_FLOAT_EQ(wall->lift, 21.0f);
    Step(2);
    EXPECT_EQ(wall->count, 0);
    // The reset clears the entries but not the wall's progress: it stays open.
    EXPECT_FLOAT_EQ(wall->GetPositionY(), 500.0f + 231.0f);
    EXPECT_TRUE(Find<Zantra::Sound>("chocoDoorOpenSound")->IsPlaying());
}

// ---- The classes by name ----

// As the class registry makes them (a saved game, a script): without collision objects, some without names, the
// others named as the stages name them, in a level that lacks the player, the key template and the sounds.
TEST_F(Switches, EveryMechanismMadeByItsClassNameRunsWithoutPartnersOrCollisions)
{
    // Class name and object name. An empty name stands for an object that was never named; a class
    // listed twice is tried with two names because its behaviour can depend on the name.
    const std::pair<const char*, const char*> made[] = {
        {"switchSprite", ""},
        {"switchSprite", "keySwitchLevel1_1"},
        {"chocoKeyClass", ""},
        {"chocoDoorClass", "chocoDoorLevel1_1"},
        {"chocoKeyAmount", "chocoKeyHold"},
        {"thoughtBubbleClass", "thoughtBubble"},
        {"movingPlatformClass", "movingPlatformLevel3_2"},
        {"movingPlatformClass", "movingPlatformLevel1_4"},
        {"rotatingTrap", "chocoPlatform2"},
        {"teleportClass", ""},
        {"teleportClass", "inblock1"},
        {"pipeClass", "pipeMaster"},
        {"puzzleClass", "puzzleGame"},
        {"puzzleSwitchClass", "puzzleSwitch2"},
    };
    std::vector<Core::Ptr<Zantra::GameObject>> objects;
    Start({{"playerObject", "playerGun", "chocoKeyMaster", "soundManager"}, [&](Zantra::Level&, Zantra::Layer& layer) {
               for (const auto& [className, name] : made) {
                   Core::Ptr<Core::Object> object(Core::CreateObjectByName(className));
                   auto* gameObject = dynamic_cast<Zantra::GameObject*>(object.Get());
                   // A failed ASSERT leaves just this lambda, so the checks further down would
                   // then run over the objects made so far.
                   ASSERT_NE(gameObject, nullptr) << className;
                   // The local pointer is gone at the end of each pass, so this list is what lets
                   // the test look at the objects after the updates.
                   objects.emplace_back(gameObject);
                   Put(layer, gameObject, name, 0.0f, 300.0f);
               }
           }});
    Step(5);
    EXPECT_EQ(CountNamed("pipes"), 0);
    EXPECT_EQ(CountNamed("_chocoKey"), 0);
    // Called directly as well, since none of the updates above shows what the function returns
    // without a template: it must be null.
    EXPECT_EQ(chocoKeyClass::SpawnChocoKey(*game->GetEngines(), 0.0f, 0.0f), nullptr) << "no key template";
    for (const Core::Ptr<Zantra::GameObject>& object : objects) {
        SCOPED_TRACE(object->GetTypeName());
        EXPECT_FALSE(object->IsDestroyRequested());
        // Just x is compared, against the 0 the objects were placed at; a vertical movement would
        // not fail this check.
        EXPECT_EQ(object->GetPositionX(), 0.0f) << "nothing moved it";
    }
    objects.clear();
}

}  // namespace
