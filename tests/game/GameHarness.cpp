/*
 * Runs the game on the test backend under a clock that the test moves, and feeds it input from
 * direct calls or from a play. StartGame and StartPlay both go through MakeGame, set the input,
 * and then run the Frame that builds the level. From there a test advances either by Frame, which
 * takes the game's own loop and moves the clock, or by Step, which calls Update directly. Replay
 * hands out its actions by frame number, and PlayUntil passes them to Apply ahead of that frame's
 * update.
 */
#include "GameHarness.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_Settings.h"
#include "platform/PAL_Random.h"
#include "window/PAL_Input.h"
#include "window/PAL_Messages.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace GameHarness {

void GameOnTestBackend::SetUp()
{
    backend.Install();
    clock.emplace();
}

void GameOnTestBackend::TearDown()
{
    // The hold was taken on the game's sound engine, so it is released while the game still
    // exists.
    mixing.Release();
    game = nullptr;
    while (!PAL::PumpMessages()) {
    }
    clock.reset();
    Physics2D::Settings::ResetToDefaults();
}

void GameOnTestBackend::MakeGame(Zantra::LevelFactory* factory, std::uint32_t level, std::optional<std::uint32_t> seed)
{
    game = new MyGame(factory, MyGame::GameSettings(), level);
    if (seed)
        PAL::SeedRandom(*seed);
    // The rectangle is set on the window that the game's mouse uses, so this has to wait until the
    // game exists.
    backend.GetInput().SetClientRect(game->GetMouse()->GetWindow(), 0, 0, WindowWidth, WindowHeight);
    frame = 0;
    if (withSoundDevice) {
        ASSERT_TRUE(mixing.Hold(*game->GetSoundEngine())) << "the null output must open and pause";
    }
}

void GameOnTestBackend::StartGame(Zantra::LevelFactory* factory, std::uint32_t level, Pixel pointer,
                                  std::optional<std::uint32_t> seed)
{
    MakeGame(factory, level, seed);
    PointAtPixel(pointer);
    Frame();
}

void GameOnTestBackend::StartPlay(Zantra::LevelFactory* factory, std::uint32_t level, const Replay& replay,
                                  std::optional<std::uint32_t> seed)
{
    MakeGame(factory, level, seed);
    // Frame 0's input goes in before the build, so the level starts with the pointer and keys
    // already in place.
    for (const Autoplay::Action& action : replay.At(0))
        Apply(action);
    Frame();
}

void GameOnTestBackend::PlayUntil(const Replay& replay, int last, std::uint32_t level,
                                  const std::function<void()>& watch)
{
    // With last at 5 right after StartPlay, frames 1 to 5 apply their actions and frames 2 to 5
    // update, which makes four updates. The count stays in frame, so a later call with a larger
    // last carries on from there. The level is checked again before watch because the update may
    // have changed it.
    while (frame < last && game->GetCurrentLevelIndex() == level) {
        ++frame;
        for (const Autoplay::Action& action : replay.At(static_cast<std::uint32_t>(frame)))
            Apply(action);
        if (frame >= 2)
            Step();
        if (watch && game->GetCurrentLevelIndex() == level)
            watch();
    }
}

void GameOnTestBackend::Frame()
{
    game->Frame();
    clock->Step();
}

void GameOnTestBackend::Step(int n)
{
    for (int i = 0; i < n; ++i)
        game->Update(FrameSeconds);
}

// done() is asked before each update, so a condition that already holds runs none. A result equal
// to limit does not tell whether the last update met the condition, because the loop ends without
// asking again.
int GameOnTestBackend::StepUntil(const std::function<bool()>& done, int limit)
{
    int frames = 0;
    while (frames < limit && !done()) {
        Step();
        ++frames;
    }
    return frames;
}

void GameOnTestBackend::StepUntilControl()
{
    const int frames = StepUntil(
        [this] {
            const playerClass* player = Player();
            return player != nullptr && !player->phases.IsOpening();
        },
        200);
    ASSERT_LT(frames, 200) << "the opening fade never ended";
}

void GameOnTestBackend::Hold(int keyCode, bool down)
{
    backend.GetInput().SetKeyDown(Input::KeyCodeToVirtualKey(keyCode), down);
}

void GameOnTestBackend::HoldButton(Autoplay::MouseButton button, bool down)
{
    switch (button) {
    case Autoplay::MouseButton::Left:
        backend.GetInput().SetKeyDown(PAL::VirtualKey::LeftButton, down);
        break;
    case Autoplay::MouseButton::Middle:
        backend.GetInput().SetKeyDown(PAL::VirtualKey::MiddleButton, down);
        break;
    case Autoplay::MouseButton::Right:
        backend.GetInput().SetKeyDown(PAL::VirtualKey::RightButton, down);
        break;
    }
}

void GameOnTestBackend::PointAtPixel(Pixel pixel)
{
    backend.GetInput().SetCursor(pixel.x, pixel.y);
}

void GameOnTestBackend::Apply(const Autoplay::Action& action)
{
    switch (action.kind) {
    case Autoplay::ActionKind::Key:
        Hold(action.keyCode, action.down);
        break;
    case Autoplay::ActionKind::Button:
        HoldButton(action.button, action.down);
        break;
    case Autoplay::ActionKind::Mouse:
        PointAtPixel({action.x, action.y});
        break;
    default:
        break;
    }
}

playerClass* GameOnTestBackend::Player() const
{
    return FindGameObject<playerClass>(game.Get(), Names::Player);
}

int GameOnTestBackend::CountNamed(const char* name)
{
    std::vector<Zantra::GameObject*> named;
    GetGameObjectsByName(name, named);
    return static_cast<int>(named.size());
}

bool Replay::Load(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    Autoplay::ScriptError parseError;
    // Parsing fills a local list, so a failed load leaves the actions already held untouched.
    std::vector<Autoplay::Action> parsed;
    if (!Autoplay::ParseScript(text.str(), parsed, parseError)) {
        error = path + ":" + std::to_string(parseError.line) + ": " + parseError.message;
        return false;
    }
    actions = std::move(parsed);
    return true;
}

// With actions at frames 0, 3, 3 and 7, frame 3 yields the middle two, and frame 5 yields none
// because both searches stop at the 7.
std::vector<Autoplay::Action> Replay::At(std::uint32_t frame) const
{
    // A script's frames never decrease.
    const auto first =
        std::lower_bound(actions.begin(), actions.end(), frame,
                         [](const Autoplay::Action& action, std::uint32_t f) { return action.frame < f; });
    const auto end = std::upper_bound(first, actions.end(), frame,
                                      [](std::uint32_t f, const Autoplay::Action& action) { return f < action.frame; });
    return {first, end};
}

Replay LoadReplay(const std::string& path)
{
    Replay replay;
    std::string error;
    // A failed load is recorded but does not stop the test, which then gets a replay without
    // actions.
    EXPECT_TRUE(replay.Load(path, error)) << error;
    return replay;
}

}  // namespace GameHarness
