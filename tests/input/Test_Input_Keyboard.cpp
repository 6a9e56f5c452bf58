/*
 * Checks how keyboards turn key presses into flags that last for whole updates. The tests hold and
 * release virtual keys in a scripted input source, an Update carries those changes into the local
 * keyboard, and the flags are then read by engine key code. A local keyboard begins with a wait
 * that ignores input until nothing is held or a limit of updates is reached, so a test must get
 * past that wait before its keys count. Remote keyboards do not poll the source; they take their
 * state from network blocks or replayed records.
 */
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"
#include "window/PAL_TestInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The source is scripted in virtual keys but the keyboard is asked by engine code, so each key
// needs both numbers: A is virtual key 0x41 and code 53. Mixing them up compiles, since both are
// plain ints.
constexpr int VkA = 0x41, VkEscape = 0x1B, VkNumPad0 = 0x60;
constexpr int CodeA = 53, CodeEscape = 22, CodeNumPad0 = 83, CodeShift = 10, CodeLeftButton = 0;
constexpr int WaitLimit = Input::KeyboardImp::WaitLimitUpdates;
constexpr size_t EntryBytes = Input::KeyboardImp::NetworkEntryBytes;

// A scripted input source installed for the test, and a local keyboard that has finished its first wait.
class KeyboardTest : public ::testing::Test {
protected:
    // The source is installed first, so that the keyboard is created with it in place. No Update
    // runs here: the first wait is still pending when a test body starts, and an Update with
    // nothing held ends it.
    void SetUp() override
    {
        PAL::SetInputSource(&source);
        keyboard = Input::CreateLocalKeyboard();
    }
    // The keyboard goes before the source is uninstalled, and the uninstall comes before the
    // fixture's source member is destroyed, so no pointer to a dead source stays behind.
    void TearDown() override
    {
        keyboard = nullptr;
        PAL::SetInputSource(nullptr);
    }

    // Changes the source only. The keyboard shows nothing of it until its next Update, which is
    // what lets a test place several changes between two updates.
    void Hold(int virtualKey) { source.SetKeyDown(virtualKey, true); }
    void Release(int virtualKey) { source.SetKeyDown(virtualKey, false); }

    // Pressed tells the state of the key, while triggered and down mark the update in which it
    // went down and up the update in which it was released.
    struct Flags {
        bool pressed, triggered, down, up;
    };
    Flags Read(int code) const
    {
        return {keyboard->IsPressed(code), keyboard->IsTriggered(code), keyboard->IsDown(code), keyboard->IsUp(code)};
    }

    PAL::TestInputSource source;
    Core::Ptr<Input::Keyboard> keyboard;
};

// The rows are one continuous story on one keyboard, one Update each, so their order matters. The
// idle first row also ends the first wait.
TEST_F(KeyboardTest, KeyFlagsFollowTheUpdates)
{
    struct Step {
        const char* name;
        bool held;
        bool pressed, triggered, down, up;
    };
    // Triggered and the down edge last the first update only; released lasts one update, and a key pressed
    // again right after its release is no longer released.
    const Step steps[] = {
        {"idle", false, false, false, false, false},          {"first held", true, true, true, true, false},
        {"second held", true, true, false, false, false},     {"third held", true, true, false, false, false},
        {"released", false, false, false, false, true},       {"pressed again", true, true, true, true, false},
        {"released again", false, false, false, false, true}, {"idle after release", false, false, false, false, false},
    };
    for (const Step& step : steps) {
        // Sets the key even when it is already in that state; a held key set to held again must
        // not count as a new press, as the second and third held rows check.
        source.SetKeyDown(VkA, step.held);
        keyboard->Update();
        SCOPED_TRACE(step.name);
        const Flags flags = Read(CodeA);
        EXPECT_EQ(flags.pressed, step.pressed);
        EXPECT_EQ(flags.triggered, step.triggered);
        EXPECT_EQ(flags.down, step.down);
        EXPECT_EQ(flags.up, step.up);
    }
}

// A key pressed and released between two updates reads as pressed and triggered in the next update and as
// released in the one after, once however often it was tapped; a sided modifier's tap taps the generic one too.
TEST_F(KeyboardTest, KeysTappedBetweenUpdatesGoDownInTheNextUpdateAndUpInTheOneAfter)
{
    // One or more complete taps of a key, made before a single Update, with the codes that must
    // show them.
    struct Tap {
        const char* name;
        int virtualKey;
        int taps;
        std::vector<int> codes;  // each reads the tap
    };
    const Tap cases[] = {
        {"letter", VkA, 1, {CodeA}},
        {"keypad", VkNumPad0, 1, {CodeNumPad0}},
        {"left button", PAL::VirtualKey::LeftButton, 1, {CodeLeftButton}},
        {"left shift", PAL::VirtualKey::LeftShift, 1, {Input::KeyCode::LeftShift, CodeShift}},
        {"three taps", VkEscape, 3, {CodeEscape}},
    };
    // Ends the first wait with nothing held; otherwise the first tap would be dropped.
    keyboard->Update();
    for (const Tap& tap : cases) {
        SCOPED_TRACE(tap.name);
        // Three taps put three presses and three releases before one Update, which must still read
        // as one down now and one up in the next update.
        for (int i = 0; i < tap.taps; ++i) {
            Hold(tap.virtualKey);
            Release(tap.virtualKey);
        }
        keyboard->Update();
        for (int code : tap.codes) {
            const Flags flags = Read(code);
            EXPECT_TRUE(flags.pressed && flags.triggered && flags.down && !flags.up) << "code " << code;
        }
        std::vector<uint8_t> keys;
        std::vector<Input::KeyRecord> records;
        // The tap must also reach the list of changed keys, although the key is already up again
        // in the source.
        EXPECT_TRUE(keyboard->GetChangedKeys(keys, records));
        keyboard->Update();
        for (int code : tap.codes) {
            const Flags flags = Read(code);
            EXPECT_TRUE(!flags.pressed && !flags.triggered && !flags.down && flags.up) << "code " << code;
        }
        // Shows that the release lasts one update, and leaves the keyboard idle for the next row.
        keyboard->Update();
        for (int code : tap.codes)
            EXPECT_FALSE(Read(code).up) << "code " << code;
    }
}

// The waits at the start and after a level change drop the taps made meanwhile instead of replaying them after.
TEST_F(KeyboardTest, TapsWhileWaitingAreDropped)
{
    Hold(VkA);
    Release(VkA);
    keyboard->Update();  // the new keyboard's first update: the wait ends, the tap before it is dropped
    EXPECT_FALSE(keyboard->IsPressed(CodeA));
    // A tap that was only postponed would go down in this update or read as released, so both
    // flags are checked after it.
    keyboard->Update();
    EXPECT_FALSE(keyboard->IsPressed(CodeA));
    EXPECT_FALSE(keyboard->IsUp(CodeA));

    // Escape is held so that the wait started below has a key to wait for; with nothing held, the
    // first Update would end it.
    Hold(VkEscape);
    keyboard->Update();
    keyboard->ClearAndWaitForRelease();
    Hold(VkA);
    Release(VkA);
    keyboard->Update();  // Escape held: still waiting
    Release(VkEscape);
    // This tap falls in the same interval as the release that ends the wait. It must be dropped as
    // well, because the wait was still on when it was made.
    Hold(VkA);
    Release(VkA);
    keyboard->Update();  // the wait ends
    // One more update, to bring out a postponed tap of A or a late release of Escape. Neither may
    // appear.
    keyboard->Update();
    EXPECT_FALSE(keyboard->IsPressed(CodeA));
    EXPECT_FALSE(keyboard->IsUp(CodeEscape));

    Hold(VkA);
    Release(VkA);
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsTriggered(CodeA)) << "once the wait is over, a tap counts";
}

// Code 195 is shown to work first, so the false answers for -1, 196 and 1000 come from the range
// check and not from an idle keyboard.
TEST_F(KeyboardTest, CodesOutsideTheTableAnswerFalse)
{
    keyboard->Update();
    Hold(0xFE);  // the key of code 195
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsPressed(195));
    for (int code : {-1, 196, 1000}) {
        EXPECT_FALSE(keyboard->IsPressed(code));
        EXPECT_FALSE(keyboard->IsTriggered(code));
        EXPECT_FALSE(keyboard->IsDown(code));
        EXPECT_FALSE(keyboard->IsUp(code));
        EXPECT_EQ(keyboard->KeyToChar(code), 0);
    }
}

TEST_F(KeyboardTest, NewKeyboardIgnoresAKeyHeldUntilItIsReleased)
{
    // Drops the fixture's keyboard, so that the next one is created while A is already held.
    keyboard = nullptr;
    Hold(VkA);
    keyboard = Input::CreateLocalKeyboard();
    std::vector<uint8_t> keys;
    std::vector<Input::KeyRecord> records;
    // Five updates have to stay within WaitLimit; past the limit the held key would start to
    // count.
    for (int update = 0; update < 5; ++update) {
        keyboard->Update();
        EXPECT_FALSE(keyboard->IsPressed(CodeA));
        EXPECT_FALSE(keyboard->GetChangedKeys(keys, records));
    }
    Release(VkA);
    keyboard->Update();
    EXPECT_FALSE(keyboard->IsUp(CodeA));  // it never counted as down
    Hold(VkA);
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsTriggered(CodeA));
}

// The other way out of the wait: a key that stays down, or is stuck, cannot block input for ever.
TEST_F(KeyboardTest, WaitEndsAfterTheUpdateLimitWhileAKeyStaysHeld)
{
    keyboard = nullptr;
    Hold(VkA);
    keyboard = Input::CreateLocalKeyboard();
    // Updates 1 to WaitLimit all belong to the wait; the one after them is the first to read the
    // key.
    for (int update = 1; update <= WaitLimit; ++update) {
        keyboard->Update();
        ASSERT_FALSE(keyboard->IsPressed(CodeA)) << "update " << update;
    }
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsPressed(CodeA));
    // The key counts as newly pressed when the limit ends the wait, although it was held all the
    // time.
    EXPECT_TRUE(keyboard->IsTriggered(CodeA));
}

// Mouse buttons are among the virtual keys the keyboard reads, so a held button prolongs its wait
// just as a key does.
TEST_F(KeyboardTest, HeldMouseButtonKeepsTheKeyboardWaiting)
{
    keyboard->Update();
    keyboard->ClearAndWaitForRelease();
    Hold(PAL::VirtualKey::LeftButton);
    keyboard->Update();
    EXPECT_FALSE(keyboard->IsPressed(CodeLeftButton));  // still waiting
    Release(PAL::VirtualKey::LeftButton);
    // This update sees nothing held and ends the wait. Without it, the button would go down again
    // before the keyboard had noticed its release, and would still be waited for.
    keyboard->Update();
    Hold(PAL::VirtualKey::LeftButton);
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsTriggered(CodeLeftButton));
}

TEST_F(KeyboardTest, ClearingEmptiesTheChangedKeysAndWaitingUpdatesReportNone)
{
    std::vector<uint8_t> keys;
    std::vector<Input::KeyRecord> records;
    keyboard->Update();
    Hold(VkA);
    keyboard->Update();
    ASSERT_TRUE(keyboard->GetChangedKeys(keys, records));
    ASSERT_EQ(keys, std::vector<uint8_t>{VkA});

    // Clears the flags and the list at once, with no Update in between, and then ignores A for as
    // long as it stays held.
    keyboard->ClearAndWaitForRelease();
    EXPECT_FALSE(keyboard->IsPressed(CodeA));
    EXPECT_FALSE(keyboard->GetChangedKeys(keys, records));
    EXPECT_TRUE(keys.empty());
    keyboard->Update();  // still held: this update waits
    EXPECT_FALSE(keyboard->GetChangedKeys(keys, records));

    // Cuts the wait short while A is still down, so the next update reads A as a fresh press.
    keyboard->StopWaiting();
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsTriggered(CodeA));
    keyboard->ClearKeys();
    EXPECT_FALSE(keyboard->GetChangedKeys(keys, records));
    keyboard->Update();  // ClearKeys does not wait: the held key triggers again
    EXPECT_TRUE(keyboard->IsTriggered(CodeA));
}

// A key stays in the list for the update that reads its release, so a receiver of the list learns
// that it went up.
TEST_F(KeyboardTest, ChangedKeysListHeldAndJustReleasedKeysInOrder)
{
    keyboard->Update();
    Hold(VkEscape);
    Hold(VkA);
    keyboard->Update();
    Release(VkEscape);
    keyboard->Update();

    std::vector<uint8_t> keys;
    std::vector<Input::KeyRecord> records;
    ASSERT_TRUE(keyboard->GetChangedKeys(keys, records));
    // Escape (0x1B) stands before A (0x41), in rising virtual key order; being released does not
    // move it behind the held key.
    ASSERT_EQ(keys, (std::vector<uint8_t>{VkEscape, VkA}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].released && !records[0].pressed);
    EXPECT_TRUE(records[1].pressed && records[1].held && !records[1].triggered);
}

// Both searches give the smallest engine code and not the key held first: with A (53) and Escape
// (22) down, the answer is 22.
TEST_F(KeyboardTest, GetPressedAndTriggeredGiveTheLowestKeyboardCode)
{
    keyboard->Update();
    int code = -1;
    EXPECT_FALSE(keyboard->GetPressed(code));
    EXPECT_FALSE(keyboard->AnyKey());

    // The left button is code 0, so neither search nor AnyKey may report it.
    Hold(PAL::VirtualKey::LeftButton);  // codes 0-5 are not keyboard keys
    keyboard->Update();
    EXPECT_FALSE(keyboard->GetPressed(code));
    EXPECT_FALSE(keyboard->GetTriggered(code));
    EXPECT_FALSE(keyboard->AnyKey());

    Hold(VkA);
    Hold(VkEscape);
    keyboard->Update();
    ASSERT_TRUE(keyboard->GetPressed(code));
    EXPECT_EQ(code, CodeEscape);
    ASSERT_TRUE(keyboard->GetTriggered(code));
    EXPECT_EQ(code, CodeEscape);
    EXPECT_TRUE(keyboard->AnyKey());

    // Triggered ends after one update, so GetTriggered finds nothing while GetPressed still does.
    keyboard->Update();  // both still held: nothing triggered any more
    EXPECT_FALSE(keyboard->GetTriggered(code));
    EXPECT_TRUE(keyboard->GetPressed(code));

    Release(VkA);
    Release(VkEscape);
    Release(PAL::VirtualKey::LeftButton);
    // AnyKey and GetPressed draw their lines in different places: this button is code 5, which the
    // searches skip, yet AnyKey counts it.
    Hold(PAL::VirtualKey::XButton2);  // virtual key 6 counts for AnyKey
    keyboard->Update();
    EXPECT_TRUE(keyboard->AnyKey());
}

// One physical key sets two codes here, the generic Shift and its own side, and must leave the
// other side alone.
TEST_F(KeyboardTest, SidedShiftAlsoHoldsTheGenericShift)
{
    keyboard->Update();
    Hold(PAL::VirtualKey::RightShift);
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsPressed(CodeShift));
    EXPECT_TRUE(keyboard->IsPressed(Input::KeyCode::RightShift));
    EXPECT_FALSE(keyboard->IsPressed(Input::KeyCode::LeftShift));
}

// Counts wrap at 2^32; a key stays held across the wrap, and releases counted ahead of their presses read as up.
TEST(KeyCounts, HoldAKeyWhileMorePressesThanReleasesWereCounted)
{
    struct Case {
        uint32_t presses, releases;
        bool held;
    };
    // What counts is the difference modulo 2^32 read as signed. Presses 0 and releases 4294967295
    // differ by 1, so the key is held, where a plain "greater than" would say no. Presses 4 and
    // releases 5 differ by -1, so the key is up.
    const Case cases[] = {
        {0, 0, false},          {1, 0, true},      {2, 1, true},      {5, 5, false},           {4, 5, false},
        {0u - 1, 0u - 2, true}, {0, 0u - 1, true}, {1, 0u - 1, true}, {0u - 1, 0u - 1, false}, {0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Input::IsHeldByCounts(c.presses, c.releases), c.held) << c.presses << " " << c.releases;
}

// The generic Shift stays held while either sided Shift is, and goes up once with the last of them.
TEST_F(KeyboardTest, TheGenericShiftGoesUpWithTheLastSidedShift)
{
    keyboard->Update();
    Hold(PAL::VirtualKey::LeftShift);
    Hold(PAL::VirtualKey::RightShift);
    keyboard->Update();
    // With the left Shift gone, the right one alone keeps the generic key down: it reports no
    // release, and no new press either.
    Release(PAL::VirtualKey::LeftShift);
    keyboard->Update();
    EXPECT_TRUE(keyboard->IsPressed(CodeShift));
    EXPECT_FALSE(keyboard->IsUp(CodeShift));
    EXPECT_FALSE(keyboard->IsDown(CodeShift));
    EXPECT_TRUE(keyboard->IsUp(Input::KeyCode::LeftShift));
    Release(PAL::VirtualKey::RightShift);
    keyboard->Update();
    EXPECT_FALSE(keyboard->IsPressed(CodeShift));
    EXPECT_TRUE(keyboard->IsUp(CodeShift));
}

TEST_F(KeyboardTest, KeyToCharFollowsShiftCapsLockAndNumLock)
{
    struct Case {
        bool leftShift, rightShift, capsLock, numLock;
        int code;
        char expected;
    };
    // Shift and Caps Lock cancel each other for letters, so both together give 'a'. Caps Lock
    // leaves the digit row alone (code 44 stays '1'), and the keypad types only with Num Lock on.
    // The first row holds nothing, so its Update also ends the first wait.
    const Case cases[] = {
        {false, false, false, false, CodeA, 'a'},     {true, false, false, false, CodeA, 'A'},
        {false, true, false, false, CodeA, 'A'},      {false, false, true, false, CodeA, 'A'},
        {true, false, true, false, CodeA, 'a'},       {true, false, false, false, 44, '!'},
        {false, false, true, false, 44, '1'},         {false, false, false, true, CodeNumPad0, '0'},
        {false, false, false, false, CodeNumPad0, 0}, {false, false, false, true, 97, '.'},
        {true, false, false, false, 163, '|'},
    };
    for (const Case& c : cases) {
        // Starts each row from released keys; the two toggles are then set outright, so no row
        // depends on the one before.
        source.ReleaseAll();
        source.SetKeyDown(PAL::VirtualKey::LeftShift, c.leftShift);
        source.SetKeyDown(PAL::VirtualKey::RightShift, c.rightShift);
        source.SetToggle(PAL::VirtualKey::CapsLock, c.capsLock);
        source.SetToggle(PAL::VirtualKey::NumLock, c.numLock);
        keyboard->Update();
        EXPECT_EQ(keyboard->KeyToChar(c.code), c.expected) << "code " << c.code;
        EXPECT_EQ(keyboard->GetKeyAsChar(c.code), c.expected) << "code " << c.code;
    }
}

// Reads the number at byte 8 of an entry. It is a virtual key, not an engine code. The bytes are
// copied out because an entry in a byte block need not be aligned for an int32_t.
int32_t EntryCode(const uint8_t* entry)
{
    int32_t code = 0;
    std::memcpy(&code, entry + 8, sizeof(code));
    return code;
}

// Builds an entry as the network block lays it out: the record at the start, zeros up to byte 8,
// then the virtual key in the machine's own byte order.
std::vector<uint8_t> Entry(int32_t virtualKey, Input::KeyRecord record)
{
    std::vector<uint8_t> entry(EntryBytes, 0);
    std::memcpy(entry.data(), &record, sizeof(record));
    std::memcpy(entry.data() + 8, &virtualKey, sizeof(virtualKey));
    return entry;
}

TEST_F(KeyboardTest, NetworkStateCarriesActiveKeysToARemoteKeyboard)
{
    const uint8_t* block = nullptr;
    // Starts at a value that cannot be right, so the test sees that an idle keyboard really writes
    // 0.
    size_t bytes = 99;
    keyboard->Update();
    keyboard->GetNetworkState(block, bytes);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(bytes, 0u);
    EXPECT_FALSE(keyboard->HasNetworkState());

    Hold(VkEscape);
    Hold(VkA);
    keyboard->Update();
    // Released one update before the block is taken, so the block has to carry a release as well
    // as a held key.
    Release(VkEscape);
    keyboard->Update();  // Escape released, A held
    ASSERT_TRUE(keyboard->HasNetworkState());
    keyboard->GetNetworkState(block, bytes);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(bytes, 2 * EntryBytes);
    EXPECT_EQ(EntryCode(block), VkEscape);
    EXPECT_EQ(EntryCode(block + EntryBytes), VkA);
    // The bytes between the record and the virtual key must be zero, so that equal states give
    // equal blocks.
    for (int pad = 5; pad < 8; ++pad)
        EXPECT_EQ(block[pad], 0);

    Core::Ptr<Input::Keyboard> remote = Input::CreateRemoteKeyboard();
    // Creating a remote keyboard must not take the place of the local one that GetKeyboard
    // returns.
    EXPECT_EQ(Input::GetKeyboard(), keyboard.Get());
    // The block takes effect at once, without an Update. A arrives as pressed but not triggered,
    // because it was already in its second update when the block was taken.
    remote->SetNetworkState(block, bytes);
    EXPECT_TRUE(remote->IsUp(CodeEscape));
    EXPECT_TRUE(remote->IsPressed(CodeA));
    EXPECT_FALSE(remote->IsTriggered(CodeA));
    EXPECT_TRUE(remote->HasNetworkState());

    // Both outputs start non-empty to prove that a remote keyboard overwrites them: it reports
    // state of its own, yet hands out no block to pass on.
    const uint8_t* remoteBlock = block;
    size_t remoteBytes = 1;
    remote->GetNetworkState(remoteBlock, remoteBytes);
    EXPECT_EQ(remoteBlock, nullptr);
    EXPECT_EQ(remoteBytes, 0u);

    Release(VkA);  // a remote keyboard does not poll
    remote->Update();
    EXPECT_TRUE(remote->IsPressed(CodeA));
}

TEST_F(KeyboardTest, BadNetworkEntriesAreIgnored)
{
    Core::Ptr<Input::Keyboard> remote = Input::CreateRemoteKeyboard();
    const Input::KeyRecord down{1, 1, 1, 1, 0};
    const Input::KeyRecord odd{0xFF, 0, 0x7F, 0, 0};  // flag bytes that are not 0 or 1

    std::vector<uint8_t> block;
    // The four bad numbers lie outside 0 to 255, at the nearest values and at both ends of
    // int32_t. The good entry for A comes after them, so bad entries must be skipped without
    // ending the read.
    for (int32_t key : {-1, 256, 0x7FFFFFFF, int32_t(0x80000000), VkA}) {
        const std::vector<uint8_t> entry = Entry(key, key == VkA ? odd : down);
        block.insert(block.end(), entry.begin(), entry.end());
    }
    const std::vector<uint8_t> tail = Entry(VkEscape, down);
    // The virtual key fills bytes 8 to 11 of an entry, so 11 bytes end inside it and the entry has
    // to be dropped.
    block.insert(block.end(), tail.begin(), tail.begin() + 11);  // partial entry
    remote->SetNetworkState(block.data(), block.size());
    EXPECT_TRUE(remote->IsPressed(CodeA));
    EXPECT_FALSE(remote->IsTriggered(CodeA));
    EXPECT_FALSE(remote->IsPressed(CodeEscape));
    int code = -1;
    // Gives the lowest pressed code, so finding A also shows that no bad entry pressed a key with
    // a smaller code.
    ASSERT_TRUE(remote->GetPressed(code));
    EXPECT_EQ(code, CodeA);

    // Null or empty blocks clear every key.
    remote->SetNetworkState(nullptr, 24);
    EXPECT_FALSE(remote->IsPressed(CodeA));
    // Fills the keyboard again, so that the empty block below has something to clear.
    remote->SetNetworkState(block.data(), block.size());
    remote->SetNetworkState(block.data(), 0);
    EXPECT_FALSE(remote->IsPressed(CodeA));

    // A local keyboard takes no network state.
    keyboard->Update();
    keyboard->SetNetworkState(block.data(), block.size());
    EXPECT_FALSE(keyboard->IsPressed(CodeA));
}

TEST_F(KeyboardTest, ReplayedKeyStatesReplaceAllOthers)
{
    keyboard->Update();
    Hold(VkA);
    Hold(VkEscape);
    keyboard->Update();
    std::vector<uint8_t> keys;
    std::vector<Input::KeyRecord> records;
    ASSERT_TRUE(keyboard->GetChangedKeys(keys, records));

    Core::Ptr<Input::Keyboard> replayed = Input::CreateRemoteKeyboard();
    // Codes and records are parallel arrays, each with its own count; entry i of one belongs to
    // entry i of the other.
    replayed->SetKeyStates(keys.data(), keys.size(), records.data(), records.size());
    EXPECT_TRUE(replayed->IsTriggered(CodeA));
    EXPECT_TRUE(replayed->IsTriggered(CodeEscape));

    // More codes than records: the codes without a record stay idle; every earlier key is cleared.
    const uint8_t moreKeys[] = {VkNumPad0, VkA};
    const Input::KeyRecord oneRecord[] = {{7, 0, 7, 0, 0}};
    // Two codes but one record: the keypad key gets the record and A gets none. A and Escape were
    // down before this call, so it has to clear them too.
    replayed->SetKeyStates(moreKeys, 2, oneRecord, 1);
    EXPECT_TRUE(replayed->IsPressed(CodeNumPad0));
    EXPECT_FALSE(replayed->IsPressed(CodeA));
    EXPECT_FALSE(replayed->IsPressed(CodeEscape));

    // Replayed flags come out as 0 or 1.
    keyboard->SetKeyStates(moreKeys, 2, oneRecord, 1);
    const uint8_t* block = nullptr;
    size_t bytes = 0;
    keyboard->GetNetworkState(block, bytes);
    // One entry only: A, which had no record, and every idle key are left out of the block.
    ASSERT_EQ(bytes, EntryBytes);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[2], 1);
}

// The interrupt key is held as an engine code, so the default is 22 and not the virtual key 0x1B.
TEST_F(KeyboardTest, InterruptKeyDefaultsToEscape)
{
    EXPECT_EQ(keyboard->GetInterruptKey(), CodeEscape);
    keyboard->SetInterruptKey(99);
    EXPECT_EQ(keyboard->GetInterruptKey(), 99);
}

// The fixture holds the only reference, so clearing it destroys the keyboard, and GetKeyboard must
// give null from then on.
TEST_F(KeyboardTest, LocalKeyboardIsKnownUntilDestroyed)
{
    EXPECT_EQ(Input::GetKeyboard(), keyboard.Get());
    keyboard = nullptr;
    EXPECT_EQ(Input::GetKeyboard(), nullptr);
}

}  // namespace
