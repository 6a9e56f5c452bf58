// The content of the eight screens and of the five stages' HUD layers, built through the game's level factory as a
// level change builds it: every sprite against its collision actor's animations and frames, the creation order of
// each layer against order lists written out here (not read from the rows of
// game/content/tables/Sugarloom_ScreenContent.h and Sugarloom_StageHudContent.h), the names the game's classes look up
// (in their layer, of their class), the HUD flag, and spot checks of places, looks, texts, playback, collision settings
// and bodies, with the per-stage differences.

#include "LevelFactoryFixture.h"
#include "collision/Collision_DynamicObject.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_Text.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_Names.h"
#include "game/content/Sugarloom_CollisionActors.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/content/tables/Sugarloom_CollisionActorTable.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_MassProperties.h"
#include "sound/Sound_Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using GameTest::LevelFactoryTest;
using Math::Vector2D;

// The thirteen levels are built one at a time through the fixture's Build, and what comes out is
// compared with tables written in the tests. Build makes a level current; Held and Content then
// list a layer's objects, Find picks one by name, and Lookup repeats the game's search by name and
// class. The EveryLevel tests run once per level index, while the others walk their own tables and
// build levels as they go, finding their objects afresh after each build. Stages are levels 4 to
// 8, with the HUD in layer 0, their own content in layer 1 and the camera in layer 2.
constexpr std::uint32_t LevelCount = 13;
constexpr std::uint32_t FirstStage = 4;  // stage N is level N + 3
// With FirstStage this bounds the five stages, inclusive at both ends: stage 5 is level 8. The
// tests loop with <= over this range and use level - FirstStage as a stage index from 0.
constexpr std::uint32_t LastStage = 8;

// Copies the name into a std::string, so the result can be kept in a vector, sorted and compared
// without depending on the object.
std::string NameOf(const Zantra::GameObject& object)
{
    return std::string(object.GetName().View());
}

// A stage's play layer holds the stage's own content, which its own tests check.
bool IsStagePlayLayer(std::uint32_t level, std::uint32_t layer)
{
    // For example level 8 layer 1 is a play layer, but level 8 layer 0 is the HUD and level 3
    // layer 1 is a screen's content, so both of those are checked in full.
    return level >= FirstStage && level <= LastStage && layer == 1;
}

// The first object of that name over the level's layers, layer 0 first, as the game's lookup finds it, whose class
// is className or derives from it: the framework's classes by their type, the game's by the name they answer.
// layerFound is where it was found.
Zantra::GameObject* Lookup(const Zantra::Level& level, std::string_view name, std::string_view className,
                           std::uint32_t& layerFound)
{
    // The casts accept derived classes, the comparison at the end only the exact name. A stage's
    // stateText therefore answers both to "Zantra::Text", through the cast, and to "hpText",
    // through its type name.
    const auto isOfClass = [className](Zantra::GameObject* object) {
        if (className == "Zantra::Sprite")
            return dynamic_cast<Zantra::Sprite*>(object) != nullptr;
        if (className == "Zantra::Text")
            return dynamic_cast<Zantra::Text*>(object) != nullptr;
        if (className == "Zantra::Sound")
            return dynamic_cast<Zantra::Sound*>(object) != nullptr;
        // className is a string_view, so this compares the characters of the two names and not
        // their addresses.
        return className == object->GetTypeName();
    };
    // Lower layers win: an object of the same name and class in layer 0 hides one in layer 1,
    // which is why callers also check the layer that comes back.
    for (std::uint32_t layer = 0; layer < level.GetLayersCount(); ++layer) {
        const auto* named = level.GetLayer(layer)->FindInNameIndex(name);
        // A layer without any object of the name gives null here and not an empty list, so it has
        // to be passed over before the loop reads it.
        if (named == nullptr)
            continue;
        for (const Core::Ptr<Zantra::GameObject>& object : *named) {
            if (isOfClass(object.Get())) {
                // Written only on a hit. On a miss the caller's value stays as it was, so callers
                // that check it start from 99, a layer that no level has.
                layerFound = layer;
                return object.Get();
            }
        }
    }
    return nullptr;
}

// Adds searching by name to the factory fixture. The searches read the level built last, so a test
// calls Build before any of them.
class LevelContentTest : public LevelFactoryTest {
protected:
    // The object of that name in the current level's layer; fails the test when there is none.
    Zantra::GameObject* Find(std::uint32_t layer, std::string_view name) const
    {
        // A plain walk over the layer's objects that returns the first of the name. It does not
        // notice a second one; the lookup test checks separately that its names are unique.
        for (Zantra::GameObject* object : Held(layer)) {
            if (object->GetName().View() == name)
                return object;
        }
        // ADD_FAILURE marks the test as failed but lets it run on, so the caller gets null and
        // must stop with an ASSERT before using the object.
        ADD_FAILURE() << "no object \"" << name << "\" in layer " << layer;
        return nullptr;
    }

    // The sprite of that name in the stage's HUD layer.
    Zantra::Sprite* HudSprite(std::string_view name) const { return dynamic_cast<Zantra::Sprite*>(Find(0, name)); }
};

// The parameter is the level's index, so each level is a test instance of its own and a failure in
// one does not keep the others from running.
class EveryLevel : public LevelContentTest, public ::testing::WithParamInterface<std::uint32_t> {};

// ---- Sprites against their collision actors; the HUD flag ----

TEST_P(EveryLevel, EverySpriteShowsItsActorsAnimationsAndFramesAndCollidesAsIt)
{
    const std::uint32_t index = GetParam();
    ASSERT_NE(Build(index), nullptr);
    // Counted so that a level which comes out with no sprites fails at the end, where otherwise
    // the loops would pass without checking anything.
    int sprites = 0;
    for (std::uint32_t layer = 0; layer < 3; ++layer) {
        for (Zantra::GameObject* object : Held(layer)) {
            auto* sprite = dynamic_cast<Zantra::Sprite*>(object);
            if (sprite == nullptr)
                continue;
            ++sprites;
            SCOPED_TRACE(NameOf(*sprite));
            const std::int32_t actor = sprite->GetCollisionActorIndex();
            // These two stop the test and do not just report, because the index is used right
            // below to read the Actors table.
            ASSERT_GE(actor, 0);
            ASSERT_LT(actor, CollisionActorTable::ActorCount);
            // An actor's animations are a run of rows in one shared table: with first 10 and count
            // 3 they would be rows 10, 11 and 12, and animation a of the sprite is row first + a.
            const CollisionActorTable::RowRange rows =
                CollisionActorTable::Actors[static_cast<std::size_t>(actor)].animations;
            const Engine::Sprite& look = *sprite->GetSprite();
            // Must hold before the loop, which asks the sprite for every animation up to
            // rows.count.
            ASSERT_EQ(look.GetAnimationsCount(), rows.count) << "actor " << actor;
            for (std::int32_t a = 0; a < rows.count; ++a) {
                const CollisionActorTable::AnimationRow& expected = CollisionActorTable::Animations[rows.first + a];
                EXPECT_EQ(look.GetAnimation(a)->GetName(), Core::String(expected.name)) << a;
                EXPECT_EQ(look.GetAnimation(a)->GetFramesCount(), expected.frameCount) << a;
            }

            const Collision2D::DynamicObject* collision = sprite->GetCollisionObject();
            // Only a stage's play layer may hold a sprite without a collision object. Anywhere
            // else the missing object fails at the assert that follows.
            if (collision == nullptr && IsStagePlayLayer(index, layer))
                continue;  // a picture that nothing touches, such as the last stage's "shock"
            ASSERT_NE(collision, nullptr);
            EXPECT_EQ(collision->GetCollisionActor(), GetCollisionActor(*game, actor));
            // Goes the round trip: the object knows its index in the collision layer, and the
            // layer must give back the same object at that index. A stale index or a wrong layer
            // breaks it.
            EXPECT_EQ(CollisionLayerOf(layer).GetDynamicObject(collision->GetLayerIndex()), collision);
            // The checks above hold for play layers too; the uniform settings below do not, since
            // a stage's own content chooses its own.
            if (IsStagePlayLayer(index, layer))
                continue;
            // Every sprite of the screens and the HUD layers collides by its bounding rectangle, thickness 4, in
            // group 0 accepting group 0; stage 5's wipe panel alone accepts nothing.
            EXPECT_EQ(collision->GetCollisionType(), 0);
            EXPECT_EQ(collision->GetCollisionThickness(), 4.0f);
            EXPECT_EQ(collision->GetZCollision(), 0);
            // The right side is false for viewChange alone, so this one line checks both that the
            // wipe panel refuses group 0 and that each other sprite accepts it.
            EXPECT_EQ(collision->GetCanCollid(0), sprite->GetName().View() != "viewChange");
            EXPECT_FALSE(collision->GetCanCollid(1));
        }
    }
    EXPECT_GT(sprites, 0);
}

// Checks the flag from both sides: set on every drawable of layer 0 and clear on those of the
// other two layers.
TEST_P(EveryLevel, TheHudFlagIsSetInLayerZeroOnly)
{
    ASSERT_NE(Build(GetParam()), nullptr);
    int flagged = 0;
    for (std::uint32_t layer = 0; layer < 3; ++layer) {
        for (Zantra::GameObject* object : Held(layer)) {
            SCOPED_TRACE(NameOf(*object));
            bool hud = false;
            // The flag is kept in different places: a sprite's is read from its engine sprite,
            // while texts and particle systems answer for themselves.
            if (auto* sprite = dynamic_cast<Zantra::Sprite*>(object))
                hud = sprite->GetSprite()->IsHudObject();
            else if (auto* text = dynamic_cast<Zantra::Text*>(object))
                hud = text->IsHUDObject();
            else if (auto* particles = dynamic_cast<Zantra::ParticleSystem*>(object))
                hud = particles->IsHUDObject();
            else
                continue;  // the camera and sounds have no drawable of their own
            // Comparing the two booleans covers both mistakes at once, a HUD object without the
            // flag and a flagged object outside layer 0.
            EXPECT_EQ(hud, layer == 0) << "layer " << layer;
            flagged += hud ? 1 : 0;
        }
    }
    // Objects without a drawable are skipped above and never counted, so a sound or camera in
    // layer 0 makes the layer larger than the count and fails here. A level with an empty layer 0
    // passes with 0 on both sides.
    EXPECT_EQ(flagged, static_cast<int>(Held(0).size()));
}

// The end of the range is not included, so the indices run from 0 to 12 and each TEST_P of
// EveryLevel gets thirteen instances.
INSTANTIATE_TEST_SUITE_P(Game, EveryLevel, ::testing::Range(0u, LevelCount));

// ---- Creation order ----

struct ScreenOrder {
    std::uint32_t level;
    std::uint32_t layer;  // the one layer with content; the other layers hold none (layer 2: the camera)
    std::vector<std::string> names;
};

// Compares whole name lists, so a missing, extra, renamed or swapped object all fail, and the
// failure prints both lists.
TEST_F(LevelContentTest, EachScreenMakesItsObjectsInTheOrderOfItsTable)
{
    // Covers the eight levels that are not stages. The expected order is what the level must
    // create, so adding an object to a screen means adding its name here at the same place.
    const ScreenOrder screens[] = {
        {0,
         1,
         {"click", "mainMenuBackground", "menuPudding1", "menuPudding2", "menuPudding3", "selection", "settingsButton",
          "creditsButton", "QuitButton", "StartButton", "confirmationMenu", "yesButton", "noButton", "fadeScreen",
          "cursor"}},
        {1, 0, {"blackbg", "background", "endButton", "restartButton", "cursor", "opacityScreen"}},
        {2,
         1,
         {"background", "level1Indicator", "level2Indicator", "level3Indicator", "level4Indicator", "goIndicator",
          "startIndicator", "clear1", "clear2", "clear3", "clear4", "sprite0", "playerIndicator", "fadeScreen"}},
        {3, 1, {"jumpKey",          "leftKey",      "rightKey",        "background",
                "menuPudding1",     "menuPudding2", "menuPudding3",    "settingsBackground",
                "volumeBackground", "sprite0",      "fullScreenCheck", "fullScreenText",
                "volslider",        "exitButton",   "saveButton",      "changeLeft",
                "changeRight",      "changeJump",   "assign",          "sprite1",
                "muteButton",       "volbit",       "opacityScreen",   "cursor"}},
        {9, 0, {"background", "zanLogo", "tessaryLogo", "corvaneLogo", "blackbg"}},
        {10, 1, {"keyprompt", "blackbg", "frame2", "frame4", "frame3", "frame5", "frame1"}},
        {11, 1, {"blackbg", "victoryExit", "congratulation", "victoryKing", "endButton", "opacityScreen", "cursor"}},
        {12,
         1,
         {"sprite1", "background", "sprite3", "sprite2", "sprite0", "endButton", "sprite4", "sprite5", "sprite6",
          "cursor", "opacityScreen"}},
    };
    for (const ScreenOrder& screen : screens) {
        SCOPED_TRACE(screen.level);
        ASSERT_NE(Build(screen.level), nullptr);
        for (std::uint32_t layer = 0; layer < 3; ++layer) {
            std::vector<std::string> made;
            for (const Zantra::GameObject* object : Content(layer))
                made.push_back(NameOf(*object));
            // Layer 2 may hold only camera0, and the one remaining layer must be empty, so content
            // made in the wrong layer shows twice: missing from its own and unexpected in the
            // other.
            if (layer == screen.layer)
                EXPECT_EQ(made, screen.names) << "layer " << layer;
            else if (layer == 2)
                EXPECT_EQ(made, std::vector<std::string>{"camera0"});
            else
                EXPECT_TRUE(made.empty()) << "layer " << layer;
        }
    }
}

// The stages' HUD order: each object's place in stage 1, in stages 2 to 4 and in stage 5 (0: not made).
struct StageOrder {
    const char* name;
    int stage1;
    int stages2to4;
    int stage5;
};

// The columns are places counted from 1. text0 is made first in stage 1 but seventh in the later
// stages, and viewChange takes place 22 in stage 5 alone, which moves presentationMode,
// pauseCursor and opacityScreen back by one there.
constexpr StageOrder HudOrder[] = {
    {"text0", 1, 7, 7},
    {"chocoText", 2, 8, 8},
    {"viewPort", 3, 1, 1},
    {"angleVelo", 4, 2, 2},
    {"FPS", 5, 3, 3},
    {"stateText", 6, 4, 4},
    {"velocity", 7, 5, 5},
    {"distanceText", 8, 6, 6},
    {"chocoKeyHold", 9, 9, 10},
    {"hpText", 10, 10, 9},
    {"pauseMenu", 11, 11, 11},
    {"exitButton", 12, 13, 13},
    {"playerHUD", 13, 12, 12},
    {"resumeButton", 14, 14, 14},
    {"yesButton", 15, 15, 15},
    {"noButton", 16, 16, 16},
    {"muteCheck", 17, 19, 19},
    {"fullScreenCheck", 18, 21, 21},
    {"muteText", 19, 18, 18},
    {"fullscreenText", 20, 20, 20},
    {"restartCheckpoint", 21, 17, 17},
    {"viewChange", 0, 0, 22},
    {"presentationMode", 22, 22, 23},
    {"pauseCursor", 23, 23, 24},
    {"opacityScreen", 24, 24, 25},
};

// Turns the table's columns into a list of names for each stage and compares it with what the
// level made in layer 0.
TEST_F(LevelContentTest, EachStagesHudIsMadeInItsOwnOrder)
{
    for (std::uint32_t level = FirstStage; level <= LastStage; ++level) {
        SCOPED_TRACE(level);
        std::vector<std::pair<int, std::string>> places;
        for (const StageOrder& row : HudOrder) {
            // Picks the column: level 4 reads stage1, level 8 reads stage5, and levels 5 to 7
            // share the middle one.
            const int place = level == FirstStage ? row.stage1 : level == LastStage ? row.stage5 : row.stages2to4;
            if (place != 0)
                places.emplace_back(place, row.name);
        }
        // Pairs sort by their first member, so the names end up in the order of their places.
        std::sort(places.begin(), places.end());
        std::vector<std::string> expected;
        for (const auto& [place, name] : places) {
            // Checks the table itself before it is used: sorted places must run 1, 2, 3 without
            // gap or repeat. Places 1, 2, 2 would fail at the third entry, where 3 is due.
            EXPECT_EQ(place, static_cast<int>(expected.size()) + 1) << name;
            expected.push_back(name);
        }

        ASSERT_NE(Build(level), nullptr);
        std::vector<std::string> made;
        for (const Zantra::GameObject* object : Held(0))
            made.push_back(NameOf(*object));
        EXPECT_EQ(made, expected);
        // Guards the number as well as the order: stage 5 has the wipe panel on top of the 24
        // objects that every stage makes.
        EXPECT_EQ(made.size(), level == LastStage ? 25u : 24u);
        // The play layers are the stages' own content; layer 2 holds the camera.
        ASSERT_EQ(Held(2).size(), 1u);
        // The stages name their camera playerCamera, whereas the screens' camera is camera0.
        EXPECT_EQ(NameOf(*Held(2)[0]), "playerCamera");
    }
}

// ---- Names the game's classes look up ----

struct LookupCase {
    // A name may stand in several rows with different classes, and each row is then a search of
    // its own.
    std::string_view name;
    const char* className;
};

// The layer is part of the expectation: an object found by name and class in another layer still
// fails.
struct LevelLookups {
    std::uint32_t level;
    std::uint32_t layer;
    std::vector<LookupCase> lookups;
};

// Shared by all five stages. exitButton, yesButton and noButton stand here twice, once as a plain
// sprite and once under their game class, so the one object must satisfy both searches.
const std::vector<LookupCase> StageLookups = {
    {"playerHUD", "Zantra::Sprite"},
    {"hpText", "Zantra::Text"},
    {"chocoKeyHold", "Zantra::Text"},
    {Names::StateText, "Zantra::Text"},
    {"velocity", "Zantra::Text"},
    {"distanceText", "Zantra::Text"},
    {"chocoText", "Zantra::Text"},
    {"viewPort", "Zantra::Text"},
    {"angleVelo", "Zantra::Text"},
    {Names::PauseMenu, "Zantra::Sprite"},
    {Names::PauseCursor, "Zantra::Sprite"},
    {Names::ExitButton, "Zantra::Sprite"},
    {Names::ExitButton, "exitButton"},
    {Names::ResumeButton, "Zantra::Sprite"},
    {Names::RestartCheckpoint, "restartClass"},
    {Names::YesButton, "Zantra::Sprite"},
    {Names::NoButton, "Zantra::Sprite"},
    {Names::YesButton, "confirmationClass"},
    {Names::NoButton, "confirmationClass"},
    {"muteCheck", "muteVolumeClass"},
    {"fullScreenCheck", "checkboxClass"},
    {"muteText", "Zantra::Sprite"},
    {"fullscreenText", "Zantra::Sprite"},
    {Names::OpacityScreen, "Zantra::Sprite"},
    {Names::PresentationMode, "Zantra::Sprite"},
};

// Runs each search through Lookup on a freshly built level, then asks the name index how many
// objects share the name. A second object of the name could otherwise answer in place of the
// first, depending on the order in which they were made.
TEST_F(LevelContentTest, EveryNameTheGameLooksUpIsFoundOnceInItsLayerAsItsClass)
{
    std::vector<LevelLookups> levels = {
        {9,
         0,
         {{"tessaryLogo", "Zantra::Sprite"},
          {"zanLogo", "Zantra::Sprite"},
          {"corvaneLogo", "Zantra::Sprite"},
          {"background", "Zantra::Sprite"},
          {Names::BlackBackground, "Zantra::Sprite"}}},
        {0,
         1,
         {{"StartButton", "Zantra::Sprite"},
          {"QuitButton", "Zantra::Sprite"},
          {"settingsButton", "Zantra::Sprite"},
          {"creditsButton", "Zantra::Sprite"},
          {Names::Cursor, "Zantra::Sprite"},
          {Names::Selection, "Zantra::Sprite"},
          {Names::ConfirmationMenu, "Zantra::Sprite"},
          {Names::FadeScreen, "Zantra::Sprite"},
          {Names::ClickSound, "Zantra::Sound"},
          {Names::YesButton, "confirmationClass"},
          {Names::NoButton, "confirmationClass"},
          {"menuPudding1", "menuPudding"},
          {"menuPudding2", "menuPudding"},
          {"menuPudding3", "menuPudding"}}},
        {3,
         1,
         {{Names::VolumeBit, "volBitClass"},
          {Names::VolumeSlider, "Zantra::Sprite"},
          {"jumpKey", "Zantra::Text"},
          {"leftKey", "Zantra::Text"},
          {"rightKey", "Zantra::Text"},
          {Names::AssignPrompt, "Zantra::Sprite"},
          {"changeLeft", "changeControl"},
          {"changeRight", "changeControl"},
          {Names::ChangeJump, "changeControl"},
          {Names::Cursor, "cursorClass"},
          {"menuPudding1", "menuPudding"},
          {"menuPudding2", "menuPudding"},
          {"menuPudding3", "menuPudding"}}},
        {10,
         1,
         {{"frame1", "Zantra::Sprite"},
          {"frame2", "Zantra::Sprite"},
          {"frame3", "Zantra::Sprite"},
          {"frame4", "Zantra::Sprite"},
          {"frame5", "Zantra::Sprite"},
          {Names::BlackBackground, "Zantra::Sprite"},
          {Names::KeyPrompt, "Zantra::Text"}}},
        {11,
         1,
         {{Names::BlackBackground, "Zantra::Sprite"},
          {"victoryKing", "Zantra::Sprite"},
          {"victoryExit", "Zantra::Sprite"},
          {Names::OpacityScreen, "Zantra::Sprite"},
          {Names::EndButton, "Zantra::Sprite"},
          {Names::Cursor, "Zantra::Sprite"}}},
        {1,
         0,
         {{Names::OpacityScreen, "Zantra::Sprite"},
          {Names::EndButton, "Zantra::Sprite"},
          {Names::Cursor, "Zantra::Sprite"},
          {"restartButton", "Zantra::Sprite"},
          {Names::BlackBackground, "Zantra::Sprite"}}},
        {2,
         1,
         {{"playerIndicator", "Zantra::Sprite"},
          {Names::GoIndicator, "Zantra::Sprite"},
          {Names::FadeScreen, "Zantra::Sprite"},
          {"clear1", "Zantra::Sprite"},
          {"clear2", "Zantra::Sprite"},
          {"clear3", "Zantra::Sprite"},
          {"clear4", "Zantra::Sprite"},
          {"level1Indicator", "Zantra::Sprite"},
          {"level2Indicator", "Zantra::Sprite"},
          {"level3Indicator", "Zantra::Sprite"},
          {"level4Indicator", "Zantra::Sprite"}}},
        {12,
         1,
         {{Names::OpacityScreen, "Zantra::Sprite"},
          {Names::EndButton, "Zantra::Sprite"},
          {Names::Cursor, "Zantra::Sprite"}}},
    };
    // Each stage gets its own copy of the shared list, so the row added below for the last one
    // does not reach the other four.
    for (std::uint32_t stage = FirstStage; stage <= LastStage; ++stage)
        levels.push_back({stage, 0, StageLookups});
    // The loop above ended with LastStage, so the last entry is stage 5's. Levels appended between
    // the two statements would take the extra row instead.
    levels.back().lookups.push_back({"viewChange", "Zantra::Sprite"});

    for (const LevelLookups& level : levels) {
        SCOPED_TRACE(level.level);
        const Zantra::Level* built = Build(level.level);
        ASSERT_NE(built, nullptr);
        for (const LookupCase& lookup : level.lookups) {
            SCOPED_TRACE(std::string(lookup.name) + " as " + lookup.className);
            // No layer has this number, so the check on the layer can only pass with a value that
            // Lookup wrote.
            std::uint32_t layer = 99;
            const Zantra::GameObject* found = Lookup(*built, lookup.name, lookup.className, layer);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(layer, level.layer);
            const auto* named = built->GetLayer(level.layer)->FindInNameIndex(lookup.name);
            ASSERT_NE(named, nullptr);
            // Counts by name alone, whatever the class, so a text and a sprite sharing a name in
            // this layer would fail too.
            EXPECT_EQ(named->size(), 1u) << "one object of the name";
        }
    }
    // Only stage 5 has the wipe panel.
    ASSERT_NE(Build(FirstStage), nullptr);
    // The value does not matter here: the search is expected to miss, and a miss leaves it
    // untouched.
    std::uint32_t layer = 0;
    EXPECT_EQ(Lookup(*game->GetCurrentLevel(), "viewChange", "Zantra::Sprite", layer), nullptr);
}

// ---- Places and looks ----
// Each level as it stands once it has started: the screens' own start hides, stretches and fades some objects;
// a stage's start hides its debug texts and pause menu and lays its HUD out for the 1024 x 768 screen.

struct Placement {
    // Visible and opacity are separate columns because they are separate states: the title's
    // fadeScreen is visible at opacity 0, while its confirmationMenu is hidden at opacity 1.
    std::uint32_t level;
    std::uint32_t layer;
    const char* name;
    const char* className;
    float x;
    float y;
    float z;
    bool visible;
    float opacity;
    float scaleX;
    float scaleY;
};

// Walks one table of expected states across many levels. The values are those after the level's
// start has run, so they can differ from the content tables, for example where a start hides an
// object or stretches it.
TEST_F(LevelContentTest, ObjectsStandWhereTheirLevelPutsThemWithTheirLook)
{
    // A backdrop one unit behind the view's plane is scaled up to fill the view there.
    const float filling = LevelTable::ViewFillingScale(-1.0f);
    // Rows of one level stand together because the loop below rebuilds whenever the level changes.
    // A row put elsewhere still works but costs another build.
    const Placement placements[] = {
        {0, 1, "mainMenuBackground", "Zantra::Sprite", 0, 0, -1, true, 1, filling, filling},
        {0, 1, "menuPudding2", "menuPudding", 748, -321, 0, true, 1, 1, 1},
        {0, 1, "QuitButton", "Zantra::Sprite", 326, -114, 0.1f, true, 1, 1, 1},
        {0, 1, "confirmationMenu", "Zantra::Sprite", 6, -11, 0.2f, false, 1, 1, 1},  // the title hides its question
        {0, 1, "noButton", "confirmationClass", 129, -107, 0.3f, true, 1, 1, 1},
        {0, 1, "fadeScreen", "Zantra::Sprite", 0, 0, 1, true, 0, 1, 1},
        {0, 1, "cursor", "Zantra::Sprite", -40, -132, 1, true, 1, 1, 1},
        {1, 0, "blackbg", "Zantra::Sprite", 0, 0, -1, true, 1, 1024, 768},  // stretched over the view
        {1, 0, "background", "Zantra::Sprite", 0, 68, 0, true, 1, 1, 1},
        {1, 0, "restartButton", "Zantra::Sprite", -289, -303, 0, true, 1, 1, 1},
        {1, 0, "opacityScreen", "Zantra::Sprite", 0, 0, 1, true, 1, 1, 1},
        {2, 1, "level3Indicator", "Zantra::Sprite", 140, 201, 0, true, 1, 1, 1},
        {2, 1, "startIndicator", "Zantra::Sprite", -413, -39, 0, true, 0, 1, 1},
        {2, 1, "clear4", "Zantra::Sprite", 151, 210, 0, false, 1, 1, 1},  // hidden until its stage is passed
        {2, 1, "playerIndicator", "Zantra::Sprite", -379, -44, 0.5f, true, 1, 1, 1},
        {2, 1, "fadeScreen", "Zantra::Sprite", 0, 0, 1, true, 1, 1, 1},
        {3, 1, "rightKey", "Zantra::Text", -129, -80, 0, true, 1, 1, 1},
        {3, 1, "menuPudding3", "menuPudding", 867, -331, -0.5f, true, 1, 1, 1},
        {3, 1, "settingsBackground", "Zantra::Sprite", 0, 0, -0.2f, true, 1, 1, 1},
        {3, 1, "fullScreenCheck", "checkboxClass", 325, -151, 0, true, 1, 1, 1},
        {3, 1, "exitButton", "Zantra::Sprite", -265, -257, 0, false, 1, 1, 1},
        {3, 1, "saveButton", "saveButtonClass", 265, -259, 0, true, 1, 1, 1},
        {3, 1, "assign", "Zantra::Sprite", -273, 254, 0, false, 1, 1, 1},
        {3, 1, "muteButton", "muteVolumeClass", 302, -46, 0, true, 1, 1, 1},
        {3, 1, "volbit", "volBitClass", 208, 27, 0.5f, true, 1, 1, 1},  // where the run's volume of 0.5 puts it
        {3, 1, "opacityScreen", "Zantra::Sprite", 3357, -159, 1, true, 1, 1, 1},
        {3, 1, "cursor", "cursorClass", -74, -218, 1, true, 1, 1, 1},
        {9, 0, "background", "Zantra::Sprite", 9, 0, -0.5f, true, 1, 1024, 768},
        {9, 0, "tessaryLogo", "Zantra::Sprite", 0, 0, 0, true, 0, 0.5f, 0.5f},  // the logos start unseen
        {9, 0, "blackbg", "Zantra::Sprite", 45, -8, 1, true, 0, 1024, 768},
        {10, 1, "keyprompt", "Zantra::Text", 173, -362, 0, true, 1, 1, 1},
        {10, 1, "blackbg", "Zantra::Sprite", 0, 0, -1, true, 1, 1024, 768},
        {10, 1, "frame5", "Zantra::Sprite", 0, 0, 0, false, 0, 1, 1},  // hidden until its turn
        {10, 1, "frame1", "Zantra::Sprite", 0, 0, 0, true, 1, 1, 1},
        {11, 1, "victoryExit", "Zantra::Sprite", 0, 70, 0, true, 1, 1, 1},
        {11, 1, "congratulation", "Zantra::Sprite", 0, -227, 0, true, 1, 1, 1},
        {11, 1, "endButton", "Zantra::Sprite", 373, -317, 0, true, 1, 1, 1},
        {11, 1, "opacityScreen", "Zantra::Sprite", 0, 0, 0, true, 1, 1, 1},
        {11, 1, "cursor", "Zantra::Sprite", -181, -90, 1, true, 1, 1, 1},
        {12, 1, "background", "Zantra::Sprite", -159, 72, -0.1f, true, 1, 1, 1},
        {12, 1, "sprite2", "Zantra::Sprite", -249, -288, 0, true, 1, 0.2f, 0.2f},
        {12, 1, "sprite5", "Zantra::Sprite", -361, -149, 0, true, 1, 1, 1},
        {12, 1, "cursor", "Zantra::Sprite", -250, 38, 0.5f, true, 1, 1, 1},
        {4, 0, "text0", "Zantra::Text", 340, 320, 0, true, 1, 1, 1},
        {4, 0, "FPS", "FPSText", -32, 247, 0, false, 1, 1, 1},
        {4, 0, "stateText", "hpText", -20, -287, 0, false, 1, 1, 1},
        {4, 0, "distanceText", "Zantra::Text", -335, -287, 0, false, 1, 1, 1},
        {6, 0, "hpText", "hpText", -209, 308, 1, true, 1, 3, 3},
        {6, 0, "pauseMenu", "Zantra::Sprite", 0, -40, -0.1f, false, 1, 1, 1},
        {6, 0, "exitButton", "exitButton", 123, -91, 0, false, 1, 1, 1},
        {6, 0, "resumeButton", "Zantra::Sprite", -125, -91, 0, false, 1, 1, 1},
        {6, 0, "noButton", "confirmationClass", -125, -91, 0, true, 1, 1, 1},  // hides itself when it starts
        {7, 0, "yesButton", "confirmationClass", -125, 18, 0, true, 1, 1, 1},
        {7, 0, "presentationMode", "Zantra::Sprite", 425, 305, 0, true, 1, 1, 1},
        {7, 0, "opacityScreen", "Zantra::Sprite", 0, 0, 1, true, 1, 1, 1},
        {8, 0, "viewChange", "Zantra::Sprite", -372, -39, 0, true, 1, 10, 15},
        {8, 0, "chocoKeyHold", "chocoKeyAmount", -230, 258, 1, true, 1, 2, 2},
        {8, 0, "pauseCursor", "Zantra::Sprite", 0, 0, 1, false, 1, 1, 1},
    };
    // LevelCount is no valid index, so the first row always builds. After that only a change of
    // level does, which makes twelve builds for the whole table.
    std::uint32_t built = LevelCount;
    for (const Placement& p : placements) {
        SCOPED_TRACE(std::to_string(p.level) + " " + p.name);
        if (p.level != built) {
            ASSERT_NE(Build(p.level), nullptr);
            built = p.level;
        }
        const Zantra::GameObject* object = Find(p.layer, p.name);
        ASSERT_NE(object, nullptr);
        std::uint32_t layer = 99;
        // Find goes by name within the given layer, Lookup by name and class from layer 0 up. Both
        // must give the same object, so an object of another class, or a namesake in a lower
        // layer, fails here.
        EXPECT_EQ(Lookup(*game->GetCurrentLevel(), p.name, p.className, layer), object);
        EXPECT_EQ(object->GetPosition(), Vector2D(p.x, p.y));
        EXPECT_EQ(object->GetZOrder(), p.z);
        EXPECT_EQ(object->GetVisible(), p.visible);
        // Scales, opacity and depth are compared without a tolerance, so the table has to hold
        // exactly the float values that the level sets.
        EXPECT_EQ(object->GetOpacity(), p.opacity);
        EXPECT_EQ(object->GetScaleX(), p.scaleX);
        EXPECT_EQ(object->GetScaleY(), p.scaleY);
        // Rotation and lifetime are 0 for every row, so they are checked here and need no columns.
        EXPECT_EQ(object->GetRotationAngle(), 0.0f);
        EXPECT_EQ(object->GetLifeTime(), 0.0f);
    }
}

// The texts' strings and fonts; every stage says its number.
TEST_F(LevelContentTest, TextsShowTheirStringsInTheirFonts)
{
    // font is a bare name; the path it stands for is put together in the loop, because the folder
    // and the file are called the same.
    struct TextCase {
        std::uint32_t level;
        std::uint32_t layer;
        const char* name;
        const char* text;
        const char* font;
    };
    // The strings are what each text holds right after the build, before play replaces them, so
    // placeholders such as "MyText" and "amt" are expected. The line break in "0\n" is part of the
    // string and has to match.
    const TextCase texts[] = {
        {3, 1, "jumpKey", "MyText", "Font0"},
        {3, 1, "rightKey", "MyText", "Font0"},
        {10, 1, "keyprompt", "Press any key to skip...", "DefaultFont00"},
        {4, 0, "text0", "STAGE 1", "Font0"},
        {4, 0, "chocoText", "amt", "DefaultFont"},
        {4, 0, "hpText", "0\n", "DefaultFont"},
        {4, 0, "chocoKeyHold", "Amt", "DefaultFont"},
        {5, 0, "text0", "STAGE 2", "Font0"},
        {5, 0, "viewPort", "MyText", "DefaultFont"},
        {6, 0, "text0", "STAGE 3", "Font0"},
        {7, 0, "text0", "STAGE 4", "Font0"},
        {7, 0, "hpText", "0\n", "DefaultFont"},
        {8, 0, "text0", "STAGE 5", "Font0"},
        {8, 0, "chocoKeyHold", "Amt", "DefaultFont"},
    };
    // Works as in the placement test: an impossible index forces the first build, and the fourteen
    // rows need seven builds because those of a level stand together.
    std::uint32_t built = LevelCount;
    for (const TextCase& c : texts) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.name);
        if (c.level != built) {
            ASSERT_NE(Build(c.level), nullptr);
            built = c.level;
        }
        // The cast gives null both when Find found nothing and when the object is no text, so the
        // assert below covers both cases.
        const auto* text = dynamic_cast<const Zantra::Text*>(Find(c.layer, c.name));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), Core::String(c.text));
        ASSERT_NE(text->GetTextNode()->GetFont(), nullptr);
        // For Font0 this gives \Resources\Fonts\Font0\Font0. Only the end of the name is compared,
        // since what comes before it is the directory the game runs from.
        const std::string font = std::string("\\Resources\\Fonts\\") + c.font + "\\" + c.font;
        EXPECT_TRUE(text->GetTextNode()->GetFont()->GetName().EndsWith(font.c_str()));
    }
}

// ---- The stages' differences ----

TEST_F(LevelContentTest, StagesDifferInTheirTitleAndAFewPlaces)
{
    struct StagePlaces {
        const char* name;
        // Indexed by level - FirstStage, so a row needs all five places even where they are equal:
        // one left out would silently become (0, 0).
        Vector2D at[5];  // stages 1 to 5
    };
    // Most of the differences are a single unit, as with restartCheckpoint at (-1, 18) in stage 1
    // and (-2, 19) in stage 2. They are part of the content, so evening them out would fail here.
    const StagePlaces places[] = {
        // The stage's start lays these three out by screen size, so every stage shows them alike.
        {"chocoKeyHold", {{-230, 258}, {-230, 258}, {-230, 258}, {-230, 258}, {-230, 258}}},
        {"playerHUD", {{-305, 278}, {-305, 278}, {-305, 278}, {-305, 278}, {-305, 278}}},
        {"hpText", {{-209, 308}, {-209, 308}, {-209, 308}, {-209, 308}, {-209, 308}}},
        {"restartCheckpoint", {{-1, 18}, {-2, 19}, {-2, 19}, {-2, 18}, {-1, 18}}},
        {"muteCheck", {{-28, -174}, {-29, -173}, {-29, -173}, {-29, -174}, {-28, -174}}},
        {"fullScreenCheck", {{222, -176}, {221, -175}, {221, -175}, {221, -176}, {222, -176}}},
        {"muteText", {{-142, -186}, {-143, -185}, {-143, -185}, {-143, -186}, {-142, -186}}},
        {"fullscreenText", {{86, -189}, {85, -188}, {85, -188}, {85, -189}, {86, -189}}},
        {"presentationMode", {{425, 305}, {425, 305}, {425, 305}, {425, 305}, {425, 305}}},
        {"pauseCursor", {{-69, -42}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"opacityScreen", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (std::uint32_t level = FirstStage; level <= LastStage; ++level) {
        SCOPED_TRACE(level);
        ASSERT_NE(Build(level), nullptr);
        // Counts from 0 for the table, while the title counts from 1: level 6 gives 2, which reads
        // the third column and expects "STAGE 3".
        const std::uint32_t stage = level - FirstStage;
        for (const StagePlaces& place : places) {
            const Zantra::GameObject* object = Find(0, place.name);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->GetPosition(), place.at[stage]) << place.name;
        }
        const auto* title = dynamic_cast<const Zantra::Text*>(Find(0, "text0"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetText(), Core::String("STAGE " + std::to_string(stage + 1)));
    }
}

// ---- Playback and idle testing ----

struct Playback {
    // Playing and loop are independent: a button stands still with loop set, whereas the settings'
    // fullScreenCheck has neither.
    const char* name;
    bool playing;
    bool loop;
    std::int32_t frame;
    bool idle;  // tested also while it stands still
};

// Checks how sprites stand after the build: whether they play, on which frame, and whether their
// collision object is updated while idle, a setting that differs between buttons of the same
// screen.
TEST_F(LevelContentTest, ControlsStandOnTheirFrameAndAreTestedWhileIdle)
{
    struct LevelPlayback {
        std::uint32_t level;
        std::uint32_t layer;
        std::vector<Playback> sprites;
    };
    // One list serves all five stages, so a stage whose control is set up differently from the
    // others fails under its own level number.
    const std::vector<Playback> stage = {
        {"pauseMenu", false, true, 0, false},        {"exitButton", false, true, 0, true},
        {"resumeButton", false, true, 0, true},      {"yesButton", false, true, 0, true},
        {"noButton", false, true, 0, true},          {"restartCheckpoint", false, true, 0, true},
        {"muteCheck", false, true, 0, true},         {"fullScreenCheck", false, true, 0, true},
        {"muteText", true, true, 0, false},          {"fullscreenText", true, true, 0, false},
        {"presentationMode", false, true, 0, false}, {"pauseCursor", true, true, 0, false},
        {"opacityScreen", true, true, 0, false},     {"playerHUD", true, true, 0, false},
    };
    // Only a selection of each screen's sprites is listed. QuitButton is the one expected on frame
    // 1; every other row starts on frame 0.
    std::vector<LevelPlayback> levels = {
        {0,
         1,
         {{"selection", true, true, 0, false},
          {"settingsButton", false, true, 0, false},
          {"creditsButton", false, true, 0, true},
          {"QuitButton", false, true, 1, false},
          {"StartButton", false, true, 0, false},
          {"yesButton", false, true, 0, true},
          {"noButton", false, true, 0, true},
          {"cursor", true, true, 0, true}}},
        {1,
         0,
         {{"endButton", false, true, 0, true},
          {"restartButton", false, true, 0, true},
          {"cursor", true, true, 0, false}}},
        {2, 1, {{"level1Indicator", true, true, 0, false}, {"sprite0", true, true, 0, false}}},
        {3,
         1,
         {{"fullScreenCheck", false, false, 0, false},
          {"muteButton", false, true, 0, false},
          {"volbit", false, false, 0, false},
          {"exitButton", true, true, 0, true},
          {"cursor", true, true, 0, true}}},
        {9, 0, {{"zanLogo", true, true, 0, false}}},
        {11, 1, {{"congratulation", true, true, 0, false}, {"endButton", false, true, 0, true}}},
        {12,
         1,
         {{"sprite0", true, true, 0, false}, {"endButton", false, true, 0, true}, {"cursor", true, true, 0, false}}},
    };
    for (std::uint32_t level = FirstStage; level <= LastStage; ++level)
        levels.push_back({level, 0, stage});
    // viewChange exists in stage 5 alone, and the loop above has just put that stage last. The
    // other stages' copies of the list stay as they are.
    levels.back().sprites.push_back({"viewChange", false, false, 0, false});

    for (const LevelPlayback& level : levels) {
        SCOPED_TRACE(level.level);
        ASSERT_NE(Build(level.level), nullptr);
        for (const Playback& p : level.sprites) {
            SCOPED_TRACE(p.name);
            const auto* sprite = dynamic_cast<const Zantra::Sprite*>(Find(level.layer, p.name));
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->GetSprite()->IsPlaying(), p.playing);
            EXPECT_EQ(sprite->GetSprite()->GetLoop(), p.loop);
            // Animation 0 is expected for every listed sprite, so the table has no column for it;
            // frame is the index within that animation.
            EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 0);
            EXPECT_EQ(sprite->GetCurrentFrameIndex(), p.frame);
            // Stops here when there is no collision object, because the next line reads the idle
            // flag through it.
            ASSERT_NE(sprite->GetCollisionObject(), nullptr);
            EXPECT_EQ(sprite->GetCollisionObject()->GetUpdateOnIdle(), p.idle);
        }
    }
}

// ---- Bodies ----

TEST_F(LevelContentTest, OutsideTheStagesPlayLayersOnlyTheMenuPuddingsHaveBodiesOfMassOneWithoutGravity)
{
    // Goes through all thirteen levels in one test, and SCOPED_TRACE puts the level's number on
    // each failure.
    for (std::uint32_t level = 0; level < LevelCount; ++level) {
        SCOPED_TRACE(level);
        ASSERT_NE(Build(level), nullptr);
        // Counted per level, so that a screen which loses a pudding altogether fails at the end,
        // where the checks per object would have nothing to look at.
        int bodies = 0;
        for (std::uint32_t layer = 0; layer < 3; ++layer) {
            // A stage's own content may have bodies of any kind, so only its HUD and camera layers
            // are held to the rule.
            if (IsStagePlayLayer(level, layer))
                continue;
            for (const Zantra::GameObject* object : Held(layer)) {
                const Physics2D::RigidBody* body = BodyOf(*object);
                // The string_view makes this a comparison of text; two plain character pointers
                // would be compared by address.
                const bool pudding = std::string_view(object->GetTypeName()) == "menuPudding";
                // Works in both directions: a pudding without a body fails, and so does any other
                // object that has one.
                EXPECT_EQ(body != nullptr, pudding) << NameOf(*object);
                if (body == nullptr)
                    continue;
                ++bodies;
                EXPECT_EQ(body->GetMassProperties().GetMass(), 1.0f);
                EXPECT_EQ(body->GetMassProperties().GetInertia(), 0.0f);
                // Gravity would take a slot among the body's forces, so a count of 0 shows that
                // neither it nor another force was added.
                EXPECT_EQ(body->GetForces().GetSlotCount(), 0u) << "no gravity";
                EXPECT_EQ(object->GetCenter(), Vector2D(0.0f, 0.0f));
            }
        }
        // The condition takes in both comparisons before the question mark: levels 0 and 3, the
        // title and the settings, expect three bodies, and the other levels none.
        EXPECT_EQ(bodies, level == 0 || level == 3 ? 3 : 0);
    }
}

// ---- The title menu's creators named on their own ----

TEST_F(LevelContentTest, TheClickSoundAndTheTitleBackgroundHaveCreatorsOfTheirOwn)
{
    ASSERT_NE(Build(0), nullptr);
    // Taken before the two creators run, so its size marks where the new objects begin in the
    // longer list read afterwards.
    const std::vector<Zantra::GameObject*> built = Content(1);
    CreateClickSound(*factory);
    CreateMainMenuBackground(*factory);
    const std::vector<Zantra::GameObject*> held = Content(1);
    // Must hold before the next lines read the two places past the old end. The creators ran in
    // this order, so the click sound comes first and the background second.
    ASSERT_EQ(held.size(), built.size() + 2);

    const auto* click = dynamic_cast<const Zantra::Sound*>(held[built.size()]);
    // The click sound is the first object the title makes in this layer, so place 0 holds the one
    // to compare with.
    const auto* firstClick = dynamic_cast<const Zantra::Sound*>(built[0]);
    ASSERT_NE(click, nullptr);
    ASSERT_NE(firstClick, nullptr);
    EXPECT_EQ(click->GetName(), Core::String("click"));
    EXPECT_EQ(click->GetPosition(), Vector2D(-542.0f, -69.0f));
    // Creating the sound must not start it; it stays silent until something plays it.
    EXPECT_FALSE(click->IsPlaying());
    // Without a working sound engine, as on a machine with no audio device, the data and file name
    // are not checked, and the test still covers the name, the place and the silence.
    if (game->GetSoundEngine()->IsInitialized()) {
        EXPECT_NE(click->GetData(), nullptr);
        EXPECT_TRUE(click->GetFileName().EndsWith("\\Resources\\Sounds\\Sfx_click.wav"));
        EXPECT_EQ(click->GetFileName(), firstClick->GetFileName());
    }

    const auto* background = dynamic_cast<const Zantra::Sprite*>(held[built.size() + 1]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetName(), Core::String("mainMenuBackground"));
    // Actor 0 is the background's own row in the actor table, the same index the sprite test uses
    // to find a sprite's animations.
    EXPECT_EQ(background->GetCollisionActorIndex(), 0);
    EXPECT_EQ(background->GetZOrder(), -1.0f);
    EXPECT_EQ(background->GetSprite()->GetAnimation(0)->GetName(), Core::String("Animation1"));
    // The factory also numbers objects across layers. The title's layer 0 is empty, so the
    // numbering starts with layer 1 and the background's number equals its place in held, the last
    // one.
    EXPECT_EQ(factory->GetObjectGlobal(held.size() - 1), background);
}

}  // namespace
