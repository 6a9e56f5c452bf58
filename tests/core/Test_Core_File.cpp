/*
 * Fixes the byte format and the failure rules of the Core file streams. The CoreFile tests write
 * to and read from memory, comparing exact bytes; the CoreDiskFile tests take the same calls
 * through files in the test temp directory. A failed scalar read stores zero and a failed string
 * read keeps the old text, and in both cases the stream stays failed. Paths that are not regular
 * files are opened on a second thread, so that an open that waits cannot hang the run.
 */
#include "core/Core_DiskFile.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_ReadFile.h"
#include "core/Core_String.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the file as const, so looking at the bytes does not use them up for the reads that follow.
Bytes BytesOf(const Core::MemoryFile& file)
{
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

TEST(CoreFile, ScalarsAreWrittenLittleEndianAndReadBack)
{
    Core::MemoryFile file;
    file.WriteInt32(-2);
    file.WriteUInt32(0x01020304u);
    file.WriteUInt8(0xab);
    file.WriteBool(true);
    file.WriteFloat(1.5f);
    file.WriteDouble(-0.25);
    // The float 1.5 is 0x3fc00000, stored as 00 00 c0 3f; the double -0.25 is 0xbfd0000000000000,
    // stored as six zero bytes, d0 and bf. With 4 + 4 + 1 + 1 bytes before them that makes 22,
    // with no padding.
    const Bytes expected{0xfe, 0xff, 0xff, 0xff, 0x04, 0x03, 0x02, 0x01, 0xab, 0x01, 0x00,
                         0x00, 0xc0, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xd0, 0xbf};
    EXPECT_EQ(BytesOf(file), expected);

    std::int32_t i = 0;
    std::uint32_t u = 0;
    std::uint8_t byte = 0;
    bool flag = false;
    float f = 0.0f;
    double d = 0.0;
    // Reading starts at the first byte without any rewind after the writes. The fields must be
    // read in the order they were written, since the format carries no type marks.
    EXPECT_TRUE(file.ReadInt32(i) && file.ReadUInt32(u) && file.ReadUInt8(byte) && file.ReadBool(flag) &&
                file.ReadFloat(f) && file.ReadDouble(d));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0x01020304u);
    EXPECT_EQ(byte, 0xab);
    EXPECT_TRUE(flag);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -0.25);
    EXPECT_FALSE(file.HasFailed());
}

TEST(CoreFile, AShortReadZeroFillsAndFailsTheStreamForGood)
{
    const Bytes bytes{0x11, 0x22, 0x33};
    Core::MemoryFile file(bytes.data(), bytes.size());
    // The nines make the zero fill visible: the three bytes that exist are delivered and the other
    // three are cleared.
    std::uint8_t buffer[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(file.Read(buffer, sizeof buffer));
    EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{0x11, 0x22, 0x33, 0, 0, 0}));
    EXPECT_TRUE(file.HasFailed());
    EXPECT_EQ(file.GetBytesRemaining(), 0u);

    // Nonzero starting values show that each failed read stores zero itself.
    double d = 7.0;
    float f = 7.0f;
    bool flag = true;
    EXPECT_FALSE(file.ReadDouble(d));
    EXPECT_FALSE(file.ReadFloat(f));
    EXPECT_FALSE(file.ReadBool(flag));
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(f, 0.0f);
    EXPECT_FALSE(flag);

    file.GetBuffer().Append(bytes.data(), bytes.size());  // more data does not revive a failed stream
    std::uint8_t byte = 5;
    EXPECT_FALSE(file.ReadUInt8(byte));
    EXPECT_EQ(byte, 0);
}

TEST(CoreFile, StringsUseAnInt32LengthAndTheBytes)
{
    Core::MemoryFile file;
    // "Object" becomes the length 6 in four bytes and six letters without a terminator; the empty
    // string is just four zero bytes.
    file << Core::String("Object") << Core::String();
    EXPECT_EQ(BytesOf(file), (Bytes{6, 0, 0, 0, 'O', 'b', 'j', 'e', 'c', 't', 0, 0, 0, 0}));

    Core::String first("abc");
    Core::String second("abc");
    file >> first >> second;
    EXPECT_EQ(first, "Object");
    EXPECT_EQ(second, "abc");  // length 0 leaves the destination unchanged
    EXPECT_FALSE(file.HasFailed());
}

struct StringReadCase {
    const char* name;
    Bytes bytes;
    const char* expected;  // the destination starts as "keep"
    bool failed;
    std::uint64_t remaining;
};

TEST(CoreFile, StringReadsHandleOddLengths)
{
    // In the first case the length 5 consumes a, b, 0, c and d, so one byte remains although the
    // text ends at "ab". A length of -1 consumes its own four bytes and leaves x and y. The huge
    // length is 0x7fffffff with one byte behind it, and fails as a length of 4 with three bytes
    // does.
    const std::vector<StringReadCase> cases = {
        {"embedded zero cuts the text", {5, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 0xaa}, "ab", false, 1},
        {"negative length reads nothing more", {0xff, 0xff, 0xff, 0xff, 'x', 'y'}, "keep", false, 2},
        {"zero length", {0, 0, 0, 0, 'x'}, "keep", false, 1},
        {"length beyond the end", {4, 0, 0, 0, 'a', 'b', 'c'}, "keep", true, 0},
        {"huge length", {0xff, 0xff, 0xff, 0x7f, 'a'}, "keep", true, 0},
        {"truncated length", {4, 0}, "keep", true, 0},
    };
    for (const StringReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Core::MemoryFile file(c.bytes.data(), c.bytes.size());
        Core::String text("keep");
        file >> text;
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(file.HasFailed(), c.failed);
        EXPECT_EQ(file.GetBytesRemaining(), c.remaining);
    }
}

std::string TempPath(const char* name)
{
    // GoogleTest's TempDir ends in a separator, so the name can follow directly.
    return ::testing::TempDir() + "core_file_" + name;
}

TEST(CoreDiskFile, ModesOpenReadWriteOrNothing)
{
    const std::string path = TempPath("modes.bin");
    // A file left by an earlier run would spoil the missing-file checks that come first.
    std::remove(path.c_str());

    Core::DiskFile missing(path.c_str(), Core::DiskFile::ReadMode);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.HasFailed());
    std::int32_t value = 3;
    EXPECT_FALSE(missing.ReadInt32(value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(missing.WriteInt32(1));
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);  // reading never creates the file

    {
        Core::DiskFile out(path.c_str(), Core::DiskFile::WriteMode);
        EXPECT_TRUE(out.WriteInt32(0x11223344) && out.WriteInt32(5));
        out.Close();
        // Asked after Close, so that a failure while closing counts too.
        EXPECT_FALSE(out.HasFailed());
    }
    {
        // The file holds eight bytes from the two integers above. The single byte found when it is
        // read back shows that opening for writing dropped them.
        Core::DiskFile truncating(path.c_str(), Core::DiskFile::WriteMode);
        EXPECT_TRUE(truncating.WriteUInt8(7));
        truncating.Close();
        EXPECT_FALSE(truncating.HasFailed());
    }
    {
        Core::DiskFile in(path.c_str(), Core::DiskFile::ReadMode);
        EXPECT_EQ(in.GetBytesRemaining(), 1u);
        std::uint8_t byte = 0;
        EXPECT_TRUE(in.ReadUInt8(byte));
        EXPECT_EQ(byte, 7);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_FALSE(in.ReadUInt8(byte));  // end of file
        EXPECT_TRUE(in.HasFailed());
    }

    // Mode 2 is neither reading nor writing, and must fail even though the file exists.
    Core::DiskFile other(path.c_str(), 2);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_TRUE(other.HasFailed());
    std::remove(path.c_str());
}

// Runs open on another thread. Should it still be waiting for the FIFO's other end after a generous bound, the
// FIFO is opened here for both directions, which lets any waiting open go, and the result counts as opened.
bool OpensOrWaits(const std::string& fifo, const std::function<bool()>& open)
{
    // The async policy forces a real thread; a deferred call would not run until get or wait, and
    // wait_for would never report it ready.
    std::future<bool> result = std::async(std::launch::async, open);
    if (result.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
        return result.get();
    // On Linux a FIFO opened for both directions does not wait and supplies both ends. It must
    // stay open until wait returns, or the stuck open could lose its partner again.
    const int releaser = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    result.wait();
    if (releaser >= 0)
        close(releaser);
    return true;
}

TEST(NonRegularFiles, AFifoOrDeviceInPlaceOfAFileFailsWithoutWaiting)
{
    const std::string fifo = TempPath("fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(OpensOrWaits(fifo, [&path] {
            // The vector starts with one element, so the lambda gives false only when the read is
            // refused and the vector has been emptied.
            std::vector<std::uint8_t> bytes{1};
            return Core::ReadFile(path.c_str(), 1 << 20, bytes) || !bytes.empty();
        }));
        // Opening a FIFO to read waits for a writer and opening it to write waits for a reader, so
        // both modes need a try.
        for (int mode : {Core::DiskFile::ReadMode, Core::DiskFile::WriteMode})
            EXPECT_FALSE(OpensOrWaits(fifo, [&path, mode] { return Core::DiskFile(path.c_str(), mode).IsOpen(); }));
    }
    struct stat status {};
    EXPECT_TRUE(stat(fifo.c_str(), &status) == 0 && S_ISFIFO(status.st_mode));  // writing left it as it was
    std::remove(fifo.c_str());
}

TEST(CoreDiskFile, AStringLongerThanTheFileFailsWithoutReading)
{
    const std::string path = TempPath("long.bin");
    {
        Core::DiskFile out(path.c_str(), Core::DiskFile::WriteMode);
        // Read back as a string, this is a length of 1 GiB with only the four bytes of the next
        // integer behind it.
        out.WriteInt32(1 << 30);
        out.WriteInt32(0);
        out.Close();
        ASSERT_FALSE(out.HasFailed());
    }
    Core::DiskFile in(path.c_str(), Core::DiskFile::ReadMode);
    Core::String text("keep");
    in >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(in.HasFailed());
    std::remove(path.c_str());
}

}  // namespace
