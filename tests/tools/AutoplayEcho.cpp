// autoplay_echo: the play tool over two echo levels instead of the game's own, for the tool's tests. It takes the
// tool's arguments. Every update of a level appends one line to the file named by ZAN_ECHO_RECORD:
//
//   frame=<n> level=<name> dt=<dt> held=<codes> down=<codes> up=<codes> bheld=<b> bdown=<b> bup=<b> x=<x> y=<y>
//   in=<0|1> random=<r>
//
// n is the play's frame, dt the update's in seconds (shortest float text), codes the engine key codes held,
// triggered and released in the update, b the mouse buttons likewise (0 left, 1 middle, 2 right), x and y the
// pointer in client pixels (bottom-up), in whether it is inside the window, r one draw of the engine's random
// generator. Lists are comma-separated and may be empty.
//
// Level 0 is "echo", level 1 "echo2". Both react to keys: N asks for the next level, Q quits the game. Each
// update paints the window red while SPACE is held, blue otherwise, with the top-left quarter (as viewed) white.
// "echo" holds an object "marker" that moves to the pointer's client position in every update and an invisible
// "ghost" at (-5, 2.5).

#include "app/Engine_Application.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "math/Math_Color.h"
#include "platform/PAL_Random.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ScissorState.h"
#include "tools/autoplay/Autoplay_Main.h"
#include "tools/autoplay/Autoplay_Runner.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* RecordVariable = "ZAN_ECHO_RECORD";
constexpr const char* LevelNames[] = {"echo", "echo2"};
constexpr std::uint32_t LevelCount = 2;
constexpr int KeyN = Input::KeyCode::A + ('N' - 'A');
constexpr int KeyQ = Input::KeyCode::A + ('Q' - 'A');
const Math::Color Red(1.0f, 0.0f, 0.0f, 1.0f);
const Math::Color Blue(0.0f, 0.0f, 1.0f, 1.0f);
const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);

std::FILE* record = nullptr;

std::string FloatText(float value)
{
    char text[32];
    const auto [end, status] = std::to_chars(text, text + sizeof(text), value);
    return status == std::errc() ? std::string(text, end) : std::string("?");
}

template <typename Device>
std::string List(const Device& device, bool (Device::*flag)(int) const, int first, int count)
{
    std::string list;
    for (int i = first; i < count; ++i) {
        if ((device.*flag)(i))
            list += (list.empty() ? "" : ",") + std::to_string(i);
    }
    return list;
}

class EchoLevel : public Zantra::Level {
public:
    explicit EchoLevel(std::uint32_t index)
    {
        SetName(Core::String(LevelNames[index]));
        if (index != 0)
            return;
        Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
        AddLayer(layer.Get());
        marker = new Zantra::GameObject();
        marker->SetName(Core::String("marker"));
        layer->AddGameObject(marker.Get());
        Core::Ptr<Zantra::GameObject> ghost(new Zantra::GameObject());
        ghost->SetName(Core::String("ghost"));
        ghost->SetPosition(-5.0f, 2.5f);
        ghost->SetVisible(false);
        layer->AddGameObject(ghost.Get());
    }

    void Update(float dt) override
    {
        Zantra::Game* game = Zantra::Game::GetGame();
        const Input::Keyboard& keys = *game->GetKeyboard();
        const Input::Mouse& mouse = *game->GetMouse();
        int x = 0, y = 0;
        mouse.GetPosition(&x, &y);
        if (marker != nullptr)
            marker->SetPosition(float(x), float(y));
        Paint(*game->GetRenderer(), keys.IsPressed(Input::KeyCode::Space) ? Red : Blue);
        Echo(dt, keys, mouse, x, y);
        if (keys.IsTriggered(KeyN))
            game->GoToNextLevel();
        if (keys.IsTriggered(KeyQ))
            Engine::QuitApplication();
    }

private:
    // The level does not clear the window itself, so nothing is painted over this later in the frame.
    static void Paint(Renderer::IRenderer& renderer, const Math::Color& color)
    {
        const Renderer::RendererSettings settings = renderer.GetSettings();
        renderer.ClearColorBuffer(color);
        Renderer::ScissorState corner;  // window pixels, origin bottom left
        corner.x = 0;
        corner.y = settings.height / 2;
        corner.width = settings.width / 2;
        corner.height = settings.height - settings.height / 2;
        corner.enabled = true;
        renderer.SetScissorState(corner);
        renderer.ClearColorBuffer(White);
        corner.enabled = false;
        renderer.SetScissorState(corner);
    }

    void Echo(float dt, const Input::Keyboard& keys, const Input::Mouse& mouse, int x, int y) const
    {
        using Input::Keyboard;
        using Input::Mouse;
        constexpr int Buttons = Input::MouseImp::ButtonCount;
        const std::string line =
            "frame=" + std::to_string(Autoplay::GetCurrentFrame()) + " level=" + GetName().c_str() +
            " dt=" + FloatText(dt) +
            " held=" + List(keys, &Keyboard::IsPressed, Input::FirstKeyboardKeyCode, Input::KeyCodeCount) +
            " down=" + List(keys, &Keyboard::IsTriggered, Input::FirstKeyboardKeyCode, Input::KeyCodeCount) +
            " up=" + List(keys, &Keyboard::IsUp, Input::FirstKeyboardKeyCode, Input::KeyCodeCount) +
            " bheld=" + List(mouse, &Mouse::IsPressed, 0, Buttons) +
            " bdown=" + List(mouse, &Mouse::IsTriggered, 0, Buttons) + " bup=" + List(mouse, &Mouse::IsUp, 0, Buttons) +
            " x=" + std::to_string(x) + " y=" + std::to_string(y) + " in=" + (mouse.IsInWindow() ? "1" : "0") +
            " random=" + std::to_string(PAL::Random()) + "\n";
        std::fputs(line.c_str(), record);
        std::fflush(record);
    }

    Core::Ptr<Zantra::GameObject> marker;
};

class EchoFactory : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return LevelCount; }
    Zantra::Level* CreateLevel(std::uint32_t index) override
    {
        return index < LevelCount ? new EchoLevel(index) : nullptr;
    }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String& name, std::uint32_t& index) const override
    {
        for (std::uint32_t i = 0; i < LevelCount; ++i) {
            if (name == Core::String(LevelNames[i])) {
                index = i;
                return true;
            }
        }
        return false;
    }
};

Zantra::LevelFactory* MakeEchoFactory()
{
    return new EchoFactory();
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = std::getenv(RecordVariable);
    record = path != nullptr ? std::fopen(path, "w") : nullptr;
    if (record == nullptr) {
        std::fprintf(stderr, "autoplay_echo: set %s to the file the levels echo into\n", RecordVariable);
        return 1;
    }
    const int code = Autoplay::Main(argc, argv, &MakeEchoFactory);
    std::fclose(record);
    return code;
}
