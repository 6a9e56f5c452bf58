// The last stage's play layer, built through the game's level factory as a level change builds it: its 73
// objects in creation order with their classes, places and looks, written out here (not read from
// game/content/tables/Sugarloom_Stage5Content.h); the collision and body settings of each kind of object; the sheets'
// grids where a sheet holds more cells than frames; the hidden text and jump template; a network client's build without
// collision objects and bodies; and the collision files of both layers.

#include "StageContentFixture.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_Text.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "math/Math_Vector2D.h"
#include "tests/support/LoopbackNetwork.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

using GameTest::NoBody;
using GameTest::StageContentTest;
using Math::Vector2D;

// This is the number BuildStage hands to the shared fixture to pick the level. It is 8, not the 5
// of the constant's name, so don't derive it from the name.
constexpr std::uint32_t Stage5 = 8;

// The collision object and body of a kind of object.
struct Profile {
    // The actor index is tested on a network client too, where the sprite keeps it although it has
    // no collision object.
    std::int32_t actor;
    // False only in Shock and None. Shock's sprite still goes through ExpectCollision, which gets
    // this flag along with the other settings.
    bool collides;
    std::uint8_t type;
    float thickness;
    std::uint8_t group;
    // The vector keeps Profile from being constexpr, which is why the profiles below are plain
    // const objects. An empty list is a valid expectation, as in Popping, which has a collision
    // object all the same.
    std::vector<std::uint8_t> accepts;
    bool idle;
    // Zero is a real value here and means a body of mass 0, as Floor and Door have. Only NoBody
    // says there is none, so a kind without a body must not be written as 0.
    float mass;     // NoBody: no body
    float gravity;  // 0: no gravity force
};

const Profile Backdrop{42, true, 0, 4, 0, {0}, false, NoBody, 0};
const Profile Cube{80, true, 1, 4, 0, {1, 2}, true, NoBody, 0};
const Profile ShotMaster{53, true, 1, 4, 0, {1, 2}, true, 1, 0};
const Profile Lowering{48, true, 1, 8, 0, {1, 2, 3}, true, 0, 0};
const Profile Bubble{77, true, 0, 4, 0, {0}, false, NoBody, 0};
const Profile Boss{83, true, 1, 100, 3, {1, 2}, true, 1, 0};
const Profile Door{56, true, 1, 4, 1, {1, 2, 3}, true, 0, 0};
// Equal to Door except for the accepted list, {1} instead of {1, 2, 3}. One row uses it, the
// chocoDoor at x 3480. The other chocoDoor rows share its name and class, so only the profile
// tells them apart.
const Profile PlayerOnlyDoor{56, true, 1, 4, 1, {1}, true, 0, 0};
// Same actor, type, thickness, group and mass as Lowering, but without 3 in the accepted list.
const Profile Floor{48, true, 1, 8, 0, {1, 2}, true, 0, 0};
// Differs from Floor only in the actor index, 47 against 48. Both kinds are named levelObject in
// the table, so a row with the wrong one of the two fails on the actor index alone.
const Profile Wall{47, true, 1, 8, 0, {1, 2}, true, 0, 0};
const Profile Chocolate{44, true, 1, 4, 2, {2, 0, 3}, true, 0.5f, 0};
const Profile Popping{79, true, 1, 4, 9, {}, true, 0, 0};
const Profile KeyMaster{49, true, 0, 4, 1, {0, 1}, true, 1, 0};
const Profile Pudding{75, true, 1, 4, 1, {0, 1, 2, 3}, true, 5, 9.8f};
const Profile Block{61, true, 0, 4, 0, {1, 2}, false, NoBody, 0};
const Profile Switch{52, true, 1, 4, 0, {1, 2, 3}, true, NoBody, 0};
const Profile Sounds{65, true, 0, 4, 0, {0}, false, NoBody, 0};
// The one sprite kind with no collision object. It still names an actor, 84, which the network
// client test compares.
const Profile Shock{84, false, 0, 0, 0, {}, false, NoBody, 0};
const Profile BlockMaster{50, true, 1, 4, 3, {0, 1, 2, 3}, true, 0.5f, 0};
const Profile Goal{51, true, 1, 4, 0, {0, 1, 2}, true, NoBody, 0};
// Mass 0 together with a gravity force: the two fields are independent, and this kind counts both
// as a body and as one of the three with gravity.
const Profile DeadPudding{54, true, 1, 4, 0, {1, 2}, true, 0, 9.8f};
const Profile SignDefeat{85, true, 0, 4, 0, {}, false, NoBody, 0};
const Profile SignWalk{86, true, 0, 4, 0, {}, false, NoBody, 0};
// Gravity is 10 here but 9.8 for the two pudding kinds, so the three values can't be folded into
// one constant.
const Profile Player{46, true, 1, 19, 1, {0, 1, 3}, true, 0.7f, 10};
const Profile Gun{66, true, 1, 4, 2, {0}, true, 1, 0};
// Rows are recognised as non-sprites by the address of this object, not by its values, so a copy
// of it would not be skipped. Its mass and gravity are still used, because the body check runs
// before the skip, while the actor of -1 is never compared.
const Profile None{-1, false, 0, 0, 0, {}, false, NoBody, 0};  // the text and the particle template

// One expected object. Fields are filled by position, so a row that sets a late field must spell
// out those before it: deadPudding writes 1, 1, 0, true, false just to reach animation 1. Rows
// that stop after the playing flag take the defaults.
struct Placed {
    const char* name;
    const char* className;
    float x;
    float y;
    float z;
    // Points to a profile shared by all rows of a kind, so changing one profile changes the
    // expectation for every such row.
    const Profile* profile;
    bool playing;  // and looping: every object of the stage plays and loops, or neither
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    bool visible = true;
    // Separate from a negative scaleX. Some backgrounds are mirrored by a scale of -0.75 and stay
    // unflipped, while gigaPudding is flipped at scale 1.
    bool flipped = false;
    // Index of the animation the sprite starts with. Only deadPudding starts with one other than
    // 0; its index 1 is the puddingDead animation in the sheet test.
    std::int32_t animation = 0;
};

// Named values for the playing column, which would otherwise be a bare bool among numbers.
constexpr bool Plays = true;
constexpr bool Still = false;

// Positions 1 to 73.
const Placed Layer1[] = {
    {"stateText", "hpText", -80, -292, 0, &None, Plays, 1, 1, 0, false},
    {"background", "Zantra::Sprite", -154, -32, -1, &Backdrop, Still, 0.75f, 0.75f},
    {"background", "Zantra::Sprite", 1381, -32, -1, &Backdrop, Plays, -0.75f, 0.75f},
    {"background", "Zantra::Sprite", 1382, -32, -1, &Backdrop, Still, -0.75f, 0.75f},
    {"background", "Zantra::Sprite", 2918, -32, -1, &Backdrop, Still, 0.75f, 0.75f},
    {"background", "Zantra::Sprite", 4454, -32, -1, &Backdrop, Still, -0.75f, 0.75f},
    {"background", "Zantra::Sprite", 5990, -32, -1, &Backdrop, Still, 0.75f, 0.75f},
    {"background", "Zantra::Sprite", 7526, -32, -1, &Backdrop, Still, -0.75f, 0.75f},
    {"cubePlatform", "Zantra::Sprite", 4614, -182, -0.5f, &Cube, Plays},
    {"cubePlatform", "Zantra::Sprite", 4780, -182, -0.5f, &Cube, Plays},
    {"cubePlatform", "Zantra::Sprite", 4451, -182, -0.5f, &Cube, Plays},
    {"cubePlatform", "Zantra::Sprite", 6795, 17, -0.5f, &Cube, Plays},
    {"cubePlatform", "Zantra::Sprite", 7069, 15, -0.5f, &Cube, Plays},
    {"projectileMaster", "projectileClass", -796, 4, 0, &ShotMaster, Plays},
    {"platformLevel5_1", "platfromExtendVertical", 6246, -183, 0, &Lowering, Still},
    {"thoughtBubble", "thoughtBubbleClass", 140, -15, 0, &Bubble, Plays},
    {"gigaPudding", "gigaPudding", -505, -15, 0, &Boss, Plays, 1, 1, 0, true, true},
    {"chocoDoor", "finalDoorClass", -91, 21, 0, &Door, Still},
    {"levelObject", "Zantra::Sprite", 478, -181, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 1044, -181, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 761, -181, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 2176, -181, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 1894, -181, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 1610, -181, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 1327, -181, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", -652, -181, 0, &Floor, Still},
    {"levelObject", "Zantra::Sprite", -370, -181, 0, &Floor, Plays},
    {"chocoDoor", "finalDoorClass", 1063, 21, 0, &Door, Still},
    {"chocoDoor", "finalDoorClass", 2206, 21, 0, &Door, Still},
    {"levelObject", "Zantra::Sprite", 3024, -182, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 2741, -182, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 2458, -182, 0, &Floor, Plays},
    {"chocolate_bits", "chocoClass", -753, 5, 0, &Chocolate, Still},
    {"poppingEnemy", "finalpoppingEnemy", -840, -16, 0, &Popping, Plays},
    {"levelObject", "Zantra::Sprite", 4123, -182, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 3589, -182, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 3307, -182, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 195, -181, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", -87, -181, 0, &Floor, Still},
    {"chocoKeyMaster", "chocoKeyClass", -828, 40, 0, &KeyMaster, Plays},
    {"chocoDoor", "finalDoorClass", 3480, 21, 0, &PlayerOnlyDoor, Still},
    {"levelObject", "Zantra::Sprite", 5373, -182, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 5090, -182, 0, &Floor, Plays},
    {"puddingEnemy", "puddingEnemy", 6909, -564, 0, &Pudding, Plays},
    {"levelObject", "Zantra::Sprite", 5655, -182, 0, &Floor, Plays},
    {"levelObject", "Zantra::Sprite", 5938, -183, 0, &Floor, Plays},
    {"platformLevel5_2", "platfromExtendVertical", 6530, -183, 0, &Lowering, Still},
    {"levelObject", "Zantra::Sprite", 6839, -184, 0, &Floor, Still},
    {"levelObject", "Zantra::Sprite", 7122, -184, 0, &Floor, Still},
    {"verticalBlock", "Zantra::Sprite", 7254, -1, 0, &Block, Plays, 1, 1, 90},
    {"switchExit", "finishButton", 7069, 53, 0, &Switch, Still},
    {"switchKing", "finishButton", 6796, 57, 0, &Switch, Still},
    {"chocoDoorFinal", "finalDoorClass", 6702, 17, 0, &Door, Still},
    {"levelObject", "Zantra::Sprite", 7404, -184, 0, &Floor, Still},
    {"levelObject", "Zantra::Sprite", 7436, 182, 0, &Floor, Still},
    {"soundManager", "soundManagerClass", -874, -63, 0, &Sounds, Plays},
    {"shock", "Zantra::Sprite", -40, -14, 0, &Shock, Still, 1, 1, 0, false},
    {"chocoBlock", "chocoBlock", -795, 126, 0, &BlockMaster, Plays},
    {"winBox", "Zantra::Sprite", 7422, -100, 0, &Goal, Plays},
    {"deadPudding", "Zantra::Sprite", 6938, -120, 0, &DeadPudding, Plays, 1, 1, 0, true, false, 1},
    {"levelObject", "Zantra::Sprite", 6066, -301, 0.1f, &Wall, Still},
    {"levelObject", "Zantra::Sprite", 6066, -429, 0.1f, &Wall, Still},
    {"levelObject", "Zantra::Sprite", 6706, -302, 0.1f, &Wall, Still},
    {"defeatHim", "Zantra::Sprite", 6701, 119, 0.1f, &SignDefeat, Plays},
    {"walkAway", "Zantra::Sprite", 7150, 118, 0.1f, &SignWalk, Plays},
    {"levelObject", "Zantra::Sprite", 7563, 62, 0.1f, &Wall, Still},
    {"levelObject", "Zantra::Sprite", 7564, -67, 0.1f, &Wall, Still},
    {"levelObject", "Zantra::Sprite", 6706, -431, 0.1f, &Wall, Still},
    {"levelObject", "Zantra::Sprite", -234, -65, 0.1f, &Wall, Still},
    {"levelObject", "Zantra::Sprite", -234, 109, 0.1f, &Wall, Still},
    {"playerObject", "playerClass", 42, -93, 0.2f, &Player, Plays},
    {"playerGun", "Zantra::Sprite", 41, -94, 0.5f, &Gun, Plays},
    {"jump", "MasterPS", -785, -56, 0, &None, Plays, 1, 1, 0, false},
};

class Stage5ContentTest : public StageContentTest {
protected:
    // Hides the fixture's two-argument BuildStage, hence the qualified call inside. The size is
    // taken from the table, 73, so adding a row also changes the number passed on.
    void BuildStage() { StageContentTest::BuildStage(Stage5, std::size(Layer1)); }

    // The collision settings of the kind of object.
    static GameTest::CollisionCase CollisionOf(const Profile& p)
    {
        // The order of fields differs from Profile: collides is second there and last here.
        // Several fields convert into one another, so a swapped pair could compile and compare the
        // wrong settings.
        return {p.actor, p.type, p.thickness, p.group, {p.accepts.begin(), p.accepts.end()}, p.idle, p.collides};
    }
};

TEST_F(Stage5ContentTest, ThePlayLayerIsMadeInItsOrderWithEverySetting)
{
    // A fatal assertion inside a helper only leaves that helper. This wrapper ends the test as
    // well, so the loop below never runs on a layer whose build failed.
    ASSERT_NO_FATAL_FAILURE(BuildStage());
    const std::vector<Zantra::GameObject*>& made = layer1;
    int collisionObjects = 0;
    int bodies = 0;
    int gravities = 0;
    // The same index is used for the layer and the table, so creation order is itself under test:
    // two swapped objects fail even if both are right. The layer must not hold more objects than
    // the table has rows.
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Placed& p = Layer1[i];
        const Zantra::GameObject& object = *made[i];
        SCOPED_TRACE("#" + std::to_string(i + 1) + " " + p.name);
        EXPECT_EQ(object.GetName(), Core::String(p.name));
        EXPECT_STREQ(object.GetTypeName(), p.className);
        ExpectPlacement(object, {Vector2D(p.x, p.y), Vector2D(p.scaleX, p.scaleY), p.rotation, p.z, p.visible});
        // Global numbers run on from layer 0 into this layer. If layer 0 held 2 objects, the first
        // object here would be global 2 and the third global 4.
        EXPECT_EQ(factory->GetObjectGlobal(i + Held(0).size()), &object) << "its own global, in order";
        ExpectBody(object, p.profile->mass, p.profile->gravity);
        const auto* sprite = dynamic_cast<const Zantra::Sprite*>(&object);
        // The text and the particle template must not be sprites and must have collision id 0.
        // They leave the loop here, so their playing flag is not compared and they add nothing to
        // the totals.
        if (p.profile == &None) {
            EXPECT_EQ(sprite, nullptr);
            EXPECT_EQ(object.GetCollisionId(), 0u);
            continue;
        }
        ASSERT_NE(sprite, nullptr);
        ExpectCollision(*sprite, CollisionOf(*p.profile));
        // The one playing flag fills both the playing and the looping setting.
        ExpectPlayback(*sprite, {p.playing, p.playing, p.flipped, p.animation});
        EXPECT_EQ(sprite->GetAnimationSpeed(), 1.0f);
        collisionObjects += p.profile->collides ? 1 : 0;
        bodies += p.profile->mass != NoBody ? 1 : 0;
        gravities += p.profile->gravity > 0.0f ? 1 : 0;
    }
    // The totals are summed from the table, so they guard the expectations themselves, while the
    // checks above tie each row to its object. Of 73 rows, two are None and one is Shock, leaving
    // 70 collision objects. Of the 71 sprites, 21 are of NoBody kinds, leaving 50 bodies. Pudding,
    // DeadPudding and Player give the 3 gravities.
    EXPECT_EQ(collisionObjects, 70);
    EXPECT_EQ(bodies, 50);
    EXPECT_EQ(gravities, 3);

    // Layer 2 holds only the camera.
    ASSERT_EQ(Held(2).size(), 1u);
    EXPECT_EQ(Held(2)[0]->GetName(), Core::String("playerCamera"));
}

// Sheets with more cells than frames, and the sets whose order the classes rely on.
TEST_F(Stage5ContentTest, SheetsAreCutByTheirGridsAndShowOnlyTheirFrames)
{
    // One animation of one object. The number of delays is also the expected number of frames, so
    // a sheet with spare cells lists fewer delays than columns times rows: EATING has 9 cells and
    // 7 frames.
    struct SheetCase {
        const char* object;
        std::int32_t animation;
        const char* name;
        std::int32_t columns;
        std::int32_t rows;
        std::vector<float> delays;
    };
    const SheetCase sheets[] = {
        {"gigaPudding", 0, "GIGAPUDDING", 1, 1, {1}},
        {"gigaPudding", 1, "EATING", 3, 3, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f}},
        {"gigaPudding", 2, "gigaTired", 1, 1, {1}},
        {"thoughtBubble", 5, "blockTutorial", 2, 2, {1, 1, 1}},
        {"thoughtBubble", 10, "teleportTutorial", 2, 1, {1, 1}},
        {"chocoDoorFinal", 0, "CHOCOWALL", 2, 2, {0.4f, 0.4f, 0.4f, 1}},
        {"chocolate_bits", 0, "chocolateBits", 2, 2, {1, 1, 1}},
        {"poppingEnemy", 1, "POPPINGDEAD", 1, 1, {0.15f}},
        {"puddingEnemy", 2, "puddingSleep", 3, 2, {0.175f, 0.175f, 0.175f, 0.175f, 0.175f}},
        {"puddingEnemy", 3, "puddingSurprised", 2, 1, {0.25f, 0.25f}},
        {"deadPudding", 1, "puddingDead", 1, 1, {1}},
        {"switchKing", 0, "switch", 2, 1, {1, 1}},
        {"verticalBlock", 0, "extendVertical", 1, 1, {1}},
        {"shock", 0, "shocked", 1, 1, {1}},
        {"defeatHim", 0, "defeatHim", 1, 1, {1}},
        {"walkAway", 0, "walkAway", 1, 1, {1}},
        {"playerObject", 1, "playerWalk", 2, 2, {0.2f, 0.2f, 0.2f, 0.2f}},
    };
    ASSERT_NO_FATAL_FAILURE(BuildStage());
    for (const SheetCase& c : sheets) {
        SCOPED_TRACE(std::string(c.object) + " " + c.name);
        const Zantra::Sprite* sprite = nullptr;
        for (Zantra::GameObject* object : layer1) {
            // There is no break, so the last object of that name wins. The names used in the cases
            // each occur once in the stage; a repeated one such as chocoDoor or levelObject would
            // not say which object is meant.
            if (object->GetName() == Core::String(c.object))
                sprite = dynamic_cast<const Zantra::Sprite*>(object);
        }
        ASSERT_NE(sprite, nullptr);
        // Asking by index and then comparing the name fixes the order of the animation set, not
        // just its contents.
        const Core::Ptr<Engine::SpriteAnimation> animation = sprite->GetSprite()->GetAnimation(c.animation);
        ASSERT_NE(animation.Get(), nullptr);
        EXPECT_EQ(animation->GetName(), Core::String(c.name));
        // Must be fatal: the loop runs to the sheet's own frame count and would read past the end
        // of the delays if the sheet had more.
        ASSERT_EQ(animation->GetFramesCount(), static_cast<std::int32_t>(c.delays.size()));
        for (std::int32_t i = 0; i < animation->GetFramesCount(); ++i) {
            const Engine::SpriteFrame frame = animation->GetFrame(i);
            // Frames fill the grid row by row from the top left. With 3 columns, frame 5 is column
            // 2 of row 1, and frame 6 starts row 2 at column 0.
            EXPECT_EQ(frame.column, i % c.columns) << i;
            EXPECT_EQ(frame.row, i / c.columns) << i;
            EXPECT_FLOAT_EQ(frame.delay, c.delays[static_cast<std::size_t>(i)]) << i;
        }
    }
}

// Covers only what the table can't express. That both objects are invisible is compared in the
// play layer test, through the visible value of their rows.
TEST_F(Stage5ContentTest, TheDebugTextAndTheJumpTemplateAreHiddenWithTheirSettings)
{
    ASSERT_NO_FATAL_FAILURE(BuildStage());
    const std::vector<Zantra::GameObject*>& made = layer1;

    // Relies on the text being the first object made and the template the last, as in the table. A
    // new object at either end makes the cast fail here.
    const auto* text = dynamic_cast<const Zantra::Text*>(made.front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), Core::String("MyText"));
    ASSERT_NE(text->GetTextNode()->GetFont(), nullptr);
    // Only the end of the name is compared, since what comes before the Resources folder may
    // differ between machines.
    EXPECT_TRUE(text->GetTextNode()->GetFont()->GetName().EndsWith("\\Resources\\Fonts\\DefaultFont\\DefaultFont"));

    const auto* jump = dynamic_cast<const Zantra::ParticleSystem*>(made.back());
    ASSERT_NE(jump, nullptr);
    // Equal ends of the range mean a fixed emission rate of 100.
    EXPECT_EQ(jump->GetEmissionRate().minimum, 100.0f);
    EXPECT_EQ(jump->GetEmissionRate().maximum, 100.0f);
    EXPECT_NE(jump->GetEmitter(), nullptr);
}

TEST_F(Stage5ContentTest, ANetworkClientBuildsEveryObjectWithoutCollisionObjectsOrBodies)
{
    // Join comes before BuildStage because the objects must be created while the game is already a
    // client. The network is a local of the test, so it outlives the build and all the checks.
    TestSupport::LoopbackNetwork network(*game->GetNetworkEngine());
    ASSERT_TRUE(network.Join());
    ASSERT_NO_FATAL_FAILURE(BuildStage());
    for (std::size_t i = 0; i < layer1.size(); ++i) {
        const Placed& p = Layer1[i];
        SCOPED_TRACE("#" + std::to_string(i + 1) + " " + p.name);
        EXPECT_EQ(layer1[i]->GetName(), Core::String(p.name));
        EXPECT_EQ(layer1[i]->GetPosition(), Vector2D(p.x, p.y));
        ExpectNoCollisionOrBody(*layer1[i]);
        // For the text and the particle template the cast gives null and the actor check is
        // skipped. For every sprite the actor index must survive, although no collision object was
        // made from it.
        if (const auto* sprite = dynamic_cast<const Zantra::Sprite*>(layer1[i])) {
            EXPECT_EQ(sprite->GetCollisionActorIndex(), p.profile->actor);
        }
    }
}

}  // namespace
