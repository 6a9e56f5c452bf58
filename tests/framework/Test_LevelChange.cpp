// Level changes: the requests and their conditions, the teardown's order and what it leaves behind, ids that
// start again, and a change that releases everything the old level owned.

#include "FrameworkFixture.h"
#include "GameSceneSupport.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Viewport.h"
#include "sound/Sound_Engine.h"
#include "sound/Sound_SoundData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using FrameworkTest::FunctionFactory;
using FrameworkTest::ManualClock;
using Zantra::Game;

// One frame at 60 frames per second, about 16.67 ms.
constexpr double FrameMilliseconds = 1000.0 / 60.0;

// Lets each test make its own game with its own level count, start level and builder, on a clock
// that moves when the test advances it. Frame times are therefore exact and do not depend on how
// fast the machine is.
class LevelChange : public FrameworkTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Drops the game the base fixture made. Otherwise it would still be alive while Start
        // constructs the next one, because the assignment there lets go of the old game after the
        // new one exists.
        game = nullptr;
    }

    // Makes the factory and the game but builds no level yet: the first call of Frame does that. A
    // test can therefore still set the factory's names or hooks after Start and before any build.
    Game& Start(std::uint32_t levels, std::uint32_t startLevel, FunctionFactory::Builder build)
    {
        factory = new FunctionFactory(levels, std::move(build));
        game = new Game(factory.Get(), FrameworkTest::GameSettings(), startLevel);
        return *game;
    }

    // Moves the clock before running the frame, so that the frame finds one frame's time gone by.
    // Tests run their first frame with Frame directly, where no time needs to have passed.
    void NextFrame()
    {
        ManualClock::Advance(FrameMilliseconds);
        game->Frame();
    }

    ManualClock clock;
    Core::Ptr<FunctionFactory> factory;
};

Zantra::Level* EmptyLevel(std::uint32_t)
{
    return new Zantra::Level();
}

// One request and its expected outcome. The request is a plain function pointer, so its lambda can
// capture nothing and works on the game it is given. When pending is false the value in next is
// not looked at, and the rows leave it at 0.
struct RequestCase {
    const char* name;
    std::uint32_t levels;
    std::uint32_t start;
    void (*request)(Game&);
    bool pending;
    std::uint32_t next;
};

// The test library finds this by argument lookup and uses it to show a parameter; without it, a
// failure would print the raw bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* out)
{
    *out << c.name;
}

class LevelRequests : public LevelChange, public ::testing::WithParamInterface<RequestCase> {};

// A request the game takes also asks the factory to prepare that level, ahead of the change.
TEST_P(LevelRequests, SetTheNextLevelOnlyWhenItExists)
{
    // No frame runs in this test, so every request is judged against the start level given to
    // Start, and the change itself is never carried out.
    const RequestCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Start(c.levels, c.start, &EmptyLevel);
    factory->names = {Core::String("intro"), Core::String("cave"), Core::String("tower")};
    c.request(*game);
    EXPECT_EQ(game->IsLevelChangePending(), c.pending);
    if (c.pending) {
        EXPECT_EQ(game->GetNextLevelIndex(), c.next);
        // The list must be known to hold something before back is called on it. The last entry is
        // compared because a row with two accepted requests prepares two levels, first 1 and then
        // 4.
        ASSERT_FALSE(factory->prepared.empty());
        EXPECT_EQ(factory->prepared.back(), c.next);
    } else {
        // A refused request must not make the factory prepare anything either.
        EXPECT_TRUE(factory->prepared.empty());
    }
}

// The rows go to both ends of the range. Indices are unsigned, so going back from level 0, or
// asking for the last of 0 levels, would wrap to a huge number if it were not refused. The name
// "tower" stands at index 2, which is accepted with 5 levels and refused with 2. The u suffix on
// the index calls makes the argument an exact match for the index overload and not the name one.
INSTANTIATE_TEST_SUITE_P(
    Game, LevelRequests,
    ::testing::Values(
        RequestCase{"index", 5, 2, [](Game& g) { g.GoToLevel(4u); }, true, 4},
        RequestCase{"index not below the count", 5, 2, [](Game& g) { g.GoToLevel(5u); }, false, 0},
        RequestCase{"known name", 5, 0, [](Game& g) { g.GoToLevel(Core::String("tower")); }, true, 2},
        RequestCase{"unknown name", 5, 0, [](Game& g) { g.GoToLevel(Core::String("Tower")); }, false, 0},
        RequestCase{"name of a level beyond the count", 2, 0, [](Game& g) { g.GoToLevel(Core::String("tower")); },
                    false, 0},
        RequestCase{"next", 5, 2, [](Game& g) { g.GoToNextLevel(); }, true, 3},
        RequestCase{"next after the last", 5, 4, [](Game& g) { g.GoToNextLevel(); }, false, 0},
        RequestCase{"previous", 5, 2, [](Game& g) { g.GoToPreviousLevel(); }, true, 1},
        RequestCase{"previous on level 0", 5, 0, [](Game& g) { g.GoToPreviousLevel(); }, false, 0},
        RequestCase{"last", 5, 2, [](Game& g) { g.GoToLastLevel(); }, true, 4},
        RequestCase{"last without levels", 0, 0, [](Game& g) { g.GoToLastLevel(); }, false, 0},
        RequestCase{"first", 5, 2, [](Game& g) { g.GoToFirstLevel(); }, true, 0},
        RequestCase{"first without levels", 0, 0, [](Game& g) { g.GoToFirstLevel(); }, false, 0},
        RequestCase{"starting", 5, 3, [](Game& g) { g.GoToStartingLevel(); }, true, 3},
        RequestCase{"restart", 5, 3, [](Game& g) { g.RestartLevel(); }, true, 3},
        RequestCase{"the later of two wins", 5, 2,
                    [](Game& g) {
                        g.GoToLevel(1u);
                        g.GoToLastLevel();
                    },
                    true, 4},
        RequestCase{"a refused request keeps the earlier one", 5, 0,
                    [](Game& g) {
                        g.GoToLevel(3u);
                        // Going back counts from the current level 0 and not from the requested
                        // level 3, so it is refused and 3 stays. Counting from the request would
                        // have given 2.
                        g.GoToPreviousLevel();
                    },
                    true, 3}));

// Preparing a level by name only asks the factory, for a level that exists; no change is requested.
TEST_F(LevelChange, PreparingALevelAsksTheFactoryAndRequestsNoChange)
{
    // With two levels, "cave" at index 1 is accepted, "tower" at index 2 is not below the count,
    // and "Cave" fails because names are compared with their case. One entry, 1, remains.
    Start(2, 0, &EmptyLevel);
    factory->names = {Core::String("intro"), Core::String("cave"), Core::String("tower")};
    game->PrepareLevel(Core::String("cave"));
    game->PrepareLevel(Core::String("tower"));  // named, but beyond the count
    game->PrepareLevel(Core::String("Cave"));
    EXPECT_EQ(factory->prepared, std::vector<std::uint32_t>{1});
    EXPECT_FALSE(game->IsLevelChangePending());
}

// One layer of three game objects, for the id tests; the level notes what the teardown left when it is built.
class TeardownProbe {
public:
    // Serves as the builder for every level index. It adds to seen on each build but replaces ids,
    // so a test that needs the ids of an earlier level must copy them before the next build.
    Zantra::Level* Build(std::uint32_t index)
    {
        Game* game = Game::GetGame();
        // This snapshot has to come before anything is created: the lines below add a collision
        // layer, a shape, three bodies and new ids, which would hide what the teardown left
        // behind.
        seen.push_back(Seen{index, game->GetCurrentLevel() == nullptr, game->GetCollisionEngine()->GetLayerCount(),
                            game->GetPhysicsEngine()->GetBodyTable().size(), game->GetCollisionAssets().size(),
                            Zantra::GameObject::NextUniqueId});
        auto* level = new Zantra::Level();
        Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
        level->AddLayer(layer.Get());
        layer->SetCollisionProperties(Math::Vector2D(-500.0f, -500.0f), 1000, 1000, 100);
        Collision2D::CollisionActor* circle = FrameworkTest::MakeCircleActor(8.0f);
        // The three sprites share this one shape, so a finished level accounts for one collision
        // asset, not three.
        game->AddCollisionAssets(circle);
        ids.clear();
        for (int i = 0; i < 3; ++i) {
            auto* sprite = new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
            sprite->SetPosition(30.0f * static_cast<float>(i), 50.0f);
            FrameworkTest::AddCollision(*sprite, *layer, circle);
            FrameworkTest::AddBody(*sprite, 1.0f, true);
            layer->AddGameObject(sprite);
            ids.push_back(sprite->GetID());
        }
        return level;
    }

    // The state of the game at the moment a build begins. After a complete teardown noLevel is
    // true and the counts and nextId are all 0.
    struct Seen {
        std::uint32_t index;
        bool noLevel;
        std::int32_t collisionLayers;
        std::size_t bodies;
        std::size_t assets;
        std::uint32_t nextId;
    };
    std::vector<Seen> seen;
    std::vector<std::uint32_t> ids;
};

TEST_F(LevelChange, TheNewLevelIsBuiltOnAClearedGameAndIdsStartAgain)
{
    TeardownProbe probe;
    Start(3, 1, [&](std::uint32_t index) { return probe.Build(index); });
    EXPECT_EQ(game->GetLevelGeneration(), 0u);
    game->Frame();
    // A copy, because the restart below clears the probe's list and fills it again.
    const std::vector<std::uint32_t> firstIds = probe.ids;
    NextFrame();
    NextFrame();
    EXPECT_EQ(game->GetLevelGeneration(), 1u) << "frames without a build keep the generation";
    // Objects made since take further ids, which a restart must not continue from.
    Core::Ptr<Zantra::GameObject> extra(new Zantra::GameObject());
    EXPECT_GT(extra->GetID(), firstIds.back());
    // The hook stores how many builds had begun when the factory was reset. The value 1 means
    // after the first build and before the second; 2 would mean the reset came too late, and -1
    // that it never came.
    int resetsSeenAtBuild = -1;
    factory->onReset = [&] { resetsSeenAtBuild = static_cast<int>(probe.seen.size()); };

    game->RestartLevel();
    NextFrame();
    ASSERT_EQ(probe.seen.size(), 2u);
    const TeardownProbe::Seen& second = probe.seen[1];
    EXPECT_EQ(second.index, 1u);
    EXPECT_TRUE(second.noLevel) << "no level exists while the next one is built";
    EXPECT_EQ(second.collisionLayers, 0);
    EXPECT_EQ(second.bodies, 0u);
    EXPECT_EQ(second.assets, 0u) << "the old level's collision shapes are deleted";
    EXPECT_EQ(second.nextId, 0u);
    EXPECT_EQ(resetsSeenAtBuild, 1) << "the factory forgets the old level before it builds the new one";
    // The first level took whatever the process-wide counter held; every change starts it again from 0.
    const std::vector<std::uint32_t> fromZero{0, 1, 2};
    EXPECT_EQ(probe.ids, fromZero);
    EXPECT_FALSE(game->IsLevelChangePending());
    EXPECT_EQ(game->GetCollisionAssets().size(), 1u);
    EXPECT_EQ(game->GetLevelGeneration(), 2u) << "a restart is a new level, wherever it was allocated";

    // The frame after a change measured only what followed the build, nothing on this clock: it runs no update.
    game->GoToLevel(2u);
    NextFrame();
    NextFrame();
    EXPECT_EQ(game->GetCurrentLevelIndex(), 2u);
    EXPECT_EQ(probe.ids, fromZero);
    EXPECT_EQ(game->GetLevelGeneration(), 3u);
}

// A level is updated with the time measured in the frame before, so each step shows up one frame
// late. The second frame measures 20 ms, and the third hands them to level 0 and measures 25, the
// next 20 plus the 5 spent in Update. The fourth builds level 1, gives it those 25 and starts
// measuring afresh after the build. The 500 ms of building and the 20 before it thus never reach a
// level, and the fifth frame passes on just 5 ms.
TEST_F(LevelChange, TheNewLevelUpdatesInTheFrameOfTheChangeAndItsBuildIsNoFrameTime)
{
    std::vector<std::pair<std::uint32_t, float>> steps;
    class Stepping : public Zantra::Level {
    public:
        Stepping(std::vector<std::pair<std::uint32_t, float>>& steps, std::uint32_t index) : steps(steps), index(index)
        {}
        // Replaces the level's own update, so the step it is given is recorded and nothing else
        // runs.
        void Update(float dt) override
        {
            steps.emplace_back(index, dt);
            ManualClock::Advance(5.0);  // the rest of the frame's work
        }
        std::vector<std::pair<std::uint32_t, float>>& steps;
        std::uint32_t index;
    };
    Start(2, 0, [&](std::uint32_t index) {
        if (index == 1)
            ManualClock::Advance(500.0);  // a slow build
        return new Stepping(steps, index);
    });
    game->Frame();
    ManualClock::Advance(20.0);
    game->Frame();  // measures 20 ms
    ManualClock::Advance(20.0);
    game->Frame();  // updates level 0 with 20 ms, measures 25 ms
    game->GoToNextLevel();
    ManualClock::Advance(20.0);
    game->Frame();  // builds level 1 and updates it with 25 ms; measures the 5 ms after the build
    ManualClock::Advance(20.0);
    game->Frame();
    using Step = std::pair<std::uint32_t, float>;
    EXPECT_EQ(steps, (std::vector<Step>{Step(0, 0.020f), Step(1, 0.025f), Step(1, 0.005f)}));
}

// A mono 16-bit WAV file of silence.
std::string WriteWav(const std::string& path)
{
    // 800 frames at 8000 per second last a tenth of a second; at two bytes for each sample that
    // makes 1600 bytes of data.
    constexpr std::uint32_t Rate = 8000, Frames = 800, DataBytes = Frames * 2;
    std::ofstream out(path, std::ios::binary);
    // Writes the lowest byte first, as the format demands, whatever the byte order of the machine:
    // 8000 is 0x1F40 and goes out as 40 1F 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    // The size counts what follows this field: 36 bytes of remaining header plus the data, here
    // 1636 in a file of 1644 bytes.
    u32(36 + DataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // The format fields in order: 1 for plain PCM, one channel, the sample rate, bytes per second,
    // bytes per frame and bits per sample. The byte rate must agree with the others, 8000 times 2.
    u16(1);
    u16(1);
    u32(Rate);
    u32(Rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(DataBytes);
    for (std::uint32_t i = 0; i < DataBytes; ++i)
        out.put(0);
    // The stream closes as the function returns, so the file is complete on disk before the caller
    // loads it.
    return path;
}

// Level 0 holds a bit of everything; level 1 is empty.
Zantra::Level* FullLevel(const std::string& soundFile)
{
    // Each of the two layers gets ten sprites with bodies, a static line, a camera and a viewport,
    // and all twenty sprites share one shape. The test expects exactly 20 entries in the body
    // table, so the static lines do not count there.
    Game* game = Game::GetGame();
    auto* level = new Zantra::Level();
    Collision2D::CollisionActor* circle = FrameworkTest::MakeCircleActor(8.0f);
    game->AddCollisionAssets(circle);
    for (int l = 0; l < 2; ++l) {
        Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(static_cast<float>(l)));
        level->AddLayer(layer.Get());
        layer->SetCollisionProperties(Math::Vector2D(-500.0f, -500.0f), 1000, 1000, 100);
        layer->AddStaticLineSegment(Math::Vector2D(-400.0f, 0.0f), Math::Vector2D(400.0f, 0.0f), 0, 1);
        layer->SetVisibleCollisionData(true);
        for (int i = 0; i < 10; ++i) {
            auto* sprite = new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>());
            sprite->SetPosition(20.0f * static_cast<float>(i) - 100.0f, 30.0f);
            FrameworkTest::AddCollision(*sprite, *layer, circle);
            FrameworkTest::AddBody(*sprite, 1.0f, true);
            layer->AddGameObject(sprite);
        }
        auto* camera = new Zantra::Camera();
        layer->AddGameObject(camera);
        Core::Ptr<Zantra::Viewport> viewport(new Zantra::Viewport(0, 0, 512, 384));
        viewport->SetCamera(camera);
        level->AddViewport(viewport.Get());
    }
    SoundEngine* sound = game->GetSoundEngine();
    // Loading may give null, for instance without working sound; the level is then built without a
    // source, and the test checks the source count on an initialized engine alone.
    if (SoundEngine::SoundData* data = sound->LoadStatic(Core::String(soundFile.c_str()), 0.0f))
        sound->Play(sound->CreateSource(data, false, true));
    return level;
}

TEST_F(LevelChange, AChangeReleasesEverythingTheOldLevelOwned)
{
    // The process id in the name keeps test processes that run at the same time from overwriting
    // or deleting each other's file.
    const std::string sound = WriteWav(testing::TempDir() + "level-change-" + std::to_string(getpid()) + ".wav");
    Start(2, 1, [&](std::uint32_t index) { return index == 0 ? FullLevel(sound) : new Zantra::Level(); });
    game->Frame();
    NextFrame();
    // Measured with the empty level 1 running, so the number covers the game's own objects and one
    // empty level. Coming back to level 1 later must give exactly this number, and a single object
    // kept by mistake would show.
    const std::int32_t emptyLevelLive = Core::Object::GetLiveCount();

    game->GoToLevel(0u);
    NextFrame();
    NextFrame();
    // Makes sure the full level really added many objects; otherwise the return to the first count
    // would prove nothing.
    EXPECT_GT(Core::Object::GetLiveCount(), emptyLevelLive + 40);
    EXPECT_EQ(game->GetPhysicsEngine()->GetBodyTable().size(), 20u);
    if (game->GetSoundEngine()->IsInitialized()) {
        EXPECT_EQ(game->GetSoundEngine()->GetSourceCount(), 1u);
    }

    game->GoToLevel(1u);
    NextFrame();
    EXPECT_EQ(Core::Object::GetLiveCount(), emptyLevelLive);
    EXPECT_EQ(game->GetCollisionEngine()->GetLayerCount(), 0);
    EXPECT_TRUE(game->GetPhysicsEngine()->GetBodyTable().empty());
    EXPECT_TRUE(game->GetPhysicsEngine()->GetContacts().empty());
    EXPECT_TRUE(game->GetCollisionAssets().empty());
    EXPECT_EQ(game->GetSoundEngine()->GetSourceCount(), 0u);
    EXPECT_EQ(game->GetSoundEngine()->GetSoundDataCount(), 0u);
    std::remove(sound.c_str());
}

// Uses the same teardown checks as a level change, but with a change to level 1 already requested.
// That request must be dropped, and the probe must still have seen one build, the one from the
// first frame.
TEST_F(LevelChange, UnloadForLoadTearsDownWithoutBuilding)
{
    TeardownProbe probe;
    Start(2, 0, [&](std::uint32_t index) { return probe.Build(index); });
    game->Frame();
    game->GoToLevel(1u);
    game->UnloadForLoad();
    EXPECT_EQ(game->GetCurrentLevel(), nullptr);
    EXPECT_FALSE(game->IsLevelChangePending()) << "a load replaces any pending change";
    EXPECT_EQ(game->GetCollisionEngine()->GetLayerCount(), 0);
    EXPECT_TRUE(game->GetPhysicsEngine()->GetBodyTable().empty());
    EXPECT_TRUE(game->GetCollisionAssets().empty());
    EXPECT_EQ(Zantra::GameObject::NextUniqueId, 0u);
    EXPECT_EQ(factory->resets, 1);
    EXPECT_EQ(probe.seen.size(), 1u);
}

}  // namespace
