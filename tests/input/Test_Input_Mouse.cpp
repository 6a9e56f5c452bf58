/*
 * Checks how mice turn a cursor and three buttons into positions and flags that hold from one
 * update to the next. The tests script the source in screen pixels and virtual keys, and an Update
 * converts them into client positions counted from the bottom and into flags by button number. A
 * local mouse ignores buttons after creation or Reset until an update finds none held and the
 * cursor at rest. Remote mice take network blocks instead of polling, and replayed records can
 * stand in for live input. One test runs mouse and keyboard side by side on sources whose counts
 * arrive late, to hold both to the same rule.
 */
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "math/Math_Vector2D.h"
#include "window/PAL_TestInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The client area starts away from the screen's corner and its sides differ, so a missing offset
// or swapped axes would change the results.
constexpr int ClientLeft = 100, ClientTop = 50, ClientWidth = 1024, ClientHeight = 768;
constexpr int Left = 0, Middle = 1, Right = 2;
constexpr size_t BlockBytes = Input::MouseImp::NetworkBlockBytes;

// Any unique non-null address will do as a handle. The variable is static, so each call gives the
// same one and the source recognises the window it was given a client area for.
PAL::WindowHandle TestWindow()
{
    static int window;
    return reinterpret_cast<PAL::WindowHandle>(&window);
}

// A scripted source with a 1024 x 768 client area at screen (100, 50), and a local mouse on that window that
// has finished its first wait.
class MouseTest : public ::testing::Test {
protected:
    // The client area and the cursor are in place before the mouse exists. The Update at the end
    // finds the cursor at rest and no button held, which ends the first wait, so tests can press
    // buttons at once.
    void SetUp() override
    {
        PAL::SetInputSource(&source);
        source.SetClientRect(TestWindow(), ClientLeft, ClientTop, ClientWidth, ClientHeight);
        source.SetCursor(ClientLeft + 5, ClientTop + 5);
        mouse = Input::CreateLocalMouse();
        mouse->SetWindow(TestWindow());
        mouse->Update();
    }
    // The mouse goes while its source is still installed; the source is then uninstalled before
    // the fixture destroys it.
    void TearDown() override
    {
        mouse = nullptr;
        PAL::SetInputSource(nullptr);
    }

    // Takes screen pixels, not client positions, and includes the Update, so buttons set just
    // before it are read in the same update.
    void MoveTo(int screenX, int screenY)
    {
        source.SetCursor(screenX, screenY);
        mouse->Update();
    }

    PAL::TestInputSource source;
    Core::Ptr<Input::Mouse> mouse;
};

// The stored y is 767 minus the distance from the top of the client area, and each axis is clamped
// on its own. Whether the cursor is inside is judged before clamping.
TEST_F(MouseTest, PositionIsBottomUpAndClampedToTheClientArea)
{
    struct Case {
        const char* name;
        int screenX, screenY;
        int x, y;
        bool inWindow;
    };
    // In the "inside" row, 700 pixels down gives 767 - 700 = 67. Below the window, 900 down would
    // give -133, which is clamped to 0. An x of 1024 is the first column outside: it clamps to
    // 1023 and counts as not in the window.
    const Case cases[] = {
        {"top-left pixel", ClientLeft, ClientTop, 0, 767, true},
        {"bottom-right pixel", ClientLeft + 1023, ClientTop + 767, 1023, 0, true},
        {"inside", ClientLeft + 10, ClientTop + 700, 10, 67, true},
        {"left of the window", ClientLeft - 10, ClientTop + 300, 0, 467, false},
        {"below the window", ClientLeft + 500, ClientTop + 900, 500, 0, false},
        {"above the window", ClientLeft + 500, ClientTop - 1, 500, 767, false},
        {"right of the window", ClientLeft + 1024, ClientTop + 767, 1023, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(c.screenX, c.screenY);
        int x = -1, y = -1;
        mouse->GetPosition(&x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(mouse->GetPositionX(), c.x);
        EXPECT_EQ(mouse->GetPositionY(), c.y);
        Math::Vector2D point;
        mouse->GetPosition(point);
        EXPECT_EQ(point, Math::Vector2D(float(c.x), float(c.y)));
        EXPECT_EQ(mouse->IsInWindow(), c.inWindow);
    }
}

TEST_F(MouseTest, PositionIsTheOneStoredAtTheLastUpdate)
{
    MoveTo(ClientLeft + 10, ClientTop + 10);
    // Moves the cursor without an Update, so the old position must stay: x 10, and y 767 - 10 =
    // 757.
    source.SetCursor(ClientLeft + 400, ClientTop + 400);
    EXPECT_EQ(mouse->GetPositionX(), 10);
    EXPECT_EQ(mouse->GetPositionY(), 757);
}

TEST_F(MouseTest, WithoutAWindowThePositionIsZeroAndOutside)
{
    mouse->SetWindow(nullptr);
    // The cursor lies inside the area the window had, so the zero position comes from the missing
    // window and not from clamping.
    MoveTo(ClientLeft + 10, ClientTop + 10);
    int x = -1, y = -1;
    mouse->GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(mouse->IsInWindow());
    // Without a window there is no client area to convert from, so the request must leave the
    // cursor where it was.
    mouse->SetPosition(10, 20);
    int screenX = 0, screenY = 0;
    source.GetCursorScreenPosition(screenX, screenY);
    EXPECT_EQ(screenX, ClientLeft + 10);  // not moved
    EXPECT_EQ(screenY, ClientTop + 10);
}

TEST_F(MouseTest, SetPositionMovesTheCursorAndReadsBack)
{
    mouse->SetPosition(10, 20);
    // Reads back before any Update: SetPosition stores the new position itself as well as moving
    // the cursor.
    EXPECT_EQ(mouse->GetPositionX(), 10);
    EXPECT_EQ(mouse->GetPositionY(), 20);
    int screenX = 0, screenY = 0;
    source.GetCursorScreenPosition(screenX, screenY);
    EXPECT_EQ(screenX, ClientLeft + 10);
    // The reverse conversion: y 20 from the bottom is 767 - 20 = 747 from the top, which is screen
    // row 797.
    EXPECT_EQ(screenY, ClientTop + 767 - 20);
    // Reading the moved cursor has to give the same position again, or setting and polling would
    // drift apart.
    mouse->Update();
    EXPECT_EQ(mouse->GetPositionX(), 10);
    EXPECT_EQ(mouse->GetPositionY(), 20);
}

TEST_F(MouseTest, ButtonFlagsFollowTheUpdates)
{
    struct Step {
        const char* name;
        bool held;
        bool pressed, triggered, down, up;
    };
    // One continuous run for each button, one Update per row. The last row is idle, so the next
    // button starts with no flag left over.
    const Step steps[] = {
        {"first held", true, true, true, true, false},    {"second held", true, true, false, false, false},
        {"third held", true, true, false, false, false},  {"released", false, false, false, false, true},
        {"pressed again", true, true, true, true, false}, {"released again", false, false, false, false, true},
        {"idle", false, false, false, false, false},
    };
    struct Button {
        int number, virtualKey;
    };
    const Button buttons[] = {{Left, PAL::VirtualKey::LeftButton},
                              {Middle, PAL::VirtualKey::MiddleButton},
                              {Right, PAL::VirtualKey::RightButton}};
    for (const Button& button : buttons) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.name) + " button " + std::to_string(button.number));
            source.SetKeyDown(button.virtualKey, step.held);
            mouse->Update();
            EXPECT_EQ(mouse->IsPressed(button.number), step.pressed);
            EXPECT_EQ(mouse->IsTriggered(button.number), step.triggered);
            EXPECT_EQ(mouse->IsDown(button.number), step.down);
            EXPECT_EQ(mouse->IsUp(button.number), step.up);
            // Catches a press that shows up under a wrong button number.
            for (int other = 0; other < 3; ++other) {
                if (other != button.number) {
                    EXPECT_FALSE(mouse->IsPressed(other));
                }
            }
        }
    }
    // The left button is held while bad numbers are asked for, so an answer borrowed from a real
    // button would show.
    source.SetKeyDown(PAL::VirtualKey::LeftButton, true);
    mouse->Update();
    for (int number : {-1, 3, 100})
        EXPECT_FALSE(mouse->IsPressed(number));
}

// A click whose press and release both fall between two updates reads as pressed and triggered in the next
// update and as released in the one after, for each button.
TEST_F(MouseTest, ClicksBetweenUpdatesGoDownInTheNextUpdateAndUpInTheOneAfter)
{
    // The mouse numbers middle 1 and right 2, while the virtual keys put right before middle, so
    // each pair is written out.
    const int buttons[][2] = {{Left, PAL::VirtualKey::LeftButton},
                              {Middle, PAL::VirtualKey::MiddleButton},
                              {Right, PAL::VirtualKey::RightButton}};
    for (const auto& [button, virtualKey] : buttons) {
        SCOPED_TRACE("button " + std::to_string(button));
        source.SetKeyDown(virtualKey, true);
        source.SetKeyDown(virtualKey, false);
        mouse->Update();
        EXPECT_TRUE(mouse->IsPressed(button));
        EXPECT_TRUE(mouse->IsTriggered(button));
        EXPECT_TRUE(mouse->IsDown(button));
        EXPECT_FALSE(mouse->IsUp(button));
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(mouse->IsPressed(other), other == button) << "button " << other;
        // The source has had the button up since before the last update; only now may the mouse
        // report the release.
        mouse->Update();
        EXPECT_FALSE(mouse->IsPressed(button));
        EXPECT_FALSE(mouse->IsTriggered(button));
        EXPECT_TRUE(mouse->IsUp(button));
        mouse->Update();
        EXPECT_FALSE(mouse->IsUp(button));
    }
}

// The keyboard reads the buttons too; each sees the click, whichever updates first.
TEST_F(MouseTest, TheKeyboardAndTheMouseEachSeeAClick)
{
    Core::Ptr<Input::Keyboard> keyboard = Input::CreateLocalKeyboard();
    // Ends the new keyboard's own first wait; the fixture's mouse has already finished its wait.
    keyboard->Update();
    constexpr int CodeLeftButton = 0;
    // Each reader has to keep its own account of the presses it has seen. If reading used the
    // click up, the second one to update would miss it, so both orders are tried.
    for (bool keyboardFirst : {true, false}) {
        SCOPED_TRACE(keyboardFirst ? "keyboard first" : "mouse first");
        source.SetKeyDown(PAL::VirtualKey::LeftButton, true);
        source.SetKeyDown(PAL::VirtualKey::LeftButton, false);
        if (keyboardFirst)
            keyboard->Update();
        mouse->Update();
        if (!keyboardFirst)
            keyboard->Update();
        EXPECT_TRUE(mouse->IsTriggered(Left));
        EXPECT_TRUE(keyboard->IsTriggered(CodeLeftButton));
        // Takes both readers on to the release, so the second pass starts with a new press.
        mouse->Update();
        keyboard->Update();
    }
}

// A source whose counts reach the readers a read late, as a system's live state runs ahead of the events not yet
// pumped: all of them, or only the presses, so that a key's release is counted before its press is.
class LateSource : public PAL::TestInputSource {
public:
    // Counts holds back presses and releases together. Presses holds back the presses alone, so
    // for one read a tap shows its release without its press.
    enum class Late { Nothing, Counts, Presses };

    explicit LateSource(Late lateCounts) : late(lateCounts) {}

    // Called once before each read: until the next call, the late counts are those of the call before.
    void NextRead()
    {
        // The last counts taken become the ones shown before new ones are taken. In the other
        // order both copies would be equal and nothing would be late.
        std::memcpy(shownPresses, takenPresses, sizeof shownPresses);
        std::memcpy(shownReleases, takenReleases, sizeof shownReleases);
        TestInputSource::GetKeyCounts(takenPresses, takenReleases);
    }

    void GetKeyCounts(uint32_t presses[PAL::VirtualKey::Count], uint32_t releases[PAL::VirtualKey::Count]) override
    {
        // Fetches the current counts first and then overwrites those that are late. The sizes come
        // from the member arrays, because the parameters are only pointers.
        TestInputSource::GetKeyCounts(presses, releases);
        if (late != Late::Nothing)
            std::memcpy(presses, shownPresses, sizeof shownPresses);
        if (late == Late::Counts)
            std::memcpy(releases, shownReleases, sizeof shownReleases);
    }

    // How many extra reads pass before a change shows in every count; the test shifts its
    // expectations by this number.
    int Lag() const { return late == Late::Nothing ? 0 : 1; }

private:
    const Late late;
    // The taken counts are from the latest NextRead, the shown ones from the call before. Both
    // start at zero, matching a source in which nothing was pressed yet.
    uint32_t takenPresses[PAL::VirtualKey::Count] = {}, takenReleases[PAL::VirtualKey::Count] = {};
    uint32_t shownPresses[PAL::VirtualKey::Count] = {}, shownReleases[PAL::VirtualKey::Count] = {};
};

// One physical press is one down, whatever order the source gives its count and the key's state in. Two presses of
// one key or button in consecutive updates are two downs, whether the first is still held at its update or was a
// tap, and whether the second is a tap or held on; a key held across both, or pressed, released and pressed again
// between two updates, goes down once; the release reads for one update. The mouse and the keyboard (a letter,
// and the button as the keyboard reads it) follow one rule. With late counts everything happens a read later.
TEST(InputPresses, OnePressIsOneDownInConsecutiveUpdatesAndWithLateCounts)
{
    struct Case {
        const char* name;
        const char* before[2];  // what happens before each of the two updates: 'd' down, 'u' up
        bool secondGoesDown;
    };
    // Each string is played before its update. With "d" then "ud" the button is down at both
    // updates, so only the press count, going from 1 to 2, tells that it went down again. With
    // "dud" the count has already reached 2 at the first update, which still makes one down.
    const Case cases[] = {
        {"tap, then tap", {"du", "du"}, true},
        {"held, then released and pressed again", {"d", "ud"}, true},
        {"tap, then pressed and held", {"du", "d"}, true},
        {"held, then released and tapped", {"d", "udu"}, true},
        {"held across both", {"d", ""}, false},
        {"pressed, released and pressed again, then held", {"dud", ""}, false},
    };
    struct Source {
        const char* name;
        LateSource::Late late;
    };
    const Source sources[] = {
        {"prompt source", LateSource::Late::Nothing},
        {"counts a read late", LateSource::Late::Counts},
        {"presses a read late", LateSource::Late::Presses},
    };
    constexpr int CodeA = 53, CodeLeftButton = 0, VkA = 0x41;
    for (const Source& kind : sources) {
        // A fresh source and fresh readers for each kind, so no counts carry over from one kind to
        // the next.
        LateSource source(kind.late);
        PAL::SetInputSource(&source);
        Core::Ptr<Input::Mouse> mouse = Input::CreateLocalMouse();
        Core::Ptr<Input::Keyboard> keyboard = Input::CreateLocalKeyboard();
        // Puts the mouse and the keyboard behind the same three questions, so one loop can test
        // them all. The functions refer to the local mouse and keyboard and must not be called
        // once those are released.
        struct Reader {
            const char* name;
            int virtualKey;
            std::function<bool()> pressed, wentDown, wentUp;
        };
        const Reader readers[] = {
            {"mouse", PAL::VirtualKey::LeftButton, [&] { return mouse->IsPressed(Left); },
             [&] { return mouse->IsTriggered(Left) && mouse->IsDown(Left); }, [&] { return mouse->IsUp(Left); }},
            {"keyboard letter", VkA, [&] { return keyboard->IsPressed(CodeA); },
             [&] { return keyboard->IsTriggered(CodeA) && keyboard->IsDown(CodeA); },
             [&] { return keyboard->IsUp(CodeA); }},
            {"keyboard button", PAL::VirtualKey::LeftButton, [&] { return keyboard->IsPressed(CodeLeftButton); },
             [&] { return keyboard->IsTriggered(CodeLeftButton) && keyboard->IsDown(CodeLeftButton); },
             [&] { return keyboard->IsUp(CodeLeftButton); }},
        };
        int downs = 0, ups = 0;
        // The reader whose edges are being counted. It is null during the first update, so the
        // waits do not add to the counts.
        const Reader* counted = nullptr;
        // NextRead runs once for both readers, so the mouse and the keyboard see the same counts
        // in an update. Edges are added up on every update, including those during the lag, where
        // a down that came too early would spoil the total.
        const auto update = [&] {
            source.NextRead();
            mouse->Update();
            keyboard->Update();
            if (counted != nullptr) {
                downs += counted->wentDown() ? 1 : 0;
                ups += counted->wentUp() ? 1 : 0;
            }
        };
        update();  // both waits end: nothing is held
        const int lag = source.Lag();
        for (const Reader& reader : readers) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(kind.name) + ", " + reader.name + ": " + c.name);
                counted = &reader;
                downs = ups = 0;
                // With a lag of 1 there are three reads: the strings are played before reads 0 and
                // 1, and their results are checked at reads 1 and 2.
                for (int read = 0; read < 2 + lag; ++read) {
                    for (const char* step = read < 2 ? c.before[read] : ""; *step != '\0'; ++step)
                        source.SetKeyDown(reader.virtualKey, *step == 'd');
                    update();
                    // The update whose result this read shows; it is negative while the late
                    // counts are still on their way.
                    const int i = read - lag;
                    if (i < 0)
                        continue;
                    EXPECT_TRUE(reader.pressed()) << "update " << i;
                    // The first update goes down in every case; the second does so only when a new
                    // press came in between.
                    EXPECT_EQ(reader.wentDown(), i == 0 || c.secondGoesDown) << "update " << i;
                }
                // Lets go of a key that the case left held. After a case that ended in a tap it is
                // already up, and this changes nothing.
                source.SetKeyDown(reader.virtualKey, false);
                // Runs lag + 2 updates: enough for a late release to arrive, and one more in which
                // a release reported twice would be counted.
                for (int read = 0; read <= lag + 1; ++read)
                    update();
                EXPECT_FALSE(reader.pressed());
                EXPECT_EQ(downs, c.secondGoesDown ? 2 : 1) << "downs";
                // Two downs in consecutive updates have no release reported between them, so even
                // those cases end with a single up.
                EXPECT_EQ(ups, 1) << "updates that read the release";
            }
        }
        counted = nullptr;
        // Both readers go before the source is uninstalled, since the source is destroyed at the
        // end of this pass.
        keyboard = nullptr;
        mouse = nullptr;
        PAL::SetInputSource(nullptr);
    }
}

TEST_F(MouseTest, ClicksWhileWaitingAreDropped)
{
    // A held left button gives the Reset below something to wait for.
    source.SetKeyDown(PAL::VirtualKey::LeftButton, true);
    mouse->Update();
    mouse->Reset();
    source.SetKeyDown(PAL::VirtualKey::RightButton, true);
    source.SetKeyDown(PAL::VirtualKey::RightButton, false);
    mouse->Update();  // the left button held: still waiting
    source.SetKeyDown(PAL::VirtualKey::LeftButton, false);
    // A second click, in the very interval in which the left button is released. The wait was
    // still on, so this one is lost too.
    source.SetKeyDown(PAL::VirtualKey::RightButton, true);
    source.SetKeyDown(PAL::VirtualKey::RightButton, false);
    mouse->Update();  // the wait ends
    // A click that was only postponed would appear in this update, as a press or as a release. The
    // left button's own release must not be reported either.
    mouse->Update();
    EXPECT_FALSE(mouse->IsPressed(Right));
    EXPECT_FALSE(mouse->IsUp(Right));
    EXPECT_FALSE(mouse->IsUp(Left));

    source.SetKeyDown(PAL::VirtualKey::RightButton, true);
    source.SetKeyDown(PAL::VirtualKey::RightButton, false);
    mouse->Update();
    EXPECT_TRUE(mouse->IsTriggered(Right)) << "once the wait is over, a click counts";
}

TEST_F(MouseTest, ResetWaitsUntilNoButtonIsHeld)
{
    source.SetKeyDown(PAL::VirtualKey::LeftButton, true);
    mouse->Update();
    ASSERT_TRUE(mouse->IsPressed(Left));
    mouse->Reset();
    // Reset clears the flags at once, before any Update.
    EXPECT_FALSE(mouse->IsPressed(Left));
    Input::MouseReplayRecord record;
    std::vector<uint8_t> buttons;
    std::vector<Input::KeyRecord> records;
    EXPECT_FALSE(mouse->GetReplayState(record, buttons, records));  // the lists were emptied
    EXPECT_TRUE(buttons.empty());

    // While the button stays held, each update keeps waiting and reports neither flags nor replay
    // data.
    for (int update = 0; update < 3; ++update) {
        mouse->Update();
        EXPECT_FALSE(mouse->IsPressed(Left));
        EXPECT_FALSE(mouse->GetReplayState(record, buttons, records));
    }
    source.SetKeyDown(PAL::VirtualKey::LeftButton, false);
    // An update has to see the button up before a new press can count; this is the one that ends
    // the wait.
    mouse->Update();
    source.SetKeyDown(PAL::VirtualKey::LeftButton, true);
    mouse->Update();
    EXPECT_TRUE(mouse->IsTriggered(Left));
}

// The wait lasts while the cursor moves, but a move made by SetPosition must not count as such.
// Otherwise centring the cursor after a Reset would cost an extra update and lose a press.
TEST_F(MouseTest, PositionSetWhileWaitingDoesNotHoldTheWait)
{
    mouse->Reset();
    mouse->SetPosition(512, 384);  // as the GUI does after a level change
    // This one update has to end the wait, so that the press after it is triggered.
    mouse->Update();
    source.SetKeyDown(PAL::VirtualKey::RightButton, true);
    mouse->Update();
    EXPECT_TRUE(mouse->IsTriggered(Right));
}

TEST_F(MouseTest, WaitEndsOnceTheCursorComesToRest)
{
    mouse->Reset();
    // The cursor is 10 pixels further on at each update, so none of the three finds it at rest.
    for (int step = 1; step <= 3; ++step)
        MoveTo(ClientLeft + 10 * step, ClientTop + 10);  // moving: each update waits
    source.SetKeyDown(PAL::VirtualKey::LeftButton, true);
    // The cursor rests now but the button is held. Both conditions must be met in the same update,
    // so the wait goes on.
    mouse->Update();
    EXPECT_FALSE(mouse->IsPressed(Left));  // the button was held when the cursor stopped
    source.SetKeyDown(PAL::VirtualKey::LeftButton, false);
    mouse->Update();  // at rest, nothing held: the wait ends here
    source.SetKeyDown(PAL::VirtualKey::LeftButton, true);
    mouse->Update();
    EXPECT_TRUE(mouse->IsTriggered(Left));
}

TEST_F(MouseTest, NetworkBlockCarriesTheStateToARemoteMouse)
{
    MoveTo(ClientLeft + 10, ClientTop + 700);
    source.SetKeyDown(PAL::VirtualKey::RightButton, true);
    // A second update without movement: the button is newly pressed in it, while the moved flag
    // falls back to 0.
    mouse->Update();
    mouse->ShowCursor(false);

    const uint8_t* block = nullptr;
    size_t bytes = 0;
    mouse->GetNetworkState(block, bytes);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(bytes, BlockBytes);
    // Each button has a record of 5 bytes, so the right button, number 2, starts at 2 * 5 = 10.
    // The three records end at byte 14, byte 15 is padding and the position follows at 16.
    EXPECT_EQ(block[10], 1);  // right button pressed
    int32_t x = 0, y = 0;
    std::memcpy(&x, block + 16, 4);
    std::memcpy(&y, block + 20, 4);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 67);
    // The three flag bytes in order: in the window, moved, cursor visible.
    EXPECT_EQ(block[24], 1);
    EXPECT_EQ(block[25], 0);  // not moved in the last update
    EXPECT_EQ(block[26], 0);
    // Bytes 15 and 27 belong to no field and must be zero, so that equal states give equal blocks.
    EXPECT_EQ(block[15], 0);
    EXPECT_EQ(block[27], 0);

    Core::Ptr<Input::Mouse> remote = Input::CreateRemoteMouse();
    // The local mouse must stay the one that GetMouse returns after a remote one is created.
    EXPECT_EQ(Input::GetMouse(), mouse.Get());
    remote->SetNetworkState(block, bytes);
    EXPECT_EQ(remote->GetPositionX(), 10);
    EXPECT_EQ(remote->GetPositionY(), 67);
    EXPECT_TRUE(remote->IsPressed(Right));
    EXPECT_TRUE(remote->IsTriggered(Right));
    EXPECT_FALSE(remote->IsPressed(Left));
    EXPECT_TRUE(remote->IsInWindow());
    EXPECT_FALSE(remote->IsMoved());
    EXPECT_FALSE(remote->IsCursorVisible());

    // Both outputs start non-empty, to prove that a remote mouse overwrites them with "no block".
    const uint8_t* remoteBlock = block;
    size_t remoteBytes = 1;
    remote->GetNetworkState(remoteBlock, remoteBytes);
    EXPECT_EQ(remoteBlock, nullptr);
    EXPECT_EQ(remoteBytes, 0u);
}

TEST_F(MouseTest, RemoteMouseRejectsBlocksOfTheWrongSize)
{
    Core::Ptr<Input::Mouse> remote = Input::CreateRemoteMouse();
    // One byte longer than a real block, so that the oversized call below still reads memory the
    // test owns.
    std::vector<uint8_t> block(BlockBytes + 1, 0);
    block[0] = 1;  // left pressed
    // The negative y lies outside any client area: a remote mouse takes the position as sent and
    // does not clamp it.
    const int32_t x = 321, y = -5;
    std::memcpy(block.data() + 16, &x, 4);
    std::memcpy(block.data() + 20, &y, 4);
    block[24] = 2;  // flag bytes other than 0 and 1
    block[25] = 0xFF;
    block[26] = 0x80;
    // A block has one fixed size, so one byte too few or too many rejects it whole, leaving the
    // position at 0 as well.
    for (size_t size : {BlockBytes - 1, BlockBytes + 1}) {
        remote->SetNetworkState(block.data(), size);
        EXPECT_FALSE(remote->IsPressed(Left)) << size;
        EXPECT_EQ(remote->GetPositionX(), 0) << size;
    }
    remote->SetNetworkState(nullptr, BlockBytes);
    EXPECT_FALSE(remote->IsPressed(Left));

    // The same bytes are accepted at the right size, so only the size caused the refusals above.
    // Flag bytes of 2, 0xFF and 0x80 all read as true.
    remote->SetNetworkState(block.data(), BlockBytes);
    EXPECT_TRUE(remote->IsPressed(Left));
    EXPECT_EQ(remote->GetPositionX(), 321);
    EXPECT_EQ(remote->GetPositionY(), -5);
    EXPECT_TRUE(remote->IsInWindow());
    EXPECT_TRUE(remote->IsMoved());
    EXPECT_TRUE(remote->IsCursorVisible());

    // A local mouse takes no network state.
    mouse->SetNetworkState(block.data(), BlockBytes);
    EXPECT_FALSE(mouse->IsPressed(Left));
}

TEST_F(MouseTest, RemoteMouseDoesNotPollOrTakeAWindow)
{
    Core::Ptr<Input::Mouse> remote = Input::CreateRemoteMouse();
    remote->SetWindow(TestWindow());
    EXPECT_EQ(remote->GetWindow(), nullptr);
    source.SetKeyDown(PAL::VirtualKey::LeftButton, true);
    remote->Update();
    // A second update, so that a mouse that polled after a first wait would be found out too.
    remote->Update();
    EXPECT_FALSE(remote->IsPressed(Left));
    // The display counter belongs to the local machine, so hiding a remote mouse's cursor must
    // leave it alone.
    const int countBefore = source.GetCursorCount();
    remote->ShowCursor(false);
    EXPECT_EQ(source.GetCursorCount(), countBefore);
}

TEST_F(MouseTest, ReplayStateRoundTrips)
{
    MoveTo(ClientLeft + 40, ClientTop + 40);
    // Set before MoveTo, so that one Update picks up both the press and the move and the record
    // carries the two together.
    source.SetKeyDown(PAL::VirtualKey::MiddleButton, true);
    MoveTo(ClientLeft + 60, ClientTop + 80);

    Input::MouseReplayRecord record;
    std::vector<uint8_t> buttons;
    std::vector<Input::KeyRecord> records;
    ASSERT_TRUE(mouse->GetReplayState(record, buttons, records));
    // The record holds screen pixels, here 160 and 130, and not the client position. The replaying
    // mouse converts them again with its own window.
    EXPECT_EQ(record.x, ClientLeft + 60);
    EXPECT_EQ(record.y, ClientTop + 80);
    EXPECT_EQ(record.moved, 1);
    ASSERT_EQ(buttons, std::vector<uint8_t>{Middle});
    ASSERT_EQ(records.size(), 1u);

    source.SetCursor(0, 0);  // the replaying mouse starts elsewhere
    Core::Ptr<Input::Mouse> replayed = Input::CreateLocalMouse();
    replayed->SetWindow(TestWindow());
    // Takes effect without an Update and in spite of the new mouse's first wait, which holds back
    // live input only.
    replayed->SetReplayState(record, buttons.data(), buttons.size(), records.data(), records.size());
    EXPECT_TRUE(replayed->IsTriggered(Middle));
    EXPECT_EQ(replayed->GetPositionX(), 60);
    EXPECT_EQ(replayed->GetPositionY(), 767 - 80);
    EXPECT_TRUE(replayed->IsMoved());

    // Moved only: reported, with no buttons.
    source.SetKeyDown(PAL::VirtualKey::MiddleButton, false);
    // This update still lists the middle button, as released. Only after it can a move be reported
    // without any button.
    mouse->Update();  // middle released
    MoveTo(ClientLeft + 61, ClientTop + 80);
    EXPECT_TRUE(mouse->GetReplayState(record, buttons, records));
    EXPECT_TRUE(buttons.empty());
    mouse->Update();  // neither moved nor any button
    EXPECT_FALSE(mouse->GetReplayState(record, buttons, records));

    // Button numbers beyond 2 and codes without a record are ignored; the same position is not a move.
    const uint8_t moreButtons[] = {7, Right, Left};
    // Records pair with buttons by position: the first goes to button 7 and is dropped with it,
    // the second presses the right button, and the left has none.
    const Input::KeyRecord twoRecords[] = {{1, 1, 1, 1, 0}, {1, 0, 1, 0, 0}};
    replayed->SetReplayState(record, moreButtons, 3, twoRecords, 2);
    // The first call may count as a move from the earlier position. The repeat has the same
    // position, so the moved flag must be off.
    replayed->SetReplayState(record, moreButtons, 3, twoRecords, 2);
    EXPECT_TRUE(replayed->IsPressed(Right));
    EXPECT_FALSE(replayed->IsPressed(Left));
    // The middle button was down from the first replay, so each replay has to replace all buttons,
    // including those it does not name.
    EXPECT_FALSE(replayed->IsPressed(Middle));
    EXPECT_FALSE(replayed->IsMoved());
}

TEST_F(MouseTest, ShowCursorDrivesTheDisplayCounter)
{
    struct Step {
        bool show;
        int count;
        bool visible;
    };
    // The counter starts at 0: hiding lowers it below 0, showing raises it to at least 0, one step at a time
    // and at least one step per call.
    const Step steps[] = {
        {false, -1, false}, {false, -2, false}, {true, 0, true}, {true, 1, true}, {false, -1, false},
    };
    ASSERT_TRUE(mouse->IsCursorVisible());
    // The rows build on each other. Showing from -2 takes two steps to reach 0, but showing again
    // from 0 still adds one. Hiding from 1 then takes two steps to get below 0, ending at -1.
    for (const Step& step : steps) {
        mouse->ShowCursor(step.show);
        EXPECT_EQ(source.GetCursorCount(), step.count);
        EXPECT_EQ(mouse->IsCursorVisible(), step.visible);
    }
}

TEST_F(MouseTest, LocalMouseIsKnownUntilDestroyed)
{
    EXPECT_EQ(Input::GetMouse(), mouse.Get());
    // Drops the only reference, which destroys the mouse; GetMouse must not go on returning it.
    mouse = nullptr;
    EXPECT_EQ(Input::GetMouse(), nullptr);
}

}  // namespace
