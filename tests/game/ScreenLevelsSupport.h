#pragma once
// The screen levels on the test backend: the game object on a level factory that knows the game's thirteen
// level names and builds each screen level as the game's factory does (the level of its registered class, three
// layers, the camera in layer 2, the 1024 x 768 viewport, the 104 collision actors), filled by the test with the
// named objects its screen needs. Frames run on the harness's stepped clock, 1/60 s each; keys, buttons and the
// pointer are scripted.
#include "GameHarness.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/content/Sugarloom_CollisionActors.h"

#include "collision/Collision_DynamicObject.h"
#include "core/Core_ClassRegistry.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Text.h"
#include "framework/Zantra_Viewport.h"
#include "game/Sugarloom_Names.h"
#include "input/Input_KeyCodes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ScreenTest {

// The game's levels by index.
constexpr std::array<const char*, MyGame::LevelCount> LevelNames = {
    "mainMenu",   "gameOverLvl", "gameWinLvl", "settingsMenu", "gameLevel1", "gameLevel2",  "gameLevel3",
    "gameLevel4", "gameLevel5",  "splash",     "storyLevel",   "gameFinish", "creditsLevel"};
// The registered level class of each; the stages are plain levels here.
constexpr std::array<const char*, MyGame::LevelCount> LevelClasses = {
    "MainTitle",     "gameOverLevel",   "gameWinLevel",  "settingsLevel", "Zantra::Level",
    "Zantra::Level", "Zantra::Level",   "Zantra::Level", "Zantra::Level", "splashLevel",
    "storyLevel",    "gameFinishlevel", "creditsLevel"};
constexpr std::uint32_t MainMenu = 0, GameOver = 1, StageMap = 2, Settings = 3, Stage1 = 4, Splash = 9, Story = 10,
                        Ending = 11, Credits = 12;

constexpr int LeftButton = 0x01, RightButton = 0x02, MiddleButton = 0x04;  // virtual keys
constexpr int LeftArrow = 32, RightArrow = 34;                             // engine key codes

// The frame time every update sees: the clock moves 1000/60 ms per frame.
inline const float FrameSeconds = static_cast<float>((1000.0 / 60.0) / 1000.0);

// The first update count after which `seconds` accumulated in float steps of FrameSeconds exceed the limit
// (or reach it, with orEqual), as a timer adding dt each update sees it.
inline int UpdatesUntil(float seconds, bool orEqual = false)
{
    float time = 0.0f;
    int updates = 0;
    while (orEqual ? time < seconds : time <= seconds) {
        time += FrameSeconds;
        ++updates;
    }
    return updates;
}

// One object of a screen's content, placed as the level content places it: Place(...) and the differences.
struct Row {
    std::uint32_t layer = 1;
    const char* name = "";
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t actor = -1;  // collision actor; -1: no collision object
    std::int32_t frames = 1;  // frames of each animation
    bool idle = false;        // tested also while it does not move
    float opacity = 1.0f;
    bool visible = true;
    bool playing = true;
    std::int32_t frame = 0;
    std::int32_t animations = 1;

    // A two-frame button that stands still: the level chooses its frame.
    Row& Button()
    {
        frames = 2;
        playing = false;
        return *this;
    }
    Row& Idle()
    {
        idle = true;
        return *this;
    }
    Row& Opacity(float value)
    {
        opacity = value;
        return *this;
    }
    Row& Frame(std::int32_t value)
    {
        frame = value;
        return *this;
    }
    Row& Animations(std::int32_t count)
    {
        animations = count;
        return *this;
    }
};

inline Row Place(std::uint32_t layer, const char* name, float x, float y, std::int32_t actor = -1)
{
    Row row;
    row.layer = layer;
    row.name = name;
    row.x = x;
    row.y = y;
    row.actor = actor;
    return row;
}

// Fills the level's layers with content objects.
class ContentBuilder {
public:
    ContentBuilder(Zantra::Game& game, Zantra::Level& level) : game(game), level(level) {}

    template <class T = Zantra::Sprite>
    T* Add(const Row& row)
    {
        std::vector<Core::Ptr<Zantra::SpriteAnimation>> animations;
        for (std::int32_t a = 0; a < row.animations; ++a) {
            const std::string sheet = std::string(Zantra::Game::GetDirectory()) + "\\Resources\\Animations\\" +
                                      row.name + std::to_string(a) + ".png";
            animations.emplace_back(new Zantra::SpriteAnimation(Core::String(sheet.c_str()), row.frames, 1,
                                                                std::vector<float>(std::size_t(row.frames), 1.0f)));
        }
        Core::Ptr<T> sprite(new T(animations));
        Zantra::Layer* layer = level.GetLayer(row.layer);
        if (row.actor >= 0) {
            auto* collision = new Collision2D::DynamicObject();
            collision->SetCollisionFrame(GetCollisionActor(game, row.actor), 0, 0);
            collision->SetCollisionType(0);
            collision->SetCollisionThickness(4.0f);
            collision->SetBoundingRectangleCheckingTileMap(true);
            collision->SetZCollision(0);
            collision->SetCanCollid(0, true);
            collision->SetUpdateOnIdle(row.idle);
            sprite->AddCollision(collision, layer->GetCollisionId());
        }
        sprite->SetName(Core::String(row.name));
        sprite->SetCollisionActorIndex(row.actor);
        sprite->SetOpacity(row.opacity);
        sprite->Play(row.playing);
        sprite->SetPosition(row.x, row.y);
        sprite->SetCurrentFrameIndex(row.frame, false);
        sprite->SetVisible(row.visible);
        layer->AddGameObject(sprite.Get());
        return sprite.Get();
    }

    Zantra::Text* AddText(std::uint32_t layerIndex, const char* name, float x, float y, const char* text)
    {
        const std::string font = std::string(Zantra::Game::GetDirectory()) + "\\Resources\\Fonts\\Font0\\Font0";
        Core::Ptr<Zantra::Text> object(new Zantra::Text(Core::String(text), Core::String(font.c_str())));
        object->SetName(Core::String(name));
        object->SetPosition(x, y);
        level.GetLayer(layerIndex)->AddGameObject(object.Get());
        return object.Get();
    }

    Zantra::Sound* AddSound(std::uint32_t layerIndex, const char* name, const char* fileLiteral)
    {
        const std::string path = std::string(Zantra::Game::GetDirectory()) + fileLiteral;
        Core::Ptr<Zantra::Sound> sound(new Zantra::Sound(Core::String(path.c_str()), 0, 10.0f, false, 0.0f, false));
        sound->SetName(Core::String(name));
        level.GetLayer(layerIndex)->AddGameObject(sound.Get());
        return sound.Get();
    }

private:
    Zantra::Game& game;
    Zantra::Level& level;
};

using Content = std::function<void(ContentBuilder&)>;

// The game's level names and indices; each level of its registered class with the layout every screen level
// has, and the test's content for it.
class ScreenFactory : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return MyGame::LevelCount; }
    Zantra::Level* CreateLevel(std::uint32_t index) override
    {
        Zantra::Game* game = Zantra::Game::GetGame();
        if (index >= GetLevelsCount() || game == nullptr)
            return nullptr;
        BuildAllCollisionActors(*game);
        auto* level = dynamic_cast<Zantra::Level*>(Core::CreateObjectByName(LevelClasses[index]));
        if (level == nullptr)
            return nullptr;
        level->SetName(Core::String(LevelNames[index]));
        const float zOrders[] = {0.0f, 0.0f, 927.0579833984375f};
        for (float z : zOrders) {
            auto* layer = new Zantra::Layer(z);
            layer->SetCollisionProperties(Math::Vector2D(-512.0f, -384.0f), 1024, 768, 100);
            level->AddLayer(layer);
        }
        auto* camera = new Zantra::Camera(45.0f);
        camera->SetName(Core::String("camera0"));
        level->GetLayer(2)->AddGameObject(camera);
        auto* viewport = new Zantra::Viewport(0, 0, 1024, 768);
        viewport->SetCamera(camera);
        level->AddViewport(viewport);
        ContentBuilder builder(*game, *level);
        if (content[index])
            content[index](builder);
        return level;
    }
    void ResetLevelGlobals() override {}
    void PrepareLevel(std::uint32_t index) override { prepared.push_back(index); }
    bool GetLevelIndex(const Core::String& name, std::uint32_t& index) const override
    {
        for (std::uint32_t i = 0; i < LevelNames.size(); ++i) {
            if (name == LevelNames[i]) {
                index = i;
                return true;
            }
        }
        return false;
    }

    std::array<Content, MyGame::LevelCount> content;
    std::vector<std::uint32_t> prepared;  // the levels asked to be prepared, in order
};

class ScreenFixture : public GameHarness::GameOnTestBackend {
protected:
    // The game on the level; `prepare` sets the shared state the level starts with. The level is built and the
    // frame after it runs, so every later Update() is one update of 1/60 s. The pointer rests at the view's
    // centre, so the mouse reports from the first update on.
    void Start(std::uint32_t level, const std::function<void(MyGame&)>& prepare = {})
    {
        auto* factory = new ScreenFactory();
        factory->content = content;
        screenFactory = factory;
        PointAt(0.0f, 0.0f);  // where the mouse finds the pointer when it is made
        ASSERT_NO_FATAL_FAILURE(MakeGame(factory, level));
        (void)game->InitGameState();
        if (prepare)
            prepare(*game);
        Frame();
        Frame();
        ASSERT_NE(game->GetCurrentLevel(), nullptr);
    }
    // One update; the level's change, when one was asked for, happens at the start of the next.
    void Update()
    {
        ASSERT_FALSE(game->IsLevelChangePending()) << "a level was already asked for";
        Frame();
    }
    void Updates(int count)
    {
        for (int i = 0; i < count && !HasFatalFailure(); ++i)
            Update();
    }
    // Updates until a level is asked for; the number of updates, or -1 when none came within the limit.
    int UpdatesUntilRequest(int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (game->IsLevelChangePending())
                return i;
        }
        return -1;
    }
    [[nodiscard]] std::string RequestedLevel() const
    {
        return game->IsLevelChangePending() ? LevelNames.at(game->GetNextLevelIndex()) : "";
    }

    // The pointer at a point of the view (origin at its centre, y up).
    void PointAt(float x, float y)
    {
        const int clientX = static_cast<int>(x + MyGame::Width / 2);
        const int clientY = static_cast<int>(y + MyGame::Height / 2);
        backend.GetInput().SetCursor(clientX, MyGame::Height - 1 - clientY);
    }
    void HoldButton(int virtualKey, bool down) { backend.GetInput().SetKeyDown(virtualKey, down); }
    void HoldKey(int code, bool down) { backend.GetInput().SetKeyDown(Input::KeyCodeToVirtualKey(code), down); }
    // A press held for one update, then released in the next.
    void Click(int virtualKey = LeftButton)
    {
        HoldButton(virtualKey, true);
        Update();
        HoldButton(virtualKey, false);
        Update();
    }
    void Press(int code)
    {
        HoldKey(code, true);
        Update();
        HoldKey(code, false);
        Update();
    }

    static Zantra::Sprite* Sprite(const char* name) { return FindGameObject<Zantra::Sprite>(name); }
    static Zantra::Sound* Music() { return FindGameObject<Zantra::Sound>(Names::Music); }

    static constexpr int LeftButton = 0x01, RightButton = 0x02, MiddleButton = 0x04;  // virtual keys
    static constexpr int LeftArrow = 32, RightArrow = 34;                             // engine key codes

    // Each level's content, handed to the factory that Start makes.
    std::array<Content, MyGame::LevelCount> content;
    ScreenFactory* screenFactory = nullptr;  // the game's, while it lives
};

}  // namespace ScreenTest
