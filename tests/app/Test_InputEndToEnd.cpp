// The keyboard and mouse end to end: the recording game (InputRecorderGame.cpp) runs as its own program under
// the test display, xdotool sends it real X key, button and pointer events, and the engine codes, buttons and
// client positions the game saw each frame are read back from its record file. Every step waits, with a bound,
// until the game has recorded what was sent; a key is held down until its press is seen, so that each step checks
// one edge. The program is closed the way a window manager closes it. The screen-mode tests give the program an X
// server of their own (Xvfb), with a screen of the size they test, and so do the quick taps on the real game.

#include "tests/gui/XTestPointer.h"

#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using namespace ProgramRun;
using Codes = std::set<int>;

constexpr const char* RecordVariable = "ZAN_INPUT_RECORD";
constexpr const char* FullScreenVariable = "ZAN_INPUT_FULL_SCREEN";
constexpr const char* WindowTitle = "ZanInputRecorder";
constexpr const char* WindowTitlePattern = "^ZanInputRecorder$";
constexpr int ClientHeight = 768;

// Bounds on waits that normally take a few frames (a program start: a few seconds under the sanitizers).
constexpr Milliseconds StartBound{60000};
constexpr Milliseconds StepBound{15000};

// Engine key codes.
constexpr int CodeLeftButton = 0, CodeRightButton = 1, CodeMiddleButton = 3;
constexpr int CodeShift = 10, CodeLeftShift = 131;
constexpr int CodeNumLock = 123;
constexpr int CodeF1 = 99, CodeF2 = 100;

int Xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    return RunTool(arguments);
}

// ---- The record file ----

struct FrameRecord {
    int frame = 0;
    Codes down, up, buttonsDown, buttonsUp;
    int x = 0, y = 0;
    bool inWindow = false, numLock = false, fullScreen = false;
};

Codes ParseCodes(const std::string& list)
{
    Codes codes;
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ','))
        codes.insert(std::stoi(item));
    return codes;
}

bool ParseRecord(const std::string& line, FrameRecord& record)
{
    std::istringstream fields(line);
    std::string field;
    int seen = 0;
    while (fields >> field) {
        const size_t equals = field.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string name = field.substr(0, equals), value = field.substr(equals + 1);
        ++seen;
        if (name == "frame")
            record.frame = std::stoi(value);
        else if (name == "down")
            record.down = ParseCodes(value);
        else if (name == "up")
            record.up = ParseCodes(value);
        else if (name == "bdown")
            record.buttonsDown = ParseCodes(value);
        else if (name == "bup")
            record.buttonsUp = ParseCodes(value);
        else if (name == "x")
            record.x = std::stoi(value);
        else if (name == "y")
            record.y = std::stoi(value);
        else if (name == "in")
            record.inWindow = value == "1";
        else if (name == "numlock")
            record.numLock = value == "1";
        else if (name == "full")
            record.fullScreen = value == "1";
        else
            return false;
    }
    constexpr int FieldCount = 10;
    return seen == FieldCount;
}

// What one step must produce: the codes and buttons seen going down and up across the frames it took, and, when
// given, the Num Lock state or the client position (bottom-up, inside the window) some frame must reach.
struct Expect {
    Codes down, up, buttonsDown, buttonsUp;
    std::optional<bool> numLock;
    std::optional<std::pair<int, int>> position;
};

struct Seen {
    Codes down, up, buttonsDown, buttonsUp;
    bool numLockReached = false, positionReached = false;
};

bool Covers(const Codes& seen, const Codes& expected)
{
    for (int code : expected) {
        if (seen.count(code) == 0)
            return false;
    }
    return true;
}

std::string Describe(const Codes& codes)
{
    std::string text = "{";
    for (int code : codes)
        text += (text.size() > 1 ? "," : "") + std::to_string(code);
    return text + "}";
}

// ---- The fixture: the recording program, its window and its record ----

class InputEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { Launch(false); }

    // Starts the recording program, windowed or in full screen, and gives its window the keyboard focus.
    void Launch(bool fullScreen)
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
        ASSERT_TRUE(IsOnPath("xdotool")) << "needs xdotool (scripts/install-deps installs it)";
        ASSERT_EQ(access(ZAN_XCLOSE_PATH, X_OK), 0) << "the xclose tool is missing: " << ZAN_XCLOSE_PATH;

        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr ? temporary : "/tmp") + "/zan_input_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        recordPath = directory + "/record.txt";

        ASSERT_EQ(setenv(RecordVariable, recordPath.c_str(), 1), 0);
        ASSERT_EQ(setenv(FullScreenVariable, fullScreen ? "1" : "0", 1), 0);
        char* const arguments[] = {const_cast<char*>(ZAN_INPUT_RECORDER_PATH), nullptr};
        ASSERT_EQ(posix_spawn(&program, ZAN_INPUT_RECORDER_PATH, nullptr, nullptr, arguments, environ), 0);
        unsetenv(RecordVariable);
        unsetenv(FullScreenVariable);

        ASSERT_TRUE(FindWindow()) << "no window titled " << WindowTitle << " appeared";
        ASSERT_TRUE(WaitUntil(StartBound, [this] { return !records.empty(); })) << "the game recorded no frame";
        ASSERT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);
        // The key press arrives after the focus change, so once it is seen the game holds the keyboard focus and
        // its lock state has been taken from the display.
        Press("F1", {CodeF1});
        ASSERT_FALSE(HasFailure());
        initialNumLock = records.back().numLock;
        numLockKnown = true;
    }

    void TearDown() override
    {
        // A step that failed half-way leaves nothing held and the display's lock state as it was found.
        for (const std::pair<std::string, std::string>& release : held)
            Xdotool({release.first, release.second});
        if (program != 0) {
            ReadRecords();
            if (numLockKnown && !records.empty() && records.back().numLock != initialNumLock)
                Xdotool({"key", "Num_Lock"});
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        if (!directory.empty()) {
            std::remove(recordPath.c_str());
            rmdir(directory.c_str());
        }
    }

    bool FindWindow()
    {
        std::string output;
        const Clock::time_point deadline = Clock::now() + StartBound;
        while (Clock::now() < deadline) {
            // --sync waits for the window; RunTool's bound keeps that wait finite, so it is retried.
            if (RunTool({"xdotool", "search", "--sync", "--name", WindowTitlePattern}, &output) == 0) {
                std::istringstream lines(output);
                if (std::getline(lines, window) && !window.empty())
                    return true;
            }
            if (waitpid(program, nullptr, WNOHANG) == program) {
                program = 0;
                return false;
            }
        }
        return false;
    }

    void ReadRecords()
    {
        std::ifstream file(recordPath);
        std::string line;
        std::vector<FrameRecord> read;
        // Only complete lines: the game may be writing the last one.
        while (std::getline(file, line) && !file.eof()) {
            FrameRecord record;
            ASSERT_TRUE(ParseRecord(line, record)) << "unreadable record line: " << line;
            read.push_back(record);
        }
        records = read;
    }

    template <typename Predicate>
    bool WaitUntil(Milliseconds bound, Predicate done)
    {
        const Clock::time_point deadline = Clock::now() + bound;
        for (;;) {
            ReadRecords();
            if (done())
                return true;
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(PollInterval);
        }
    }

    Seen Collect(size_t from, const Expect& expected) const
    {
        Seen seen;
        for (size_t i = from; i < records.size(); ++i) {
            const FrameRecord& record = records[i];
            seen.down.insert(record.down.begin(), record.down.end());
            seen.up.insert(record.up.begin(), record.up.end());
            seen.buttonsDown.insert(record.buttonsDown.begin(), record.buttonsDown.end());
            seen.buttonsUp.insert(record.buttonsUp.begin(), record.buttonsUp.end());
            seen.numLockReached |= expected.numLock && record.numLock == *expected.numLock;
            seen.positionReached |= expected.position && record.inWindow && record.x == expected.position->first &&
                                    record.y == expected.position->second;
        }
        return seen;
    }

    // Sends one xdotool command and waits until the game recorded all that is expected of it; then nothing else
    // may have gone down or up on the way.
    void Step(const std::vector<std::string>& command, const Expect& expected)
    {
        std::string text = "xdotool";
        for (const std::string& argument : command)
            text += " " + argument;
        SCOPED_TRACE(text);
        if (HasFailure())
            return;  // the steps build on each other: after a failed one the rest only wait out their bounds
        ReadRecords();
        const size_t from = records.size();
        TrackHeld(command);
        ASSERT_EQ(Xdotool(command), 0);
        const bool done = WaitUntil(StepBound, [&] {
            const Seen seen = Collect(from, expected);
            return Covers(seen.down, expected.down) && Covers(seen.up, expected.up) &&
                   Covers(seen.buttonsDown, expected.buttonsDown) && Covers(seen.buttonsUp, expected.buttonsUp) &&
                   (!expected.numLock || seen.numLockReached) && (!expected.position || seen.positionReached);
        });
        const Seen seen = Collect(from, expected);
        EXPECT_TRUE(done) << "not recorded in time";
        EXPECT_EQ(Describe(seen.down), Describe(expected.down)) << "codes triggered";
        EXPECT_EQ(Describe(seen.up), Describe(expected.up)) << "codes released";
        EXPECT_EQ(Describe(seen.buttonsDown), Describe(expected.buttonsDown)) << "buttons triggered";
        EXPECT_EQ(Describe(seen.buttonsUp), Describe(expected.buttonsUp)) << "buttons released";
        if (expected.numLock) {
            EXPECT_TRUE(seen.numLockReached) << "Num Lock never read " << *expected.numLock;
        }
        if (expected.position) {
            EXPECT_TRUE(seen.positionReached)
                << "never at " << expected.position->first << "," << expected.position->second
                << " inside the window; last at " << records.back().x << "," << records.back().y;
        }
    }

    // Keys and buttons sent down and not yet up, with the command that releases each.
    void TrackHeld(const std::vector<std::string>& command)
    {
        if (command.size() != 2)
            return;
        const std::string& action = command[0];
        if (action == "keydown" || action == "mousedown")
            held.emplace(action == "keydown" ? "keyup" : "mouseup", command[1]);
        else if (action == "keyup" || action == "mouseup")
            held.erase({action, command[1]});
    }

    // Holds the key until its codes are seen going down, then releases it until they are seen going up.
    void Press(const std::string& keysym, const Codes& codes)
    {
        Step({"keydown", keysym}, Expect{codes, {}, {}, {}, {}, {}});
        Step({"keyup", keysym}, Expect{{}, codes, {}, {}, {}, {}});
    }

    void SetNumLock(bool on)
    {
        ReadRecords();
        if (records.back().numLock == on)
            return;
        Step({"keydown", "Num_Lock"}, Expect{{CodeNumLock}, {}, {}, {}, on, {}});
        Step({"keyup", "Num_Lock"}, Expect{{}, {CodeNumLock}, {}, {}, {}, {}});
    }

    // Moves the pointer to a client point given top-down, as X counts, and expects it read bottom-up. xdotool's
    // mousemove warps the pointer: no device moves and no button is pressed, as with a remote desktop.
    void MoveTo(int x, int yFromTop)
    {
        const std::pair<int, int> bottomUp(x, ClientHeight - 1 - yFromTop);
        Step({"mousemove", "--window", window, std::to_string(x), std::to_string(yFromTop)},
             Expect{{}, {}, {}, {}, {}, bottomUp});
    }

    // F2 asks the program for the other screen mode; the mode it is in then is added to `modes`. A switch maps
    // the window anew, which takes the keyboard focus from it, so the focus is given back before the key goes up.
    // (Losing the focus may release the key in the game already.)
    void RequestOtherScreenMode(std::vector<bool>& modes)
    {
        ReadRecords();
        const size_t from = records.size();
        Step({"keydown", "F2"}, Expect{{CodeF2}, {}, {}, {}, {}, {}});
        ASSERT_FALSE(HasFailure());
        modes.push_back(records.back().fullScreen);
        ASSERT_EQ(Xdotool({"windowfocus", "--sync", window}), 0);
        TrackHeld({"keyup", "F2"});
        ASSERT_EQ(Xdotool({"keyup", "F2"}), 0);
        const Expect released{{}, {CodeF2}, {}, {}, {}, {}};
        EXPECT_TRUE(WaitUntil(StepBound, [&] { return Collect(from, released).up.count(CodeF2) == 1; }))
            << "F2 was never released";
    }

    // Closes the window as a window manager does; the program must end by itself with status 0.
    void CloseProgram()
    {
        const bool closed = RunTool({ZAN_XCLOSE_PATH, WindowTitle, std::to_string(program)}) == 0;
        ASSERT_TRUE(closed) << "xclose found no window titled " << WindowTitle;
        const int status = WaitForExit(program, StartBound);
        program = 0;
        EXPECT_EQ(status, 0);
    }

    pid_t program = 0;
    std::string directory, recordPath;
    std::string window;
    std::vector<FrameRecord> records;
    std::set<std::pair<std::string, std::string>> held;  // release commands: action, key or button
    bool initialNumLock = false, numLockKnown = false;
};

TEST_F(InputEndToEnd, LettersDigitsAndShiftGiveTheirEngineCodes)
{
    struct KeyCase {
        const char* keysym;
        int code;
    };
    const KeyCase keys[] = {
        {"a", 53},     {"m", 65},     {"z", 78},                  // letters A-Z at 53-78
        {"0", 43},     {"1", 44},     {"5", 48},      {"9", 52},  // digits 0-9 at 43-52
        {"space", 27}, {"Return", 9}, {"Escape", 22}, {"Tab", 7},
    };
    for (const KeyCase& key : keys)
        Press(key.keysym, {key.code});

    // The left Shift also sets the generic one; the letter under it keeps its own code. (xdotool sends Shift_R
    // together with Shift_L, so the right one is not driven here.)
    const Codes shift = {CodeShift, CodeLeftShift};
    Step({"keydown", "Shift_L"}, Expect{shift, {}, {}, {}, {}, {}});
    Press("b", {54});
    Step({"keyup", "Shift_L"}, Expect{{}, shift, {}, {}, {}, {}});
    CloseProgram();
}

TEST_F(InputEndToEnd, KeypadGivesDigitsWithNumLockAndNavigationKeysWithout)
{
    // The keypad keys by their keysyms without Num Lock, so that xdotool adds no modifier to reach them; the
    // key codes X sends are the same either way and the engine maps them by the lock state.
    struct KeypadCase {
        const char* keysym;
        int withNumLock, withoutNumLock;
    };
    const KeypadCase keypad[] = {
        {"KP_Insert", 83, 40},  // 0 / Insert
        {"KP_End", 84, 30},     // 1 / End
        {"KP_Down", 85, 35},    // 2 / Down
        {"KP_Next", 86, 29},    // 3 / Page Down
        {"KP_Left", 87, 32},    // 4 / Left
        {"KP_Begin", 88, 8},    // 5 / Clear
        {"KP_Right", 89, 34},   // 6 / Right
        {"KP_Home", 90, 31},    // 7 / Home
        {"KP_Up", 91, 33},      // 8 / Up
        {"KP_Prior", 92, 28},   // 9 / Page Up
        {"KP_Delete", 97, 41},  // decimal point / Delete
    };
    for (bool numLock : {true, false}) {
        SCOPED_TRACE(numLock ? "Num Lock on" : "Num Lock off");
        SetNumLock(numLock);
        for (const KeypadCase& key : keypad)
            Press(key.keysym, {numLock ? key.withNumLock : key.withoutNumLock});
    }
    SetNumLock(initialNumLock);
    CloseProgram();
}

TEST_F(InputEndToEnd, PointerPositionsReadBottomUpAndButtonsGiveTheirNumbers)
{
    struct Point {
        int x, yFromTop;
    };
    const Point points[] = {{0, 0}, {1023, 767}, {100, 200}, {700, 50}, {0, 767}, {1023, 0}, {512, 384}};
    for (const Point& point : points)
        MoveTo(point.x, point.yFromTop);

    // X numbers the buttons 1 left, 2 middle, 3 right; the keyboard sees them as the mouse-button virtual keys,
    // where the right button comes before the middle one.
    struct ButtonCase {
        const char* xButton;
        int button, keyCode;
    };
    const ButtonCase buttons[] = {{"1", 0, CodeLeftButton}, {"2", 1, CodeMiddleButton}, {"3", 2, CodeRightButton}};
    for (const ButtonCase& button : buttons) {
        Step({"mousedown", button.xButton}, Expect{{button.keyCode}, {}, {button.button}, {}, {}, {}});
        Step({"mouseup", button.xButton}, Expect{{}, {button.keyCode}, {}, {button.button}, {}, {}});
    }
    // The pointer still reads where it was left.
    ReadRecords();
    EXPECT_EQ(records.back().x, 512);
    EXPECT_EQ(records.back().y, ClientHeight - 1 - 384);
    CloseProgram();
}

// The program on an X server of its own, with a screen of the given size.
class OwnScreen : public InputEndToEnd {
protected:
    void SetUp() override {}

    void Open(const char* size, bool fullScreen)
    {
        std::string error;
        ASSERT_TRUE(server.Start(size, error)) << error;
        Launch(fullScreen);
    }

    void TearDown() override
    {
        InputEndToEnd::TearDown();
        EXPECT_TRUE(server.Stop()) << "Xvfb did not stop";
    }

    OwnXServer server;
};

// The program starts in full screen, as the game does, and asks for the other mode twice, as the game's
// full-screen box does when it is clicked off and on. Full screen is a mode of the window's size; where the
// display has none, the program stays in its 1024x768 window. In every mode the pointer reads the client area,
// bottom-up.
struct ScreenCase {
    const char* name;
    const char* size;
    bool hasWindowSizedMode;
};

void PrintTo(const ScreenCase& screen, std::ostream* out)
{
    *out << screen.size;
}

class ScreenModes : public OwnScreen, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override { Open(GetParam().size, true); }

    // Corners and the centre, ending elsewhere than where the next check begins.
    void CheckPointer()
    {
        const std::pair<int, int> points[] = {{0, 0}, {1023, 767}, {0, 767}, {1023, 0}, {512, 384}, {700, 50}};
        for (const auto& [x, yFromTop] : points)
            MoveTo(x, yFromTop);
    }
};

TEST_P(ScreenModes, ThePointerReadsTheClientAreaAfterEveryModeChange)
{
    ReadRecords();
    std::vector<bool> modes = {records.back().fullScreen};
    CheckPointer();
    RequestOtherScreenMode(modes);
    CheckPointer();
    RequestOtherScreenMode(modes);
    CheckPointer();
    CloseProgram();
    const bool full = GetParam().hasWindowSizedMode;
    EXPECT_EQ(modes, (std::vector<bool>{full, false, full})) << "full screen at the start and after each request";
}

INSTANTIATE_TEST_SUITE_P(InputEndToEnd, ScreenModes,
                         ::testing::Values(ScreenCase{"WindowSized", "1024x768", true},
                                           ScreenCase{"Larger", "1280x1024", false}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// A window smaller than the screen: the pointer warped out of it across each edge reads outside, at the point of the
// edge it crossed (positions are clamped to the client area), even though no device moved.
class SmallerWindow : public OwnScreen {
protected:
    void SetUp() override { Open("1280x1024", false); }
};

TEST_F(SmallerWindow, APointerWarpedOutReadsOutsideAtTheEdgeItCrossed)
{
    struct Exit {
        int x, yFromTop;   // window pixels, beyond an edge
        int readX, readY;  // bottom-up, clamped
    };
    const Exit exits[] = {{-20, 200, 0, 567}, {1043, 300, 1023, 467}, {500, -20, 500, 767}, {600, 787, 600, 0}};
    MoveTo(100, 100);  // the pointer starts at the screen's centre, which is the window's
    for (const Exit& exit : exits) {
        SCOPED_TRACE(std::to_string(exit.x) + "," + std::to_string(exit.yFromTop));
        MoveTo(512, 384);
        ASSERT_FALSE(HasFailure());
        ReadRecords();
        const size_t from = records.size();
        ASSERT_EQ(
            Xdotool({"mousemove", "--window", window, "--", std::to_string(exit.x), std::to_string(exit.yFromTop)}), 0);
        const auto readOutside = [&] {
            for (size_t i = from; i < records.size(); ++i) {
                if (!records[i].inWindow && records[i].x == exit.readX && records[i].y == exit.readY)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(WaitUntil(StepBound, readOutside))
            << "last at " << records.back().x << "," << records.back().y << (records.back().inWindow ? " inside" : "");
    }
    CloseProgram();
}

// The real game from its title, run by the play tool on input from the display (its probes tell how far the play
// has come), on an X server of the test's own whose pointer rests on START, or in the far corner from it. Taps are
// sent through the X test extension with the press and release together, so no frame of the game falls between
// them, as with a touchpad tap; each must still act, and the title leaves for the story.
class QuickTaps : public OwnScreen {
protected:
    // START and the screen's corner farthest from it, in window pixels from the top; the window fills the screen.
    static constexpr int StartX = 210, StartY = 498;
    static constexpr int FarCornerX = 1023, FarCornerY = 0;
    static constexpr unsigned XLeftButton = 1;

    explicit QuickTaps(int x = StartX, int y = StartY) : restX(x), restY(y) {}

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
        ASSERT_EQ(access(ZAN_AUTOPLAY_PATH, X_OK), 0) << "the play tool is missing: " << ZAN_AUTOPLAY_PATH;
        ASSERT_EQ(access(ZAN_XCLOSE_PATH, X_OK), 0) << "the xclose tool is missing: " << ZAN_XCLOSE_PATH;
        std::string error;
        ASSERT_TRUE(server.Start("1024x768", error)) << error;
        pointer.emplace();
        ASSERT_TRUE(pointer->IsReady()) << "the test's X server has no X test extension";
        pointer->MoveTo(restX, restY);

        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr ? temporary : "/tmp") + "/zan_taps_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        // Updates begin at frame 2, where the keyboard's and the mouse's first waits end: by frame 5 both take input.
        std::ofstream(scratch + "/taps.play") << "5 probe StartButton\n";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, (scratch + "/out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::vector<std::string> arguments = {ZAN_AUTOPLAY_PATH,     "--start",        "mainMenu",
                                                    "--display-input",     "--raster-every", "600",
                                                    scratch + "/taps.play"};
        std::vector<char*> argv = ArgumentVector(arguments);
        const int spawned = posix_spawn(&play, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0)
            play = 0;
        ASSERT_NE(play, 0) << "the play tool did not start";
        ASSERT_TRUE(WaitForOutput(StartBound, "frame 5 probe StartButton")) << Output();
    }

    void TearDown() override
    {
        if (play != 0) {
            kill(play, SIGKILL);
            waitpid(play, nullptr, 0);
        }
        pointer.reset();  // its connection goes before its server
        if (!scratch.empty()) {
            for (const char* name : {"/taps.play", "/out.txt"})
                std::remove((scratch + name).c_str());
            rmdir(scratch.c_str());
        }
        OwnScreen::TearDown();
    }

    std::string Output() const
    {
        std::ifstream file(scratch + "/out.txt");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Waits until the play's output holds the text, at most `bound`, or until the play has ended (play is 0 then).
    bool WaitForOutput(Milliseconds bound, const std::string& text)
    {
        const Clock::time_point deadline = Clock::now() + bound;
        while (Output().find(text) == std::string::npos) {
            if (waitpid(play, nullptr, WNOHANG) == play) {
                play = 0;
                return Output().find(text) != std::string::npos;
            }
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(PollInterval);
        }
        return true;
    }

    // The title leaves for the story (its leave takes a second of play), and the play ends when its window is
    // closed as a window manager closes it.
    void ExpectTheStory()
    {
        EXPECT_TRUE(WaitForOutput(StepBound, " level 10 storyLevel")) << Output();
        ASSERT_NE(play, 0) << "the play ended by itself";
        EXPECT_EQ(RunTool({ZAN_XCLOSE_PATH, "Sugarloom", std::to_string(play)}), 0) << "no game window to close";
        EXPECT_EQ(WaitForExit(play, StartBound), 0) << Output();
        play = 0;
    }

    const int restX, restY;  // where the pointer rests while the game starts
    std::optional<GuiTest::XTestPointer> pointer;
    pid_t play = 0;
    std::string scratch;
};

TEST_F(QuickTaps, AClickOnStartLeavesTheTitle)
{
    pointer->Click(XLeftButton);
    ExpectTheStory();
}

// The pointer resting on START selects it; Return chooses it.
TEST_F(QuickTaps, ReturnOnTheSelectedStartLeavesTheTitle)
{
    ASSERT_TRUE(pointer->TapKey("Return"));
    ExpectTheStory();
}

// The pointer rests in the far corner until a tap comes with its move onto START, as a touch screen, a pen or a
// remote desktop taps: the move, the press and the release all reach the game between two of its frames. The press
// counts where the pointer is when the button goes down.
class TapWithItsMove : public QuickTaps {
protected:
    TapWithItsMove() : QuickTaps(FarCornerX, FarCornerY) {}
};

TEST_F(TapWithItsMove, ATapOnStartFromTheFarCornerLeavesTheTitle)
{
    pointer->TapAt(StartX, StartY, XLeftButton);
    ExpectTheStory();
}

}  // namespace
