// Stage 4's play layer built through the game's level factory as a level change builds it: its 129 objects in
// the order and of the classes of the stage's order table (written out here, not read
// from game/content/tables/Sugarloom_Stage4Content.h, so a changed row shows), with the counts by name; spot checks of
// places, looks, collision settings and bodies against the stage's object tables; the hidden text and jump effect; the
// objects that share a name, indexed in creation order; the collision entries that keep the doors from meeting the
// thought bubble; the bodies; layer 2; a network client's build.

#include "StageContentFixture.h"
#include "collision/Collision_DynamicObject.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_Text.h"
#include "framework/Zantra_LineEmitter.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "game/content/Sugarloom_CollisionActors.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"
#include "tests/support/LoopbackNetwork.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using GameTest::LevelFactoryTest;
using GameTest::NoBody;
using GameTest::StageContentTest;
using Math::Vector2D;

// This is the level index the factory is asked for, not the stage's own number: stage 4 sits at
// index 7, just as the route test above plays stage 3 at index 6.
constexpr std::uint32_t Stage4 = 7;
// The runs in Order must add up to this number, and BuildStage is given it too. An object added to
// the stage means a change here, in Order and in every later creation index used below.
constexpr std::size_t ObjectCount = 129;

// Returns an owned copy of the name, so the result can serve as a map key and be joined to trace
// text without depending on the object's own storage.
std::string NameOf(const Zantra::GameObject& object)
{
    return std::string(object.GetName().View());
}

// ---- The order table ----

struct Run {
    // Counted from 1, like the numbers in the trace messages and the argument of At; the vector
    // layer1 counts from 0, so object #56 is layer1[55].
    int first;  // creation index of the run's first object
    // The next run has to begin at first + count: {2, 11} covers #2 to #12, so the following line
    // starts at 13.
    int count;
    // A name may return in several runs. "levelObject" has five, of 3, 1, 3, 1 and 28 objects,
    // which together give the 36 counted in the first test.
    const char* name;
    // Compared as text with what GetTypeName returns, so the spelling must match exactly,
    // "platfromExtendVertical" included.
    const char* className;
};

// The stage's creation order, a run of like objects to a line.
const Run Order[] = {
    {1, 1, "stateText", "hpText"},
    {2, 11, "background", "Zantra::Sprite"},
    {13, 7, "cubePlatform", "Zantra::Sprite"},
    {20, 1, "chocolate_bits", "chocoClass"},
    {21, 13, "level4Spike", "Zantra::Sprite"},
    {34, 1, "poppingEnemy", "poppingEnemy"},
    {35, 1, "puddingEnemy", "puddingEnemy"},
    {36, 3, "levelObject", "Zantra::Sprite"},
    {39, 1, "switchLevel4_1", "switchSprite"},
    {40, 2, "level4Spike", "Zantra::Sprite"},
    {42, 1, "playerObject", "playerClass"},
    {43, 1, "chocoDoorLevel4_1", "chocoDoorClass"},
    {44, 2, "level4Spike", "Zantra::Sprite"},
    {46, 1, "lollipopEnemyLevel4_1", "lollipopEnemy"},
    {47, 1, "cubePlatform", "Zantra::Sprite"},
    {48, 1, "levelObject", "Zantra::Sprite"},
    {49, 4, "level4Spike", "Zantra::Sprite"},
    {53, 1, "inbits1", "teleportClass"},
    {54, 1, "outbits1", "Zantra::Sprite"},
    {55, 1, "puddingEnemy", "puddingEnemy"},
    {56, 1, "platformLevel4_1", "platfromExtendVertical"},
    {57, 3, "level4Spike", "Zantra::Sprite"},
    {60, 1, "puddingEnemy", "puddingEnemy"},
    {61, 1, "switchLevel4_2", "switchSprite"},
    {62, 3, "levelObject", "Zantra::Sprite"},
    {65, 1, "platformLevel4_1", "platfromExtendVertical"},
    {66, 2, "level4Spike", "Zantra::Sprite"},
    {68, 1, "puddingEnemy", "puddingEnemy"},
    {69, 1, "chocoKeyMaster", "chocoKeyClass"},
    {70, 1, "level4Spike", "Zantra::Sprite"},
    {71, 1, "poppingEnemy", "poppingEnemy"},
    {72, 1, "switchLevel4_4", "switchSprite"},
    {73, 1, "switchLevel4_3", "switchSprite"},
    {74, 1, "platformLevel4_1", "platfromExtendVertical"},
    {75, 1, "chocoDoorLevel4_2", "chocoDoorClass"},
    {76, 1, "poppingEnemy", "poppingEnemy"},
    {77, 1, "platformLevel4_1", "platfromExtendVertical"},
    {78, 3, "level4Spike", "Zantra::Sprite"},
    {81, 1, "puddingEnemy", "puddingEnemy"},
    {82, 1, "chocoBlock", "chocoBlock"},
    {83, 1, "winBox", "Zantra::Sprite"},
    {84, 1, "projectileMaster", "projectileClass"},
    {85, 1, "pipeMaster", "pipeClass"},
    {86, 1, "levelObject", "Zantra::Sprite"},
    {87, 1, "dropPlatform1", "Zantra::Sprite"},
    {88, 1, "chocoPlatform1", "rotatingTrap"},
    {89, 1, "level4Spike", "Zantra::Sprite"},
    {90, 1, "puddingEnemy", "puddingEnemy"},
    {91, 1, "platformLevel4_1", "platfromExtendVertical"},
    {92, 1, "puddingEnemy", "puddingEnemy"},
    {93, 3, "checkpointFlag", "checkpointFlag"},
    {96, 1, "thoughtBubble", "thoughtBubbleClass"},
    {97, 1, "inblock1", "teleportClass"},
    {98, 1, "outblock1", "Zantra::Sprite"},
    {99, 1, "soundManager", "soundManagerClass"},
    {100, 28, "levelObject", "Zantra::Sprite"},
    {128, 1, "playerGun", "Zantra::Sprite"},
    {129, 1, "jump", "MasterPS"},
};

// One object's expected name and class, the unrolled form of a Run, so that entry i can be held
// directly against layer1[i].
struct Made {
    std::string name;
    std::string className;
};

// The order table, one entry per object; checks that its runs follow one another without gap.
std::vector<Made> ExpandOrder()
{
    // The size of this vector doubles as the running creation index: before a run is added it
    // equals the number of objects already placed.
    std::vector<Made> made;
    for (const Run& run : Order) {
        // At {13, 7} the vector holds 1 + 11 = 12 entries, so the run has to start at 13. EXPECT
        // is used because GoogleTest's ASSERT macros return without a value and so do not compile
        // in a function that returns one. A wrong start is reported and the expansion goes on.
        EXPECT_EQ(run.first, static_cast<int>(made.size()) + 1) << run.name;
        for (int i = 0; i < run.count; ++i)
            made.push_back({run.name, run.className});
    }
    return made;
}

// Ties the shared fixture to this stage and its object count. Each test below calls BuildStage
// before it looks at layer1 or at an object by index.
class Stage4Test : public StageContentTest {
protected:
    // The qualified call is needed: this function hides the base class's one of the same name, so
    // a plain BuildStage(Stage4, ObjectCount) would find only this version, which takes no
    // arguments, and would not compile.
    void BuildStage() { StageContentTest::BuildStage(Stage4, ObjectCount); }
};

// Compares name and class object by object, then checks the same stage by totals per name. The
// first part points to the exact index that went wrong, the second guards the table as a whole.
TEST_F(Stage4Test, LayerOneMakesItsObjectsInTheStagesOrderAsTheirClasses)
{
    const std::vector<Made> order = ExpandOrder();
    // Fatal on purpose, since the loop below reads order[i] for each i up to ObjectCount and would
    // run past the end of a shorter table.
    ASSERT_EQ(order.size(), ObjectCount);
    BuildStage();
    for (std::size_t i = 0; i < ObjectCount; ++i) {
        // Adds 1 so that a failure names the object by the same number as the Order table.
        SCOPED_TRACE("#" + std::to_string(i + 1));
        EXPECT_EQ(NameOf(*layer1[i]), order[i].name);
        // Two objects can share a name and differ in class, or the reverse: #96 and #97 have
        // distinct names and classes, while "Zantra::Sprite" stands behind many names. Both
        // columns are therefore compared.
        EXPECT_EQ(layer1[i]->GetTypeName(), order[i].className);
        // The factory keeps every object it made, in creation order, after the HUD layer's.
        EXPECT_EQ(factory->GetObjectGlobal(Held(0).size() + i), layer1[i]);
    }
    // An exact total, so a surplus object in the factory's list shows up as well as one too few;
    // the loop alone would not notice anything after the last index.
    EXPECT_EQ(factory->GetObjectGlobalCount(), Held(0).size() + ObjectCount);

    // The counts by name the stage gives, and one each of the other 25 names.
    std::map<std::string, int> counts;
    // operator[] creates a missing entry with the value 0, so the first object of a name counts as
    // 1.
    for (const Zantra::GameObject* object : layer1)
        ++counts[NameOf(*object)];
    // Holds just the names that occur more than once. They cover 36 + 31 + 11 + 8 + 7 + 5 + 3 + 3
    // = 104 objects.
    const std::map<std::string, int> many = {
        {"levelObject", 36}, {"level4Spike", 31},     {"background", 11},  {"cubePlatform", 8},
        {"puddingEnemy", 7}, {"platformLevel4_1", 5}, {"poppingEnemy", 3}, {"checkpointFlag", 3},
    };
    int single = 0;
    for (const auto& [name, count] : counts) {
        const auto expected = many.find(name);
        // A name that is not in the map above has to occur exactly once, so a second "winBox", for
        // example, fails here with its name in the message.
        EXPECT_EQ(count, expected != many.end() ? expected->second : 1) << name;
        // Adds one for each name outside the map, which counts names and not objects.
        single += expected == many.end() ? 1 : 0;
    }
    // The two parts make up the whole stage: 104 objects with shared names and 25 with a name of
    // their own are 129.
    EXPECT_EQ(single, 25);
}

// Code that looks objects up by a shared name depends on the order in the layer's name index, so
// this test fixes that order and not merely the number of entries.
TEST_F(Stage4Test, ObjectsThatShareANameAreIndexedInCreationOrder)
{
    BuildStage();
    // The lists hold creation indices from the Order table, in rising order. Inserting an object
    // early in the stage shifts the numbers after it, here as well as in the tables below.
    const std::map<std::string, std::vector<int>> shared = {
        {"platformLevel4_1", {56, 65, 74, 77, 91}},
        {"puddingEnemy", {35, 55, 60, 68, 81, 90, 92}},
        {"poppingEnemy", {34, 71, 76}},
        {"checkpointFlag", {93, 94, 95}},
        {"cubePlatform", {13, 14, 15, 16, 17, 18, 19, 47}},
    };
    const Zantra::Layer& play = *game->GetCurrentLevel()->GetLayer(1);
    for (const auto& [name, indices] : shared) {
        SCOPED_TRACE(name);
        const auto* named = play.FindInNameIndex(name);
        ASSERT_NE(named, nullptr);
        // Must come before the loop, which indexes the found list by the length of the expected
        // one.
        ASSERT_EQ(named->size(), indices.size());
        // Entries are compared by pointer, because objects that share a name cannot be told apart
        // by it. For "poppingEnemy", entry 0 must be #34, entry 1 #71 and entry 2 #76.
        for (std::size_t i = 0; i < indices.size(); ++i)
            EXPECT_EQ((*named)[i].Get(), At(indices[i])) << i;
    }
    // A lookup of one object finds the first: only the platform at #56 is ever lowered.
    EXPECT_EQ(factory->FindObjectGlobal(1, "platformLevel4_1"), At(56));
    // The same rule with the most frequent name: 36 objects answer to it, and the lookup has to
    // give the earliest, #36.
    EXPECT_EQ(factory->FindObjectGlobal(1, "levelObject"), At(36));
    // The HUD's "stateText" comes first in a lookup over the layers; this copy stays hidden.
    ASSERT_NE(game->GetCurrentLevel()->GetLayer(0)->FindInNameIndex("stateText"), nullptr);
}

// ---- Sprites ----

struct SpriteCase {
    // Creation index from 1, as in Order. Rows are grouped by kind rather than sorted, so #47
    // follows #18; the order of the rows has no effect on the check.
    int index;
    Vector2D position;
    // A negative x mirrors the picture, as in the backdrops #3 and #5 with -0.75.
    Vector2D scale;
    // Written as the stage's tables give it: #72 has 270 while #54 and #98 have -90, although both
    // describe the same direction.
    float rotation;
    // Like names need not share a depth: the cubes #13 and #18 stand at -0.5 but #47 at 0, so a
    // row cannot be copied from another object of the same name unchecked.
    float z;
    // The index that GetCollisionActorIndex returns. It goes with the look rather than the name:
    // the "levelObject" sprites have 45, 47 or 48.
    std::int32_t actor;
    // Has to agree with the length of the name list in the animation test, for instance 3 for #42,
    // 5 for #92 and 11 for #96.
    std::int32_t animations;
    std::uint8_t type;
    float thickness;
    std::uint8_t group;
    // The groups this object agrees to collide with. The two sides of a pair may disagree: the
    // bubble #96 accepts group 0, to which the doors belong, while the doors accept 1, 2 and 3 but
    // not the bubble's group 0.
    std::set<int> accepts;
    bool idle;
    bool playing;
    // Independent of playing: #20 and #39 are set to loop although they do not play at the start.
    bool loop;
    // Zero is not the same as NoBody. A row with 0, such as #36, has a body that stands still, and
    // the body counts further down include it.
    float mass;  // NoBody without a rigid body
    // Zero means no pull, also for bodies that have mass, such as the block #82. The puddings have
    // 9.8 and the player 10.
    float gravity;
    // Only #54 has a centre away from the origin, {0, 10}, which makes it the object to use when
    // checking whether the mass centre was applied.
    Vector2D centre;
};

// The row as the shared check takes it: mirrored backdrops are scaled, never flipped.
GameTest::SpriteCase Shared(const SpriteCase& c)
{
    // The list is matched by position, not by name. The constant false fills the flip field
    // between loop and mass, so a field added to either struct must be put in the same place here.
    return {c.index, c.position, c.scale, c.rotation, c.z,    c.actor, c.animations, c.type,    c.thickness,
            c.group, c.accepts,  c.idle,  c.playing,  c.loop, false,   c.mass,       c.gravity, c.centre};
}

// clang-format off
const SpriteCase Sprites[] = {
    // #   position          scale            rot  z      actor anims type thick group accepts        idle   plays  loops  mass    gravity  centre
    {2,   {-154, -32},      {0.75f, 0.75f},  0,   -1,    42,   1,    0,   4,    0,    {0},           false, false, false, NoBody, 0,    {0, 0}},
    {3,   {1381, -32},      {-0.75f, 0.75f}, 0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  NoBody, 0,    {0, 0}},
    {5,   {4446, -31},      {-0.75f, 0.75f}, 0,   -1,    42,   1,    0,   4,    0,    {0},           false, false, false, NoBody, 0,    {0, 0}},
    {12,  {12123, -32},     {0.75f, 0.75f},  0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  NoBody, 0,    {0, 0}},
    {13,  {7127, 96},       {1, 1},          0,   -0.5f, 80,   1,    1,   4,    0,    {1, 2},        true,  true,  true,  NoBody, 0,    {0, 0}},
    {18,  {9376, -176},     {1, 1},          0,   -0.5f, 80,   1,    1,   4,    0,    {1, 2},        true,  true,  true,  NoBody, 0,    {0, 0}},
    {47,  {4576, -4},       {1, 1},          0,   0,     80,   1,    1,   4,    0,    {1, 2},        true,  true,  true,  NoBody, 0,    {0, 0}},
    {20,  {-753, 5},        {1, 1},          0,   0,     44,   1,    1,   4,    2,    {0, 2, 3},     true,  false, true,  0.5f,   0,    {0, 0}},
    {21,  {497, -202},      {1, 1},          0,   0,     81,   1,    1,   4,    0,    {1, 2, 3},     false, true,  true,  NoBody, 0,    {0, 0}},
    {70,  {8383, -202},     {1, 1},          0,   0,     81,   1,    1,   4,    0,    {1, 2, 3},     false, true,  true,  NoBody, 0,    {0, 0}},
    {89,  {10051, -292},    {1, 1},          0,   0,     81,   1,    1,   4,    0,    {1, 2, 3},     false, true,  true,  NoBody, 0,    {0, 0}},
    {34,  {1054, 47},       {1, 1},          0,   0,     79,   2,    1,   4,    1,    {0, 1, 2},     true,  true,  true,  0,      0,    {0, 0}},
    {35,  {422, -155},      {1, 1},          0,   0,     58,   5,    1,   4,    1,    {0, 1, 2, 3},  true,  true,  true,  5,      9.8f, {0, 0}},
    {60,  {7222, 129},      {1, 1},          0,   0,     58,   5,    1,   4,    1,    {0, 1, 2},     true,  true,  true,  5,      9.8f, {0, 0}},
    {92,  {552, -155},      {1, 1},          0,   0,     58,   5,    1,   4,    1,    {0, 1, 2, 3},  true,  true,  true,  5,      9.8f, {0, 0}},
    {36,  {-250, -181},     {1, 1},          0,   0,     45,   1,    1,   4,    0,    {0},           false, false, false, 0,      0,    {0, 0}},
    {37,  {3153, 32},       {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  false, false, 0,      0,    {0, 0}},
    {63,  {195, -181},      {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  0,      0,    {0, 0}},
    {86,  {2530, -180},     {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  false, false, 0,      0,    {0, 0}},
    {39,  {4049, 352},      {1, 1},          90,  0,     52,   1,    1,   4,    0,    {0, 1, 2},     true,  false, true,  NoBody, 0,    {0, 0}},
    {72,  {8236, 233},      {1, 1},          270, 0,     52,   1,    1,   4,    0,    {0, 1, 2},     true,  false, true,  NoBody, 0,    {0, 0}},
    {42,  {-33, -93},       {1, 1},          0,   0,     46,   3,    1,   19,   1,    {0, 1, 3},     true,  true,  true,  0.7f,   10,   {0, 0}},
    {43,  {4083, -21},      {1, 1},          0,   0,     56,   1,    1,   4,    0,    {1, 2, 3},     false, false, true,  0,      0,    {0, 0}},
    {75,  {8555, 203},      {1, 1},          0,   0,     56,   1,    1,   4,    0,    {1, 2, 3},     false, false, false, 0,      0,    {0, 0}},
    {46,  {4596, 174},      {1, 1},          0,   0,     78,   1,    1,   16,   0,    {0, 1, 2, 3},  false, false, false, 0,      0,    {0, 0}},
    {53,  {5849, 119},      {1, 1},          90,  0,     71,   1,    0,   4,    0,    {0, 1, 2, 3},  false, true,  true,  NoBody, 0,    {0, 0}},
    {54,  {6164, 211},      {1, 1},          -90, 0,     72,   1,    0,   4,    0,    {0},           false, true,  true,  0,      0,    {0, 10}},
    {56,  {6940, 63},       {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  false, false, 0,      0,    {0, 0}},
    {91,  {10804, -273},    {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  false, false, 0,      0,    {0, 0}},
    {69,  {-828, 40},       {1, 1},          0,   0,     49,   1,    0,   4,    1,    {0, 1},        true,  true,  true,  1,      0,    {0, 0}},
    {82,  {-795, 126},      {1, 1},          0,   0,     50,   1,    1,   4,    3,    {0, 1, 2, 3},  true,  true,  true,  0.5f,   0,    {0, 0}},
    {83,  {10823, -183},    {1, 1},          0,   0,     51,   1,    1,   4,    0,    {0, 1, 2},     true,  true,  true,  NoBody, 0,    {0, 0}},
    {84,  {-796, 4},        {1, 1},          0,   0,     53,   1,    1,   4,    0,    {0, 1, 2},     true,  true,  true,  1,      0,    {0, 0}},
    {85,  {-763, 61},       {1, 1},          0,   0,     57,   1,    0,   4,    0,    {0},           false, false, false, NoBody, 0,    {0, 0}},
    {87,  {10450, 26},      {1, 1},          0,   0,     73,   1,    1,   4,    0,    {0, 3},        true,  true,  true,  NoBody, 0,    {0, 0}},
    {88,  {10176, 62},      {1, 1},          0,   0,     74,   1,    1,   10,   0,    {0, 3},        true,  false, false, 1,      0,    {0, 0}},
    {93,  {2530, -80},      {1, 1},          0,   0,     64,   2,    0,   4,    0,    {0},           false, true,  true,  NoBody, 0,    {0, 0}},
    {95,  {8791, -174},     {1, 1},          0,   0,     64,   2,    0,   4,    0,    {0},           false, true,  true,  NoBody, 0,    {0, 0}},
    {96,  {140, -15},       {1, 1},          0,   0,     77,   11,   0,   4,    0,    {0},           false, true,  true,  NoBody, 0,    {0, 0}},
    {97,  {10219, -291},    {1, 1},          0,   0,     70,   1,    0,   4,    0,    {1, 2, 3},     false, true,  true,  NoBody, 0,    {0, 0}},
    {98,  {10285, 234},     {1, 1},          -90, 0,     76,   1,    0,   4,    0,    {0},           false, true,  true,  NoBody, 0,    {0, 0}},
    {99,  {-848, -40},      {1, 1},          0,   0,     65,   1,    0,   4,    0,    {0},           false, true,  true,  NoBody, 0,    {0, 0}},
    {100, {5890, 184},      {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  false, false, 0,      0,    {0, 0}},
    {103, {-234, -65},      {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  false, false, 0,      0,    {0, 0}},
    {127, {3335, -27},      {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  false, false, 0,      0,    {0, 0}},
    {128, {-34, -94},       {1, 1},          0,   0.5f,  66,   1,    1,   4,    2,    {0},           true,  true,  true,  1,      0,    {0, 0}},
};
// clang-format on

TEST_F(Stage4Test, SpritesStandLookCollideAndWeighAsTheStagesTablesGiveThem)
{
    BuildStage();
    for (const SpriteCase& c : Sprites) {
        // The rows are not in index order, so the trace gives both the index and the name to lead
        // from a failure back to its row.
        SCOPED_TRACE("#" + std::to_string(c.index) + " " + NameOf(*At(c.index)));
        const Zantra::Sprite* sprite = SpriteAt(c.index);
        ASSERT_NE(sprite, nullptr);
        ExpectSprite(*sprite, Shared(c));
    }
}

// Animations are selected by number, so their order matters as much as their presence: two swapped
// names would leave the count right and show the wrong picture.
TEST_F(Stage4Test, SetsAndSheetsShowTheirAnimationsInIndexOrder)
{
    BuildStage();
    struct LookCase {
        int index;
        std::vector<std::string> animations;
    };
    // These are names of animations, which often differ from the object's name: the "level4Spike"
    // object #33 shows "level4Spikes", and the "levelObject" sprites #36, #48 and #110 show
    // "leftcover", "floor" and "wall".
    const LookCase looks[] = {
        {42, {"playerIdle", "playerWalk", "playerJump"}},
        {92, {"puddingAlive", "puddingDead", "puddingSleep", "puddingSurprised", "puddingEat"}},
        {76, {"POPPINGALIVE", "POPPINGDEAD"}},
        {94, {"checkpointInactive", "checkpointActive"}},
        {96,
         {"thoughtStart", "keyPrompt", "puddingTutorial", "lollipopTutorial", "puddingChase", "blockTutorial",
          "droptutorial", "poppingTutorial", "spikesTutorial", "spikeShootTutorial", "teleportTutorial"}},
        {2, {"background"}},
        {14, {"cubePlatform"}},
        {33, {"level4Spikes"}},
        {36, {"leftcover"}},
        {48, {"floor"}},
        {74, {"floor"}},
        {110, {"wall"}},
        {73, {"switch"}},
        {75, {"CHOCOWALL"}},
        {46, {"lollipop"}},
        {53, {"inlet"}},
        {54, {"outlet"}},
        {97, {"blockin"}},
        {98, {"blockout"}},
        {85, {"pipeMaster"}},
        {87, {"dropTrap"}},
        {88, {"spinPlatform"}},
        {83, {"winBox"}},
        {20, {"chocolateBits"}},
        {69, {"chocoKey"}},
        {82, {"chocoBlock"}},
        {84, {"PROJECTILE"}},
        {99, {"syruperPointer"}},
        {128, {"playerGun"}},
    };
    for (const LookCase& c : looks) {
        SCOPED_TRACE("#" + std::to_string(c.index));
        const Zantra::Sprite* sprite = SpriteAt(c.index);
        ASSERT_NE(sprite, nullptr);
        const Engine::Sprite& look = *sprite->GetSprite();
        // Catches an extra animation, which the loop would not visit, and stops the test before
        // the loop asks for one that does not exist.
        ASSERT_EQ(look.GetAnimationsCount(), static_cast<std::int32_t>(c.animations.size()));
        for (std::size_t a = 0; a < c.animations.size(); ++a)
            EXPECT_EQ(look.GetAnimation(static_cast<std::int32_t>(a))->GetName(), Core::String(c.animations[a]));
    }
    // Frames are the delays, not the cells: five of the sleeping pudding's six, three of the block hint's four.
    const Engine::Sprite& pudding = *SpriteAt(92)->GetSprite();
    // Index 2 is "puddingSleep" in the list above, counting from 0.
    EXPECT_EQ(pudding.GetAnimation(2)->GetFramesCount(), 5);
    const Engine::Sprite& bubble = *SpriteAt(96)->GetSprite();
    // Index 5 is "blockTutorial" in the bubble's list.
    EXPECT_EQ(bubble.GetAnimation(5)->GetFramesCount(), 3);
    const Engine::Sprite& flag = *SpriteAt(93)->GetSprite();
    // Index 1 is "checkpointActive", the animation the route test expects on a raised flag.
    EXPECT_EQ(flag.GetAnimation(1)->GetFramesCount(), 6);
}

// ---- The text and the jump effect ----

TEST_F(Stage4Test, TheDebugTextAndTheJumpEffectAreHiddenAndTheEffectComesLast)
{
    BuildStage();
    // The object's class is hpText; the cast succeeds because that class derives from
    // Zantra::Text, and it gives access to the text and its font.
    const auto* text = dynamic_cast<const Zantra::Text*>(At(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), Core::String("MyText"));
    ASSERT_NE(text->GetTextNode()->GetFont(), nullptr);
    // Only the end of the name is compared, so the folder in front of it may differ from one
    // machine to another.
    EXPECT_TRUE(text->GetTextNode()->GetFont()->GetName().EndsWith("\\Resources\\Fonts\\DefaultFont\\DefaultFont"));
    EXPECT_EQ(text->GetPosition(), Vector2D(-80.0f, -292.0f));
    EXPECT_FALSE(text->GetVisible());
    // The HUD layer has a "stateText" too. This one belongs to the play layer and must not be
    // marked as a HUD object.
    EXPECT_FALSE(text->IsHUDObject());
    EXPECT_EQ(text->GetCollisionId(), 0u);

    auto* jump = dynamic_cast<Zantra::ParticleSystem*>(At(129));
    ASSERT_NE(jump, nullptr);
    // Checks the position in the layer as well as the index: nothing may be created after the
    // effect.
    EXPECT_EQ(jump, layer1.back());
    EXPECT_EQ(jump->GetPosition(), Vector2D(-785.0f, -56.0f));
    EXPECT_FALSE(jump->GetVisible());
    // The emitter's ends can be read only through the concrete type, and the cast also proves that
    // particles start along a line, not from a point.
    const auto* emitter = dynamic_cast<const Zantra::LineEmitter*>(jump->GetEmitter());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetEndA(), Vector2D(0.0f, 0.0f));
    EXPECT_EQ(emitter->GetEndB(), Vector2D(32.0f, 0.0f));
    EXPECT_EQ(jump->GetMaxParticles(), 40);
    EXPECT_EQ(jump->GetBoundingSize(), 256.0f);
    EXPECT_TRUE(jump->GetRecycleParticles());
    EXPECT_EQ(jump->GetEmissionRate().minimum, 100.0f);
    EXPECT_EQ(jump->GetSrcBlendFactor(), 6);
    EXPECT_EQ(jump->GetDstBlendFactor(), 7);
    EXPECT_EQ(jump->GetColorRange()[0], Math::Color(1.0f, 0.2f, 0.2f, 1.0f));
    // Element 0 of a range is its first bound and element 1 its second. The last component is 1 in
    // the start colour above and 0 here, so particles fade out toward this bound.
    EXPECT_EQ(jump->GetEndColorRange()[1], Math::Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(jump->GetSpeedRange().maximum, 16.0f);
    EXPECT_EQ(jump->GetEndScaleRange()[0], Vector2D(1.0f, 1.0f));
    EXPECT_TRUE(jump->GetUseLocalCoordinates());
    EXPECT_EQ(jump->GetEmittedCount(), 0u) << "no warm-up";
    EXPECT_EQ(jump->GetCollisionId(), 0u);
}

// ---- Collision entries and bodies ----

TEST_F(Stage4Test, CollisionEntriesFollowCreationSoTheDoorsNeverMeetTheBubble)
{
    BuildStage();
    // Entries start at 1, so 0 lets the first sprite pass the strict comparison below with the
    // lowest real index.
    std::int32_t previous = 0;
    int collisionObjects = 0;
    for (const Zantra::GameObject* object : layer1) {
        // The text #1 and the particle system #129 are not sprites and are passed over.
        const auto* sprite = dynamic_cast<const Zantra::Sprite*>(object);
        if (sprite == nullptr)
            continue;
        const Collision2D::DynamicObject* collision = sprite->GetCollisionObject();
        ASSERT_NE(collision, nullptr) << NameOf(*object);
        // Strictly rising, but gaps are allowed: what matters is that an object made earlier has
        // the lower entry.
        EXPECT_GT(collision->GetLayerIndex(), previous) << NameOf(*object);
        // Looks the entry up the other way round, from index to object, so a stale or shared index
        // is noticed.
        EXPECT_EQ(CollisionLayerOf(1).GetDynamicObject(collision->GetLayerIndex()), collision);
        previous = collision->GetLayerIndex();
        ++collisionObjects;
    }
    // The 129 objects less the text and the jump effect. Without this total the loop could pass
    // even if sprites had turned into some other class.
    EXPECT_EQ(collisionObjects, 127);

    const Collision2D::DynamicObject* bubble = SpriteAt(96)->GetCollisionObject();
    for (const int door : {43, 75}) {
        const Collision2D::DynamicObject* collision = SpriteAt(door)->GetCollisionObject();
        // The bubble would accept a door but a door would not accept the bubble, so which side is
        // asked matters. The doors, #43 and #75, must come before the bubble, #96.
        EXPECT_LT(collision->GetLayerIndex(), bubble->GetLayerIndex()) << door;
        // Asks the door about the bubble's group, which is 0; the doors' rows accept 1, 2 and 3.
        EXPECT_FALSE(collision->GetCanCollid(bubble->GetZCollision())) << door;
    }
}

TEST_F(Stage4Test, SixtyTwoBodiesOfWhichFortyEightStandAndEightFall)
{
    BuildStage();
    int bodies = 0;
    int still = 0;
    int falling = 0;
    for (const Zantra::GameObject* object : layer1) {
        const Physics2D::RigidBody* body = BodyOf(*object);
        if (body == nullptr)
            continue;
        ++bodies;
        // Mass 0 marks a body that stands still. Objects without a body were skipped above and do
        // not count here.
        still += body->GetMassProperties().GetMass() == 0.0f ? 1 : 0;
        // Any force slot in use counts as falling; in the sprite table the rows with a body and
        // gravity are the puddings and the player.
        falling += body->GetForces().GetSlotCount() != 0 ? 1 : 0;
    }
    EXPECT_EQ(bodies, 62);
    // The standing ones are 36 level objects, 5 platforms, 3 popping enemies, 2 doors, the
    // lollipop and the outlet #54.
    EXPECT_EQ(still, 48);
    // Seven puddings and the player. The other 62 - 48 - 8 = 6 bodies have mass but no force on
    // them: #20, #69, #82, #84, #88 and #128.
    EXPECT_EQ(falling, 8);
}

TEST_F(Stage4Test, LayerTwoHoldsOnlyTheCameraAndLayerOneItsGeneratedLines)
{
    BuildStage();
    const std::vector<Zantra::GameObject*> cameraLayer = Held(2);
    ASSERT_EQ(cameraLayer.size(), 1u);
    EXPECT_EQ(NameOf(*cameraLayer[0]), "playerCamera");
    // Entries start at 1: layer 2's file holds no line, layer 1's its bounds and safety line at least.
    EXPECT_EQ(CollisionLayerOf(2).GetLineSegmentsNumber(), 1);
    // As numbering starts at 1, a value above 3 means at least three real lines. The bound is left
    // open because the rest are generated from the level.
    EXPECT_GT(CollisionLayerOf(1).GetLineSegmentsNumber(), 3);
}

TEST_F(Stage4Test, ANetworkClientMakesEveryObjectWithoutCollisionObjectsOrBodies)
{
    // Has to be set up and joined before the stage is built, since it is during the build that a
    // client leaves out collision objects and bodies.
    TestSupport::LoopbackNetwork network(*game->GetNetworkEngine());
    ASSERT_TRUE(network.Join());
    const std::vector<Made> order = ExpandOrder();
    BuildStage();
    for (std::size_t i = 0; i < ObjectCount; ++i) {
        SCOPED_TRACE("#" + std::to_string(i + 1));
        // Names must match the offline build index for index, so that the same number means the
        // same object on both sides.
        EXPECT_EQ(NameOf(*layer1[i]), order[i].name);
        ExpectNoCollisionOrBody(*layer1[i]);
    }
    // The actor index is kept; the mass centre is never applied.
    EXPECT_EQ(SpriteAt(54)->GetCollisionActorIndex(), 72);
    // The sprite table gives #54 a centre of {0, 10} when it has a body; on a client it stays at
    // the origin.
    EXPECT_EQ(SpriteAt(54)->GetCenter(), Vector2D(0.0f, 0.0f));
    EXPECT_EQ(SpriteAt(42)->GetCollisionObject(), nullptr);
    // The level's lines are still made on a client, with the same lower bound as offline; only the
    // objects go without collision.
    EXPECT_GT(CollisionLayerOf(1).GetLineSegmentsNumber(), 3);
}

}  // namespace
