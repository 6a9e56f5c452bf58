// The replay-data file: every frame written and read back, and forged files refused whole.

#include "framework/Zantra_ReplayData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Keys and records go in pairs, two of each here, since a file whose two counts differ is refused.
// Such a frame takes 34 bytes in the file.
Zantra::ReplayFrame KeyFrame(float dt)
{
    Zantra::ReplayFrame frame;
    frame.keyboardChanged = true;
    frame.keys = {0x25, 0x41};
    frame.keyRecords = {{1, 1, 0, 1, 0}, {0, 0, 0, 0, 1}};
    frame.mouse.x = 300;
    frame.mouse.y = 200;
    frame.dt = dt;
    return frame;
}

// The mouse counterpart of KeyFrame, 28 bytes in the file. The negative x shows that positions
// outside the window keep their sign.
Zantra::ReplayFrame MouseFrame()
{
    Zantra::ReplayFrame frame;
    frame.mouseChanged = true;
    frame.buttons = {2};
    frame.buttonRecords = {{1, 0, 1, 0, 0}};
    frame.mouse.x = -5;
    frame.mouse.y = 768;
    frame.dt = 0.02f;
    return frame;
}

// Writes the lowest byte first, whatever the machine's own order: 0x7FFFFFFF becomes FF FF FF 7F.
// The value is made unsigned before shifting, so a negative one is cut into its plain bit pattern.
void PutInt(Bytes& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

Zantra::ReplayData DataOf(const std::vector<Zantra::ReplayFrame>& frames)
{
    Zantra::ReplayData data;
    for (const Zantra::ReplayFrame& frame : frames)
        data.Append(frame);
    return data;
}

// A frame that cannot be read is reported with its index and left in its default state; the list
// still has one entry for each counted frame.
std::vector<Zantra::ReplayFrame> FramesOf(const Zantra::ReplayData& data)
{
    std::vector<Zantra::ReplayFrame> frames(data.GetFrameCount());
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(data.GetFrame(i, frames[i])) << i;
    return frames;
}

TEST(ReplayData, EveryFrameIsWrittenAndReadBack)
{
    // The default frame at the end has no input, so it is stored in its shortest form: two flags,
    // x, y and dt, 14 bytes.
    const std::vector<Zantra::ReplayFrame> frames = {KeyFrame(0.016f), MouseFrame(), Zantra::ReplayFrame()};
    Bytes bytes;
    Zantra::WriteReplayData(DataOf(frames), bytes);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 3) << "the count is the number of frames, the last one included";

    Zantra::ReplayData data;
    ASSERT_TRUE(Zantra::ReadReplayData(bytes.data(), bytes.size(), data));
    const std::vector<Zantra::ReplayFrame> read = FramesOf(data);
    ASSERT_EQ(read.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(read[i].keyboardChanged, frames[i].keyboardChanged) << i;
        EXPECT_EQ(read[i].mouseChanged, frames[i].mouseChanged) << i;
        EXPECT_EQ(read[i].keys, frames[i].keys) << i;
        EXPECT_EQ(read[i].buttons, frames[i].buttons) << i;
        ASSERT_EQ(read[i].keyRecords.size(), frames[i].keyRecords.size()) << i;
        // Records are compared as raw bytes, so a difference in any of their fields shows.
        for (std::size_t k = 0; k < read[i].keyRecords.size(); ++k)
            EXPECT_EQ(std::memcmp(&read[i].keyRecords[k], &frames[i].keyRecords[k], sizeof(Input::KeyRecord)), 0);
        ASSERT_EQ(read[i].buttonRecords.size(), frames[i].buttonRecords.size()) << i;
        EXPECT_EQ(read[i].mouse.x, frames[i].mouse.x) << i;
        EXPECT_EQ(read[i].mouse.y, frames[i].mouse.y) << i;
        // The file has room for x, y and dt behind the mouse flag but none for moved, so it reads
        // back as 0.
        EXPECT_EQ(read[i].mouse.moved, 0) << i;
        EXPECT_EQ(read[i].dt, frames[i].dt) << i;
    }

    // No frames still make a valid file: the four bytes of a zero count. Reading it succeeds and
    // leaves the three frames already in data alone.
    Bytes empty;
    Zantra::WriteReplayData(Zantra::ReplayData(), empty);
    EXPECT_EQ(empty, Bytes({0, 0, 0, 0}));
    ASSERT_TRUE(Zantra::ReadReplayData(empty.data(), empty.size(), data));
    EXPECT_EQ(data.GetFrameCount(), frames.size()) << "no frame appended";

    // A second file is appended behind the first, and the whole writes back as both in turn.
    ASSERT_TRUE(Zantra::ReadReplayData(bytes.data(), bytes.size(), data));
    ASSERT_EQ(data.GetFrameCount(), 2 * frames.size());
    Bytes twice;
    Zantra::WriteReplayData(data, twice);
    Bytes expected;
    // The joined data is written with one count of 6, not as two files with a count each, so it
    // must equal six frames appended by hand.
    Zantra::WriteReplayData(DataOf({frames[0], frames[1], frames[2], frames[0], frames[1], frames[2]}), expected);
    EXPECT_EQ(twice, expected);
}

TEST(ReplayData, ForgedFilesAreRefusedWhole)
{
    Bytes valid;
    Zantra::WriteReplayData(DataOf({KeyFrame(0.016f), MouseFrame()}), valid);
    // Offsets in the valid file: count 0-3; frame 0: flag 4, key count 5-8, codes 9-10, record count 11-14,
    // records 15-24, mouse flag 25, x 26-29, y 30-33, dt 34-37; frame 1: flag 38, mouse flag 39, button count 40-43,
    // button code 44, record count 45-48, record 49-53, x, y, dt.
    auto patched = [&valid](std::size_t offset, std::initializer_list<std::uint8_t> values) {
        // Works on a copy, so a case differs from the valid file only in its patched bytes. The
        // offset and values must lie inside the file, as the copy does not lengthen it.
        Bytes bytes = valid;
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<long>(offset));
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint8_t nanBytes[4];
    std::memcpy(nanBytes, &nan, 4);
    // The count claims over two billion frames, but only 60 bytes follow it, so it has to be
    // checked against the size before memory is set aside for it.
    Bytes huge;
    PutInt(huge, 0x7FFFFFFF);
    huge.resize(64, 0);

    // The patches work on low-byte-first values. 0x80 at offset 3 turns the count 2 into
    // 0x80000002, which is negative; 01 01 at offset 5 makes 257 keys, one more than the 256
    // virtual keys; 00 00 80 BF at offset 34 is the float -1.
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"negative count", patched(3, {0x80})},
        {"count beyond the bytes", huge},
        {"flag that is not 0 or 1", patched(4, {2})},
        {"key and record counts differ", patched(11, {1})},
        {"more keys than virtual keys", patched(5, {0x01, 0x01})},
        {"mouse button 3", patched(44, {3})},
        {"negative dt", patched(34, {0x00, 0x00, 0x80, 0xBF})},
        {"dt not a number", patched(34, {nanBytes[0], nanBytes[1], nanBytes[2], nanBytes[3]})},
        {"bytes after the last frame",
         [&valid]() {
             Bytes bytes = valid;
             bytes.push_back(0);
             return bytes;
         }()},
    };
    // Cuts the file at each length from 0 up to one byte short. The cut at 38 ends exactly behind
    // the first frame, and must still fail because the count promises two.
    for (std::size_t cut = 0; cut < valid.size(); ++cut)
        cases.emplace_back("cut at " + std::to_string(cut),
                           Bytes(valid.begin(), valid.begin() + static_cast<long>(cut)));

    for (const auto& [what, bytes] : cases) {
        // Starts with one frame, so that a reader which appended the good first frame before
        // meeting the bad bytes would be caught by a count of 2.
        Zantra::ReplayData frames = DataOf({Zantra::ReplayFrame()});
        EXPECT_FALSE(Zantra::ReadReplayData(bytes.data(), bytes.size(), frames)) << what;
        EXPECT_EQ(frames.GetFrameCount(), 1u) << what;
    }
}

// A recording takes little more memory than its file: frames are kept in the file's form, not as a record with four
// lists each. A frame decoded into a record used before holds nothing of the earlier frame.
TEST(ReplayData, FramesTakeLittleMoreMemoryThanTheirFile)
{
    constexpr std::size_t Frames = 10000;
    std::vector<Zantra::ReplayFrame> frames(Frames);
    // One frame in a hundred carries input: keys at 0, 200, 400 and so on, the mouse at 100, 300,
    // 500. The rest keep their default state.
    for (std::size_t i = 0; i < Frames; i += 100)
        frames[i] = i % 200 == 0 ? KeyFrame(0.016f) : MouseFrame();
    Bytes bytes;
    Zantra::WriteReplayData(DataOf(frames), bytes);

    Zantra::ReplayData data;
    ASSERT_TRUE(Zantra::ReadReplayData(bytes.data(), bytes.size(), data));
    ASSERT_EQ(data.GetFrameCount(), Frames);
    // The file is 4 + 9900 * 14 + 50 * 34 + 50 * 28 = 141704 bytes, so the limit is about 57 bytes
    // a frame. Four std::vector members alone commonly take 96 bytes on a 64-bit platform, which
    // would break it.
    EXPECT_LE(data.GetMemoryBytes(), 4 * bytes.size());

    // Used for all the reads below without being reset, so keys left from frame 0 would show up in
    // frame 1.
    Zantra::ReplayFrame frame;
    ASSERT_TRUE(data.GetFrame(0, frame));
    EXPECT_EQ(frame.keys, frames[0].keys);
    ASSERT_TRUE(data.GetFrame(1, frame));
    EXPECT_FALSE(frame.keyboardChanged);
    EXPECT_TRUE(frame.keys.empty());
    EXPECT_TRUE(frame.keyRecords.empty());
    EXPECT_EQ(frame.mouse.x, 0);
    ASSERT_TRUE(data.GetFrame(100, frame));
    EXPECT_EQ(frame.buttons, frames[100].buttons);
    ASSERT_TRUE(data.GetFrame(Frames - 1, frame));
    EXPECT_TRUE(frame.buttons.empty());
    // The index just past the last frame is refused, not clamped to it.
    EXPECT_FALSE(data.GetFrame(Frames, frame));

    data.Clear();
    EXPECT_EQ(data.GetFrameCount(), 0u);
    // Clear has to give up the storage too, not just set the count to 0.
    EXPECT_EQ(data.GetMemoryBytes(), 0u);
}

}  // namespace
