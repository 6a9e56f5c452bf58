// Whole runs of the play tool as a subprocess under the test display: on an echo game (autoplay_echo, whose
// levels write what every update received), proving that keys, buttons, the pointer and the fixed frame time
// arrive exactly as scripted and that the framework's frame rules hold as the tool documents them; probes,
// shots, expectations and the seed; the refused runs, which end with status 2 before anything runs; and plays on
// the real game, one of them without its resource folder.

#include "platform/PAL_Random.h"
#include "window/PAL_ImageDecoder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

constexpr int ExitUsage = 2, ExitExpectFailed = 3;
constexpr int Width = 1024, Height = 768;
constexpr const char* Dt = "0.016666668";  // 1/60 as the nearest float, shortest text

struct Outcome {
    int status = -1;  // the exit status; -1 when the program did not end normally
    std::string out, err;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class AutoplayRun : public ::testing::Test {
protected:
    // A path of this test's own in the scratch folder.
    std::string Scratch(const std::string& name) const
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string path = std::string(info->test_suite_name()) + "." + info->name() + "." + name;
        std::replace(path.begin(), path.end(), '/', '_');  // parameterised tests have slashes in their names
        return ::testing::TempDir() + path;
    }

    // Runs the program with the arguments and the script as its last argument (or, with "-", on standard input);
    // ZAN_ECHO_RECORD names the echo file.
    Outcome Start(const char* program, std::vector<std::string> arguments, const std::string& script,
                  bool scriptOnStandardInput = false)
    {
        const std::string scriptPath = Scratch("play");
        std::ofstream(scriptPath, std::ios::binary) << script;
        arguments.push_back(scriptOnStandardInput ? "-" : scriptPath);
        const std::string outPath = Scratch("out"), errPath = Scratch("err");

        std::vector<char*> argv{const_cast<char*>(program)};
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::string record = "ZAN_ECHO_RECORD=" + EchoPath();
        std::vector<char*> envp{record.data()};
        for (char** variable = environ; *variable != nullptr; ++variable)
            envp.push_back(*variable);
        envp.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, scriptOnStandardInput ? scriptPath.c_str() : "/dev/null",
                                         O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Outcome run;
        const int spawned = posix_spawn(&pid, program, &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0)
            return run;
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFile(outPath);
        run.err = ReadFile(errPath);
        return run;
    }

    std::string EchoPath() const { return Scratch("echo"); }
    std::vector<std::string> Echoed() const { return Lines(ReadFile(EchoPath())); }
};

class AutoplayDisplayRun : public AutoplayRun {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
    }
};

// One echo line without its random draw; lists as the echo writes them.
std::string Echo(int frame, const char* level, const char* held, const char* down, const char* up, const char* bheld,
                 const char* bdown, const char* bup, int x, int y, bool in)
{
    return "frame=" + std::to_string(frame) + " level=" + level + " dt=" + Dt + " held=" + held + " down=" + down +
           " up=" + up + " bheld=" + bheld + " bdown=" + bdown + " bup=" + bup + " x=" + std::to_string(x) +
           " y=" + std::to_string(y) + " in=" + (in ? "1" : "0");
}

constexpr const char* RandomField = " random=";

// The echo's lines without their random draws, which go to `draws`.
std::vector<std::string> WithoutDraws(std::vector<std::string> lines, std::vector<int>& draws)
{
    for (std::string& line : lines) {
        const std::size_t at = line.rfind(RandomField);
        if (at == std::string::npos)
            continue;
        draws.push_back(std::atoi(line.c_str() + at + std::strlen(RandomField)));
        line.erase(at);
    }
    return lines;
}

// True when the draws are consecutive values of the engine's generator seeded with `seed`, starting within its
// first draws (the game's own objects draw some before the levels echo).
bool ComeFromSeed(const std::vector<int>& draws, std::uint32_t seed)
{
    constexpr int Searched = 1000;
    PAL::SeedRandom(seed);
    std::vector<int> sequence;
    for (int i = 0; i < Searched + int(draws.size()); ++i)
        sequence.push_back(PAL::Random());
    for (int start = 0; start < Searched; ++start) {
        if (std::equal(draws.begin(), draws.end(), sequence.begin() + start))
            return true;
    }
    return false;
}

// Engine key codes as the echo lists them.
const std::string A = "53", D = "56", N = "66", Q = "69", Shift = "10", LShift = "131";

TEST_F(AutoplayDisplayRun, KeysButtonsAndThePointerArriveAsScriptedWithOneSixtiethOfASecondPerUpdate)
{
    // Updates begin at frame 2 (see the tool's rules). The keyboard starts waiting for every key to be up and the
    // mouse for the pointer to rest, so each is used only once that first wait is over.
    const Outcome run = Start(ZAN_AUTOPLAY_ECHO_PATH, {"--seed", "77", "--frames", "50"},
                              "0 mouse 100 200      # the pointer moves before the first update\n"
                              "3 key A down\n"
                              "4 key SHIFT down\n"
                              "4 button left down\n"
                              "5 key A up\n"
                              "5 mouse 1023 0       # the window's top-right pixel\n"
                              "6 button left up\n"
                              "6 button right down\n"
                              "7 button right up\n"
                              "7 key shift up\n"
                              "8 mouse -5 2000      # outside: clamped to the window's edge\n"
                              "9 close\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"frame 0 level 0 echo", "end frame 9 exit 0"}));
    const std::string held = Shift + "," + A + "," + LShift, shifts = Shift + "," + LShift;
    std::vector<int> draws;
    EXPECT_EQ(WithoutDraws(Echoed(), draws),
              (std::vector<std::string>{
                  Echo(2, "echo", "", "", "", "", "", "", 100, 567, true),
                  Echo(3, "echo", A.c_str(), A.c_str(), "", "", "", "", 100, 567, true),
                  Echo(4, "echo", held.c_str(), shifts.c_str(), "", "0", "0", "", 100, 567, true),
                  Echo(5, "echo", shifts.c_str(), "", A.c_str(), "0", "", "", 1023, 767, true),
                  Echo(6, "echo", shifts.c_str(), "", "", "2", "2", "0", 1023, 767, true),
                  Echo(7, "echo", "", "", shifts.c_str(), "", "", "2", 1023, 767, true),
                  Echo(8, "echo", "", "", "", "", "", "", 0, 0, false),
              }));
    EXPECT_EQ(draws.size(), 7u);
    EXPECT_TRUE(ComeFromSeed(draws, 77));
}

TEST_F(AutoplayDisplayRun, AChangedLevelSkipsTheNextUpdateAndAKeyHeldAcrossItMustBePressedAgain)
{
    const Outcome run = Start(ZAN_AUTOPLAY_ECHO_PATH, {"--seed", "5", "--frames", "50"},
                              "3 key D down\n"
                              "3 key N down         # the change is asked for in frame 3 and made in frame 4\n"
                              "5 key N up\n"
                              "6 probe marker\n"
                              "7 key D up\n"
                              "8 key D down\n"
                              "9 key Q down         # the game quits; the run ends at the next frame's messages\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"frame 0 level 0 echo", "frame 4 level 1 echo2",
                                                        "frame 6 probe marker missing", "end frame 10 exit 0"}));
    const std::string both = D + "," + N, quit = D + "," + Q;
    std::vector<int> draws;
    EXPECT_EQ(WithoutDraws(Echoed(), draws),
              (std::vector<std::string>{
                  Echo(2, "echo", "", "", "", "", "", "", 0, 767, true),
                  Echo(3, "echo", both.c_str(), both.c_str(), "", "", "", "", 0, 767, true),
                  // The new level runs in the frame of the change, its keyboard waiting for release.
                  Echo(4, "echo2", "", "", "", "", "", "", 0, 767, true),
                  // No line for frame 5: dt 0, no update. D is still held: still waiting.
                  Echo(6, "echo2", "", "", "", "", "", "", 0, 767, true),
                  Echo(7, "echo2", "", "", "", "", "", "", 0, 767, true),
                  Echo(8, "echo2", D.c_str(), D.c_str(), "", "", "", "", 0, 767, true),
                  Echo(9, "echo2", quit.c_str(), Q.c_str(), "", "", "", "", 0, 767, true),
              }));
    EXPECT_TRUE(ComeFromSeed(draws, 5));
}

// A key or button that goes down and up on the same frame of a script is a tap between two updates: down in the
// frame's update, up in the next, held keys unchanged.
TEST_F(AutoplayDisplayRun, AKeyOrButtonDownAndUpOnOneFrameIsATap)
{
    const Outcome run = Start(ZAN_AUTOPLAY_ECHO_PATH, {"--frames", "7"},
                              "3 key D down\n"
                              "3 key A down\n"
                              "3 key A up\n"
                              "4 button right down\n"
                              "4 button right up\n"
                              "4 key SHIFT down\n"
                              "4 key SHIFT up\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string both = A + "," + D, shifts = Shift + "," + LShift, heldShifts = Shift + "," + D + "," + LShift;
    std::vector<int> draws;
    EXPECT_EQ(WithoutDraws(Echoed(), draws),
              (std::vector<std::string>{
                  Echo(2, "echo", "", "", "", "", "", "", 0, 767, true),
                  Echo(3, "echo", both.c_str(), both.c_str(), "", "", "", "", 0, 767, true),
                  Echo(4, "echo", heldShifts.c_str(), shifts.c_str(), A.c_str(), "2", "2", "", 0, 767, true),
                  Echo(5, "echo", D.c_str(), "", shifts.c_str(), "", "", "2", 0, 767, true),
                  Echo(6, "echo", D.c_str(), "", "", "", "", "", 0, 767, true),
              }));
}

// The pixel at column x, row y from the top.
struct Pixel {
    int r, g, b;
    bool operator==(const Pixel& other) const { return r == other.r && g == other.g && b == other.b; }
};

void PrintTo(const Pixel& p, std::ostream* out)
{
    *out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

Pixel At(const PAL::DecodedImage& image, int x, int y)
{
    const std::size_t at = (std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4;
    return Pixel{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
}

TEST_F(AutoplayDisplayRun, ProbesShotsAndExpectationsReportTheStateAfterTheirFrame)
{
    const std::string red = Scratch("red.png"), blue = Scratch("blue.png");
    const Outcome run = Start(ZAN_AUTOPLAY_ECHO_PATH, {"--frames", "50", "--start", "echo"},
                              "0 mouse 10 20\n"
                              "4 probe marker\n"
                              "4 probe ghost\n"
                              "4 probe nobody\n"
                              "5 key SPACE down\n"
                              "5 shot " +
                                  red +
                                  "\n"
                                  "6 key SPACE up\n"
                                  "7 expect level echo\n"
                                  "7 shot " +
                                  blue +
                                  "\n"
                                  "8 expect level echo2\n"
                                  "8 probe marker       # the run stopped before this\n"
                                  "9 close\n");
    ASSERT_EQ(run.status, ExitExpectFailed) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"frame 0 level 0 echo", "frame 4 probe marker 10 747 1",
                                                        "frame 4 probe ghost -5 2.5 0", "frame 4 probe nobody missing",
                                                        "frame 5 shot " + red, "frame 7 shot " + blue,
                                                        "frame 8 expect failed: level is echo", "end frame 9 exit 3"}));

    const Pixel White{255, 255, 255}, Red{255, 0, 0}, Blue{0, 0, 255};
    for (const auto& [path, color] : {std::pair(red, Red), std::pair(blue, Blue)}) {
        const std::string bytes = ReadFile(path);
        PAL::DecodedImage image;
        ASSERT_TRUE(PAL::DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image)) << path;
        ASSERT_EQ(image.width, Width);
        ASSERT_EQ(image.height, Height);
        // The white quarter is the top-left one as viewed: rows are written top first.
        EXPECT_EQ(At(image, 10, 10), White) << path;
        EXPECT_EQ(At(image, Width / 2 - 1, Height / 2 - 1), White) << path;
        EXPECT_EQ(At(image, Width / 2, 10), color) << path;
        EXPECT_EQ(At(image, 10, Height / 2), color) << path;
        EXPECT_EQ(At(image, Width - 1, Height - 1), color) << path;
    }
}

TEST_F(AutoplayDisplayRun, TheRealGameBuildsItsStartLevelAtFrameZeroAndEndsAtTheClose)
{
    // The script comes on standard input; the start level is the game's first, by index and by name. No pixels
    // are checked, so only the first frame is rasterized.
    for (const char* start : {"9", "splash"}) {
        const Outcome run = Start(ZAN_AUTOPLAY_PATH, {"--start", start, "--frames", "600", "--raster-every", "1000"},
                                  "0 probe player\n"
                                  "3 expect level splash\n"
                                  "6 close\n"
                                  "7 probe never\n",
                                  true);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"frame 0 level 9 splash", "frame 0 probe player missing",
                                                            "end frame 6 exit 0"}))
            << start;
    }
    // Without a close the budget ends the run.
    const Outcome budget = Start(ZAN_AUTOPLAY_PATH, {"--frames", "3", "--raster-every", "1000"}, "");
    ASSERT_EQ(budget.status, 0) << budget.err;
    EXPECT_EQ(Lines(budget.out), (std::vector<std::string>{"frame 0 level 9 splash", "end frame 3 exit 0"}));
}

// A program without its resource folder says so first, in one line naming where it looked, and then runs on
// placeholders without a line for each file it lacks.
TEST_F(AutoplayDisplayRun, AMissingResourceFolderIsSaidFirstInOneLine)
{
    namespace fs = std::filesystem;
    fs::path folder = Scratch("alone");
    fs::remove_all(folder);
    fs::create_directories(folder);
    folder = fs::canonical(folder);  // as the program finds its own directory
    const fs::path program = folder / "zan_autoplay";
    std::error_code linked;
    fs::create_hard_link(ZAN_AUTOPLAY_PATH, program, linked);
    if (linked)
        fs::copy_file(ZAN_AUTOPLAY_PATH, program);
    const Outcome run = Start(program.c_str(), {"--frames", "30", "--raster-every", "1000"}, "");
    fs::remove_all(folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"frame 0 level 9 splash", "end frame 30 exit 0"}));
    const std::vector<std::string> errors = Lines(run.err);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "resource: " + (folder / "Resources").string() +
                             ": no such folder; the game runs on placeholders, blank text and silence");
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return line.rfind("resource:", 0) == 0; }),
              1)
        << run.err;
}

// Frames the GL does not rasterize still run and draw whole, and every frame of the game draws its screen anew:
// shots of the title are the same bytes whether every frame or only the photographed ones make pixels.
TEST_F(AutoplayDisplayRun, ShotsAreTheSamePicturesWhicheverFramesAreRasterized)
{
    std::vector<std::string> outputs, pictures;
    for (const char* every : {"1", "1000"}) {
        const std::string first = Scratch(std::string("first-") + every + ".png");
        const std::string second = Scratch(std::string("second-") + every + ".png");
        const Outcome run = Start(ZAN_AUTOPLAY_PATH, {"--start", "0", "--frames", "16", "--raster-every", every},
                                  "4 mouse 500 400\n"
                                  "8 shot " +
                                      first +
                                      "\n"
                                      "10 mouse 520 380\n"
                                      "15 shot " +
                                      second + "\n");
        ASSERT_EQ(run.status, 0) << run.err;
        std::string out = run.out;
        for (const std::string& path : {first, second})
            out.replace(out.find(path), path.size(), "PICTURE");
        outputs.push_back(out);
        pictures.push_back(ReadFile(first) + ReadFile(second));
        ASSERT_GT(ReadFile(first).size(), 1000u) << run.out;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the shots differ";
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* script;
    const char* message;  // a part of what standard error says
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class AutoplayRefused : public AutoplayRun, public ::testing::WithParamInterface<RefusedCase> {};

// Refused before the window opens, so no display is needed.
TEST_P(AutoplayRefused, EndsWithStatusTwoBeforeAnythingRunsAndSaysWhere)
{
    const RefusedCase& c = GetParam();
    const Outcome run = Start(ZAN_AUTOPLAY_PATH, c.arguments, c.script);
    EXPECT_EQ(run.status, ExitUsage) << run.err;
    EXPECT_EQ(run.out, "") << "nothing ran, so nothing is reported";
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Autoplay, AutoplayRefused,
    ::testing::Values(
        RefusedCase{"bad line", {}, "0 key A down\n\n2 jump high\n", ".play:3: unknown action 'jump'"},
        RefusedCase{"unknown key name", {}, "# keys\n1 key SPACEBAR down\n", ".play:2: unknown key name 'SPACEBAR'"},
        RefusedCase{"unknown level name", {"--start", "nowhere"}, "0 close\n", "unknown level 'nowhere'"},
        RefusedCase{"level index past the last", {"--start", "4000"}, "0 close\n", "unknown level '4000'"},
        RefusedCase{"unknown option", {"--speed", "2"}, "0 close\n", "unknown option '--speed'"},
        RefusedCase{"frames not a number", {"--frames", "ten"}, "0 close\n", "--frames takes"},
        RefusedCase{"input lines with input from the display",
                    {"--display-input"},
                    "3 probe hero\n4 mouse 1 2\n5 key A down\n",
                    ".play:2: the input comes from the display"}));

}  // namespace
