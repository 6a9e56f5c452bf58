// Stage 2's play layer built through the game's level factory as a level change builds it: its 110 objects in the
// order and of the classes of the stage's order table (written out here, not read from
// game/content/tables/Sugarloom_Stage2Content.h, so a changed row shows); spot checks of places, looks, collision
// settings and bodies against the stage's object tables; the texts and the jump effect; the names the game looks up;
// the collision entries that let only the key door meet the thought bubble; the counts of collision objects and bodies;
// a network client's build; layer 2.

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

#include <set>
#include <string>
#include <vector>

namespace {

using GameTest::LevelFactoryTest;
using GameTest::NoBody;
using GameTest::SpriteCase;
using GameTest::StageContentTest;
using Math::Vector2D;

// Builds the stage anew for each test and holds what the factory made against the tables below.
// Order gives the name and class of each object and Sprites the details of chosen ones. The same
// 1-based number ties both to the built layer: #54 is At(54), Order[53] and layer1[53]. BuildStage
// has to run before layer1, At or the level's layers are read, and the network test joins its
// session before that call because the session changes what gets built. The later tests look at
// the same layer through name lookups, collision entries and body counts.
constexpr std::uint32_t Stage2 = 5;
// Serves as the length of Order, the loop bound and an argument of the build, so a new object
// means changing it together with the table. A row too many in Order does not compile; a row too
// few compiles and leaves null pointers at the end of the table.
constexpr std::size_t ObjectCount = 110;

// Copies the viewed characters into a string of its own, so the result can be compared by content
// with a literal and printed by a failed check. The unnamed namespace gives the helper internal
// linkage, which lets the Stage 3 tests define their own NameOf, Order and Sprites in the same
// program.
std::string NameOf(const Zantra::GameObject& object)
{
    return std::string(object.GetName().View());
}

// ---- The order table ----

struct Made {
    // Not a unique key: "number1" stands at #5 and again at #10, so a test that needs one certain
    // object goes by its number.
    const char* name;
    // Compared with GetTypeName(), so it carries the namespace for a plain framework object
    // ("Zantra::Sprite") and the bare class name for the others ("playerClass"). The dynamic_casts
    // further down are looser and accept a derived class, as "hpText" passes for a Zantra::Text.
    const char* className;
};

// A row's place is its number. Inserting or removing one shifts the numbers after it, and with
// them the index column of Sprites and the At(...) calls in the tests. The trailing counts mark
// every tenth row: the one marked 50 is Order[49], so "playerObject", four rows on, is #54.
const Made Order[ObjectCount] = {
    {"stateText", "hpText"},
    {"puzzleBox3", "Zantra::Text"},
    {"puzzleBox1", "Zantra::Text"},
    {"puzzleBox2", "Zantra::Text"},
    {"number1", "Zantra::Text"},
    {"number2", "Zantra::Text"},
    {"number3", "Zantra::Text"},
    {"number4", "Zantra::Text"},
    {"number5", "Zantra::Text"},
    {"number1", "Zantra::Text"},  // 10
    {"background", "Zantra::Sprite"},
    {"background", "Zantra::Sprite"},
    {"background", "Zantra::Sprite"},
    {"background", "Zantra::Sprite"},
    {"background", "Zantra::Sprite"},
    {"background", "Zantra::Sprite"},
    {"extendVerTrapLevel2_2", "platfromExtendVertical"},
    {"extendVerTrapLevel2_1", "platfromExtendVertical"},
    {"spikes", "Zantra::Sprite"},
    {"pipeMaster", "pipeClass"},  // 20
    {"chocoDoorLevel2_3", "chocoDoorClass"},
    {"spikes", "Zantra::Sprite"},
    {"questionBackground", "Zantra::Sprite"},
    {"inblock2", "teleportClass"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},  // 30
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"chocoKeyMaster", "chocoKeyClass"},
    {"levelObject", "Zantra::Sprite"},
    {"chocoBlock", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},  // 40
    {"verPlatSwitchLevel2_4", "switchSprite"},
    {"projectileMaster", "projectileClass"},
    {"chocoDoorLevel2_1", "chocoDoorClass"},
    {"levelObject", "Zantra::Sprite"},
    {"chocolate_bits", "chocoClass"},
    {"spikes", "Zantra::Sprite"},
    {"spikes", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"longspikes", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},  // 50
    {"puddingEnemy", "puddingEnemy"},
    {"inbits1", "teleportClass"},
    {"outbits1", "Zantra::Sprite"},
    {"playerObject", "playerClass"},
    {"verPlatSwitchLevel2_1", "switchSprite"},
    {"puddingEnemy", "puddingEnemy"},
    {"chocoDoorLevel2_2", "chocoDoorClass"},
    {"chocoDoorLevel2_2", "chocoDoorClass"},
    {"outbits2", "Zantra::Sprite"},
    {"inbits2", "teleportClass"},  // 60
    {"verPlatSwitchLevel2_2", "switchSprite"},
    {"verPlatSwitchLevel2_3", "switchSprite"},
    {"levelObject", "Zantra::Sprite"},
    {"puzzleSwitch3", "puzzleSwitchClass"},
    {"puzzleSwitch2", "puzzleSwitchClass"},
    {"puzzleSwitch4", "puzzleSwitchClass"},
    {"puzzleSwitch1", "puzzleSwitchClass"},
    {"puzzleSwitch5", "puzzleSwitchClass"},
    {"puzzleSwitch6", "puzzleSwitchClass"},
    {"dropPlatform2", "Zantra::Sprite"},  // 70
    {"chocoPlatform2", "rotatingTrap"},
    {"puddingEnemy", "puddingEnemy"},
    {"puzzleGame", "puzzleClass"},
    {"winBox", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"spikes", "Zantra::Sprite"},
    {"spikes", "Zantra::Sprite"},
    {"checkpointFlag", "checkpointFlag"},
    {"spikeTutorialPoint", "Zantra::Sprite"},
    {"spikeShootTutorialPoint", "Zantra::Sprite"},  // 80
    {"teleportTutorialPoint", "Zantra::Sprite"},
    {"dropTutorialPoint", "Zantra::Sprite"},
    {"blockTutorialPoint", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"outblock2", "Zantra::Sprite"},  // 90
    {"inblock1", "teleportClass"},
    {"outblock1", "Zantra::Sprite"},
    {"soundManager", "soundManagerClass"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},  // 100
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"levelObject", "Zantra::Sprite"},
    {"thoughtBubble", "thoughtBubbleClass"},
    {"playerGun", "Zantra::Sprite"},
    {"jump", "MasterPS"},  // 110
};

// GoogleTest constructs a fresh fixture object for each TEST_F, so no test can rely on a stage
// that an earlier one built; it has to call BuildStage itself.
class Stage2Test : public StageContentTest {
protected:
    // The qualified call is required: this function hides the base's two-argument BuildStage, so
    // an unqualified call with those arguments would find just this one and fail to compile.
    void BuildStage() { StageContentTest::BuildStage(Stage2, ObjectCount); }
};

// Walks the layer once and compares three things of each object: its name, its type name and its
// place in the factory's global list. The checks are EXPECTs, so a swapped pair of rows is
// reported at both positions and the walk goes on to the end.
TEST_F(Stage2Test, LayerOneMakesItsObjectsInTheStagesOrderAsTheirClasses)
{
    BuildStage();
    for (std::size_t i = 0; i < ObjectCount; ++i) {
        // Adds 1 because i counts from 0 and the table from 1: i = 53 is reported as #54.
        SCOPED_TRACE("#" + std::to_string(i + 1));
        EXPECT_EQ(NameOf(*layer1[i]), Order[i].name);
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(layer1[i]->GetTypeName(), Order[i].className);
        // The factory keeps every object it made, in creation order, after the HUD layer's.
        EXPECT_EQ(factory->GetObjectGlobal(Held(0).size() + i), layer1[i]);
    }
    // Closes the list at its far end. With h HUD objects, #110 sits in slot h + 109 and the count
    // h + 110 leaves no slot behind it. An extra object appended after #110 would pass the loop
    // above and show up here.
    EXPECT_EQ(factory->GetObjectGlobalCount(), Held(0).size() + ObjectCount);
}

// ---- Sprites ----

// clang-format off
const SpriteCase Sprites[] = {
    // #   position          scale           rot  z      actor anims type thick group accepts        idle   plays  loops  flip   mass    gravity
    {11, {-154, -32},       {0.75f, 0.75f},  0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {12, {1381, -32},       {-0.75f, 0.75f}, 0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {16, {1380, -31},       {0.75f, 0.75f},  0,   -0.9f, 42,   1,    0,   4,    0,    {0},           false, true,  true,  true,  NoBody, 0},
    {17, {5216, 3},         {1, 1},          90,  -0.5f, 67,   1,    1,   4,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {18, {2283, -55},       {1, 1},          90,  -0.5f, 67,   1,    1,   10,   0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {19, {4942, -200},      {1, 1},          0,   -0.1f, 68,   1,    1,   4,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {20, {-763, 61},        {1, 1},          0,   -0.1f, 57,   1,    0,   4,    0,    {0},           false, false, false, false, NoBody, 0},
    {21, {3571, 14},        {1, 1},          0,   -0.1f, 43,   1,    1,   4,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {23, {5645, 82},        {0.9f, 0.9f},    0,   -0.1f, 69,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {24, {3273, -130},      {1, 1},          0,   -0.1f, 70,   1,    0,   4,    2,    {1, 2, 3},     true,  true,  true,  false, NoBody, 0},
    {26, {-87, -182},       {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {33, {6315, 90},        {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {34, {-235, 94},        {1, 1},          0,   0,     47,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {35, {-783, -65},       {1, 1},          0,   0,     49,   1,    0,   4,    1,    {0, 1},        true,  true,  true,  false, 1,      0},
    {37, {-815, 215},       {1, 1},          0,   0,     50,   1,    1,   4,    3,    {0, 1, 2, 3},  true,  true,  true,  false, 1,      0},
    {38, {2324, -179},      {1, 1},          0,   0,     45,   1,    1,   4,    0,    {1, 2},        true,  true,  true,  false, NoBody, 0},
    {41, {5268, 175},       {1, 1},          90,  0,     52,   1,    1,   4,    0,    {0, 1, 2, 3},  true,  true,  true,  false, NoBody, 0},
    {42, {-796, 4},         {1, 1},          0,   0,     53,   1,    1,   4,    0,    {0, 1, 2, 3},  true,  true,  true,  false, 1,      0},
    {43, {760, 21},         {1, 1},          0,   0,     56,   1,    1,   4,    0,    {1, 2, 10},    true,  false, false, false, 0,      0},
    {45, {-753, 5},         {1, 1},          0,   0,     44,   1,    1,   4,    2,    {0, 2, 3},     true,  false, true,  false, 0.5f,   0},
    {48, {4970, -179},      {1, 1},          0,   0,     45,   1,    1,   4,    0,    {1, 2},        true,  true,  true,  false, NoBody, 0},
    {49, {497, -203},       {1, 1},          0,   0,     68,   1,    1,   4,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {50, {-250, -182},      {1, 1},          0,   0,     45,   1,    1,   4,    0,    {0},           false, true,  true,  false, 0,      0},
    {51, {212, -117},       {1, 1},          0,   0,     58,   5,    1,   4,    1,    {0, 1, 2},     true,  true,  true,  false, 5,      9.8f},
    {52, {2144, 86},        {1, 1},          180, 0,     71,   1,    0,   4,    2,    {1, 2, 3},     true,  true,  true,  false, NoBody, 0},
    {53, {2311, 286},       {1, 1},          -90, 0,     72,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {54, {-85, -94},        {1, 1},          0,   0,     46,   3,    1,   19,   1,    {0, 1, 3},     true,  true,  true,  false, 0.7f,   10},
    {55, {2313, 206},       {1, 1},          0,   0,     52,   1,    1,   4,    0,    {0, 1, 2, 3},  true,  true,  true,  false, NoBody, 0},
    {57, {2951, 21},        {1, 1},          0,   0,     56,   1,    1,   4,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {58, {2951, 361},       {1, 1},          0,   0,     56,   1,    1,   4,    0,    {0, 1},        true,  false, false, false, 0,      0},
    {59, {3005, 255},       {1, 1},          -90, 0,     72,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {60, {2865, 153},       {1, 1},          90,  0,     71,   1,    0,   4,    2,    {0, 1, 2, 3},  true,  true,  true,  false, NoBody, 0},
    {61, {3000, -140},      {1, 1},          0,   0,     52,   1,    1,   4,    0,    {0, 1, 2, 3},  true,  true,  true,  false, NoBody, 0},
    {62, {3398, 161},       {1, 1},          -90, 0,     52,   1,    1,   4,    0,    {0, 1, 2, 3},  true,  true,  true,  false, NoBody, 0},
    {64, {5568, -139},      {1, 1},          0,   0,     52,   1,    1,   4,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {67, {5389, -138},      {1, 1},          0,   0,     52,   1,    1,   4,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {69, {5839, -139},      {1, 1},          0,   0,     52,   1,    1,   4,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {70, {4736, -119},      {1, 1},          0,   0,     73,   1,    1,   10,   0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {71, {4497, -86},       {1, 1},          0,   0,     74,   1,    1,   10,   0,    {1, 2, 3},     true,  false, false, false, 1,      0},
    {72, {5093, -112},      {1, 1},          0,   0,     75,   4,    1,   4,    1,    {0, 1, 2},     true,  true,  true,  false, 5,      9.8f},
    {73, {6066, 12},        {1, 1},          0,   0,     43,   1,    1,   4,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {74, {6241, -95},       {1, 1},          0,   0,     51,   1,    1,   4,    0,    {0, 1, 2},     true,  true,  true,  false, NoBody, 0},
    {77, {1317, -202},      {1, 1},          0,   0,     68,   1,    1,   4,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {78, {2541, -78},       {1, 1},          0,   0,     64,   2,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {82, {4018, -130},      {1, 1},          0,   0,     63,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {88, {-250, -182},      {1, 1},          0,   0,     45,   1,    1,   4,    0,    {1, 2},        false, true,  true,  false, 0,      0},
    {89, {-235, -66},       {1, 1},          0,   0,     47,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {90, {3434, 256},       {1, 1},          -90, 0,     76,   1,    0,   4,    0,    {},            false, true,  true,  false, NoBody, 0},
    {91, {4158, -133},      {1, 1},          0,   0,     70,   1,    0,   4,    2,    {1, 2, 3},     false, true,  true,  false, NoBody, 0},
    {92, {4579, 137},       {1, 1},          -90, 0,     76,   1,    0,   4,    0,    {},            false, true,  true,  false, NoBody, 0},
    {93, {-848, -51},       {1, 1},          0,   0,     65,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {96, {326, -125},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {107, {6443, -25},      {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {108, {77, -23},        {1, 1},          0,   0.5f,  77,   11,   0,   4,    10,   {0},           false, true,  true,  false, NoBody, 0},
    {109, {-86, -95},       {1, 1},          0,   0.5f,  66,   1,    0,   4,    2,    {0},           true,  true,  true,  false, 1,      0},
};
// clang-format on

TEST_F(Stage2Test, SpritesStandLookCollideAndWeighAsTheStagesTablesGiveThem)
{
    // The rows of Sprites are a selection. An object without one, such as the pudding enemy #56,
    // is held to its name and class by the order test and to the totals in the collision and body
    // tests.
    BuildStage();
    // In the mass column 0 and NoBody differ: 0 stands for a body whose mass is zero, as for the
    // spikes #19, and NoBody for no body at all, as for the background #11. A negative x scale
    // (#12) and the flip flag (#16) are separate settings too, each with its own column.
    for (const SpriteCase& c : Sprites) {
        // The row holds the 1-based number, so its name sits one lower: row 54 reads Order[53],
        // "playerObject".
        SCOPED_TRACE("#" + std::to_string(c.index) + " " + Order[c.index - 1].name);
        auto* sprite = dynamic_cast<Zantra::Sprite*>(At(c.index));
        // A failed ASSERT leaves the test function, so the dereference below is not reached with
        // null; the remaining rows then go unchecked.
        ASSERT_NE(sprite, nullptr);
        ExpectSprite(*sprite, c);
    }
}

// Checks the order of the animations as well as their names. The place in the list is the index
// the look is asked for, so "puddingSleep" in third place has to be animation 2.
TEST_F(Stage2Test, SetsAndSheetsShowTheirAnimationsInIndexOrder)
{
    BuildStage();
    struct LookCase {
        int index;
        // The length of this list counts as well and has to agree with the anims column of
        // Sprites: three names for #54 here, 3 there.
        std::vector<std::string> animations;
    };
    // #51 and #72 are both of class puddingEnemy but have different sets: #51 has "puddingEat" as
    // a fifth animation and #72 stops at four, so each needs its own row.
    const LookCase looks[] = {
        {54, {"playerIdle", "playerWalk", "playerJump"}},
        {51, {"puddingAlive", "puddingDead", "puddingSleep", "puddingSurprised", "puddingEat"}},
        {72, {"puddingAlive", "puddingDead", "puddingSleep", "puddingSurprised"}},
        {78, {"checkpointInactive", "checkpointActive"}},
        {108,
         {"thoughtStart", "keyPrompt", "puddingTutorial", "lollipopTutorial", "puddingChase", "blockTutorial",
          "droptutorial", "poppingTutorial", "spikesTutorial", "spikeShootTutorial", "teleportTutorial"}},
        {49, {"SPIKES"}},
        {23, {"question"}},
        {24, {"blockin"}},
        {52, {"inlet"}},
        {90, {"blockout"}},
        {43, {"CHOCOWALL"}},
        {73, {"CHOCOWALLBLOCK"}},
        {93, {"syruperPointer"}},
        {88, {"leftcover"}},
    };
    for (const LookCase& c : looks) {
        SCOPED_TRACE("#" + std::to_string(c.index));
        const auto* sprite = dynamic_cast<const Zantra::Sprite*>(At(c.index));
        ASSERT_NE(sprite, nullptr);
        const Engine::Sprite& look = *sprite->GetSprite();
        // An ASSERT, because the loop below asks for animations by index and would run past the
        // end of a shorter set. The cast brings the size to the signed type of the count, so that
        // no signed value is compared with an unsigned one.
        ASSERT_EQ(look.GetAnimationsCount(), static_cast<std::int32_t>(c.animations.size()));
        for (std::size_t a = 0; a < c.animations.size(); ++a)
            EXPECT_EQ(look.GetAnimation(static_cast<std::int32_t>(a))->GetName(), Core::String(c.animations[a]));
    }
    // The wall's last frame holds for a second; the sleeping pudding uses five of six cells.
    const Engine::Sprite& door = *dynamic_cast<const Zantra::Sprite*>(At(43))->GetSprite();
    EXPECT_EQ(door.GetAnimation(0)->GetFramesCount(), 4);
    const Engine::Sprite& pudding = *dynamic_cast<const Zantra::Sprite*>(At(51))->GetSprite();
    // Index 2 is "puddingSleep", the third name listed for #51. The casts for #43 and #51 go
    // without a null check here because both objects passed one in the loop above.
    EXPECT_EQ(pudding.GetAnimation(2)->GetFramesCount(), 5);
}

// ---- Texts and the jump effect ----

TEST_F(Stage2Test, TextsShowTheirStringsInTheirFontsWhereThePuzzleNeedsThem)
{
    // Covers #1 to #10, the objects made before the first sprite. The strings are those present
    // right after the build: the three puzzle boxes still read "MyText", and #1 is the one row
    // expected to be hidden.
    BuildStage();
    struct TextCase {
        int index;
        const char* text;
        const char* font;
        Vector2D position;
        float z;
        bool visible;
    };
    // #10 is called "number1" in Order, just like #5, yet shows a 6, so the string and not the
    // name tells the two apart. The line feeds after the 4 and the 6 belong to the expected text;
    // a trimmed string would not match.
    const TextCase texts[] = {
        {1, "MyText", "DefaultFont", {-80, -292}, 0, false}, {2, "MyText", "Font0", {5767, -5}, 0.1f, true},
        {3, "MyText", "Font0", {5766, 95}, 0.1f, true},      {4, "MyText", "Font0", {5766, 47}, 0.1f, true},
        {5, "1", "Font0", {5382, -188}, 0.5f, true},         {6, "2", "Font0", {5468, -188}, 0.5f, true},
        {7, "3", "Font0", {5559, -188}, 0.5f, true},         {8, "4\n", "Font0", {5646, -188}, 0.5f, true},
        {9, "5", "Font0", {5736, -188}, 0.5f, true},         {10, "6\n", "Font0", {5829, -188}, 0.5f, true},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE("#" + std::to_string(c.index));
        const auto* text = dynamic_cast<const Zantra::Text*>(At(c.index));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), Core::String(c.text));
        ASSERT_NE(text->GetTextNode()->GetFont(), nullptr);
        // Each backslash is doubled for the compiler. The font's name goes in twice, so "Font0"
        // gives \Resources\Fonts\Font0\Font0. This is compared with the end of the name the font
        // reports, and whatever path stands in front is left open.
        const std::string font = std::string("\\Resources\\Fonts\\") + c.font + "\\" + c.font;
        EXPECT_TRUE(text->GetTextNode()->GetFont()->GetName().EndsWith(font.c_str()));
        EXPECT_EQ(text->GetPosition(), c.position);
        // Exact equality is wanted: a z of 0.1f passed through unchanged equals the same literal
        // here, while one that was recomputed on the way might not.
        EXPECT_EQ(text->GetZOrder(), c.z);
        EXPECT_EQ(text->GetVisible(), c.visible);
        EXPECT_EQ(text->GetScaleX(), 1.0f);
        EXPECT_EQ(text->GetRotationAngle(), 0.0f);
        EXPECT_FALSE(text->IsHUDObject());
        EXPECT_EQ(text->GetCollisionId(), 0u);
    }
}

// The order table lists this object as "MasterPS", and the cast reaches it as a ParticleSystem.
// Its settings are read at rest, straight after the build and without advancing the game.
TEST_F(Stage2Test, TheJumpEffectIsAHiddenRecyclingTemplateOfRedSparksRisingFromALine)
{
    BuildStage();
    auto* jump = dynamic_cast<Zantra::ParticleSystem*>(At(110));
    ASSERT_NE(jump, nullptr);
    // The cast is itself a check: it shows that the emitter is a line and gives access to its two
    // ends.
    const auto* emitter = dynamic_cast<const Zantra::LineEmitter*>(jump->GetEmitter());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetEndA(), Vector2D(0.0f, 0.0f));
    EXPECT_EQ(emitter->GetEndB(), Vector2D(32.0f, 0.0f));
    EXPECT_EQ(jump->GetMaxParticles(), 40);
    EXPECT_EQ(jump->GetBoundingSize(), 256.0f);
    EXPECT_EQ(jump->GetGravity(), Vector2D(0.0f, 0.0f));
    EXPECT_TRUE(jump->GetRecycleParticles());
    // Ranges are compared end by end. Equal ends, as for the emission rate and the life time,
    // leave no spread, while the speed range runs from 4 to 16.
    EXPECT_EQ(jump->GetEmissionRate().minimum, 100.0f);
    EXPECT_EQ(jump->GetEmissionRate().maximum, 100.0f);
    EXPECT_EQ(jump->GetSrcBlendFactor(), 6);
    EXPECT_EQ(jump->GetDstBlendFactor(), 7);
    // The start range lies between two reds at full alpha. Both ends of the final range are white
    // with alpha 0, so a spark fades out as it pales.
    EXPECT_EQ(jump->GetColorRange()[0], Math::Color(1.0f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(jump->GetColorRange()[1], Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(jump->GetEndColorRange()[0], Math::Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(jump->GetEndColorRange()[1], Math::Color(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(jump->GetLifeTimeRange().minimum, 1.0f);
    EXPECT_EQ(jump->GetLifeTimeRange().maximum, 1.0f);
    EXPECT_EQ(jump->GetSpeedRange().minimum, 4.0f);
    EXPECT_EQ(jump->GetSpeedRange().maximum, 16.0f);
    EXPECT_EQ(jump->GetDirectionMode(), 0);
    // One end of each scale range is compared: the first of the start scales, 0.1, and the second
    // of the end scales, 1.
    EXPECT_EQ(jump->GetScaleRange()[0], Vector2D(0.1f, 0.1f));
    EXPECT_EQ(jump->GetEndScaleRange()[1], Vector2D(1.0f, 1.0f));
    EXPECT_TRUE(jump->GetUseLocalCoordinates());
    EXPECT_EQ(jump->GetEmittedCount(), 0u) << "no warm-up";
    EXPECT_EQ(jump->GetPosition(), Vector2D(-866.0f, 28.0f));
    EXPECT_EQ(jump->GetZOrder(), 0.0f);
    EXPECT_FALSE(jump->GetVisible());
    EXPECT_EQ(jump->GetCollisionId(), 0u);
}

// ---- What the game finds and tests ----

TEST_F(Stage2Test, LookupsFindTheFirstOfANameAndTheHudsStateText)
{
    BuildStage();
    // With names shared, the result depends on creation order. "number1" has to give #5 and not
    // #10, and "chocoDoorLevel2_2" #57 and not #58. Swapping such rows in the stage would change
    // which object a lookup by name returns.
    EXPECT_EQ(factory->FindObjectGlobal(1, "number1"), At(5));
    EXPECT_EQ(factory->FindObjectGlobal(1, "chocoDoorLevel2_2"), At(57));
    EXPECT_EQ(factory->FindObjectGlobal(1, "levelObject"), At(25));
    // The name index lists all holders of a name in creation order, where FindObjectGlobal returns
    // one. This is how the second door, #58, can be reached by name.
    const auto* doors = game->GetCurrentLevel()->GetLayer(1)->FindInNameIndex("chocoDoorLevel2_2");
    ASSERT_NE(doors, nullptr);
    // Ends the test before the two element reads below if the pair is incomplete.
    ASSERT_EQ(doors->size(), 2u);
    EXPECT_EQ((*doors)[0].Get(), At(57));
    EXPECT_EQ((*doors)[1].Get(), At(58));
    // A lookup runs over the layers in order, so the HUD's "stateText" hides this hidden copy.
    ASSERT_NE(game->GetCurrentLevel()->GetLayer(0)->FindInNameIndex("stateText"), nullptr);
    EXPECT_EQ(NameOf(*At(1)), "stateText");
    int levelObjects = 0;
    for (const Zantra::GameObject* object : layer1)
        levelObjects += NameOf(*object) == "levelObject" ? 1 : 0;
    // By Order: #25 to #34 give 10; #36, #38 to #40, #44, #48, #50, #63 and #75 give 9; #84 to #89
    // give 6; #94 to #107 give 14. Together that is 39.
    EXPECT_EQ(levelObjects, 39);
}

TEST_F(Stage2Test, CollisionEntriesFollowCreationSoOnlyTheKeyDoorMeetsTheBubble)
{
    BuildStage();
    // Starting from 0 asks the first sprite for an index of at least 1. Since each index must be
    // greater than the one before, no two sprites can share an entry.
    std::int32_t previous = 0;
    int collisionObjects = 0;
    for (const Zantra::GameObject* object : layer1) {
        const auto* sprite = dynamic_cast<const Zantra::Sprite*>(object);
        if (sprite == nullptr)
            continue;
        const Collision2D::DynamicObject* collision = sprite->GetCollisionObject();
        ASSERT_NE(collision, nullptr) << NameOf(*object);
        EXPECT_GT(collision->GetLayerIndex(), previous) << NameOf(*object);
        // Checks the way back: the index held by the object must lead the collision layer to this
        // very object, as the comparison is between pointers.
        EXPECT_EQ(CollisionLayerOf(1).GetDynamicObject(collision->GetLayerIndex()), collision);
        previous = collision->GetLayerIndex();
        ++collisionObjects;
    }
    // 110 objects less the ten texts and the jump effect, which are not sprites and leave through
    // the continue above.
    EXPECT_EQ(collisionObjects, 99);

    const auto* bubble = dynamic_cast<const Zantra::Sprite*>(At(108))->GetCollisionObject();
    // These four are the chocoDoorClass rows of Order.
    for (const int door : {21, 43, 57, 58}) {
        const auto* collision = dynamic_cast<const Zantra::Sprite*>(At(door))->GetCollisionObject();
        EXPECT_LT(collision->GetLayerIndex(), bubble->GetLayerIndex()) << door;
        // Sprites puts the bubble in group 10. Door #43 accepts 1, 2 and 10, while #21 accepts 1,
        // 2 and 3, #57 accepts 1 and 2, and #58 accepts 0 and 1. The comparison with door == 43
        // therefore expects true once and false three times.
        EXPECT_EQ(collision->GetCanCollid(bubble->GetZCollision()), door == 43) << door;
    }
}

// The totals run over the whole layer, objects without a row in Sprites included, so a body gained
// or lost on one of those shows here.
TEST_F(Stage2Test, SixtyEightBodiesOfWhichFourFall)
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
        // A mass of 0 counts as still. 68 less 58 leaves ten bodies with mass. Nine have rows in
        // Sprites (#35, #37, #42, #45, #51, #54, #71, #72 and #109), so the tenth is an object
        // without one.
        still += body->GetMassProperties().GetMass() == 0.0f ? 1 : 0;
        // Counts a body that holds at least one force, whatever its kind. Sprites gives gravity to
        // #51, #54 and #72; the fourth is again an object without a row.
        falling += body->GetForces().GetSlotCount() != 0 ? 1 : 0;
    }
    EXPECT_EQ(bodies, 68);
    EXPECT_EQ(still, 58);
    EXPECT_EQ(falling, 4);
}

TEST_F(Stage2Test, LayerTwoHoldsOnlyTheCameraAndItsFileNoLines)
{
    BuildStage();
    const std::vector<Zantra::GameObject*> cameraLayer = Held(2);
    // Asserted before element 0 is read, and it also rules out a second object beside the camera.
    ASSERT_EQ(cameraLayer.size(), 1u);
    EXPECT_EQ(NameOf(*cameraLayer[0]), "playerCamera");
    // Entries start at 1: layer 2's file holds no line, layer 1's its bounds and safety line.
    EXPECT_EQ(CollisionLayerOf(2).GetLineSegmentsNumber(), 1);
    EXPECT_GT(CollisionLayerOf(1).GetLineSegmentsNumber(), 1);
}

TEST_F(Stage2Test, ANetworkClientMakesEveryObjectWithoutCollisionObjectsOrBodies)
{
    // The session has to be joined before the build, since a layer built earlier would already
    // have its collision objects and bodies. Being a local, it is destroyed at the end of the test
    // body, before the fixture is torn down.
    TestSupport::LoopbackNetwork network(*game->GetNetworkEngine());
    ASSERT_TRUE(network.Join());
    BuildStage();
    for (std::size_t i = 0; i < ObjectCount; ++i) {
        SCOPED_TRACE("#" + std::to_string(i + 1));
        EXPECT_EQ(NameOf(*layer1[i]), Order[i].name);
        ExpectNoCollisionOrBody(*layer1[i]);
    }
    const auto* player = dynamic_cast<const Zantra::Sprite*>(At(54));
    ASSERT_NE(player, nullptr);
    // 46 is the actor that Sprites lists for #54. On a client the sprite still knows its actor,
    // although no collision object was made for it.
    EXPECT_EQ(player->GetCollisionActorIndex(), 46);
    EXPECT_EQ(player->GetCollisionObject(), nullptr);
}

}  // namespace
