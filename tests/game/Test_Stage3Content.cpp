// Stage 3's play layer built through the game's level factory as a level change builds it: its 75 objects in the
// order and of the classes of the stage's order table, and every sprite's place, look, collision settings and body
// against the stage's object tables (both written out here, not read from
// game/content/tables/Sugarloom_Stage3Content.h, so a changed row shows); the debug text and the jump effect; the names
// the game looks up; the collision entries and bodies; a network client's build; layer 2.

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

// Builds the stage anew for each test and compares the finished layer with two tables. Order
// covers all objects, while Sprites has one row for each object between the debug text #1 and the
// jump effect #75. A number counted from 1 links them: #33 is At(33), Order[32] and layer1[32].
// BuildStage comes before any read of layer1, At or the layers, and the network test joins its
// session earlier still. Because Sprites is complete, the totals of collision objects and bodies
// in the later tests can be worked out from its rows.
constexpr std::uint32_t Stage3 = 6;
// Sizes Order, bounds the loops, is passed to the build and, less 2, gives the expected number of
// rows in Sprites. Adding an object to the stage therefore touches this number and at least one
// table.
constexpr std::size_t ObjectCount = 75;

// Returns its own copy of the name, so callers compare text with text: a std::string against a
// literal goes by content, where two C strings would be compared by address.
std::string NameOf(const Zantra::GameObject& object)
{
    return std::string(object.GetName().View());
}

// ---- The order table ----

struct Made {
    // Shared by many rows, "levelObject" by 36 of them. The name alone therefore does not identify
    // a row; its position does.
    const char* name;
    // The exact type name the object must report. The player has "playerClass" here, though the
    // sprite tests reach it through a cast to Zantra::Sprite.
    const char* className;
};

// The three constants below stand for rows that repeat. A change to one alters all its rows in
// Order at once, so an object that differs in name or class needs its row written out.
constexpr Made LevelObject{"levelObject", "Zantra::Sprite"};
// Fills #2 to #9. The rows differ in place, scale and flip, which Sprites records.
constexpr Made Background{"background", "Zantra::Sprite"};
// Fills #40, #43, #44, #50 and #51, the same numbers the group test expects under "poppingEnemy".
constexpr Made Popping{"poppingEnemy", "poppingEnemy"};

// Numbers follow from position, so a row put in or taken out moves the ones after it, along with
// their index in Sprites and in the At(...) calls. The marks at every tenth row help with
// counting: 30 marks Order[29], and "playerObject", three rows later, is #33.
const Made Order[ObjectCount] = {
    {"stateText", "hpText"},
    Background,
    Background,
    Background,
    Background,
    Background,
    Background,
    Background,
    Background,
    {"longspikes", "Zantra::Sprite"},  // 10
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    {"chocoKeyMaster", "chocoKeyClass"},
    LevelObject,
    {"chocoBlock", "Zantra::Sprite"},  // 20
    LevelObject,
    {"projectileMaster", "projectileClass"},
    {"pipeMaster", "pipeClass"},
    LevelObject,
    LevelObject,
    LevelObject,
    {"chocolate_bits", "chocoClass"},
    LevelObject,
    {"verPlatSwitchLevel3_1", "switchSprite"},
    {"puddingEnemy", "puddingEnemy"},  // 30
    {"verPlatSwitchLevel3_2", "switchSprite"},
    {"winBox", "Zantra::Sprite"},
    {"playerObject", "playerClass"},
    LevelObject,
    {"lollipopEnemy", "lollipopEnemy"},
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    Popping,  // 40
    {"movingPlatformLevel3_1", "movingPlatformClass"},
    {"movingPlatformLevel3_2", "movingPlatformClass"},
    Popping,
    Popping,
    LevelObject,
    LevelObject,
    {"movingPlatformLevel3_3", "movingPlatformClass"},
    {"stationaryPlatform", "Zantra::Sprite"},
    {"stationaryPlatform", "Zantra::Sprite"},
    Popping,  // 50
    Popping,
    {"lollipopEnemy", "lollipopEnemy"},
    LevelObject,
    {"chocoDoorLevel3_1", "chocoDoorClass"},
    {"checkpointFlag", "checkpointFlag"},
    {"checkpointFlag", "checkpointFlag"},
    {"thoughtBubble", "thoughtBubbleClass"},
    {"soundManager", "soundManagerClass"},
    LevelObject,
    LevelObject,  // 60
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,
    LevelObject,  // 70
    LevelObject,
    LevelObject,
    LevelObject,
    {"playerGun", "Zantra::Sprite"},
    {"jump", "MasterPS"},  // 75
};

// Each TEST_F gets a new fixture object, so every test below starts without a stage and builds one
// for itself.
class Stage3Test : public StageContentTest {
protected:
    // Hides the base function of the same name, hence the explicit StageContentTest:: in front of
    // the call; without it the compiler would find just this version, which takes no arguments.
    void BuildStage() { StageContentTest::BuildStage(Stage3, ObjectCount); }
};

// Compares name, class and place in the factory's list for each object. An object created too
// early or too late pushes its neighbours along as well, so a run of failures points to the first
// number reported.
TEST_F(Stage3Test, LayerOneMakesItsObjectsInTheStagesOrderAsTheirClasses)
{
    BuildStage();
    for (std::size_t i = 0; i < ObjectCount; ++i) {
        SCOPED_TRACE("#" + std::to_string(i + 1));
        EXPECT_EQ(NameOf(*layer1[i]), Order[i].name);
        // A comparison by content, as both sides are C strings held in different places.
        EXPECT_STREQ(layer1[i]->GetTypeName(), Order[i].className);
        // The factory keeps every object it made, in creation order, after the HUD layer's.
        EXPECT_EQ(factory->GetObjectGlobal(Held(0).size() + i), layer1[i]);
    }
    // The loop shows that the layer's objects follow the HUD's without a gap; the total shows that
    // nothing comes after #75. With h objects in the HUD layer, #75 has slot h + 74 and the count
    // is h + 75.
    EXPECT_EQ(factory->GetObjectGlobalCount(), Held(0).size() + ObjectCount);
}

// ---- Sprites ----

// Every sprite of the layer, #2 to #74.
// clang-format off
const SpriteCase Sprites[] = {
    // #   position          scale           rot  z      actor anims type thick group accepts        idle   plays  loops  flip   mass    gravity
    {2,  {-154, -32},       {0.75f, 0.75f},  0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {3,  {1381, -32},       {-0.75f, 0.75f}, 0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {4,  {2909, -31},       {0.75f, 0.75f},  0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {5,  {4446, -31},       {-0.75f, 0.75f}, 0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {6,  {5981, -32},       {0.75f, 0.75f},  0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {7,  {4445, -31},       {0.75f, 0.75f},  0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  true,  NoBody, 0},
    {8,  {7516, -32},       {0.75f, 0.75f},  0,   -1,    42,   1,    0,   4,    0,    {0},           false, true,  true,  true,  NoBody, 0},
    {9,  {1380, -31},       {0.75f, 0.75f},  0,   -0.9f, 42,   1,    0,   4,    0,    {0},           false, true,  true,  true,  NoBody, 0},
    {10, {497, -203},       {1, 1},          0,   -0.1f, 68,   1,    1,   4,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {11, {768, -181},       {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {12, {-87, -182},       {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {13, {994, -181},       {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {14, {3965, -145},      {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {15, {1277, -181},      {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {16, {3795, -145},      {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {17, {-235, 94},        {1, 1},          0,   0,     47,   1,    1,   8,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {18, {-818, 57},        {1, 1},          0,   0,     49,   1,    1,   4,    1,    {0, 1},        true,  true,  true,  false, 1,      0},
    {19, {6593, -20},       {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {20, {-794, 125},       {1, 1},          0,   0,     50,   1,    1,   4,    3,    {0, 1, 2, 3},  true,  true,  true,  false, 1,      0},
    {21, {3632, -145},      {1, 1},          0,   0,     45,   1,    1,   4,    0,    {0, 1, 2},     true,  true,  true,  false, NoBody, 0},
    {22, {-796, 4},         {1, 1},          0,   0,     53,   1,    1,   4,    0,    {2, 3},        true,  true,  true,  false, 1,      0},
    {23, {-763, 61},        {1, 1},          0,   0,     57,   1,    0,   4,    0,    {0},           false, false, false, false, NoBody, 0},
    {24, {2285, 63},        {1, 1},          0,   0,     55,   1,    1,   4,    0,    {0, 1, 2},     true,  true,  true,  false, NoBody, 0},
    {25, {6430, -21},       {1, 1},          0,   0,     45,   1,    1,   4,    0,    {0, 1, 2},     true,  true,  true,  false, NoBody, 0},
    {26, {-250, -182},      {1, 1},          0,   0,     45,   1,    1,   4,    0,    {0, 1, 2},     false, true,  true,  false, 0,      0},
    {27, {-753, 5},         {1, 1},          0,   0,     44,   1,    1,   4,    2,    {0, 2, 3},     true,  false, true,  false, 0.5f,   0},
    {28, {-250, -182},      {1, 1},          0,   0,     45,   1,    1,   4,    0,    {0},           false, false, false, false, 0,      0},
    {29, {1164, 105},       {1, 1},          90,  0,     52,   1,    1,   4,    0,    {0, 1, 2, 3},  true,  true,  true,  false, 0,      0},
    {30, {1886, -109},      {1, 1},          0,   0,     58,   5,    1,   4,    1,    {0, 1, 2},     true,  true,  true,  false, 5,      9.8f},
    {31, {1099, 474},       {1, 1},          90,  0,     52,   1,    1,   4,    0,    {0, 1, 2, 3},  true,  true,  true,  false, 0,      0},
    {32, {6604, 59},        {1, 1},          0,   0,     51,   1,    1,   4,    0,    {0, 1, 2},     true,  true,  true,  false, NoBody, 0},
    {33, {-62, -89},        {1, 1},          0,   0,     46,   3,    1,   19,   1,    {0, 1, 3},     true,  true,  true,  false, 0.7f,   10},
    {34, {1915, -180},      {1, 1},          0,   0,     45,   1,    1,   4,    0,    {0, 1, 2},     true,  true,  true,  false, NoBody, 0},
    {35, {329, 112},        {1, 1},          0,   0,     78,   1,    1,   16,   0,    {0, 1, 2, 3},  false, false, false, false, 0,      0},
    {36, {1560.5f, -181},   {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {37, {2120.5f, 63},     {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {38, {1843.5f, -181},   {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {39, {-235, -66},       {1, 1},          0,   0,     47,   1,    1,   8,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {40, {1990, 126},       {1, 1},          0,   0,     79,   2,    1,   4,    1,    {1, 2},        true,  true,  true,  false, 0,      0},
    {41, {2615, -22},       {1, 1},          0,   0,     60,   1,    1,   10,   0,    {1, 3},        true,  false, false, false, 1,      0},
    {42, {3436, -19},       {1, 1},          0,   0,     60,   1,    1,   10,   0,    {1, 3},        true,  false, false, false, 1,      0},
    {43, {3734, 105},       {1, 1},          0,   0,     79,   2,    1,   4,    1,    {0, 1, 2},     true,  true,  true,  false, 0,      0},
    {44, {3888, -68},       {1, 1},          0,   0,     79,   2,    1,   4,    1,    {0, 1, 2},     true,  true,  true,  false, 0,      0},
    {45, {4225, 98},        {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2, 3},     true,  false, false, false, 0,      0},
    {46, {4390, 98},        {1, 1},          0,   0,     55,   1,    1,   4,    0,    {0, 1, 2},     true,  true,  true,  false, NoBody, 0},
    {47, {5218, 0},         {1, 1},          0,   0,     60,   1,    1,   10,   0,    {1, 3},        true,  false, false, false, 1,      0},
    {48, {4572, -40},       {1, 1},          0,   0,     59,   1,    1,   4,    0,    {1, 3},        true,  false, false, false, 0,      0},
    {49, {4888, -40},       {1, 1},          0,   0,     59,   1,    1,   4,    0,    {1, 3},        true,  false, false, false, 0,      0},
    {50, {5059, 78},        {1, 1},          0,   0,     79,   2,    1,   4,    1,    {0, 1, 2},     true,  true,  true,  false, 0,      0},
    {51, {5574, 18},        {1, 1},          0,   0,     79,   2,    1,   4,    2,    {0, 1, 2},     true,  true,  true,  false, 0,      0},
    {52, {5962, 149},       {1, 1},          0,   0,     78,   1,    1,   16,   0,    {0, 1, 2, 3},  false, false, false, false, 0,      0},
    {53, {196, -182},       {1, 1},          0,   0,     48,   1,    1,   8,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {54, {1201, 19},        {1, 1},          0,   0,     56,   1,    1,   4,    0,    {0, 1},        true,  false, false, false, 0,      0},
    {55, {1643, -81},       {1, 1},          0,   0,     64,   2,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {56, {4236, 199},       {1, 1},          0,   0,     64,   2,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {57, {108, -20},        {1, 1},          0,   0,     77,   11,   0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {58, {-848, -51},       {1, 1},          0,   0,     65,   1,    0,   4,    0,    {0},           false, true,  true,  false, NoBody, 0},
    {59, {6446, -137},      {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {60, {1201, 234},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {0, 1, 2},     true,  true,  true,  false, 0,      0},
    {61, {1201, 106},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {0, 1, 2},     true,  true,  true,  false, 0,      0},
    {62, {1201, 330},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {0, 1, 2},     true,  true,  true,  false, 0,      0},
    {63, {6757, 35},        {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {64, {5959, -89},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {65, {6757, 195},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  true,  true,  false, 0,      0},
    {66, {6226, -91},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {67, {6446, -265},      {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {0, 1, 2},     true,  true,  true,  false, 0,      0},
    {68, {326, -126},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {69, {1991, -124},      {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {70, {4096, -89},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {71, {4096, 39},        {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {72, {593, -125},       {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2},        true,  false, false, false, 0,      0},
    {73, {1991, 4},         {1, 1},          0,   0.1f,  47,   1,    1,   8,    0,    {1, 2, 3},     true,  true,  true,  false, 0,      0},
    {74, {-63, -90},        {1, 1},          0,   0.5f,  66,   1,    1,   4,    2,    {0},           true,  true,  true,  false, 1,      0},
};
// clang-format on

TEST_F(Stage3Test, EverySpriteStandsLooksCollidesAndWeighsAsTheStagesTablesGiveIt)
{
    BuildStage();
    // 75 objects less the text #1 and the effect #75 leave 73 rows. The count notices a dropped
    // row but not one entered twice in place of another, so each number from 2 to 74 has to appear
    // once.
    ASSERT_EQ(std::size(Sprites), ObjectCount - 2);
    // A mass of 0 and NoBody are different expectations: the floor piece #11 has a body with mass
    // 0, the background #2 has none. The accepts column likewise tells apart pieces that share a
    // look, as #11 accepts 1, 2 and 3 and #12 only 1 and 2.
    for (const SpriteCase& c : Sprites) {
        // Puts number and name into a failure message. The row for #33 finds its name in
        // Order[32].
        SCOPED_TRACE("#" + std::to_string(c.index) + " " + Order[c.index - 1].name);
        auto* sprite = dynamic_cast<Zantra::Sprite*>(At(c.index));
        // Stops the test for an object that is no sprite, before it is dereferenced for
        // ExpectSprite.
        ASSERT_NE(sprite, nullptr);
        ExpectSprite(*sprite, c);
    }
}

// Covers one or two objects for most looks, not every sprite; the number of animations of the
// others is held by the anims column of Sprites.
TEST_F(Stage3Test, SetsAndSheetsShowTheirAnimationsInIndexOrder)
{
    BuildStage();
    struct LookCase {
        int index;
        // Listed in index order, because entry a is compared with animation a. For #30
        // "puddingEat" stands last and so has to be animation 4.
        std::vector<std::string> animations;
    };
    // #40 and #51 are both popping enemies and must show the same pair of animations, although
    // Sprites gives them different groups, 1 and 2. The eleven names for #57 match the 11 in its
    // anims column.
    const LookCase looks[] = {
        {33, {"playerIdle", "playerWalk", "playerJump"}},
        {30, {"puddingAlive", "puddingDead", "puddingSleep", "puddingSurprised", "puddingEat"}},
        {40, {"POPPINGALIVE", "POPPINGDEAD"}},
        {51, {"POPPINGALIVE", "POPPINGDEAD"}},
        {55, {"checkpointInactive", "checkpointActive"}},
        {57,
         {"thoughtStart", "keyPrompt", "puddingTutorial", "lollipopTutorial", "puddingChase", "blockTutorial",
          "droptutorial", "poppingTutorial", "spikesTutorial", "spikeShootTutorial", "teleportTutorial"}},
        {2, {"background"}},
        {10, {"SPIKES"}},
        {11, {"floor"}},
        {17, {"wall"}},
        {18, {"chocoKey"}},
        {20, {"chocoBlock"}},
        {21, {"leftcover"}},
        {22, {"PROJECTILE"}},
        {23, {"pipeMaster"}},
        {24, {"rightcover"}},
        {27, {"chocolateBits"}},
        {29, {"switch"}},
        {32, {"winBox"}},
        {35, {"lollipop"}},
        {41, {"MOVINGPLATFORM"}},
        {48, {"ANOTHERMOVINGPLATFORM"}},
        {54, {"CHOCOWALL"}},
        {58, {"syruperPointer"}},
        {74, {"playerGun"}},
    };
    for (const LookCase& c : looks) {
        SCOPED_TRACE("#" + std::to_string(c.index));
        const auto* sprite = dynamic_cast<const Zantra::Sprite*>(At(c.index));
        ASSERT_NE(sprite, nullptr);
        const Engine::Sprite& look = *sprite->GetSprite();
        // Asserted so that the loop below never asks for an animation the look does not have. An
        // extra animation in the look fails here too, which a comparison of the listed names alone
        // would let through.
        ASSERT_EQ(look.GetAnimationsCount(), static_cast<std::int32_t>(c.animations.size()));
        for (std::size_t a = 0; a < c.animations.size(); ++a)
            EXPECT_EQ(look.GetAnimation(static_cast<std::int32_t>(a))->GetName(), Core::String(c.animations[a]));
    }
    // The switch has an up and a pressed frame; the popping enemy pops through eleven.
    const Engine::Sprite& button = *dynamic_cast<const Zantra::Sprite*>(At(29))->GetSprite();
    // Frames are counted in animation 0, the single animation listed for the switch #29.
    EXPECT_EQ(button.GetAnimation(0)->GetFramesCount(), 2);
    const Engine::Sprite& popping = *dynamic_cast<const Zantra::Sprite*>(At(43))->GetSprite();
    // Animation 0 is "POPPINGALIVE", the first of the two names expected for the popping enemies
    // above.
    EXPECT_EQ(popping.GetAnimation(0)->GetFramesCount(), 11);
}

// ---- The debug text and the jump effect ----

TEST_F(Stage3Test, TheDebugTextAndTheJumpEffectWaitHiddenAtTheirPlaces)
{
    // Takes the two objects that have no row in Sprites, the first and the last of the layer, so
    // that between them the tests cover all 75.
    BuildStage();
    // The object's own class is "hpText"; the cast asks for its Zantra::Text part, which carries
    // the string, the font and the position.
    const auto* text = dynamic_cast<const Zantra::Text*>(At(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), Core::String("MyText"));
    ASSERT_NE(text->GetTextNode()->GetFont(), nullptr);
    // The end of the font's name is compared, with each backslash written twice in the source.
    // What comes before \Resources depends on where the game's files lie and is left out.
    EXPECT_TRUE(text->GetTextNode()->GetFont()->GetName().EndsWith("\\Resources\\Fonts\\DefaultFont\\DefaultFont"));
    EXPECT_EQ(text->GetPosition(), Vector2D(-80.0f, -292.0f));
    EXPECT_EQ(text->GetZOrder(), 0.0f);
    EXPECT_FALSE(text->GetVisible());
    EXPECT_EQ(text->GetCollisionId(), 0u);

    auto* jump = dynamic_cast<Zantra::ParticleSystem*>(At(75));
    ASSERT_NE(jump, nullptr);
    // Must succeed before the ends can be read; any other kind of emitter gives null and ends the
    // test at the next line.
    const auto* emitter = dynamic_cast<const Zantra::LineEmitter*>(jump->GetEmitter());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetEndA(), Vector2D(0.0f, 0.0f));
    EXPECT_EQ(emitter->GetEndB(), Vector2D(32.0f, 0.0f));
    EXPECT_EQ(jump->GetMaxParticles(), 40);
    EXPECT_EQ(jump->GetBoundingSize(), 256.0f);
    EXPECT_TRUE(jump->GetRecycleParticles());
    EXPECT_EQ(jump->GetEmissionRate().minimum, 100.0f);
    // The upper end alone is compared here, in contrast to the speed, where both ends are.
    EXPECT_EQ(jump->GetLifeTimeRange().maximum, 1.0f);
    EXPECT_EQ(jump->GetSpeedRange().minimum, 4.0f);
    EXPECT_EQ(jump->GetSpeedRange().maximum, 16.0f);
    // Zero right after the build means that the effect was not run ahead while it was created.
    EXPECT_EQ(jump->GetEmittedCount(), 0u) << "no warm-up";
    EXPECT_EQ(jump->GetPosition(), Vector2D(-795.0f, -44.0f));
    EXPECT_FALSE(jump->GetVisible());
    EXPECT_EQ(jump->GetCollisionId(), 0u);
}

// ---- What the game finds and tests ----

TEST_F(Stage3Test, LookupsFindTheFirstOfANameAndEveryOneOfAGroup)
{
    BuildStage();
    // Four names that several objects share, each expected to give its earliest holder: #40 and
    // not #43 for "poppingEnemy", #35 and not #52 for "lollipopEnemy". Changing the creation order
    // can thus change the object that a lookup returns.
    EXPECT_EQ(factory->FindObjectGlobal(1, "levelObject"), At(11));
    EXPECT_EQ(factory->FindObjectGlobal(1, "poppingEnemy"), At(40));
    EXPECT_EQ(factory->FindObjectGlobal(1, "lollipopEnemy"), At(35));
    EXPECT_EQ(factory->FindObjectGlobal(1, "checkpointFlag"), At(55));
    // Groups are read from layer 1 directly, so objects of the HUD layer with the same name cannot
    // mix into the result.
    const Zantra::Layer& layer = *game->GetCurrentLevel()->GetLayer(1);
    struct GroupCase {
        const char* name;
        // Numbers counted from 1, in creation order, because the entries are compared place by
        // place and not as a set.
        std::vector<int> indices;
    };
    // The numbers must agree with the rows of Order: "poppingEnemy" has five, #40, #43, #44, #50
    // and #51. "puddingEnemy" shows that a name with a single holder gives a list of one.
    const GroupCase groups[] = {
        {"poppingEnemy", {40, 43, 44, 50, 51}}, {"lollipopEnemy", {35, 52}},  {"puddingEnemy", {30}},
        {"stationaryPlatform", {48, 49}},       {"checkpointFlag", {55, 56}}, {"background", {2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const GroupCase& c : groups) {
        SCOPED_TRACE(c.name);
        const auto* found = layer.FindInNameIndex(c.name);
        ASSERT_NE(found, nullptr);
        // Compared before the loop, which runs over the expected numbers and reads the found list
        // at the same places. A further holder of the name makes the sizes differ and fails here.
        ASSERT_EQ(found->size(), c.indices.size());
        for (std::size_t i = 0; i < c.indices.size(); ++i)
            EXPECT_EQ((*found)[i].Get(), At(c.indices[i]));
    }
    // A lookup runs over the layers in order, so the HUD's "stateText" hides this hidden copy.
    ASSERT_NE(game->GetCurrentLevel()->GetLayer(0)->FindInNameIndex("stateText"), nullptr);
    int levelObjects = 0;
    for (const Zantra::GameObject* object : layer1)
        levelObjects += NameOf(*object) == "levelObject" ? 1 : 0;
    // By Order: #11 to #17 give 7; #19, #21, #24 to #26, #28 and #34 give 7; #36 to #39 give 4;
    // #45, #46 and #53 give 3; #59 to #73 give 15. Together that is 36.
    EXPECT_EQ(levelObjects, 36);
}

// Gathers the collision and the body checks in one walk over the layer, then compares four totals,
// each of which can be worked out from the rows of Sprites.
TEST_F(Stage3Test, EverySpriteCollidesInCreationOrderAndFiftyFourHaveBodiesOfWhichTwoFall)
{
    BuildStage();
    // Holds the entry index of the sprite before. With 0 at the start and a strict comparison, the
    // first index has to be positive and the following ones have to rise without repeats, though
    // gaps are allowed.
    std::int32_t previous = 0;
    int collisionObjects = 0;
    int bodies = 0;
    int still = 0;
    int falling = 0;
    for (const Zantra::GameObject* object : layer1) {
        const Physics2D::RigidBody* body = BodyOf(*object);
        // Bodies are counted ahead of the sprite cast, because the continue below skips objects
        // that are no sprites. This way a body on the text or the effect would raise the total
        // instead of going unnoticed.
        if (body != nullptr) {
            ++bodies;
            still += body->GetMassProperties().GetMass() == 0.0f ? 1 : 0;
            // Looks for any force held by the body, not for gravity as such, so another kind of
            // force added to a body would change this count as well.
            falling += body->GetForces().GetSlotCount() != 0 ? 1 : 0;
        }
        const auto* sprite = dynamic_cast<const Zantra::Sprite*>(object);
        if (sprite == nullptr)
            continue;
        const Collision2D::DynamicObject* collision = sprite->GetCollisionObject();
        ASSERT_NE(collision, nullptr) << NameOf(*object);
        EXPECT_GT(collision->GetLayerIndex(), previous) << NameOf(*object);
        // Reads the entry back from the collision layer by its index and expects the same pointer,
        // so the object and the layer agree on where it is kept.
        EXPECT_EQ(CollisionLayerOf(1).GetDynamicObject(collision->GetLayerIndex()), collision);
        previous = collision->GetLayerIndex();
        ++collisionObjects;
    }
    // All 75 objects but the text #1 and the effect #75.
    EXPECT_EQ(collisionObjects, 73);
    // Of the 73 rows in Sprites 19 say NoBody: the eight backgrounds and #21, #23, #24, #25, #32,
    // #34, #46, #55, #56, #57 and #58. 73 less 19 is 54, so the text and the effect add none.
    EXPECT_EQ(bodies, 54);
    // Ten rows have a mass above 0: #18, #20, #22, #27, #30, #33, #41, #42, #47 and #74. 54 less
    // 10 is 44.
    EXPECT_EQ(still, 44);
    // The pudding enemy #30 with 9.8 and the player #33 with 10 are the rows that have a value in
    // the gravity column.
    EXPECT_EQ(falling, 2);
}

// Layer 2 comes out of the same BuildStage call as layer 1, so nothing has to be requested
// separately before it is read.
TEST_F(Stage3Test, LayerTwoHoldsOnlyTheCameraAndItsFileNoLines)
{
    BuildStage();
    const std::vector<Zantra::GameObject*> cameraLayer = Held(2);
    // Guards the read of element 0 below and allows no other object beside the camera.
    ASSERT_EQ(cameraLayer.size(), 1u);
    EXPECT_EQ(NameOf(*cameraLayer[0]), "playerCamera");
    // Entries start at 1: layer 2's file holds no line, layer 1's its bounds and safety line.
    EXPECT_EQ(CollisionLayerOf(2).GetLineSegmentsNumber(), 1);
    EXPECT_GT(CollisionLayerOf(1).GetLineSegmentsNumber(), 1);
}

// Expects the full list of objects in the same order as on a game without a session. What changes
// is that none of them has a collision object or a body.
TEST_F(Stage3Test, ANetworkClientMakesEveryObjectWithoutCollisionObjectsOrBodies)
{
    // Joined ahead of BuildStage, because the build has to find the session in place; the ASSERT
    // after it keeps the test from going on to check an ordinary build. The local ends with the
    // test body, while the fixture and its game still exist.
    TestSupport::LoopbackNetwork network(*game->GetNetworkEngine());
    ASSERT_TRUE(network.Join());
    BuildStage();
    for (std::size_t i = 0; i < ObjectCount; ++i) {
        SCOPED_TRACE("#" + std::to_string(i + 1));
        EXPECT_EQ(NameOf(*layer1[i]), Order[i].name);
        ExpectNoCollisionOrBody(*layer1[i]);
    }
    const auto* player = dynamic_cast<const Zantra::Sprite*>(At(33));
    ASSERT_NE(player, nullptr);
    // The same actor number as in row 33 of Sprites. It shows that the sprite received its
    // collision settings, so the null on the next line comes from the client build and not from a
    // sprite without an actor.
    EXPECT_EQ(player->GetCollisionActorIndex(), 46);
    EXPECT_EQ(player->GetCollisionObject(), nullptr);
}

}  // namespace
