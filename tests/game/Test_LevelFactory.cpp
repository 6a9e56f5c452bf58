// The game's level factory on the test backend: the program starting at the splash screen, the 13 levels with
// their classes, layers, grids, cameras and viewports, level names to indices, refused builds, the slots and
// object globals through level changes, the collision-layer files, the stage-1 mount link, the collision-actor
// builders, and the one object creator fed rows made here (sprite, text, sound, particle system; in the HUD
// layer and the play layer; outside a network game, on its server and on a client).

#include "LevelFactoryFixture.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/content/tables/Sugarloom_ContentRows.h"

#include "app/Engine_Main.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "core/Core_ClassRegistry.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_Text.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LineEmitter.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "framework/Zantra_Viewport.h"
#include "game/Sugarloom_MyGame.h"
#include "game/content/Sugarloom_CollisionActors.h"
#include "game/content/Sugarloom_ObjectCreator.h"
#include "game/content/tables/Sugarloom_CollisionActorTable.h"
#include "game/content/tables/Sugarloom_LevelContent.h"
#include "game/levels/Sugarloom_ClassRegistrations.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_RigidBody.h"
#include "platform/PAL_Paths.h"
#include "renderer/Internal_ImageStore.h"
#include "sound/Sound_DecodedStore.h"
#include "sound/Sound_Engine.h"
#include "tests/support/LoopbackNetwork.h"
#include "tests/support/SharedResourceLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using ContentRows::ObjectRow;
using GameTest::LevelFactoryTest;
using Math::Vector2D;

// ---- The program's start ----

TEST_F(LevelFactoryTest, TheCreationEntryStartsTheGameAtTheSplashScreen)
{
    // The fixture's own game is let go before the entry makes another, so the level read below
    // belongs to the program's own start and not to the fixture.
    game = nullptr;
    Core::Ptr<Engine::Application> application;
    CreateGameInstance(application, "");
    auto* created = dynamic_cast<MyGame*>(application.Get());
    ASSERT_NE(created, nullptr);
    ASSERT_NE(dynamic_cast<MyLevelFactory*>(created->GetLevelFactory()), nullptr);
    // Creation alone builds no level. The start level comes with the first Frame, so the null here
    // and the splash screen after it together fix when the first build happens.
    EXPECT_EQ(created->GetCurrentLevel(), nullptr);
    created->Frame();
    const Zantra::Level* level = created->GetCurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(created->GetCurrentLevelIndex(), 9u);
    EXPECT_EQ(level->GetName(), Core::String("splash"));
    EXPECT_STREQ(level->GetTypeName(), "splashLevel");
    EXPECT_EQ(level->GetViewport(0)->GetClearColor(), Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(created->IsGameStateInitialised());
    // The collision actors are handed to the game as part of building a level, so the list is full
    // after the first frame even though nobody asked for actors.
    EXPECT_EQ(created->GetCollisionAssets().size(), static_cast<std::size_t>(CollisionActorTable::ActorCount));
}

// ---- The 13 levels ----

struct GridCase {
    // The origin is kept as floats, but the extents are integers on purpose: ExpectGrid works out
    // the columns and rows from them by integer division.
    float x;
    float y;
    std::int32_t width;
    std::int32_t height;
};

// A screen-sized rectangle centred on the world's origin: -512 is half of 1024 and -384 half of
// 768. Layer 2 has this grid in each level, which is why LevelCase carries no column for it.
constexpr GridCase Screen{-512.0f, -384.0f, 1024, 768};

// What one level must look like once built. Whatever is the same in all 13, such as layer 2's grid
// and z-order, the layer count and the viewport's size, is written in the test body instead of
// here.
struct LevelCase {
    std::uint32_t index;
    const char* name;
    // Checked apart from the name because the two often differ: level "mainMenu" is of class
    // "MainTitle", and "gameFinish" of class "gameFinishlevel" with a small l.
    const char* levelClass;
    GridCase hud;
    float playZ;
    GridCase play;
    bool stage;  // the stages' camera "playerCamera" at (-1, 0); else "camera0" at (0, 0)
    bool white;  // the viewport clears to white; else to grey
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of LevelCase. Without it a failing case would be shown as a dump of the
// struct's bytes.
void PrintTo(const LevelCase& c, std::ostream* out)
{
    *out << c.index << " " << c.name;
}

// Joins the level-building fixture to a LevelCase parameter, so each level is built in a fresh
// fixture and one broken level does not hide the others.
class LevelTableTest : public LevelFactoryTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    // Checks one layer's collision grid against its rectangle. With cells of 100, the column count
    // is the whole cells plus one: 1024 / 100 + 1 = 11 columns and 768 / 100 + 1 = 8 rows. An
    // exact multiple gets the extra cell too, so the title's 800 by 600 HUD has 9 columns and 7
    // rows.
    void ExpectGrid(std::uint32_t layer, const GridCase& expected)
    {
        // The helper runs three times per level, so a failure has to carry the layer number to be
        // told apart.
        SCOPED_TRACE(layer);
        const Collision2D::CollisionGrid& grid = CollisionLayerOf(layer).GetGrid();
        EXPECT_EQ(grid.GetOrigin(), Vector2D(expected.x, expected.y));
        EXPECT_EQ(grid.GetWidth(), expected.width);
        EXPECT_EQ(grid.GetHeight(), expected.height);
        EXPECT_EQ(grid.GetCellSize(), 100.0f);
        EXPECT_EQ(grid.GetColumns(), expected.width / 100 + 1);
        EXPECT_EQ(grid.GetRows(), expected.height / 100 + 1);
    }
};

TEST_P(LevelTableTest, BuildsTheLevelWithItsClassLayersGridsCameraAndViewport)
{
    const LevelCase& c = GetParam();
    Zantra::Level* level = Build(c.index);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(game->GetCurrentLevelIndex(), c.index);
    EXPECT_EQ(level->GetName(), Core::String(c.name));
    EXPECT_STREQ(level->GetTypeName(), c.levelClass);
    EXPECT_FALSE(level->GetClearBackBuffer());
    EXPECT_EQ(game->GetCollisionAssets().size(), static_cast<std::size_t>(CollisionActorTable::ActorCount));

    // Fatal on a mismatch, since the loop below fetches layers 0 to 2 without checking that they
    // exist.
    ASSERT_EQ(level->GetLayersCount(), 3u);
    // Kept in a named string because names[] holds a bare pointer into it. A temporary would be
    // gone before the loop reads it. For level 0 it gives "mainMenu_HUD".
    const std::string hudName = std::string(c.name) + "_HUD";
    const char* names[] = {hudName.c_str(), "layer1", "layer2"};
    // Compared for exact equality, so the last value is spelled out with the full digits of its
    // float. A rounded literal could land on a neighbouring float and fail.
    const float zOrders[] = {0.0f, c.playZ, 927.0579833984375f};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const Zantra::Layer* layer = level->GetLayer(i);
        EXPECT_EQ(layer->GetName(), Core::String(names[i]));
        EXPECT_EQ(layer->GetZOrder(), zOrders[i]);
        EXPECT_EQ(layer->GetScaleX(), 1.0f);
        EXPECT_EQ(layer->GetScaleY(), 1.0f);
        EXPECT_EQ(layer->GetRotation(), 0.0f);
        // The factory's slot must hold the very layer the level owns, since object creation names
        // its layer by index.
        EXPECT_EQ(factory->GetLayerSlot(i), layer);
    }
    ExpectGrid(0, c.hud);
    ExpectGrid(1, c.play);
    ExpectGrid(2, Screen);

    // Layers 0 and 1 hold an object for each of their rows, each kept as an object global; layer 2 holds the
    // camera and nothing else.
    const auto hudRows = static_cast<std::size_t>(LevelContent::Layers[c.index][0].count);
    // The expected counts come from the content tables and not from literals, so adding a row to a
    // level needs no change here.
    const auto playRows = static_cast<std::size_t>(LevelContent::Layers[c.index][1].count);
    EXPECT_EQ(Held(0).size(), hudRows);
    EXPECT_EQ(Content(1).size(), playRows);
    const std::vector<Zantra::GameObject*> cameraLayer = Held(2);
    // Fatal, because the first element is read on the next line.
    ASSERT_EQ(cameraLayer.size(), 1u);
    auto* camera = dynamic_cast<Zantra::Camera*>(cameraLayer[0]);
    ASSERT_NE(camera, nullptr);
    // The stage flag picks class, name and position together: a stage has a "playerCamera" at (-1,
    // 0), the other levels a plain Zantra::Camera called "camera0" at (0, 0).
    EXPECT_STREQ(camera->GetTypeName(), c.stage ? "playerCamera" : "Zantra::Camera");
    EXPECT_EQ(camera->GetName(), Core::String(c.stage ? "playerCamera" : "camera0"));
    EXPECT_EQ(camera->GetPosition(), Vector2D(c.stage ? -1.0f : 0.0f, 0.0f));
    EXPECT_EQ(camera->GetFOV(), 45.0f);

    ASSERT_EQ(level->GetViewportsCount(), 1u);
    const Zantra::Viewport* viewport = level->GetViewport(0);
    EXPECT_EQ(viewport->GetX(), 0);
    EXPECT_EQ(viewport->GetY(), 0);
    EXPECT_EQ(viewport->GetWidth(), 1024);
    EXPECT_EQ(viewport->GetHeight(), 768);
    // Identity and not likeness: the viewport has to look through the one camera found in layer 2.
    EXPECT_EQ(viewport->GetCamera(), camera);
    const float grey = 0.2509804f;
    EXPECT_EQ(viewport->GetClearColor(),
              c.white ? Math::Color(1.0f, 1.0f, 1.0f, 1.0f) : Math::Color(grey, grey, grey, 1.0f));

    EXPECT_EQ(factory->GetLevelSlot(c.index), level);
    EXPECT_EQ(factory->GetCameraSlot(c.index), camera);
    EXPECT_EQ(factory->GetViewportSlot(), viewport);
    // The sum covers layers 0 and 1 only. The camera of layer 2 is no object global; it is reached
    // through its own slot, so adding it here would make the count one too high.
    EXPECT_EQ(factory->GetObjectGlobalCount(), hudRows + playRows);
}

// One row for each index from 0 to 12. Grids may reach past the screen: stage 1's HUD starts at
// -976 and is 1488 wide, so it ends at 512, the screen's right edge, and has 1488 / 100 + 1 = 15
// columns. The settings menu is the one row whose play layer is not at z 0, and the splash screen
// the one that clears to white.
INSTANTIATE_TEST_SUITE_P(
    Game, LevelTableTest,
    ::testing::Values(
        LevelCase{0, "mainMenu", "MainTitle", {-400, -300, 800, 600}, 0.0f, {-558, -508, 1518, 892}, false, false},
        LevelCase{1, "gameOverLvl", "gameOverLevel", Screen, 0.0f, Screen, false, false},
        LevelCase{2, "gameWinLvl", "gameWinLevel", Screen, 0.0f, {-522, -384, 1034, 768}, false, false},
        LevelCase{3, "settingsMenu", "settingsLevel", Screen, -0.5f, {-512, -543, 4381, 927}, false, false},
        LevelCase{
            4, "gameLevel1", "gameLevel1", {-976, -384, 1488, 768}, 0.0f, {-1236, -887, 10834, 1433}, true, false},
        LevelCase{5, "gameLevel2", "gameLevel2", Screen, 0.0f, {-1236, -851, 10834, 1393}, true, false},
        LevelCase{6, "gameLevel3", "gameLevel3", Screen, 0.0f, {-1236, -592, 10834, 1134}, true, false},
        LevelCase{7, "gameLevel4", "gameLevel4", Screen, 0.0f, {-1236, -776, 14127, 1341}, true, false},
        LevelCase{8, "gameLevel5", "gameLevel5", {-997, -519, 1509, 960}, 0.0f, {-922, -616, 13813, 1167}, true, false},
        LevelCase{9, "splash", "splashLevel", Screen, 0.0f, Screen, false, true},
        LevelCase{10, "storyLevel", "storyLevel", Screen, 0.0f, {-512, -384, 1059, 768}, false, false},
        LevelCase{11, "gameFinish", "gameFinishlevel", Screen, 0.0f, Screen, false, false},
        LevelCase{12, "creditsLevel", "creditsLevel", Screen, 0.0f, Screen, false, false}));

// ---- Level names ----

struct NameCase {
    const char* label;
    // A std::string and not a bare pointer, so that a case can carry a NUL inside the name
    // together with its true length.
    std::string name;
    bool found;
    // Read only when found is true. For the other cases it is a filler, and the test expects the
    // caller's variable to be left alone.
    std::uint32_t index;
};

// Preparing a level starts reading its files ahead: its rows' images on the image workers, and the effects its
// sound rows and its game classes load whole on the sound engine's threads, which their first loads then find
// decoded.
TEST_F(LevelFactoryTest, PreparingALevelReadsItsImagesAndTheEffectsItLoadsAhead)
{
    Frame();
    SoundEngine* sound = game->GetSoundEngine();
    ASSERT_NE(sound, nullptr);
    // Both counters are taken as baselines after the first frame, so whatever that frame already
    // loaded does not enter into the checks.
    const std::size_t images = Renderer::ImageStore::GetCount();
    const std::uint64_t reuses = sound->GetDecodedStore().GetReuses();
    // Loads an effect by its full path with the streaming threshold of Zantra::Sound. The literals
    // start with a backslash, so they are joined to the directory without a separator. The path
    // has to come out the same as the one read ahead, or the load would not find the decoded data.
    const auto load = [sound](const char* literal) {
        const std::string path = std::string(Zantra::Game::GetDirectory()) + literal;
        return sound->LoadSound(Core::String(path.c_str()), Zantra::Sound::StreamThresholdBytes);
    };
    factory->PrepareLevel(MyGame::FirstStageLevel);
    // Only a rise is asked for, since the number of images depends on the stage's rows.
    EXPECT_GT(Renderer::ImageStore::GetCount(), images);
    ASSERT_NE(load("\\Resources\\Sounds\\SoundEffects\\Sfx_shoot.ogg"), nullptr);  // the sound manager's
    ASSERT_NE(load("\\Resources\\Sounds\\boing.ogg"), nullptr);                    // the puddings'
    // Each of the two loads must have found its data decoded, which adds one reuse apiece. A load
    // that had to decode the file itself would leave the counter short.
    EXPECT_EQ(sound->GetDecodedStore().GetReuses(), reuses + 2);
    factory->PrepareLevel(0);  // the title, with its click as a sound row
    ASSERT_NE(load("\\Resources\\Sounds\\Sfx_click.wav"), nullptr);
    // Still counted from the first baseline: two effects from the stage and one from the title
    // make three. Preparing the title must therefore not count as a reuse itself.
    EXPECT_EQ(sound->GetDecodedStore().GetReuses(), reuses + 3);
}

TEST_F(LevelFactoryTest, LevelNamesGiveTheirIndexExactlyAndCaseSensitively)
{
    // The refusals are near misses. "gameLevel" is a prefix of five real names and "gameLevel10"
    // extends one, so neither a prefix match nor a cut-off comparison passes. The eight bytes
    // "splash", NUL, "x" would match level 9 if the comparison stopped at the NUL.
    const NameCase cases[] = {
        {"first name", "mainMenu", true, 0},
        {"splash", "splash", true, 9},
        {"a stage", "gameLevel3", true, 6},
        {"last name", "creditsLevel", true, 12},
        {"letter case", "mainmenu", false, 0},
        {"trailing blank", "mainMenu ", false, 0},
        {"prefix", "gameLevel", false, 0},
        {"longer", "gameLevel10", false, 0},
        {"embedded NUL", std::string("splash\0x", 8), false, 0},
        {"class name", "splashLevel", false, 0},
        {"empty", "", false, 0},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        // 77 lies outside the valid 0 to 12, so it shows whether a failed lookup wrote to the
        // output. A start value of 0 could not be told from a wrong answer of 0.
        std::uint32_t index = 77;
        EXPECT_EQ(factory->GetLevelIndex(Core::String(c.name), index), c.found);
        EXPECT_EQ(index, c.found ? c.index : 77u);
    }
    EXPECT_EQ(factory->GetLevelCount(), 13u);
    EXPECT_EQ(game->GetLevelsCount(), 13u);

    // The game asks by name through the factory; an unknown name requests nothing.
    game->GoToLevel(Core::String("gameWinLvl"));
    EXPECT_TRUE(game->IsLevelChangePending());
    EXPECT_EQ(game->GetNextLevelIndex(), 2u);
    game->GoToLevel(Core::String("GameWinLvl"));
    // The refused name does not cancel the request already pending either: level 2 is still next.
    EXPECT_EQ(game->GetNextLevelIndex(), 2u);
}

// ---- Refused builds ----

TEST_F(LevelFactoryTest, ABadIndexOrAnUnclearedActorListBuildsNothing)
{
    // No level, no actors: an index past the table builds nothing at all.
    for (std::uint32_t index : {13u, 14u, 0xFFFFFFFFu}) {
        // 13 is the first index past the last level, 14 the one after it, and 0xFFFFFFFF the
        // largest value, which would turn into -1 if it were ever taken as signed. The empty actor
        // list shows that the index is checked before any actor is built.
        EXPECT_EQ(factory->CreateLevel(index), nullptr) << index;
        EXPECT_TRUE(game->GetCollisionAssets().empty()) << index;
    }
    game->GoToLevel(13u);
    // Nothing else was requested in this test, so a pending change could only come from the bad
    // index.
    EXPECT_FALSE(game->IsLevelChangePending());

    // While a level's actors are still the game's, another build would put actor N after them: refused.
    ASSERT_NE(Build(9), nullptr);
    // Asks the factory directly while level 9 is still the game's level, so the list still holds
    // its actors. The tests that build one level after another go through Build and are not
    // refused.
    EXPECT_EQ(factory->CreateLevel(12), nullptr);
    // The refusal neither adds to the list nor empties it, so the running level keeps the actors
    // its objects point to.
    EXPECT_EQ(game->GetCollisionAssets().size(), static_cast<std::size_t>(CollisionActorTable::ActorCount));
    EXPECT_EQ(factory->GetLevelSlot(12), nullptr);

    // Without a running game there is nothing to build into.
    Core::Ptr<MyLevelFactory> alone(new MyLevelFactory());
    game = nullptr;
    EXPECT_EQ(alone->CreateLevel(9), nullptr);
}

// ---- Slots and object globals ----

constexpr float OneSecond[] = {1.0f};
// One animation from a sheet of 3 columns and 2 rows. The number of delays, not of cells, sets the
// number of frames: a single delay gives a one-frame animation although the sheet has six cells.
constexpr ContentRows::AnimationRow Solid[] = {{"SolidSheet", 3, 2, OneSecond}};

TEST_F(LevelFactoryTest, ALevelChangeEmptiesTheSlotsAndGlobalsOfTheOldLevel)
{
    ASSERT_NE(Build(9), nullptr);
    // The count before the extra object is also the index the object will get, as globals are
    // appended and numbered from 0.
    const std::size_t content = factory->GetObjectGlobalCount();
    ASSERT_GT(content, 0u);
    // An object added by hand, on top of the splash screen's own rows. Its name is looked up again
    // after the level change, where a leftover global would show.
    Zantra::GameObject* placed =
        factory->CreateObject(ContentRows::SpriteRow("logo", "Zantra::Sprite", Solid, {0, 0}).Actor(88), 0);
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(factory->GetObjectGlobalCount(), content + 1);
    EXPECT_EQ(factory->GetObjectGlobal(content), placed);

    // The credits' globals are its own objects only.
    Zantra::Level* credits = Build(12);
    EXPECT_EQ(factory->GetLevelSlot(9), nullptr);
    EXPECT_EQ(factory->GetCameraSlot(9), nullptr);
    const std::vector<Zantra::GameObject*> made = Content(1);
    // Equal to the play layer's content alone, so nothing of level 9 is left in front and the
    // credits' HUD layer has added nothing.
    ASSERT_EQ(factory->GetObjectGlobalCount(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(factory->GetObjectGlobal(i), made[i]) << i;
    // Asked in layer 0, where the old object was put, so it is the change of level that hides it
    // and not a wrong layer.
    EXPECT_EQ(factory->FindObjectGlobal(0, "logo"), nullptr);
    EXPECT_EQ(factory->GetLevelSlot(12), credits);

    // The reset forgets the level built last even while it lives; it releases nothing.
    factory->ResetObjectGlobals();
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(factory->GetLayerSlot(i), nullptr);
    EXPECT_EQ(factory->GetLevelSlot(12), nullptr);
    EXPECT_EQ(factory->GetCameraSlot(12), nullptr);
    EXPECT_EQ(factory->GetViewportSlot(), nullptr);
    // The game's level and its three layers are untouched by the reset, so forgetting a level must
    // not be mistaken for unloading it.
    EXPECT_EQ(game->GetCurrentLevel(), credits);
    EXPECT_EQ(credits->GetLayersCount(), 3u);
}

TEST_F(LevelFactoryTest, AGlobalOfAnObjectTheGameDestroyedReadsNull)
{
    ASSERT_NE(Build(9), nullptr);
    const std::size_t content = factory->GetObjectGlobalCount();
    Zantra::GameObject* placed =
        factory->CreateObject(ContentRows::SpriteRow("logo", "Zantra::Sprite", Solid, {0, 0}).Actor(88), 1);
    ASSERT_NE(placed, nullptr);
    game->GetCurrentLevel()->UpdateLayers(0.0f);  // the object joins its layer
    // Destroying takes effect with the next layer update, which is why the layers are updated
    // twice: once so that the object is in its layer, and once so that it is taken out.
    placed->Destroy();
    game->GetCurrentLevel()->UpdateLayers(0.0f);  // and leaves it
    // The global keeps its place and reads null; the ones after it do not move up. Code that holds
    // an index must therefore be ready for a null object.
    EXPECT_EQ(factory->GetObjectGlobal(content), nullptr);
    EXPECT_NE(factory->GetObjectGlobal(0), nullptr);  // the splash screen's own objects live on
    // The search by name has to pass over the emptied entry without reading a name from it.
    EXPECT_EQ(factory->FindObjectGlobal(1, "logo"), nullptr);
}

// ---- Collision-layer files ----

std::filesystem::path CollisionFolder()
{
    // The folder beside the executable from which the levels read their collision files, so a file
    // written here is the one the next build finds.
    return std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Layers Collisions";
}

// Puts a collision-layer file of the test's own into the build's shared resource tree for the test's duration and
// gives the baked file back afterwards, holding the tree's lock meanwhile.
class CollisionFile {
public:
    // Saves the baked file's bytes and then overwrites it. Level 10 and layer 1 give
    // "level10_layer1.txt". The file must be in place before the level is built, since the build
    // is what reads it.
    CollisionFile(std::uint32_t level, std::uint32_t layer, const std::string& text)
        : path(CollisionFolder() / ("level" + std::to_string(level) + "_layer" + std::to_string(layer) + ".txt"))
    {
        // Read and written in binary so that the line ends come back byte for byte. A file that
        // cannot be opened reads as empty text, and empty text is then what the destructor writes.
        std::ifstream baked(path, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(baked), std::istreambuf_iterator<char>());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is on disk before the constructor returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // The body runs before the members are destroyed, so the baked file is back while the lock is
    // still held.
    ~CollisionFile() { std::ofstream(path, std::ios::binary | std::ios::trunc) << original; }
    // A copy would write the baked text back when it died, while the first object's test still
    // needed its own file.
    CollisionFile(const CollisionFile&) = delete;
    CollisionFile& operator=(const CollisionFile&) = delete;

private:
    // Declared first so that it is taken before the constructor's body touches the file and
    // released last. The test below keeps two of these objects alive together, so the lock has to
    // let one test take it twice.
    TestSupport::SharedResourceLock lock;
    std::filesystem::path path;
    std::string original;
};

TEST_F(LevelFactoryTest, EachLayerReadsItsOwnCollisionFileAndABadOrMissingOneAddsNothing)
{
    // Level 11's baked files hold no lines: its layers hold no static geometry.
    ASSERT_NE(Build(11), nullptr);
    // The counts of a layer without geometry serve as the baseline, and later checks are made
    // relative to them. They are not assumed to be 0.
    const std::int32_t noSegments = CollisionLayerOf(0).GetLineSegmentsNumber();
    const std::int32_t noCircles = CollisionLayerOf(0).GetCirclesNumber();
    for (std::uint32_t layer = 1; layer < 3; ++layer) {
        EXPECT_EQ(CollisionLayerOf(layer).GetLineSegmentsNumber(), noSegments);
        EXPECT_EQ(CollisionLayerOf(layer).GetCirclesNumber(), noCircles);
    }

    // Level 10: layer 1's file is cut short after its first record, layer 2's is whole.
    const CollisionFile truncated(10, 1, "Segments 2\n-400, -300, 400, -300, 0, 3\n");
    const CollisionFile whole(10, 2,
                              "Segments 2\n-400, -300, 400, -300, 0, 3\n0, 0, 10, 0, 1, 1\nCircles 1\n"
                              "5, 5, 20, 0, 0\n");
    ASSERT_NE(Build(10), nullptr);
    EXPECT_EQ(CollisionLayerOf(0).GetLineSegmentsNumber(), noSegments);
    EXPECT_EQ(CollisionLayerOf(1).GetLineSegmentsNumber(), noSegments);
    EXPECT_EQ(CollisionLayerOf(1).GetCirclesNumber(), noCircles);
    // Two segments and one circle on top of the baseline, which also shows that the bad file of
    // layer 1 did not stop the layer after it from reading its own.
    EXPECT_EQ(CollisionLayerOf(2).GetLineSegmentsNumber(), noSegments + 2);
    EXPECT_EQ(CollisionLayerOf(2).GetCirclesNumber(), noCircles + 1);
    EXPECT_EQ(game->GetCurrentLevel()->GetLayer(2)->GetName(), Core::String("layer2"));
}

// ---- The stage-1 mount link ----

TEST_F(LevelFactoryTest, StageOnesSwitchBlockCarriesItsDoor)
{
    // Stage 1's own content: the link is made after its layer builders ran.
    ASSERT_NE(Build(4), nullptr);
    Zantra::GameObject* block = factory->FindObjectGlobal(1, "chocoBlockSwitchLevel1_1");
    Zantra::GameObject* door = factory->FindObjectGlobal(1, "chocoDoorLevel1_3");
    ASSERT_NE(block, nullptr);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetMountSupport(), block);
    // Taken before the move. The door must keep this distance from the block, whatever the two
    // positions in the stage's content are.
    const Vector2D offset = door->GetPosition() - block->GetPosition();
    block->SetPosition(130.0f, 20.0f);
    // The door follows inside SetPosition itself: no frame or layer update runs between the move
    // and this check.
    EXPECT_EQ(door->GetPosition(), Vector2D(130.0f, 20.0f) + offset);

    // Another stage makes no such link between objects of those names.
    ASSERT_NE(Build(5), nullptr);
    // The pointers of stage 1 belong to a level that has been left, so both are set anew. The
    // objects get the same names and the same layer as the linked pair, which leaves the level
    // index as the only difference.
    block = factory->CreateObject(
        ContentRows::SpriteRow("chocoBlockSwitchLevel1_1", "Zantra::Sprite", Solid, {100, 0}).Actor(50), 1);
    door = factory->CreateObject(
        ContentRows::SpriteRow("chocoDoorLevel1_3", "chocoDoorClass", Solid, {100, 50}).Actor(56), 1);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(door, nullptr);
    // Called by hand because Build(5) was over before these two objects existed, so its own
    // linking could not have seen them.
    factory->MakeMountLinks(5);
    EXPECT_EQ(door->GetMountSupport(), nullptr);
}

// ---- Collision actors ----

TEST_F(LevelFactoryTest, TheActorBuildersHandEachActorOverAtItsIndex)
{
    MyLevelFactory& f = *factory;
    // A null factory is ignored: nothing is built and nothing is read through it.
    CreateCollisionActor0(nullptr);
    CreateCollisionActor5(&f);  // actor 5 would land at 0
    EXPECT_TRUE(game->GetCollisionAssets().empty());

    // The order of the calls matters. An actor is taken only when the list's length equals its own
    // number, because objects later find actors by index. These ten builders must leave exactly
    // 100 actors behind, or number 100 would be refused.
    f.BuildCollisionActors0();
    f.BuildCollisionActors1();
    f.BuildCollisionActors2();
    f.BuildCollisionActors3();
    f.BuildCollisionActors4();
    f.BuildCollisionActors5();
    f.BuildCollisionActors6();
    f.BuildCollisionActors7();
    f.BuildCollisionActors8();
    f.BuildCollisionActors9();
    CreateCollisionActor100(&f);
    CreateCollisionActor101(&f);
    CreateCollisionActor102(&f);
    CreateCollisionActor103(&f);
    ASSERT_EQ(game->GetCollisionAssets().size(), static_cast<std::size_t>(CollisionActorTable::ActorCount));
    for (std::int32_t index = 0; index < CollisionActorTable::ActorCount; ++index) {
        // The list is compared with the table entry by entry, so an actor that landed at another
        // one's index shows up wherever their animation counts differ.
        const CollisionActorTable::ActorRows& rows = CollisionActorTable::Actors[static_cast<std::size_t>(index)];
        EXPECT_EQ(GetCollisionActor(*game, index)->GetAnimationCount(), static_cast<std::size_t>(rows.animations.count))
            << index;
    }
    // A full list takes no more, from any builder.
    CreateCollisionActor103(&f);
    // Number 103 was the last to fit. Repeating one actor, one group and the full set covers each
    // level of builder, and none may grow the list.
    f.BuildCollisionActors0();
    f.BuildAllCollisionActors();
    EXPECT_EQ(game->GetCollisionAssets().size(), static_cast<std::size_t>(CollisionActorTable::ActorCount));
}

// ---- The classes the content names ----

TEST(GameClasses, EveryRegisteredClassIsMadeByItsNameAndNoNameIsInTwoTables)
{
    // One set for both tables, so a name listed twice fails whether the two rows are in the same
    // table or in different ones. The tests of this group need no game and so use no fixture.
    std::set<std::string> names;
    for (GameClassList list : {GetGameClasses(), GetFrameworkClasses()}) {
        for (const GameClass& row : list) {
            SCOPED_TRACE(row.name);
            EXPECT_TRUE(names.insert(row.name).second) << "listed twice";
            // Each maker pointer that is set adds one. A sum of 1 means that a row makes exactly
            // one kind of object, which is what lets the creator refuse a class of the wrong kind.
            const int makers = (row.level != nullptr) + (row.camera != nullptr) + (row.sprite != nullptr) +
                               (row.text != nullptr) + (row.particleSystem != nullptr);
            EXPECT_EQ(makers, 1);
            // Compares addresses, so the loop has to take each row by reference; a copy would
            // never equal the row found in the table.
            EXPECT_EQ(FindGameClass(row.name), &row);
            // Rows without a registry factory cannot be made by name through the class registry,
            // so the creation check is skipped for them.
            if (row.registryFactory == nullptr)
                continue;
            // The Ptr takes the new object and releases it at the end of each turn. The type name
            // must equal the row's name, which shows that the name leads to its own class and not
            // to a neighbour's.
            Core::Ptr<Core::Object> made(Core::CreateObjectByName(row.name));
            ASSERT_NE(made, nullptr);
            EXPECT_STREQ(made->GetTypeName(), row.name);
        }
    }
    EXPECT_EQ(FindGameClass("playerclass"), nullptr);
    EXPECT_EQ(FindGameClass("Zantra::Sound"), nullptr);  // the sound creator makes its class itself
}

TEST(GameClasses, EachOfTheGamesFiftyThreeClassesIsBuiltAndRegistered)
{
    // The names are spelled exactly as registered, including "platfromExtendVertical" and
    // "gameFinishlevel". Lookups are case-sensitive and exact, so tidying a spelling here would
    // break the test.
    const char* classes[] = {
        "changeControl",
        "checkboxClass",
        "checkpointFlag",
        "chocoBlock",
        "chocoClass",
        "chocoDoorClass",
        "chocoKeyAmount",
        "chocoKeyClass",
        "confirmationClass",
        "creditsLevel",
        "cursorClass",
        "exitButton",
        "finalDoorClass",
        "finalpoppingEnemy",
        "finishButton",
        "FPSText",
        "gameFinishlevel",
        "gameLevel1",
        "gameLevel2",
        "gameLevel3",
        "gameLevel4",
        "gameLevel5",
        "gameOverLevel",
        "gameWinLevel",
        "gigaPudding",
        "hpText",
        "lollipopEnemy",
        "MainTitle",
        "MasterPS",
        "menuPudding",
        "movingPlatformClass",
        "muteVolumeClass",
        "pipeClass",
        "platformExtendTrap",
        "platfromExtendVertical",
        "playerCamera",
        "playerClass",
        "poppingEnemy",
        "projectileClass",
        "puddingEnemy",
        "puzzleClass",
        "puzzleSwitchClass",
        "restartClass",
        "rotatingTrap",
        "saveButtonClass",
        "settingsLevel",
        "soundManagerClass",
        "splashLevel",
        "storyLevel",
        "switchSprite",
        "teleportClass",
        "thoughtBubbleClass",
        "volBitClass",
    };
    EXPECT_EQ(std::size(classes), 53u);
    // The list above and the table have the same length. Since each listed name is found in the
    // table below, and names are not repeated, the table can hold no class the list leaves out.
    EXPECT_EQ(GetGameClasses().count, 53u) << "the game's own table holds them all";
    for (const char* name : classes) {
        SCOPED_TRACE(name);
        const GameClass* row = FindGameClass(name);
        ASSERT_NE(row, nullptr);
        // The row's address must lie between the table's begin and its end, the end not included.
        // That places the class in the game's own table and not in the framework's, which
        // FindGameClass also searches.
        EXPECT_GE(row, GetGameClasses().begin());
        EXPECT_LT(row, GetGameClasses().end());
        EXPECT_NE(row->registryFactory, nullptr);
        // The table's pointer alone is not enough: the class must also have been entered in the
        // registry, which is a separate step.
        EXPECT_NE(Core::ClassRegistry::Instance().FindFactory(name), nullptr);
    }
}

// ---- The object creator ----

constexpr float SlowPair[] = {0.5f, 0.25f};
// Five delays for a grid of six cells, so the sheet's last cell stays unused. The last delay
// differs from the others so that reading the wrong frame's delay is noticed.
constexpr float FiveOfSix[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.2f};
constexpr ContentRows::AnimationRow PlayerLooks[] = {{"SolidSheet", 3, 2, SlowPair}, {"SolidSheet", 3, 2, FiveOfSix}};

// A sprite with every column away from its default, a rigid body and gravity.
constexpr ObjectRow PlayerRow = ContentRows::SpriteRow("playerObject", "playerClass", PlayerLooks, {120, -40})
                                    .Z(0.25f)
                                    .Actor(46)
                                    .Shapes()
                                    .Thickness(19)
                                    .TileMapByHotSpots()
                                    .Group(1)
                                    .Accepts({3, 0, 1})
                                    .Idle()
                                    .Mass(0.7f)
                                    .CentreOfMass(0, 10)
                                    .Gravity(10)
                                    .Velocity(2, -1)
                                    .AngularVelocity(30)
                                    .Animation(1)
                                    .Frame(3)
                                    .Playing(false)
                                    .Loop(false)
                                    .Opacity(0.5f)
                                    .FlipHorizontal()
                                    .Hidden()
                                    .Rotation(15)
                                    .Scale(-0.75f, 0.75f)
                                    .LifeTime(12);

// Sets the values a text shares with sprites to something other than the defaults, so a setting
// the text path forgets to apply cannot pass by luck.
constexpr ObjectRow StateText = ContentRows::TextRow("stateText", "hpText", "MyText", {-80, -292})
                                    .Font("Font0")
                                    .Hidden()
                                    .Opacity(0.75f)
                                    .Z(0.5f)
                                    .Rotation(5)
                                    .Scale(2, 2)
                                    .LifeTime(3);

// A sound row gives just a name, a file and a position. Everything else the test reads from the
// sound is therefore a default.
constexpr ObjectRow Click = ContentRows::SoundRow("click", "\\Resources\\Sounds\\Tone.wav", {-542, -69});

// Every particle setting away from the game's jump effect.
constexpr ContentRows::ParticleColumn MakeSparks()
{
    // Starts from the defaults and overwrites them field by field. Being constexpr, the function
    // lets a struct filled this way still end up as a compile-time constant for the rows to use.
    ContentRows::ParticleColumn sparks;
    sparks.maxParticles = 12;
    sparks.boundingSize = 64.0f;
    sparks.gravity = {0.0f, -2.0f};
    // The two ends of the line along which particles are born, here from (-5, 1) to (5, 1). They
    // differ in x so that swapped ends would show.
    sparks.emitterA = {-5.0f, 1.0f};
    sparks.emitterB = {5.0f, 1.0f};
    sparks.recycleParticles = false;
    sparks.emissionRateMin = 40.0f;
    sparks.emissionRateMax = 60.0f;
    // The two factors are different numbers so that a creator passing them in the wrong order is
    // caught.
    sparks.sourceBlend = 7;
    sparks.destinationBlend = 6;
    // In each A and B pair, A becomes entry 0 of the system's range and B entry 1. The test reads
    // an entry of each kind to pin that order.
    sparks.startColourA = {0.1f, 0.2f, 0.3f, 1.0f};
    sparks.startColourB = {0.4f, 0.5f, 0.6f, 1.0f};
    sparks.endColourA = {0.7f, 0.8f, 0.9f, 0.0f};
    sparks.endColourB = {1.0f, 0.9f, 0.8f, 0.5f};
    sparks.lifeTimeMin = 0.5f;
    sparks.lifeTimeMax = 2.0f;
    sparks.speedMin = 1.0f;
    sparks.speedMax = 3.0f;
    sparks.direction = 1;
    sparks.startScaleA = {0.2f, 0.3f};
    sparks.startScaleB = {0.4f, 0.5f};
    sparks.endScaleA = {1.5f, 1.25f};
    sparks.endScaleB = {2.0f, 2.5f};
    sparks.localCoordinates = false;
    // Simulated ahead while the object is being created, so the system has emitted particles
    // before its first frame.
    sparks.warmUp = 0.5f;
    return sparks;
}
constexpr ContentRows::ParticleColumn Sparks = MakeSparks();
// Hidden and slightly off z 0, so that the settings common to all objects are seen to reach
// particle systems too.
constexpr ObjectRow Jump = ContentRows::ParticleSystemRow("jump", "MasterPS", Sparks, {-866, 28}).Hidden().Z(0.1f);

class CreatorTest : public LevelFactoryTest {
protected:
    void SetUp() override
    {
        // The base fixture must be up before a level can be built. The splash level is used
        // because its play layer has no content of its own, so whatever layer 1 holds was made by
        // the test. If the build fails here, GoogleTest skips the test's body.
        LevelFactoryTest::SetUp();
        ASSERT_NE(Build(9), nullptr);
    }
};

TEST_F(CreatorTest, ASpriteGetsItsAnimationsSettingsCollisionObjectAndRigidBody)
{
    // CreateObject hands back the base type. The cast gives null both for a refused row and for an
    // object of another kind, so one check covers both.
    auto* player = dynamic_cast<Zantra::Sprite*>(factory->CreateObject(PlayerRow, 1));
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->GetTypeName(), "playerClass");
    EXPECT_EQ(player->GetLayer(), game->GetCurrentLevel()->GetLayer(1));
    EXPECT_EQ(player->GetName(), Core::String("playerObject"));
    EXPECT_EQ(player->GetPosition(), Vector2D(120.0f, -40.0f));
    EXPECT_EQ(player->GetCollisionActorIndex(), 46);

    // The animations in order, each named after its sheet and cut into its grid with one frame per delay.
    const Engine::Sprite& look = *player->GetSprite();
    // Fatal, because both animations are read by index right after.
    ASSERT_EQ(look.GetAnimationsCount(), 2);
    EXPECT_EQ(look.GetAnimation(0)->GetName(), Core::String("SolidSheet"));
    EXPECT_EQ(look.GetAnimation(0)->GetFramesCount(), 2);
    EXPECT_EQ(look.GetAnimation(1)->GetFramesCount(), 5);
    EXPECT_EQ(player->GetFrameDelay(1, 4), 0.2f);
    // 60 pixels over 3 columns make 20 per frame.
    EXPECT_EQ(player->GetFrameWidth(1), 20);  // the generated 60 x 40 sheet, 3 x 2 cells
    EXPECT_EQ(player->GetCurrentAnimationIndex(), 1);
    // Frame 3 exists in animation 1, which has five frames, but not in animation 0, which has two.
    // The animation therefore has to be selected before the frame.
    EXPECT_EQ(player->GetCurrentFrameIndex(), 3);
    EXPECT_FALSE(look.IsPlaying());
    EXPECT_FALSE(look.GetLoop());
    EXPECT_EQ(player->GetOpacity(), 0.5f);
    EXPECT_TRUE(player->GetFlipHorizontal());
    EXPECT_FALSE(player->GetFlipVertical());
    EXPECT_FALSE(player->GetVisible());
    EXPECT_NEAR(player->GetRotationAngle(), 15.0f, 1e-4f);  // read back from the body, through radians
    // The negative scale is kept as given, next to the horizontal flip and not merged with it.
    EXPECT_EQ(player->GetScaleX(), -0.75f);
    EXPECT_EQ(player->GetScaleY(), 0.75f);
    EXPECT_EQ(player->GetLifeTime(), 12.0f);
    EXPECT_EQ(player->GetZOrder(), 0.25f);
    EXPECT_FALSE(look.IsHudObject());

    const Collision2D::DynamicObject* collision = player->GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->GetCollisionActor(), GetCollisionActor(*game, 46));
    // Shapes() in the row turns the type from its default 0 into 1.
    EXPECT_EQ(collision->GetCollisionType(), 1);
    EXPECT_EQ(collision->GetCollisionThickness(), 19.0f);
    EXPECT_FALSE(collision->GetBoundingRectangleCheckingTileMap());
    // The row's Group(1) arrives here, while Accepts() fills the table of groups read below.
    EXPECT_EQ(collision->GetZCollision(), 1);
    // The row lists 3, 0 and 1 in no particular order. Groups 2 and 4 must stay refused, which
    // shows that the list is taken as single groups and not as a range.
    for (std::uint8_t group = 0; group < 5; ++group)
        EXPECT_EQ(collision->GetCanCollid(group), group == 0 || group == 1 || group == 3) << int(group);
    EXPECT_TRUE(collision->GetUpdateOnIdle());
    // The index kept in the object must lead back to the same object in its layer's table, or
    // removing it later would hit another entry.
    EXPECT_EQ(CollisionLayerOf(1).GetDynamicObject(collision->GetLayerIndex()), collision);

    // The rigid body is made after the settings (at the object's pose), with its centre of mass as the centre.
    Physics2D::RigidBody* body = BodyOf(*player);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetMassProperties().GetMass(), 0.7f);
    // The row gives no inertia, so it stays 0 although a mass is set.
    EXPECT_EQ(body->GetMassProperties().GetInertia(), 0.0f);
    EXPECT_EQ(body->GetMassProperties().GetCenterOfMass(), Vector2D(0.0f, 10.0f));
    EXPECT_EQ(player->GetCenter(), Vector2D(0.0f, 10.0f));
    EXPECT_EQ(body->GetIntegratorKind(), 0);
    EXPECT_NEAR(body->GetOrientation(), 15.0f, 1e-4f);
    // Gravity is the only force the row asks for, and it takes the first slot. The single number
    // 10 is split into a unit direction pointing down, (0, -1), and a magnitude of 10.
    ASSERT_EQ(body->GetForces().GetSlotCount(), 1u);
    const auto* gravity = dynamic_cast<const Physics2D::GravityForce*>(body->GetForces().GetForce(0));
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->GetDirection(), Vector2D(0.0f, -1.0f));
    EXPECT_EQ(gravity->GetMagnitude(), 10.0f);
    Vector2D velocity;
    // The getter reports success and writes the value to its argument, so the value means
    // something only after the call returned true.
    ASSERT_TRUE(player->GetVelocity(velocity));
    EXPECT_NEAR(velocity.x, 2.0f, 1e-5f);
    EXPECT_NEAR(velocity.y, -1.0f, 1e-5f);
    float spin = 0.0f;
    ASSERT_TRUE(player->GetAngularVelocity(spin));
    EXPECT_NEAR(spin, 30.0f, 1e-3f);
}

TEST_F(CreatorTest, DefaultsAreAppliedAndAnObjectWithoutCollisionOrBodyHasNeither)
{
    constexpr ObjectRow Plain =
        ContentRows::SpriteRow("placeholderkey1", "Zantra::Sprite", Solid, {3, 4}).Actor(49).NoCollision();
    auto* plain = dynamic_cast<Zantra::Sprite*>(factory->CreateObject(Plain, 1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCollisionObject(), nullptr);
    EXPECT_EQ(plain->GetPhysicsId(), 0u);
    // The actor's index is recorded even with NoCollision(). It is independent of whether a
    // collision object is made from it.
    EXPECT_EQ(plain->GetCollisionActorIndex(), 49);
    EXPECT_TRUE(plain->GetSprite()->IsPlaying());
    EXPECT_TRUE(plain->GetSprite()->GetLoop());
    EXPECT_TRUE(plain->GetVisible());
    EXPECT_EQ(plain->GetOpacity(), 1.0f);
    EXPECT_EQ(plain->GetAnimationSpeed(), 1.0f);

    // The default collision object: the bounding rectangle, thickness 4, group 0 accepting 0 only; a mass of 0
    // makes a body nothing moves.
    constexpr ObjectRow Floor =
        ContentRows::SpriteRow("levelObject", "Zantra::Sprite", Solid, {0, 0}).Actor(48).Mass(0);
    auto* floor = dynamic_cast<Zantra::Sprite*>(factory->CreateObject(Floor, 1));
    ASSERT_NE(floor, nullptr);
    const Collision2D::DynamicObject* collision = floor->GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->GetCollisionType(), 0);
    EXPECT_EQ(collision->GetCollisionThickness(), 4.0f);
    EXPECT_TRUE(collision->GetBoundingRectangleCheckingTileMap());
    EXPECT_EQ(collision->GetZCollision(), 0);
    EXPECT_TRUE(collision->GetCanCollid(0));
    EXPECT_FALSE(collision->GetCanCollid(1));
    EXPECT_FALSE(collision->GetUpdateOnIdle());
    ASSERT_NE(BodyOf(*floor), nullptr);
    // An inverse mass of 0 turns any force into no acceleration and avoids a division by the mass
    // of 0.
    EXPECT_EQ(BodyOf(*floor)->GetMassProperties().GetInverseMass(), 0.0f);
    EXPECT_EQ(BodyOf(*floor)->GetForces().GetSlotCount(), 0u);

    // An empty accepted list makes no call: the object accepts nothing.
    auto* shy = factory->CreateObject(
        ContentRows::SpriteRow("viewChange", "Zantra::Sprite", Solid, {0, 0}).Actor(10).Accepts({}), 0);
    ASSERT_NE(shy, nullptr);
    ASSERT_NE(shy->GetCollisionObject(), nullptr);
    // Covers every value of the 8-bit group. The counter is an int because a std::uint8_t would
    // wrap from 255 to 0 and never reach 256. Group 0 is the telling one: it is accepted by
    // default, so an empty list is not the same as no list.
    for (int group = 0; group < 256; ++group)
        ASSERT_FALSE(shy->GetCollisionObject()->GetCanCollid(static_cast<std::uint8_t>(group))) << group;
}

TEST_F(CreatorTest, ATextASoundAndAParticleSystemGetTheirSettings)
{
    auto* text = dynamic_cast<Zantra::Text*>(factory->CreateObject(StateText, 1));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetTypeName(), "hpText");
    EXPECT_EQ(text->GetText(), Core::String("MyText"));
    ASSERT_NE(text->GetTextNode()->GetFont(), nullptr);
    // Font0 is both the folder and the file in it. Only the end is compared, as the start depends
    // on where the build is placed.
    EXPECT_TRUE(text->GetTextNode()->GetFont()->GetName().EndsWith("\\Resources\\Fonts\\Font0\\Font0"));
    EXPECT_EQ(text->GetName(), Core::String("stateText"));
    EXPECT_EQ(text->GetPosition(), Vector2D(-80.0f, -292.0f));
    EXPECT_FALSE(text->GetVisible());
    EXPECT_EQ(text->GetOpacity(), 0.75f);
    EXPECT_EQ(text->GetZOrder(), 0.5f);
    // Exact here, unlike the sprite's angle: a text has no rigid body for the angle to pass
    // through.
    EXPECT_EQ(text->GetRotationAngle(), 5.0f);
    EXPECT_EQ(text->GetScaleX(), 2.0f);
    EXPECT_EQ(text->GetLifeTime(), 3.0f);
    EXPECT_FALSE(text->IsHUDObject());
    EXPECT_EQ(text->GetCollisionId(), 0u);

    auto* sound = dynamic_cast<Zantra::Sound*>(factory->CreateObject(Click, 1));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetName(), Core::String("click"));
    EXPECT_EQ(sound->GetPosition(), Vector2D(-542.0f, -69.0f));
    // From here to IsPlaying the values are defaults, and they must hold whether or not the sound
    // engine came up.
    EXPECT_EQ(sound->GetPositioningMode(), 0);
    EXPECT_EQ(sound->GetIntensity(), 10.0f);
    EXPECT_FALSE(sound->GetLooping());
    EXPECT_FALSE(sound->IsPlaying());
    // Data, file name, volume and pitch are checked only with a running sound engine, so the test
    // also passes on a machine where it could not be initialised.
    if (game->GetSoundEngine()->IsInitialized()) {
        EXPECT_NE(sound->GetData(), nullptr);
        EXPECT_EQ(sound->GetFileName(),
                  Core::String(std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Sounds\\Tone.wav"));
        EXPECT_EQ(sound->GetVolume(), 1.0f);
        EXPECT_EQ(sound->GetPitch(), 1.0f);
    }

    auto* jump = dynamic_cast<Zantra::ParticleSystem*>(factory->CreateObject(Jump, 1));
    ASSERT_NE(jump, nullptr);
    EXPECT_STREQ(jump->GetTypeName(), "MasterPS");
    const auto* emitter = dynamic_cast<const Zantra::LineEmitter*>(jump->GetEmitter());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetEndA(), Vector2D(-5.0f, 1.0f));
    EXPECT_EQ(emitter->GetEndB(), Vector2D(5.0f, 1.0f));
    EXPECT_EQ(jump->GetMaxParticles(), 12);
    EXPECT_EQ(jump->GetBoundingSize(), 64.0f);
    EXPECT_EQ(jump->GetGravity(), Vector2D(0.0f, -2.0f));
    EXPECT_FALSE(jump->GetRecycleParticles());
    EXPECT_EQ(jump->GetEmissionRate().minimum, 40.0f);
    EXPECT_EQ(jump->GetEmissionRate().maximum, 60.0f);
    EXPECT_EQ(jump->GetSrcBlendFactor(), 7);
    EXPECT_EQ(jump->GetDstBlendFactor(), 6);
    // Entry 1 of the start colours is startColourB, and entry 0 of the end colours below is
    // endColourA, so swapped ends or swapped ranges would both fail.
    EXPECT_EQ(jump->GetColorRange()[1], Math::Color(0.4f, 0.5f, 0.6f, 1.0f));
    EXPECT_EQ(jump->GetEndColorRange()[0], Math::Color(0.7f, 0.8f, 0.9f, 0.0f));
    EXPECT_EQ(jump->GetLifeTimeRange().maximum, 2.0f);
    EXPECT_EQ(jump->GetSpeedRange().minimum, 1.0f);
    EXPECT_EQ(jump->GetDirectionMode(), 1);
    EXPECT_EQ(jump->GetScaleRange()[1], Vector2D(0.4f, 0.5f));
    EXPECT_EQ(jump->GetEndScaleRange()[0], Vector2D(1.5f, 1.25f));
    EXPECT_FALSE(jump->GetUseLocalCoordinates());
    // Half a second at 40 to 60 a second would be 20 to 30 particles, more than the 12 the system
    // may hold, so the check asks only that some were emitted.
    EXPECT_GT(jump->GetEmittedCount(), 0u) << "half a second of warm-up at 40 to 60 particles a second";
    EXPECT_EQ(jump->GetName(), Core::String("jump"));
    EXPECT_EQ(jump->GetPosition(), Vector2D(-866.0f, 28.0f));
    EXPECT_EQ(jump->GetZOrder(), 0.1f);
    EXPECT_FALSE(jump->GetVisible());
    EXPECT_FALSE(jump->IsHUDObject());
    EXPECT_EQ(jump->GetCollisionId(), 0u);
    EXPECT_EQ(jump->GetPhysicsId(), 0u);
}

TEST_F(CreatorTest, OnlyTheHudLayersObjectsAreHudObjects)
{
    // The same rows as in the tests above, now put into layer 0. Nothing in a row says HUD; the
    // flag follows from the layer index alone.
    auto* player = dynamic_cast<Zantra::Sprite*>(factory->CreateObject(PlayerRow, 0));
    auto* text = dynamic_cast<Zantra::Text*>(factory->CreateObject(StateText, 0));
    auto* jump = dynamic_cast<Zantra::ParticleSystem*>(factory->CreateObject(Jump, 0));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(jump, nullptr);
    EXPECT_TRUE(player->GetSprite()->IsHudObject());
    EXPECT_TRUE(text->IsHUDObject());
    EXPECT_TRUE(jump->IsHUDObject());
    // Its collision object is in the HUD layer's collision layer.
    EXPECT_EQ(CollisionLayerOf(0).GetDynamicObject(player->GetCollisionObject()->GetLayerIndex()),
              player->GetCollisionObject());
    // Layer 2 as well as layer 1 gives ordinary objects, so the rule is about layer 0 and not
    // about the layer that happens to hold the play content.
    auto* played = dynamic_cast<Zantra::Sprite*>(factory->CreateObject(PlayerRow, 2));
    ASSERT_NE(played, nullptr);
    EXPECT_FALSE(played->GetSprite()->IsHudObject());
}

TEST_F(CreatorTest, ObjectsJoinTheirLayerAndTheGlobalsInCreationOrder)
{
    const ObjectRow first = ContentRows::SpriteRow("levelObject", "Zantra::Sprite", Solid, {0, 0}).Actor(48);
    // Actor() returns a changed copy, so first keeps actor 48 and the two rows differ in nothing
    // else.
    const ObjectRow second = first.Actor(47);
    const std::size_t content = factory->GetObjectGlobalCount();  // the splash screen's, all in layer 0
    std::vector<Zantra::GameObject*> made;
    // The kinds are mixed on purpose: sprites, text, sound and particle system go through
    // different paths but must share one creation order.
    for (const ObjectRow* row : {&first, &StateText, &Click, &second, &Jump})
        made.push_back(factory->CreateObject(*row, 1));
    for (Zantra::GameObject* object : made)
        ASSERT_NE(object, nullptr);
    EXPECT_EQ(Held(1), made);
    ASSERT_EQ(factory->GetObjectGlobalCount(), content + made.size());
    // Globals are numbered across the whole level and not per layer, so the new ones start after
    // the splash screen's own.
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(factory->GetObjectGlobal(content + i), made[i]) << i;
    // Objects of one name are distinct; the first made is the one found. Its collision entry comes first.
    EXPECT_EQ(factory->FindObjectGlobal(1, "levelObject"), made[0]);
    // The search is by layer and name together, so the same name in another layer finds nothing.
    EXPECT_EQ(factory->FindObjectGlobal(0, "levelObject"), nullptr);
    // made[3] is the second "levelObject". The text and the sound made between the two have no
    // collision object and take no part in this order.
    EXPECT_LT(made[0]->GetCollisionObject()->GetLayerIndex(), made[3]->GetCollisionObject()->GetLayerIndex());
}

TEST_F(CreatorTest, ARowOfAnUnknownClassOrTheWrongKindMakesNothing)
{
    // In order: a class nobody registered, a name in the wrong letter case, a text class and a
    // level class asked for as sprites, a sprite class asked for as a text and then as a particle
    // system, and a valid sprite whose list of nine accepted groups is longer than a row can take.
    const ObjectRow bad[] = {
        ContentRows::SpriteRow("x", "noSuchClass", Solid, {0, 0}),
        ContentRows::SpriteRow("x", "zantra::sprite", Solid, {0, 0}),
        ContentRows::SpriteRow("x", "hpText", Solid, {0, 0}),
        ContentRows::SpriteRow("x", "splashLevel", Solid, {0, 0}),
        ContentRows::TextRow("x", "playerClass", "text", {0, 0}),
        ContentRows::ParticleSystemRow("x", "Zantra::Sprite", Sparks, {0, 0}),
        ContentRows::SpriteRow("x", "Zantra::Sprite", Solid, {0, 0}).Accepts({0, 1, 2, 3, 4, 5, 6, 7, 8}),
    };
    const std::size_t content = factory->GetObjectGlobalCount();
    for (const ObjectRow& row : bad) {
        SCOPED_TRACE(row.className);
        EXPECT_EQ(factory->CreateObject(row, 1), nullptr);
    }
    // The layers are 0, 1 and 2, so 3 is the first index past them. The row itself is good, which
    // leaves the layer as the only reason to refuse.
    EXPECT_EQ(factory->CreateObject(PlayerRow, 3), nullptr);  // no such layer
    // A refusal has to come before the object is entered anywhere: neither the layer nor the
    // globals may keep a half-made one.
    EXPECT_TRUE(Held(1).empty());
    EXPECT_EQ(factory->GetObjectGlobalCount(), content);
}

// ---- Network games ----

struct NetworkCase {
    // The server flag counts only inside a session. The expected result is true without a session
    // or on its server, and false on a client.
    const char* label;
    bool session;
    bool server;
    bool collides;
};

// Based on the plain fixture and not on CreatorTest, whose SetUp builds the level at once. Here
// the session has to exist before the level does.
class NetworkCreatorTest : public LevelFactoryTest, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(NetworkCreatorTest, OnlyTheServerOrAGameOutsideOneGetsCollisionObjectsAndBodies)
{
    const NetworkCase& c = GetParam();
    // Works on the game's own network engine and lives to the end of the test, so the session is
    // still there while objects are created.
    TestSupport::LoopbackNetwork network(*game->GetNetworkEngine());
    if (c.session) {
        ASSERT_TRUE(c.server ? network.Host() : network.Join());
    }
    // Asked after the session has started, since the answer depends on the game's current role.
    EXPECT_EQ(ContentMayCollide(), c.collides);
    ASSERT_NE(Build(9), nullptr);   // a level whose play layer has no content of its own
    ASSERT_EQ(Held(2).size(), 1u);  // the level is whole, camera included

    const ObjectRow rows[] = {PlayerRow, StateText, Click, Jump};
    // Every kind of object is created on a client too, with its name and position. The role takes
    // away collision and physics, not the object.
    for (const ObjectRow& row : rows) {
        Zantra::GameObject* object = factory->CreateObject(row, 1);
        ASSERT_NE(object, nullptr) << row.name;
        EXPECT_EQ(object->GetName(), Core::String(row.name));
        EXPECT_EQ(object->GetPosition(), Vector2D(row.position.x, row.position.y));
    }
    auto* player = dynamic_cast<Zantra::Sprite*>(factory->FindObjectGlobal(1, "playerObject"));
    ASSERT_NE(player, nullptr);
    // The settings that do not need a collision object or a body, such as the actor's index,
    // visibility and current animation, must be the same in all three roles.
    EXPECT_EQ(player->GetCollisionActorIndex(), 46);
    EXPECT_FALSE(player->GetVisible());
    EXPECT_EQ(player->GetCurrentAnimationIndex(), 1);
    // Both sides are plain truth values, so one line checks that the object is there in two roles
    // and absent in the third.
    EXPECT_EQ(player->GetCollisionObject() != nullptr, c.collides);
    EXPECT_EQ(player->GetCollisionId() != 0, c.collides);
    EXPECT_EQ(player->GetPhysicsId() != 0, c.collides);
    // An empty layer already reads 1, so one object makes it 2. Of the four rows only the sprite
    // adds an entry.
    EXPECT_EQ(CollisionLayerOf(1).GetDynamicObjectsNumber(), c.collides ? 2 : 1);  // entries start at 1
    EXPECT_EQ(game->GetPhysicsEngine()->GetBodyTable().empty(), !c.collides);
    // The centre of mass becomes the centre only with the body.
    EXPECT_EQ(player->GetCenter(), c.collides ? Vector2D(0.0f, 10.0f) : Vector2D(0.0f, 0.0f));
}

INSTANTIATE_TEST_SUITE_P(Game, NetworkCreatorTest,
                         ::testing::Values(NetworkCase{"no network game", false, false, true},
                                           NetworkCase{"server", true, true, true},
                                           NetworkCase{"client", true, false, false}),
                         [](const ::testing::TestParamInfo<NetworkCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so "no network game" becomes "no_network_game".
                             // The label is copied first because the parameter is const.
                             std::string name = info.param.label;
                             for (char& ch : name) {
                                 if (ch == ' ')
                                     ch = '_';
                             }
                             return name;
                         });

}  // namespace
