// A game for the input end-to-end test, run as its own program under the test display: windowed (in full screen
// when ZAN_INPUT_FULL_SCREEN is 1), otherwise with the game's settings, it polls the mouse and keyboard every frame as
// the game does and appends one line to the file named by ZAN_INPUT_RECORD whenever something changed:
//
//   frame=<n> down=<codes> up=<codes> bdown=<buttons> bup=<buttons> x=<x> y=<y> in=<0|1> numlock=<0|1> full=<0|1>
//
// down/up are the engine key codes (0-195) triggered / released in that frame, bdown/bup the mouse buttons
// (0 left, 1 middle, 2 right), comma-separated; x, y the cursor in client pixels, bottom-up; full whether the game
// is in full screen. F2 asks for the other screen mode, as the game's full-screen box does. The first frame is
// always written. Without the variable there is no game (the program ends with the no-game status).

#include "app/Engine_Main.h"
#include "app/Engine_RenderingApplication.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* RecordVariable = "ZAN_INPUT_RECORD";
constexpr const char* FullScreenVariable = "ZAN_INPUT_FULL_SCREEN";
constexpr const char* Title = "ZanInputRecorder";
constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int RefreshRate = 60;
constexpr double FramesPerSecond = 60.0;
constexpr int MouseButtonCount = Input::MouseImp::ButtonCount;
constexpr size_t LineBytes = 4096;  // 196 codes of up to 4 characters, twice, fit with room to spare

class InputRecorderGame : public Engine::RenderingApplication {
public:
    InputRecorderGame(const Engine::ApplicationSettings& settings, std::FILE* record)
        : Engine::RenderingApplication(settings), record(record)
    {
        SetDesiredFrameRate(FramesPerSecond);
        LockFrameRate(true);
        GetWindow().SetTitle(Title);
    }
    ~InputRecorderGame() override { std::fclose(record); }

    void Frame() override
    {
        GetMouse()->Update();
        GetKeyboard()->Update();
        ++frame;
        if (GetKeyboard()->IsTriggered(Input::KeyCode::F2))
            ToggleFullScreen(!IsFullScreen());

        char line[LineBytes];
        Writer writer{line, 0};
        writer.Append("frame=%d", frame);
        bool changed = frame == 1;
        changed |= AppendCodes(writer, " down=", &Input::Keyboard::IsTriggered);
        changed |= AppendCodes(writer, " up=", &Input::Keyboard::IsUp);
        changed |= AppendButtons(writer, " bdown=", &Input::Mouse::IsTriggered);
        changed |= AppendButtons(writer, " bup=", &Input::Mouse::IsUp);

        int x = 0, y = 0;
        GetMouse()->GetPosition(&x, &y);
        const bool inWindow = GetMouse()->IsInWindow();
        // A keypad digit types its character only with Num Lock on.
        const bool numLock = GetKeyboard()->KeyToChar(Input::KeyCode::NumPad0) != 0;
        const bool fullScreen = IsFullScreen();
        changed |= x != lastX || y != lastY || inWindow != lastInWindow || numLock != lastNumLock ||
                   fullScreen != lastFullScreen;
        lastX = x;
        lastY = y;
        lastInWindow = inWindow;
        lastNumLock = numLock;
        lastFullScreen = fullScreen;
        writer.Append(" x=%d y=%d in=%d numlock=%d full=%d\n", x, y, inWindow ? 1 : 0, numLock ? 1 : 0,
                      fullScreen ? 1 : 0);
        if (changed) {
            std::fputs(line, record);
            std::fflush(record);
        }
    }

private:
    struct Writer {
        char* text;
        size_t used;

        template <typename... Args>
        void Append(const char* format, Args... args)
        {
            const int written = std::snprintf(text + used, LineBytes - used, format, args...);
            if (written > 0)
                used = std::min(LineBytes - 1, used + size_t(written));
        }
    };

    bool AppendCodes(Writer& writer, const char* label, bool (Input::Keyboard::*flag)(int) const)
    {
        writer.Append("%s", label);
        bool any = false;
        for (int code = 0; code < Input::KeyCodeCount; ++code) {
            if ((GetKeyboard().Get()->*flag)(code)) {
                writer.Append(any ? ",%d" : "%d", code);
                any = true;
            }
        }
        return any;
    }

    bool AppendButtons(Writer& writer, const char* label, bool (Input::Mouse::*flag)(int) const)
    {
        writer.Append("%s", label);
        bool any = false;
        for (int button = 0; button < MouseButtonCount; ++button) {
            if ((GetMouse().Get()->*flag)(button)) {
                writer.Append(any ? ",%d" : "%d", button);
                any = true;
            }
        }
        return any;
    }

    std::FILE* record;
    int frame = 0;
    int lastX = -1, lastY = -1;
    bool lastInWindow = false;
    bool lastNumLock = false;
    bool lastFullScreen = false;
};

}  // namespace

void CreateGameInstance(Core::Ptr<Engine::Application>& game, const char*)
{
    const char* path = std::getenv(RecordVariable);
    std::FILE* record = path != nullptr ? std::fopen(path, "w") : nullptr;
    if (record == nullptr)
        return;
    Engine::ApplicationSettings settings;
    settings.width = Width;
    settings.height = Height;
    settings.refreshRate = RefreshRate;
    settings.multisampleCount = 0;
    const char* fullScreen = std::getenv(FullScreenVariable);
    settings.fullScreen = fullScreen != nullptr && std::strcmp(fullScreen, "1") == 0;
    settings.verticalSync = true;
    game = new InputRecorderGame(settings, record);
}
