// Stage 1's play layer built through the game's level factory as a level change builds it: the creation order
// against the stage's order table written out here (not taken from the rows), the collision groups the terrain
// accepts before and after the level's first update, spot checks of every kind of object's settings, the bodies,
// the switch block carrying its door, the creators named on their own, and the layer on a network client.

#include "StageContentFixture.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "math/Math_Vector2D.h"
#include "tests/support/LoopbackNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using GameTest::NoBody;
using GameTest::StageContentTest;
using Math::Vector2D;

// The level index handed to BuildStage, both by the fixture below and by the network client test
// at the end, which builds the stage for itself.
constexpr std::uint32_t Stage1 = 4;
// The layer that Content reads when the layer is looked at again after more objects have been
// made. The camera is not on it, so it does not count towards the total below.
constexpr std::uint32_t PlayLayer = 1;
// Used in two ways: as the total expected of the play layer, and as the zero-based index of the
// first object made after the build. An object added to the stage shifts the places after it, so
// the order table and the place numbers in the tests must change along with this number.
constexpr std::size_t ObjectCount = 92;

// Gives the object's own name, such as "levelObject", which many objects may share. The class is a
// separate matter, read through GetTypeName: a "levelObject" answers "Zantra::Sprite" there.
std::string NameOf(const Zantra::GameObject& object)
{
    return std::string(object.GetName().View());
}

// GoogleTest makes a new fixture for every test, so each test here starts from a freshly built
// stage and may run frames, move objects or add some without disturbing the others. Objects are
// addressed by their place in the creation order, counted from 1: At(1) is the state text and
// At(92) the jump template.
class Stage1ContentTest : public StageContentTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because BuildStage works on what the base fixture
        // prepares.
        StageContentTest::SetUp();
        // A fatal failure inside a helper only leaves that helper. The macro passes it on to
        // SetUp, and GoogleTest then skips the test body, so no test reads places of a stage that
        // was not fully built.
        ASSERT_NO_FATAL_FAILURE(BuildStage(Stage1, ObjectCount));
    }
};

// ---- Creation order ----

struct OrderEntry {
    // A name may come back in several runs, since a run ends where another name intervenes:
    // "puddingEnemy" has four runs, covering places 39 and 40, 43, 45 and 48.
    const char* name;
    // The length of the run. Adding up the counts gives the places: 1 for the state text and 7
    // backgrounds make the first door #9.
    int count;
};

// The stage's order table: runs of one name, from #1 to #92.
const OrderEntry Order[] = {
    {"stateText", 1},
    {"background", 7},
    {"chocoDoorLevel1_3", 1},
    {"chocolate_bits", 1},
    {"levelObject", 1},
    {"playerObject", 1},
    {"levelObject", 1},
    {"levelObject", 8},
    {"levelObject", 1},
    {"chocoKeyMaster", 1},
    {"chocoBlock", 1},
    {"winBox", 1},
    {"levelObject", 2},
    {"verPlatSwitchLevel1_1", 1},
    {"projectileMaster", 1},
    {"deadPudding", 1},
    {"levelObject", 1},
    {"platformSwitchLevel1_2", 1},
    {"chocoDoorLevel1_1", 1},
    {"platformSwitchLevel1_1", 1},
    {"levelObject", 2},
    {"pipeMaster", 1},
    {"levelObject", 1},
    {"puddingEnemy", 2},
    {"placeholderkey2", 1},
    {"placeholderkey1", 1},
    {"puddingEnemy", 1},
    {"levelObject", 1},
    {"puddingEnemy", 1},
    {"keySwitchLevel1_1", 1},
    {"chocoDoorLevel1_2", 1},
    {"puddingEnemy", 1},
    {"chocoBlockSwitchLevel1_1", 1},
    {"levelObject", 1},
    {"movingPlatformLevel1_1", 1},
    {"movingPlatformLevel1_2", 1},
    {"platformSwitchLevel1_3", 1},
    {"movingPlatformLevel1_3", 1},
    {"movingPlatformLevel1_4", 1},
    {"levelObject", 6},
    {"extendVerTrapLevel1_1", 1},
    {"thoughtBubble", 1},
    {"puddingTutorialPoint", 1},
    {"doorTutorialPoint", 1},
    {"pudding2TutorialPoint", 1},
    {"checkpointFlag", 2},
    {"levelObject", 1},
    {"soundManager", 1},
    {"controlsTutorialPoint", 1},
    {"levelObject", 19},
    {"playerGun", 1},
    {"jump", 1},
};

TEST_F(Stage1ContentTest, ThePlayLayerIsMadeInTheStagesOrder)
{
    // The runs are spread out to one name per object, so {"background", 7} fills places 2 to 8 and
    // the two lists can be compared entry by entry.
    std::vector<std::string> expected;
    for (const OrderEntry& entry : Order)
        expected.insert(expected.end(), static_cast<std::size_t>(entry.count), entry.name);
    // Checks the table before the layer: a wrong count in a run is reported here and not as a
    // puzzling difference in order further down.
    ASSERT_EQ(expected.size(), ObjectCount);
    std::vector<std::string> made;
    for (const Zantra::GameObject* object : layer1)
        made.push_back(NameOf(*object));
    // Comparing the whole lists catches a missing, extra or swapped object alike.
    EXPECT_EQ(made, expected);

    // Layer 2 holds the camera alone; the level's lists of a name follow the creation order.
    const std::vector<Zantra::GameObject*> cameraLayer = Held(2);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(cameraLayer.size(), 1u);
    EXPECT_EQ(NameOf(*cameraLayer[0]), "playerCamera");
    std::vector<Zantra::GameObject*> puddings;
    game->GetCurrentLevel()->GetGameObjectsByName(Core::String("puddingEnemy"), puddings);
    // The places follow from the order table. The comparison is between pointers, so it proves
    // that the list by name holds these very objects in creation order, not merely five objects
    // with the right name.
    const std::vector<Zantra::GameObject*> inOrder = {At(39), At(40), At(43), At(45), At(48)};
    EXPECT_EQ(puddings, inOrder);
    // Positions tell the five puddings apart, as their names are equal. They are listed in the
    // same order as the places above.
    const Vector2D places[] = {{468, -111}, {1187, -112}, {2164, -113}, {2678, -111}, {4859, -32}};
    for (std::size_t i = 0; i < puddings.size(); ++i)
        EXPECT_EQ(puddings[i]->GetPosition(), places[i]) << i;
    std::vector<Zantra::GameObject*> terrain;
    game->GetCurrentLevel()->GetGameObjectsByName(Core::String("levelObject"), terrain);
    // The sum of the "levelObject" runs in the order table: 1+1+8+1+2+1+2+1+1+1+6+1+19.
    EXPECT_EQ(terrain.size(), 45u);
    EXPECT_EQ(terrain.front(), At(11));
    // The last terrain is #90 because the gun and the jump template, #91 and #92, are made after
    // it.
    EXPECT_EQ(terrain.back(), At(90));
}

// ---- Terrain groups ----

// Places of the terrain: floors, covers and walls.
const int Floors[] = {14, 15, 16, 17, 18, 19, 20, 21, 26, 27, 36, 38, 44, 56, 57, 58, 59, 60, 61, 69};
// The three lists must not overlap and must together name every "levelObject" place. A terrain
// object that is added or moved in the order has to be entered in the right one, since the body
// test also draws on these lists.
const int Covers[] = {11, 31, 35, 50};
const int Walls[] = {13, 22, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90};

// The sets are checked on both sides of the change. For example, floor #14 goes from {0, 1, 2} to
// {1, 2, 3}, wall #13 from {1, 2} to {1, 2, 3}, and cover #11 from {0} to {3} alone.
TEST_F(Stage1ContentTest, TerrainAcceptsItsGroupsUntilTheLevelsFirstUpdateAddsThreeAndDropsZero)
{
    // Before: four floors and three covers also accept group 0; cover #11 accepts group 0 alone.
    const std::map<int, std::vector<int>> opened = {{14, {0, 1, 2}}, {26, {0, 1, 2}}, {36, {0, 1, 2}}, {38, {0, 1, 2}},
                                                    {31, {0, 1, 2}}, {35, {0, 1, 2}}, {50, {0, 1, 2}}, {11, {0}}};
    std::vector<int> terrain(std::begin(Floors), std::end(Floors));
    terrain.insert(terrain.end(), std::begin(Covers), std::end(Covers));
    terrain.insert(terrain.end(), std::begin(Walls), std::end(Walls));
    // 20 floors, 4 covers and 21 walls, the same 45 that the level's list by name holds.
    ASSERT_EQ(terrain.size(), 45u);
    for (const int place : terrain) {
        SCOPED_TRACE(place);
        // Ties the place lists to the layer: if the creation order shifts, this fails before the
        // groups of some unrelated object are compared.
        ASSERT_EQ(NameOf(*At(place)), "levelObject");
        const auto found = opened.find(place);
        // A place absent from the map is expected to accept just groups 1 and 2.
        EXPECT_EQ(AcceptedGroups(*At(place)), found != opened.end() ? found->second : std::vector<int>({1, 2}));
    }
    // Taken before any frame runs, to be compared with the sets afterwards. The player and the
    // shot suit this well because both accept group 0, so a change that dropped 0 from more than
    // the terrain would show on them.
    const std::vector<int> player = AcceptedGroups(*At(12));
    const std::vector<int> shot = AcceptedGroups(*At(10));

    // A few frames on, the layers have started and the level's own update has set the terrain's groups.
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    for (const int place : terrain) {
        SCOPED_TRACE(place);
        // Cover #11 is the exception because it accepted nothing but group 0: once that is
        // dropped, the added 3 is all it has left.
        EXPECT_EQ(AcceptedGroups(*At(place)), place == 11 ? std::vector<int>({3}) : std::vector<int>({1, 2, 3}));
    }
    // What is not terrain keeps its groups.
    EXPECT_EQ(AcceptedGroups(*At(12)), player);
    EXPECT_EQ(AcceptedGroups(*At(10)), shot);
    // Equality before and after would also hold for two equally wrong sets, so the values
    // themselves are pinned too.
    EXPECT_EQ(player, std::vector<int>({0, 1, 3}));
    EXPECT_EQ(shot, std::vector<int>({0, 2, 3}));
}

// ---- Settings of every kind of object ----

struct SpriteCase {
    // The place in the creation order, counted from 1. It also labels failures through
    // SCOPED_TRACE.
    int place;
    // Tells apart objects that have a class of their own from plain sprites: the door at #9
    // answers "chocoDoorClass", while the block at #24 is a "Zantra::Sprite".
    const char* className;  // as the object answers GetTypeName
    Vector2D position;
    float zOrder;
    bool playing;
    bool loop;
    // Shared by objects of one look: floors #14 and #27 both have 48, and walls #13, #74 and #86
    // have 47.
    int actor;
    int type;  // -1: no collision object
    float thickness;
    int group;
    // Turned into a set before the comparison, so the order written in a row does not matter.
    std::vector<int> accepts;
    bool idle;
    float rotation;
    // May be negative, which is not the same setting as the flip below: background #3 has an x
    // scale of -0.75 and no flip, whereas #8 has 0.75 and is flipped. A row has to state both.
    Vector2D scale;
    bool flipped;
    float opacity;
    // Independent of opacity: the placeholder keys #41 and #42 are both at 0.4, but #42 is hidden
    // as well.
    bool visible;
    // The index of the current animation. It is 1 for the dead pudding at #30, whose list in the
    // next test is "puddingAlive", "puddingDead", and 0 in the other rows.
    int animation;
};

// A sample of the layer, not the whole of it. Where one kind of object appears more than once, the
// rows differ in something: switch #28 accepts group 3 and #46 does not, and switch #49 is rotated
// by 180.
TEST_F(Stage1ContentTest, SpritesStandWithTheirLookPlaybackAndCollisionSettings)
{
    const Vector2D one(1, 1);
    const SpriteCase cases[] = {
        {2,
         "Zantra::Sprite",
         {-154, -32},
         -1,
         false,
         false,
         42,
         0,
         4,
         0,
         {0},
         false,
         0,
         {0.75f, 0.75f},
         false,
         1,
         true,
         0},
        {3,
         "Zantra::Sprite",
         {1381, -32},
         -1,
         true,
         true,
         42,
         0,
         4,
         0,
         {0},
         false,
         0,
         {-0.75f, 0.75f},
         false,
         1,
         true,
         0},
        {7,
         "Zantra::Sprite",
         {7516, -31},
         -1,
         true,
         true,
         42,
         0,
         4,
         0,
         {0},
         false,
         0,
         {-0.75f, 0.75f},
         false,
         1,
         true,
         0},
        {8,
         "Zantra::Sprite",
         {1380, -32},
         -0.9f,
         false,
         false,
         42,
         0,
         4,
         0,
         {0},
         false,
         0,
         {0.75f, 0.75f},
         true,
         1,
         true,
         0},
        {9,
         "chocoDoorClass",
         {3684, 138},
         -0.1f,
         false,
         false,
         43,
         1,
         4,
         0,
         {1, 2, 3},
         true,
         0,
         one,
         false,
         1,
         true,
         0},
        {10, "chocoClass", {-753, 5}, 0, false, true, 44, 1, 4, 2, {0, 2, 3}, true, 0, one, false, 1, true, 0},
        {11, "Zantra::Sprite", {-250, -181}, 0, false, false, 45, 1, 4, 0, {0}, false, 0, one, false, 1, true, 0},
        {12, "playerClass", {-29, -93}, 0, true, true, 46, 1, 19, 1, {0, 1, 3}, true, 0, one, false, 1, true, 0},
        {13, "Zantra::Sprite", {-235, -66}, 0, false, false, 47, 1, 8, 0, {1, 2}, true, 0, one, false, 1, true, 0},
        {14, "Zantra::Sprite", {196, -181}, 0, true, true, 48, 1, 8, 0, {0, 1, 2}, true, 0, one, false, 1, true, 0},
        {27, "Zantra::Sprite", {3056, 30}, 0, false, false, 48, 1, 8, 0, {1, 2}, true, 0, one, false, 1, true, 0},
        {23, "chocoKeyClass", {-839, 31}, 0, true, true, 49, 0, 4, 1, {0, 1}, true, 0, one, false, 1, true, 0},
        {24, "Zantra::Sprite", {-804, 142}, 0, true, true, 50, 1, 4, 3, {0, 1, 2, 3}, true, 0, one, false, 1, true, 0},
        {25, "Zantra::Sprite", {7178, -90}, 0, true, true, 51, 1, 4, 0, {0, 1, 2}, true, 0, one, false, 1, true, 0},
        {28, "switchSprite", {709, -141}, 0, false, false, 52, 1, 4, 0, {0, 1, 2, 3}, true, 0, one, false, 1, true, 0},
        {29, "projectileClass", {-796, 4}, 0, true, true, 53, 1, 4, 0, {0, 1, 2}, true, 0, one, false, 1, true, 0},
        {30, "Zantra::Sprite", {3690, -113}, 0, true, true, 54, 1, 4, 0, {1, 2}, true, 0, one, false, 1, true, 1},
        {31, "Zantra::Sprite", {463, -741}, 0, true, true, 55, 1, 4, 0, {0, 1, 2}, true, 0, one, false, 1, true, 0},
        {33, "chocoDoorClass", {1860, 19}, 0, false, false, 56, 1, 4, 0, {1, 2, 10}, true, 0, one, false, 1, true, 0},
        {37, "pipeClass", {-763, 61}, 0, false, false, 57, 0, 4, 0, {0}, false, 0, one, false, 1, true, 0},
        {41, "Zantra::Sprite", {2642, 211}, 0, false, false, 49, -1, 0, 0, {}, false, 0, one, false, 0.4f, true, 0},
        {42, "Zantra::Sprite", {1555, 179}, 0, false, false, 49, -1, 0, 0, {}, false, 0, one, false, 0.4f, false, 0},
        {46, "switchSprite", {2973, 69}, 0, false, false, 52, 1, 4, 0, {0, 1, 2}, true, 0, one, false, 1, true, 0},
        {48, "puddingEnemy", {4859, -32}, 0, true, true, 58, 1, 4, 1, {0, 1, 2}, true, 0, one, false, 1, true, 0},
        {49, "switchSprite", {3755, -33}, 0, false, false, 52, 1, 4, 0, {0, 1, 2}, true, 180, one, false, 1, true, 0},
        {52, "movingPlatformClass", {5314, -61}, 0, false, false, 60, 1, 2, 0, {1}, true, 0, one, false, 1, true, 0},
        {53,
         "switchSprite",
         {5562, 260},
         0,
         false,
         false,
         52,
         1,
         4,
         0,
         {0, 1, 2, 3},
         true,
         180,
         one,
         false,
         1,
         true,
         0},
        {55, "movingPlatformClass", {6283, -78}, 0, false, false, 59, 1, 4, 0, {1}, true, 0, one, false, 1, true, 0},
        {62,
         "platfromExtendVertical",
         {980, 2},
         0,
         true,
         true,
         61,
         1,
         4,
         0,
         {1, 2, 3},
         true,
         90,
         one,
         false,
         1,
         true,
         0},
        {63, "thoughtBubbleClass", {131, -5}, 0, true, true, 62, 0, 4, 10, {0}, false, 0, one, false, 1, true, 0},
        {66, "Zantra::Sprite", {1072, -131}, 0, true, true, 63, 0, 4, 0, {0}, false, 0, one, false, 1, true, 0},
        {68, "checkpointFlag", {3989, -81}, 0, true, true, 64, 0, 4, 0, {0}, false, 0, one, false, 1, true, 0},
        {70, "soundManagerClass", {-848, -45}, 0, true, true, 65, 0, 4, 0, {0}, false, 0, one, false, 1, true, 0},
        {74, "Zantra::Sprite", {7277, -125}, 0.1f, false, false, 47, 1, 8, 0, {1, 2}, true, 0, one, false, 1, true, 0},
        {86, "Zantra::Sprite", {4702, -125}, 0.1f, false, false, 47, 1, 8, 0, {1, 2}, true, 0, one, false, 1, true, 0},
        {91, "Zantra::Sprite", {-30, -94}, 0.5f, true, true, 66, 0, 4, 2, {0}, true, 0, one, false, 1, true, 0},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.place);
        const Zantra::Sprite* sprite = SpriteAt(c.place);
        // Fatal, because the lines below dereference the sprite. It ends the whole test, so later
        // rows are not looked at.
        ASSERT_NE(sprite, nullptr);
        EXPECT_STREQ(sprite->GetTypeName(), c.className);
        ExpectPlacement(*sprite, {c.position, c.scale, c.rotation, c.zOrder, c.visible, c.opacity});
        ExpectPlayback(*sprite, {c.playing, c.loop, c.flipped, c.animation});
        // A row with type -1 has no collision object. The type is raised to 0 before the cast,
        // since -1 would turn into 255 in a byte, and the last value, false for such a row,
        // carries the absence. The actor index is still compared: #41 and #42 have 49.
        ExpectCollision(*sprite, {c.actor, static_cast<std::uint8_t>(std::max(c.type, 0)), c.thickness,
                                  static_cast<std::uint8_t>(c.group), std::set<int>(c.accepts.begin(), c.accepts.end()),
                                  c.idle, c.type >= 0});
    }
}

// The animations the classes use by index.
TEST_F(Stage1ContentTest, ClassesFindTheirAnimationsAtTheirIndices)
{
    struct Looks {
        int place;
        // In index order, because the position in this list is the index under test.
        std::vector<std::string> animations;
    };
    const Looks looks[] = {
        {12, {"playerIdle", "playerWalk", "playerJump"}},
        {39, {"puddingAlive", "puddingDead", "puddingSleep", "puddingSurprised", "puddingEat"}},
        {30, {"puddingAlive", "puddingDead"}},
        {63,
         {"thoughtStart", "keyPrompt", "puddingTutorial", "lollipopTutorial", "puddingChase", "blockTutorial",
          "droptutorial", "poppingTutorial", "spikesTutorial", "spikeShootTutorial", "teleportTutorial",
          "controlsTutorial"}},
        {67, {"checkpointInactive", "checkpointActive"}},
        {10, {"chocolateBits"}},
        {33, {"CHOCOWALL"}},
    };
    for (const Looks& look : looks) {
        SCOPED_TRACE(look.place);
        const Engine::Sprite& sprite = *SpriteAt(look.place)->GetSprite();
        // Fatal, so that the loop below does not ask for an index the sprite lacks. An animation
        // too many fails here as well.
        ASSERT_EQ(sprite.GetAnimationsCount(), static_cast<std::int32_t>(look.animations.size()));
        for (std::size_t a = 0; a < look.animations.size(); ++a)
            EXPECT_EQ(sprite.GetAnimation(static_cast<std::int32_t>(a))->GetName(), Core::String(look.animations[a]));
    }
    // Frames are the delays, not the cells: the shot's three on four cells, the pudding's five sleeps on six.
    EXPECT_EQ(SpriteAt(10)->GetSprite()->GetAnimation(0)->GetFramesCount(), 3);
    EXPECT_EQ(SpriteAt(39)->GetSprite()->GetAnimation(2)->GetFramesCount(), 5);
    EXPECT_EQ(SpriteAt(67)->GetSprite()->GetAnimation(1)->GetFramesCount(), 6);
}

TEST_F(Stage1ContentTest, TheHiddenStateTextAndTheJumpTemplateCloseTheirEnds)
{
    // The cast checks that the object really is a text and gives access to its text and HUD
    // settings.
    const auto* state = dynamic_cast<const Zantra::Text*>(At(1));
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->GetTypeName(), "hpText");
    EXPECT_EQ(state->GetText(), Core::String("MyText"));
    EXPECT_EQ(state->GetPosition(), Vector2D(-28, -264));
    EXPECT_FALSE(state->GetVisible());
    EXPECT_FALSE(state->IsHUDObject());

    const auto* jump = dynamic_cast<const Zantra::ParticleSystem*>(At(92));
    ASSERT_NE(jump, nullptr);
    EXPECT_STREQ(jump->GetTypeName(), "MasterPS");
    EXPECT_EQ(jump->GetPosition(), Vector2D(-777, -42));
    EXPECT_FALSE(jump->GetVisible());
    // The particles exist from the build on, although the emitted count at the end is still 0.
    EXPECT_EQ(jump->GetParticles().size(), 40u);
    EXPECT_EQ(jump->GetGravity(), Vector2D(0, 0));
    EXPECT_TRUE(jump->GetRecycleParticles());
    EXPECT_TRUE(jump->GetDestroyIfNotRecycling());
    // Minimum and maximum are equal, so the rate does not vary, unlike the speed, which ranges
    // from 4 to 16.
    EXPECT_EQ(jump->GetEmissionRate().minimum, 100.0f);
    EXPECT_EQ(jump->GetEmissionRate().maximum, 100.0f);
    EXPECT_EQ(jump->GetSpeedRange().minimum, 4.0f);
    EXPECT_EQ(jump->GetSpeedRange().maximum, 16.0f);
    EXPECT_EQ(jump->GetColorRange()[0], Math::Color(1.0f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(jump->GetEndColorRange()[1], Math::Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(jump->GetScaleRange()[0], Vector2D(0.1f, 0.1f));
    EXPECT_EQ(jump->GetEmittedCount(), 0u);  // no warm-up
}

// ---- Bodies ----

struct BodyCase {
    // The place in the creation order, and the key of the map of expected bodies below.
    int place;
    // A mass of 0 still means that there is a body. Having none is a different case, expected as
    // NoBody.
    float mass;
    float gravity;  // 0: no gravity force
};

TEST_F(Stage1ContentTest, BodiesHaveTheirMassAndGravityAndTerrainNeverMoves)
{
    // Mass and gravity are set independently: the dead pudding #30 has no mass but a gravity of
    // 9.8, and the key #23 has mass 1 and no gravity. The player's gravity is 10, not the 9.8 of
    // the puddings.
    const BodyCase moving[] = {
        {9, 0, 0},  {10, 0.5f, 0}, {12, 0.7f, 10}, {23, 1, 0},    {24, 1, 0},    {29, 1, 0}, {30, 0, 9.8f},
        {33, 0, 0}, {39, 5, 9.8f}, {40, 5, 9.8f},  {43, 5, 9.8f}, {45, 5, 9.8f}, {47, 0, 0}, {48, 5, 9.8f},
        {49, 0, 0}, {51, 1, 0},    {52, 1, 0},     {54, 1, 0},    {55, 1, 0},    {62, 0, 0}, {91, 1, 0},
    };
    std::map<int, BodyCase> expected;
    for (const BodyCase& body : moving)
        expected[body.place] = body;
    for (const int place : Floors)
        expected[place] = {place, 0, 0};
    for (const int place : Walls)
        expected[place] = {place, 0, 0};
    expected[11] = {11, 0, 0};  // of the covers only the left end's
    // 21 rows, 20 floors, 21 walls and cover #11. A place entered twice would overwrite its
    // earlier entry and make the map smaller, so the count also shows that the lists do not
    // overlap.
    ASSERT_EQ(expected.size(), 63u);

    // Goes through the whole layer and not just the map, so that a body on one of the 29 other
    // places is noticed too.
    for (int place = 1; place <= static_cast<int>(ObjectCount); ++place) {
        SCOPED_TRACE(place);
        const auto found = expected.find(place);
        if (found == expected.end())
            ExpectBody(*At(place), NoBody, 0.0f);
        else
            ExpectBody(*At(place), found->second.mass, found->second.gravity);
    }
}

// ---- The mount link ----

TEST_F(Stage1ContentTest, TheSwitchBlockCarriesTheSwitchDoor)
{
    Zantra::GameObject& door = *At(9);
    Zantra::GameObject& block = *At(49);
    ASSERT_EQ(NameOf(block), "chocoBlockSwitchLevel1_1");
    // The link is checked from both ends: the door names the block as its support, and the block
    // counts exactly one mount.
    EXPECT_EQ(door.GetMountSupport(), &block);
    ASSERT_EQ(block.GetMounts().size(), 1u);
    // Moves the block from y -33 to 217, which is 250 further. The door must follow by the same
    // amount, from 138 to 388, with its x unchanged.
    block.SetPosition(3755.0f, 217.0f);
    EXPECT_EQ(door.GetPosition(), Vector2D(3684, 388));
    // No other object of the layer is mounted by the build.
    for (const Zantra::GameObject* object : layer1) {
        if (object != &door) {
            EXPECT_EQ(object->GetMountSupport(), nullptr) << NameOf(*object);
        }
    }
}

// ---- Creators named on their own ----

TEST_F(Stage1ContentTest, TheFirstPuddingAndTheJumpTemplateHaveCreatorsOfTheirOwn)
{
    // Called after the complete build, so the two new objects are appended behind the 92 and the
    // originals can serve for comparison.
    CreatePuddingEnemy(*factory);
    CreateJumpParticles(*factory);
    // Read from the layer again, as the two new objects have to be in the list.
    const std::vector<Zantra::GameObject*> held = Content(PlayLayer);
    ASSERT_EQ(held.size(), ObjectCount + 2);
    // This list counts from 0, so index 92 is the 93rd object, the first one made by the calls
    // above. At counts from 1.
    const auto* pudding = dynamic_cast<const Zantra::Sprite*>(held[ObjectCount]);
    ASSERT_NE(pudding, nullptr);
    EXPECT_STREQ(pudding->GetTypeName(), "puddingEnemy");
    // The creator repeats the first pudding, #39, so its place and groups are compared with that
    // object and not with numbers written out a second time.
    EXPECT_EQ(pudding->GetPosition(), At(39)->GetPosition());
    EXPECT_EQ(AcceptedGroups(*pudding), AcceptedGroups(*At(39)));
    EXPECT_EQ(BodyOf(*pudding)->GetMassProperties().GetMass(), 5.0f);
    EXPECT_EQ(pudding->GetSprite()->GetAnimationsCount(), 5);
    const auto* jump = dynamic_cast<const Zantra::ParticleSystem*>(held[ObjectCount + 1]);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->GetName(), Core::String("jump"));
    EXPECT_EQ(jump->GetPosition(), Vector2D(-777, -42));
    EXPECT_FALSE(jump->GetVisible());
    // The jump template was created last, so it must also be the last entry in the factory's list
    // of global objects.
    EXPECT_EQ(factory->GetObjectGlobal(factory->GetObjectGlobalCount() - 1), jump);
}

// ---- A network client ----

TEST_F(StageContentTest, OnANetworkClientStageOneHasEveryObjectWithoutCollisionOrBodies)
{
    // Uses the plain fixture, not the one above: that one builds the stage in SetUp, before there
    // is a chance to join. The network has to be joined first, because the build is what leaves
    // out collision and bodies on a client.
    TestSupport::LoopbackNetwork network(*game->GetNetworkEngine());
    ASSERT_TRUE(network.Join());
    ASSERT_NO_FATAL_FAILURE(BuildStage(Stage1, ObjectCount));
    for (const Zantra::GameObject* object : layer1) {
        SCOPED_TRACE(NameOf(*object));
        ExpectNoCollisionOrBody(*object);
        // The state text and the jump template are not sprites and have no actor index to check.
        if (const auto* sprite = dynamic_cast<const Zantra::Sprite*>(object)) {
            // 42 is the index the backgrounds have, the lowest in the sprite table. The sprites
            // keep their actor index even though no collision object is made from it.
            EXPECT_GE(sprite->GetCollisionActorIndex(), 42);
        }
    }
    // Spot check that leaving out the physics does not shift the order or the placement: the
    // player is still #12, at the position it has in the sprite table.
    EXPECT_EQ(NameOf(*At(12)), "playerObject");
    EXPECT_EQ(At(12)->GetPosition(), Vector2D(-29, -93));
    // The door is carried all the same.
    EXPECT_EQ(At(9)->GetMountSupport(), At(49));
}

}  // namespace
