/*
 * Plays a sorted list of script actions against the engine, one loop turn per frame. Run hands a
 * frame's actions to Before, lets ChooseRaster decide whether pixels are made, runs the turn, and
 * hands the same actions to After, which reports and may stop the run. A shot spans both halves:
 * Before arms the backend's capture, the turn's swap fills it, and After writes the file. Results
 * go to the given output, troubles to standard error.
 */
#include "tools/autoplay/Autoplay_Runner.h"

#include "app/Engine_Application.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Level.h"
#include "game/Sugarloom_FindGameObject.h"
#include "input/Input_KeyCodes.h"
#include "tools/autoplay/Autoplay_PlayBackend.h"
#include "tools/autoplay/Autoplay_ScriptedInput.h"
#include "tools/autoplay/Autoplay_SteppedClock.h"
#include "window/PAL_LastError.h"
#include "window/PAL_SdlBackend.h"

#include <atomic>
#include <charconv>
#include <string>

namespace Autoplay {

namespace {

// Atomic, so GetCurrentFrame can be called from another thread while Run stores the next number.
std::atomic<std::uint32_t> currentFrame{0};

// Shortest text that reads back as the same float.
std::string FloatText(float value)
{
    // The shortest form of a float fits easily: even -1.17549435e-38 takes 15 characters.
    // std::to_chars ignores the locale, so the decimal point is the same on every machine.
    char text[32];
    const auto [end, status] = std::to_chars(text, text + sizeof(text), value);
    return status == std::errc() ? std::string(text, end) : std::string("nan");
}

int ButtonVirtualKey(MouseButton button)
{
    switch (button) {
    case MouseButton::Left:
        return PAL::VirtualKey::LeftButton;
    case MouseButton::Middle:
        return PAL::VirtualKey::MiddleButton;
    case MouseButton::Right:
        break;
    }
    return PAL::VirtualKey::RightButton;
}

const char* LevelName(const Zantra::Level* level)
{
    // Gives printable text for no level too, so callers can print the result without a check of
    // their own.
    return level != nullptr ? level->GetName().c_str() : "(none)";
}

}  // namespace

std::uint32_t GetCurrentFrame()
{
    return currentFrame.load();
}

Runner::Runner(Zantra::Game& game, PAL::SdlBackend& system, PlayBackend& backend, ScriptedInput* input,
               SteppedClock& clock, std::FILE* out)
    : game(game), system(system), backend(backend), input(input), clock(clock), out(out)
{}

int Runner::Run(const std::vector<Action>& actions, std::optional<std::uint32_t> frameBudget)
{
    // Index of the first action not yet started; it only moves forward, which is why the actions
    // have to be sorted by frame. An action with an earlier frame than its predecessor would match
    // no turn and hold up all those behind it.
    std::size_t next = 0;
    std::vector<std::uint32_t> shotFrames;
    for (const Action& action : actions) {
        if (action.kind == ActionKind::Shot)
            shotFrames.push_back(action.frame);
    }
    std::size_t nextShot = 0;
    for (std::uint32_t frame = 0;; ++frame) {
        // Checked before the turn: a budget of 3 runs frames 0, 1 and 2 and ends with "end frame 3
        // exit 0".
        if (frameBudget && frame >= *frameBudget)
            return End(frame, ExitClean);
        if (frame > 0)
            clock.Step();
        currentFrame.store(frame);
        const std::size_t first = next;
        while (next < actions.size() && actions[next].frame == frame)
            Before(actions[next++]);
        ChooseRaster(shotFrames, nextShot, frame);
        // On a quit this frame does not count as run, and its probes, expectations and shots are
        // skipped.
        if (!Engine::RunLoopTurn(game))
            return End(frame, ExitClean);
        // Assigned every frame, so an earlier picture cannot pass for this one. Several shots on
        // one frame share the picture and write it to their own files.
        pictureTaken = shotArmed && backend.TakeCapture(picture);
        shotArmed = false;
        TraceLevel(frame);
        for (std::size_t i = first; i < next; ++i) {
            // The frame has run by now, hence the + 1: an expectation that fails on frame 10 ends
            // with "end frame 11 exit 3". Later actions of the frame are dropped.
            if (const std::optional<int> stop = After(actions[i], frame))
                return End(frame + 1, *stop);
        }
    }
}

void Runner::ChooseRaster(const std::vector<std::uint32_t>& shotFrames, std::size_t& next, std::uint32_t frame)
{
    // Also keeps an interval of 0 away from the remainder below.
    if (rasterInterval <= 1)
        return;
    // Drops shots already past, so the unsigned subtraction below cannot wrap around.
    while (next < shotFrames.size() && shotFrames[next] < frame)
        ++next;
    // With a lead of 2, a shot on frame 100 has frames 98, 99 and 100 rasterized; at an interval
    // of 10, frames 0, 10, 20 and so on are too.
    const bool photographed = next < shotFrames.size() && shotFrames[next] - frame <= ShotLeadFrames;
    if (!backend.SetRasterDiscard(!photographed && frame % rasterInterval != 0)) {
        std::fprintf(stderr, "zan_autoplay: this GL cannot discard pixels; every frame is rasterized\n");
        // Back to every frame, so later calls return at the top and the message appears once.
        rasterInterval = 1;
    }
}

void Runner::Before(const Action& action)
{
    const PAL::WindowHandle window = game.GetWindow().GetHandle();
    switch (action.kind) {
    case ActionKind::Key:
        if (input != nullptr)
            input->SetKey(Input::KeyCodeToVirtualKey(action.keyCode), action.down);
        break;
    case ActionKind::Button:
        if (input != nullptr)
            input->SetKey(ButtonVirtualKey(action.button), action.down);
        break;
    case ActionKind::Mouse: {
        if (input == nullptr)
            break;
        // Script coordinates count from the client area's corner: with the corner at 100, 50,
        // "mouse 20 30" moves the cursor to 120, 80.
        int left = 0, top = 0, width = 0, height = 0;
        (void)input->GetClientRect(window, left, top, width, height);
        input->MoveCursor(left + action.x, top + action.y);
        break;
    }
    case ActionKind::Close:
        // A failed request is only reported; the run goes on and its exit code is not affected.
        if (!system.PushClose(window))
            std::fprintf(stderr, "zan_autoplay: line %d: the close request failed: %s\n", action.line,
                         PAL::GetLastErrorText());
        break;
    case ActionKind::Shot:
        backend.ArmCapture(game.GetRenderer().Get());
        shotArmed = true;
        break;
    case ActionKind::Probe:
    case ActionKind::ExpectLevel:
        break;
    }
}

std::optional<int> Runner::After(const Action& action, std::uint32_t frame)
{
    switch (action.kind) {
    case ActionKind::Probe:
        Probe(action, frame);
        break;
    case ActionKind::ExpectLevel: {
        const Zantra::Level* level = game.GetCurrentLevel();
        // No level at all fails the expectation too.
        if (level != nullptr && level->GetName().View() == action.text)
            break;
        std::fprintf(out, "frame %u expect failed: level is %s\n", frame, LevelName(level));
        return ExitExpectFailed;
    }
    case ActionKind::Shot:
        if (!pictureTaken || !WritePng(picture, action.text)) {
            std::fprintf(stderr, "zan_autoplay: line %d: frame %u: %s %s\n", action.line, frame,
                         pictureTaken ? "cannot write" : "no picture was read back for", action.text.c_str());
            return ExitShotFailed;
        }
        std::fprintf(out, "frame %u shot %s\n", frame, action.text.c_str());
        break;
    case ActionKind::Key:
    case ActionKind::Mouse:
    case ActionKind::Button:
    case ActionKind::Close:
        break;
    }
    return std::nullopt;
}

void Runner::TraceLevel(std::uint32_t frame)
{
    // Compares generations, not names or indices, so building the same level again is traced as
    // well.
    if (game.GetLevelGeneration() == seenGeneration)
        return;
    seenGeneration = game.GetLevelGeneration();
    const Zantra::Level* level = game.GetCurrentLevel();
    if (level != nullptr)
        std::fprintf(out, "frame %u level %u %s\n", frame, game.GetCurrentLevelIndex(), LevelName(level));
}

void Runner::Probe(const Action& action, std::uint32_t frame)
{
    // A missing object is a result to print, not a failure, and the run goes on.
    const Zantra::GameObject* object = FindGameObject<Zantra::GameObject>(action.text);
    if (object == nullptr) {
        std::fprintf(out, "frame %u probe %s missing\n", frame, action.text.c_str());
        return;
    }
    std::fprintf(out, "frame %u probe %s %s %s %d\n", frame, action.text.c_str(),
                 FloatText(object->GetPositionX()).c_str(), FloatText(object->GetPositionY()).c_str(),
                 object->GetVisible() ? 1 : 0);
}

// Every way out of Run passes through here. Discarding is switched off first, so the GL is left
// drawing whole pictures, and the flush gets the lines out before the code is returned.
int Runner::End(std::uint32_t framesRun, int code)
{
    (void)backend.SetRasterDiscard(false);
    std::fprintf(out, "end frame %u exit %d\n", framesRun, code);
    std::fflush(out);
    return code;
}

}  // namespace Autoplay
