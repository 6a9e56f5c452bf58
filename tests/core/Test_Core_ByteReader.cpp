/*
 * Checks the bounds rules of Core::ByteReader and the size limit of Core::ReadFile. The
 * table-driven tests build a new reader over a small block for each case and compare the result,
 * the stored value and the failure flag. The plain tests chain reads on one reader, where order
 * matters: one failed read leaves the reader failed for the reads after it. The last test uses a
 * real temporary file and paths that cannot be read.
 */
#include "core/Core_ByteReader.h"
#include "core/Core_ReadFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// For a case that is not ok, value is still checked: it is the 0 that a failed read must store.
struct ReadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    uint32_t value;
};

class ByteReaderU32 : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ByteReaderU32, ReadsLittleEndianOrFailsWithZero)
{
    const ReadCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Core::ByteReader reader(c.bytes.data(), c.bytes.size());
    // Starting at 99 tells a failed read that stores 0 from one that leaves its output alone.
    uint32_t value = 99;
    EXPECT_EQ(reader.ReadU32(value), c.ok);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(reader.HasFailed(), !c.ok);
}

// The lowest byte comes first: 0xff, 0, 0, 0x80 gives 0x800000ff, and the fifth byte is left
// unread.
INSTANTIATE_TEST_SUITE_P(Core, ByteReaderU32,
                         ::testing::Values(ReadCase{"exact", {1, 2, 3, 4}, true, 0x04030201u},
                                           ReadCase{"longer", {0xff, 0, 0, 0x80, 7}, true, 0x800000ffu},
                                           ReadCase{"short", {1, 2, 3}, false, 0}, ReadCase{"empty", {}, false, 0}));

TEST(ByteReader, FirstShortReadFailsForGoodAndLaterReadsGiveZero)
{
    // The 16-bit read takes 0x34 and 0x12 as 0x1234, which leaves one byte too few for a 32-bit
    // read.
    const uint8_t data[] = {0x34, 0x12, 0xaa, 0xbb, 0xcc};
    Core::ByteReader reader(data, sizeof data);
    uint16_t half = 0;
    ASSERT_TRUE(reader.ReadU16(half));
    EXPECT_EQ(half, 0x1234);
    uint32_t word = 7;
    EXPECT_FALSE(reader.ReadU32(word));  // three bytes left
    EXPECT_EQ(word, 0u);
    uint8_t byte = 7;
    EXPECT_FALSE(reader.ReadU8(byte));  // a byte is still there, but the reader has failed
    EXPECT_EQ(byte, 0);
    // Three bytes were never consumed, yet a failed reader reports none left.
    EXPECT_EQ(reader.Remaining(), 0u);
    std::string text = "kept?";
    EXPECT_FALSE(reader.ReadString(text, 1));
    EXPECT_TRUE(text.empty());
}

TEST(ByteReader, SignedFloatsStringsAndBounds)
{
    // fe ff ff ff is -2, 00 00 80 3f is 0x3f800000 or 1.0f, then come three letters. The final 9
    // is the one byte left for the count checks.
    const uint8_t data[] = {0xfe, 0xff, 0xff, 0xff, 0x00, 0x00, 0x80, 0x3f, 'a', 'b', 'c', 9};
    Core::ByteReader reader(data, sizeof data);
    int32_t number = 0;
    float real = 0;
    std::string text;
    ASSERT_TRUE(reader.ReadI32(number) && reader.ReadF32(real) && reader.ReadString(text, 3));
    EXPECT_EQ(number, -2);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(reader.CheckCount(1, 1));
    EXPECT_FALSE(reader.CheckCount(2, 1));  // a stored count larger than the bytes left
    EXPECT_TRUE(reader.HasFailed());

    Core::ByteReader huge(data, sizeof data);
    // 2^62 times 34 does not fit in 64 bits, and the count must be refused all the same.
    EXPECT_FALSE(huge.CheckCount(uint64_t(1) << 62, 34));
    EXPECT_FALSE(huge.Seek(sizeof data + 1));
    Core::ByteReader none(nullptr, 100);  // a null block has no bytes whatever size it claims
    EXPECT_EQ(none.Remaining(), 0u);
    EXPECT_EQ(none.Take(1), nullptr);
}

// offsetAfter includes the NUL on success; on failure it is 0, because the reader does not move.
// Bytes holding a NUL are given with their length, as a plain literal would end at the first one.
struct TextCase {
    const char* name;
    std::string bytes;
    size_t maxBytes;
    bool ok;
    std::string text;
    size_t offsetAfter;
};

class ByteReaderText : public ::testing::TestWithParam<TextCase> {};

// The NUL may stand at most maxBytes after the start; the text ends at the first NUL.
TEST_P(ByteReaderText, ReadsUpToTheFirstNulWithinTheBound)
{
    const TextCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Core::ByteReader reader(c.bytes.data(), c.bytes.size());
    // A failed read must replace this text with an empty one.
    std::string_view text = "stale";
    EXPECT_EQ(reader.ReadText(text, c.maxBytes), c.ok);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(reader.HasFailed(), !c.ok);
    EXPECT_EQ(reader.Offset(), c.offsetAfter);
}

// With a bound of 3, "abc" passes with its NUL at index 3 and ends at offset 4, while "abcd" has
// its NUL at index 4 and fails. A bound of 0 still admits the empty text.
INSTANTIATE_TEST_SUITE_P(Core, ByteReaderText,
                         ::testing::Values(TextCase{"text and more", std::string("ab\0cd", 5), 8, true, "ab", 3},
                                           TextCase{"empty text", std::string("\0", 1), 0, true, "", 1},
                                           TextCase{"at the bound", std::string("abc\0", 4), 3, true, "abc", 4},
                                           TextCase{"over the bound", std::string("abcd\0", 5), 3, false, "", 0},
                                           TextCase{"no NUL", "abc", 8, false, "", 0},
                                           TextCase{"nothing", "", 8, false, "", 0}));

TEST(ByteReader, TextAfterAFailedReadFails)
{
    const uint8_t data[] = {1, 'a', 0};
    Core::ByteReader reader(data, sizeof data);
    uint16_t half = 0;
    // The first read takes two of the three bytes; the second finds one and fails.
    EXPECT_FALSE(reader.ReadU16(half) && reader.ReadU16(half));
    std::string_view text;
    // The unread byte is a NUL, which would pass as an empty text if the reader had not failed
    // before.
    EXPECT_FALSE(reader.ReadText(text, 8));
    EXPECT_TRUE(text.empty());
}

TEST(ReadFile, ReadsWholeFilesAndRefusesLargeMissingOrDirectories)
{
    // mkstemp writes the final name into this array, so it cannot be a string literal.
    char name[] = "/tmp/zan_readfile_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "0123456789", 10), 10);
    close(fd);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(Core::ReadFile(name, 10, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    // The limit is inclusive: 10 bytes pass with 10 and fail with 9. The failure also empties the
    // vector filled by the read before.
    EXPECT_FALSE(Core::ReadFile(name, 9, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(Core::ReadFile("/tmp", 1 << 20, bytes));
    EXPECT_FALSE(Core::ReadFile("/tmp/zan_no_such_file_here", 1 << 20, bytes));
    EXPECT_FALSE(Core::ReadFile("", 1 << 20, bytes));
    EXPECT_FALSE(Core::ReadFile(nullptr, 1 << 20, bytes));
    std::remove(name);
}

}  // namespace
