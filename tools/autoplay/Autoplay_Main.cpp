#include "tools/autoplay/Autoplay_Main.h"

#include "core/Core_Ptr.h"
#include "core/Core_Startup.h"
#include "framework/Zantra_LevelFactory.h"
#include "game/Sugarloom_MyGame.h"
#include "math/Math_BoundingBox.h"
#include "platform/PAL_Random.h"
#include "tools/autoplay/Autoplay_Options.h"
#include "tools/autoplay/Autoplay_PlayBackend.h"
#include "tools/autoplay/Autoplay_Runner.h"
#include "tools/autoplay/Autoplay_Script.h"
#include "tools/autoplay/Autoplay_ScriptedInput.h"
#include "tools/autoplay/Autoplay_SteppedClock.h"
#include "window/PAL_FailureReport.h"
#include "window/PAL_SdlBackend.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Autoplay {

namespace {

constexpr const char* Program = "zan_autoplay";
// A script is a few thousand lines at most; a larger input is a mistake (a wrong file, a stream that never ends).
constexpr std::size_t MaxScriptBytes = std::size_t(16) << 20;

// The tool's lines go to the real standard output; everything else that writes there (a level script's print,
// a driver's chatter) lands on standard error instead, so the output holds the tool's lines and nothing else.
std::FILE* TakeStandardOutput()
{
    std::fflush(stdout);
    const int own = dup(STDOUT_FILENO);
    std::FILE* out = own >= 0 ? fdopen(own, "w") : nullptr;
    if (out == nullptr) {
        if (own >= 0)
            close(own);
        return stdout;
    }
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // Each line as soon as it is known, so a run stopped from outside still shows how far it came.
    std::setvbuf(out, nullptr, _IOLBF, 0);
    return out;
}

bool ReadScript(const std::string& path, std::string& text, std::string& error)
{
    const bool standardInput = path == "-";
    std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    text.clear();
    char block[65536];
    std::size_t read = 0;
    while ((read = std::fread(block, 1, sizeof(block), file)) > 0 && text.size() <= MaxScriptBytes)
        text.append(block, read);
    const bool failed = std::ferror(file) != 0;
    if (!standardInput)
        std::fclose(file);
    if (failed || text.size() > MaxScriptBytes) {
        error = failed ? "read error" : "longer than " + std::to_string(MaxScriptBytes) + " bytes";
        return false;
    }
    return true;
}

// The first key, button or mouse line of the actions; null when there is none.
const Action* FirstInputAction(const std::vector<Action>& actions)
{
    for (const Action& action : actions) {
        if (action.kind == ActionKind::Key || action.kind == ActionKind::Button || action.kind == ActionKind::Mouse)
            return &action;
    }
    return nullptr;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n%s", Program, message.c_str(), Usage);
    return ExitUsage;
}

// The game and its play, with the platform pieces a play replaces installed over the system's in order and
// removed in reverse: the backend, the input source (unless input comes from the display), the clock. The game goes
// before all of them.
int Play(Zantra::LevelFactory* factory, std::uint32_t startLevel, const Options& options,
         const std::vector<Action>& actions, std::FILE* out)
{
    PAL::SdlBackend system;
    PAL::BeginWin32Call("SDL_Init", "Autoplay::Play", __LINE__, "Autoplay_Main");
    PAL::ReportWin32Failure(!system.Start());
    PlayBackend backend(system);
    std::optional<ScriptedInput> input;
    if (!options.displayInput)
        input.emplace();
    SteppedClock clock;
    Core::Ptr<MyGame> game(new MyGame(factory, MyGame::GameSettings(), startLevel));
    // The stepped clock never moves while a frame waits for it.
    game->LockFrameRate(false);
    if (options.seed)
        PAL::SeedRandom(*options.seed);
    Runner runner(*game, system, backend, input ? &*input : nullptr, clock, out);
    if (options.rasterEvery)
        runner.SetRasterInterval(*options.rasterEvery);
    const int code = runner.Run(actions, options.frames);
    game->Shutdown();
    game = nullptr;
    return code;
}

}  // namespace

bool ResolveLevel(const Zantra::LevelFactory* factory, const char* level, std::uint32_t& index)
{
    if (factory == nullptr || level == nullptr || level[0] == '\0')
        return false;
    const std::string_view text(level);
    if (text.find_first_not_of("0123456789") != std::string_view::npos)
        return factory->GetLevelIndex(Core::String(text), index);
    std::uint32_t number = 0;
    const auto [stop, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (status != std::errc() || stop != text.data() + text.size() || number >= factory->GetLevelsCount())
        return false;
    index = number;
    return true;
}

int Main(int argc, char** argv, LevelFactoryMaker makeFactory)
{
    std::FILE* out = TakeStandardOutput();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    Options options;
    std::string error;
    if (!ParseOptions(arguments, options, error))
        return UsageError(error);
    std::string text;
    if (!ReadScript(options.script, text, error))
        return UsageError("cannot read the script " + options.script + ": " + error);
    std::vector<Action> actions;
    ScriptError scriptError;
    const char* name = options.script == "-" ? "standard input" : options.script.c_str();
    if (!ParseScript(text, actions, scriptError)) {
        std::fprintf(stderr, "%s: %s:%d: %s\n", Program, name, scriptError.line, scriptError.message.c_str());
        return ExitUsage;
    }
    if (const Action* input = options.displayInput ? FirstInputAction(actions) : nullptr) {
        std::fprintf(stderr, "%s: %s:%d: the input comes from the display (--display-input)\n%s", Program, name,
                     input->line, Usage);
        return ExitUsage;
    }
    // Sound plays into nothing unless the caller chose a driver: a play runs unattended, often many at once.
    setenv("ALSOFT_DRIVERS", "null", 0);

    Core::Startup startup;
    Math::CreateBoxScratchList();
    int code = ExitUsage;
    {
        Core::Ptr<Zantra::LevelFactory> factory(makeFactory != nullptr ? makeFactory() : nullptr);
        std::uint32_t startLevel = MyGame::FirstLevel;
        if (options.start && !ResolveLevel(factory.Get(), options.start->c_str(), startLevel)) {
            const std::uint32_t count = factory != nullptr ? factory->GetLevelsCount() : 0;
            std::fprintf(stderr, "%s: unknown level '%s' (the game has %u levels)\n%s", Program, options.start->c_str(),
                         count, Usage);
        } else {
            code = Play(factory.Get(), startLevel, options, actions, out);
        }
    }
    Math::DestroyBoxScratchList();
    return code;
}

}  // namespace Autoplay
