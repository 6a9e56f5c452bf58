/*
 * Builds a stage through the game's own level factory, puts test content in place of the play
 * layer's objects and drives the result with scripted input. Start hands a StageFactory to
 * StartGame; when a stage is created, the factory empties layer 1 and calls the content function,
 * which fills it through Place. The input methods set the backend's state, and those that also
 * step set it first, so the update reads it.
 */
#include "StageScene.h"

#include "PlayerStage.h"

#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "game/content/Sugarloom_MyLevelFactory.h"
#include "game/enemies/Sugarloom_finalpoppingEnemy.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"
#include "game/mechanisms/Sugarloom_finalDoorClass.h"
#include "input/Input_KeyCodes.h"

#include <string>
#include <utility>
#include <vector>

namespace StageTest {

namespace {

using GameHarness::WindowHeight;
using GameHarness::WindowWidth;

// The window pixel of a point of the view.
GameHarness::Pixel PixelAt(const Spot& spot)
{
    const int x = static_cast<int>(spot.x) + WindowWidth / 2;
    const int y = static_cast<int>(spot.y) + WindowHeight / 2;
    // The view counts y upward and the window counts rows downward, so the row is taken from the
    // bottom: view y 0 gives row WindowHeight - 1 - WindowHeight / 2.
    return {x, WindowHeight - 1 - y};
}

// The game's factory, with the test's play content in place of the play layer's own objects in each stage it
// builds (they leave before they ever update; the layer's collision file stays).
class StageFactory : public MyLevelFactory {
public:
    explicit StageFactory(PlayContent content) : content(std::move(content)) {}
    Zantra::Level* CreateLevel(std::uint32_t index) override
    {
        Zantra::Level* level = MyLevelFactory::CreateLevel(index);
        const bool stage = index >= MyGame::FirstStageLevel && index < MyGame::FirstStageLevel + MyGame::StageCount;
        // A null level, a level outside the stages and an empty content function all leave the
        // factory's result as it is.
        if (level == nullptr || !stage || !content)
            return level;
        Zantra::Layer& play = *level->GetLayer(1);
        // The objects are copied into a separate vector first, because the removals change what
        // the layer holds. The content must come after them, or its own objects would be removed
        // too.
        std::vector<Zantra::GameObject*> own;
        play.GetHeldGameObjects(own);
        for (Zantra::GameObject* object : own)
            play.RemoveGameObject(object);
        content(*level, play);
        return level;
    }

private:
    PlayContent content;
};

template <class T>
T* Place(Zantra::Layer& layer, T* object, const char* name, float x, float y)
{
    object->SetName(Core::String(name));
    object->SetPosition(x, y);
    layer.AddGameObject(object, false, nullptr);
    return object;
}

using Animations = std::vector<Core::Ptr<Zantra::SpriteAnimation>>;

}  // namespace

// Adds the steps up as a float timer does instead of dividing, so rounding falls on the same
// update. For zero seconds the strict form gives 1, since 0 does not exceed 0, and orEqual gives
// 0.
int UpdatesUntil(float seconds, bool orEqual)
{
    float time = 0.0f;
    int updates = 0;
    while (orEqual ? time < seconds : time <= seconds) {
        time += FrameSeconds;
        ++updates;
    }
    return updates;
}

Core::Ptr<Zantra::SpriteAnimation> Animation(const char* name, std::int32_t frames)
{
    const std::string path = std::string(Zantra::Game::GetDirectory()) + "\\Resources\\Animations\\" + name + ".png";
    Core::Ptr<Zantra::SpriteAnimation> animation(new Zantra::SpriteAnimation(
        Core::String(path.c_str()), frames, 1, std::vector<float>(static_cast<std::size_t>(frames), 0.2f)));
    animation->SetName(Core::String(name));
    return animation;
}

Zantra::Sprite* AddSprite(Zantra::Layer& layer, const char* name, float x, float y)
{
    return Place(layer, new Zantra::Sprite(Animations{Animation(name, 1)}), name, x, y);
}

void AddPlayer(Zantra::Level&, Zantra::Layer& play)
{
    // The floor line ends at x 4000 and lies 60 units below the player's starting position of y
    // -40.
    play.AddStaticLineSegment(Math::Vector2D(-2000.0f, FloorY), Math::Vector2D(4000.0f, FloorY), 0, 1);
    auto* player = Place(
        play,
        new playerClass(Animations{Animation("playerIdle", 1), Animation("playerWalk", 4), Animation("playerJump", 1)}),
        "playerObject", PlayerX, PlayerY);
    PlayerTest::AddCollision(*player, play, 46, 1, 1, {0, 1, 3}, true, 19.0f);
    PlayerTest::AddBody(*player, 0.7f, 10.0f);
    Place(play, new Zantra::Sprite(Animations{Animation("playerGun", 1)}), "playerGun", PlayerX, PlayerY);
    auto* keys = Place(play, new chocoKeyClass(Animations{Animation("chocoKey", 1)}), "chocoKeyMaster", -900, 400);
    PlayerTest::AddCollision(*keys, play, 49, 0, 1, {0, 1}, true);
    PlayerTest::AddBody(*keys, 1.0f, 0.0f);
    keys->SetVisible(false);
}

void AddFinalStageCast(Zantra::Level& level, Zantra::Layer& play)
{
    AddPlayer(level, play);
    Place(play, new finalDoorClass(Animations{Animation("CHOCOWALL", 4)}), "chocoDoorFinal", 5000.0f, 0.0f);
    auto* boss = Place(
        play,
        new gigaPudding(Animations{Animation("GIGAPUDDING", 1), Animation("EATING", 4), Animation("gigaTired", 1)}),
        "gigaPudding", -3000.0f, -15.0f);
    PlayerTest::AddBody(*boss, 1.0f, 0.0f);
    auto* master =
        Place(play, new finalpoppingEnemy(Animations{Animation("POPPINGALIVE", 11), Animation("POPPINGDEAD", 4)}),
              "poppingEnemy", -1500.0f, 600.0f);
    PlayerTest::AddBody(*master, 1.0f, 0.0f);
    master->SetVisible(false);
    AddSprite(play, "shock", 0.0f, 200.0f)->SetVisible(false);
}

void StageScene::Start(std::uint32_t stage, PlayContent content)
{
    StartGame(new StageFactory(std::move(content)), stage, PixelAt(AwaySpot));
    // A failed assertion leaves only this function, so the calling test still runs on.
    ASSERT_NE(game->GetCurrentLevel(), nullptr);
}

void StageScene::Press(int keyCode)
{
    // Down and up take an update each, so two presses of one key in a row stay separate presses.
    Hold(keyCode, true);
    Step();
    Hold(keyCode, false);
    Step();
}

void StageScene::HoldLeftButton(bool down)
{
    backend.GetInput().SetKeyDown(PAL::VirtualKey::LeftButton, down);
}

void StageScene::PointAt(const Spot& spot)
{
    PointAtPixel(PixelAt(spot));
}

void StageScene::HoverAt(const Spot& spot)
{
    PointAt(spot);
    Step(2);
}

void StageScene::Click()
{
    HoldLeftButton(true);
    Step();
    HoldLeftButton(false);
    Step();
}

void StageScene::Pause()
{
    StepUntilControl();
    Press(Input::KeyCode::Escape);
    // Press has also run the update of the release, so the pause must outlast it.
    ASSERT_TRUE(Game().paused);
}

Zantra::Sprite* StageScene::Sprite(const char* name)
{
    return FindGameObject<Zantra::Sprite>(name);
}

}  // namespace StageTest
