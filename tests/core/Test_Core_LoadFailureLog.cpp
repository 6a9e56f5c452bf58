/*
 * Tests the record of files that failed to load and the reasons given for them. A
 * Core::FailureReason carries the phrase set by a failing read; LoadFailureLog::Report prints it
 * with the path and the outcome, records it, and returns whether the report was accepted as new. A
 * LogWatch collects what is printed until Finish returns it. The record is shared by the whole
 * process, so the tests that fill it end with Clear; otherwise a path could count as already
 * reported in a later test.
 */
#include "core/Core_FailureReason.h"
#include "core/Core_LoadFailureLog.h"
#include "core/Core_ReadFile.h"
#include "platform/PAL_Paths.h"
#include "tests/support/SpoiledFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using SpoiledFiles::LogWatch;
using SpoiledFiles::ReportLines;

// Passes the text through "%s" because Set takes a printf format, where a percent sign in the text
// would be read as a conversion.
Core::FailureReason Reason(const char* text)
{
    Core::FailureReason reason;
    reason.Set("%s", text);
    return reason;
}

// Counts newline characters, so a last line without one is not counted.
int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

TEST(FailureReason, TheFirstPhraseStaysAndALongOneIsCut)
{
    Core::FailureReason reason;
    EXPECT_FALSE(reason.IsSet());
    // A null target is allowed and ignored, so a caller that wants no reason can pass none.
    Core::Explain(nullptr, "nobody asked");
    Core::Explain(&reason, "damaged PNG image: the file ends early, after %d bytes", 4096);
    reason.Set("not a PNG image");
    EXPECT_STREQ(reason.Text(), "damaged PNG image: the file ends early, after 4096 bytes");
    reason.Clear();
    // Only after Clear is a new phrase accepted. Of the 1000 characters Capacity - 1 stay, the
    // last place being kept for the terminating NUL.
    reason.Set("%s", std::string(1000, 'x').c_str());
    EXPECT_EQ(std::string(reason.Text()), std::string(Core::FailureReason::Capacity - 1, 'x'));
}

TEST(LoadFailureLog, AFileIsReportedOnceInOneLineWithItsReasonAndOutcome)
{
    // Backslashes on purpose: the printed line shows this path relative to the program's folder
    // with forward slashes, while the record keeps the spelling it was given.
    const std::string below = std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Animations\\player.png";
    LogWatch watch;
    EXPECT_TRUE(Core::LoadFailureLog::Report("/no/such/dir/level4_layer1.txt", Reason("no such file"),
                                             "the layer has no static collision geometry"));
    EXPECT_TRUE(Core::LoadFailureLog::Report(below.c_str(), Reason("damaged PNG image: IDAT: CRC error"),
                                             "drawing a placeholder"));
    // The next level asks for the same files again; an empty name names no file.
    EXPECT_FALSE(Core::LoadFailureLog::Report("/no/such/dir/level4_layer1.txt", Reason("other"), "other"));
    // The path alone decides whether a report is new, so a different reason does not bring a
    // second line.
    EXPECT_FALSE(Core::LoadFailureLog::Report(below.c_str(), Reason("no such file"), "drawing a placeholder"));
    EXPECT_FALSE(Core::LoadFailureLog::Report("", Reason("no file name"), "drawing a placeholder"));
    EXPECT_FALSE(Core::LoadFailureLog::Report(nullptr, Reason("no file name"), "drawing a placeholder"));
    const std::string printed = watch.Finish();

    EXPECT_EQ(printed, "resource: /no/such/dir/level4_layer1.txt: no such file; the layer has no static collision "
                       "geometry\n"
                       "resource: Resources/Animations/player.png: damaged PNG image: IDAT: CRC error; drawing a "
                       "placeholder\n");
    const std::vector<Core::LoadFailure> entries = Core::LoadFailureLog::GetEntries();
    // Six calls leave two entries, and the first still has its original reason and not "other".
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, "/no/such/dir/level4_layer1.txt");
    EXPECT_EQ(entries[0].reason, "no such file");
    EXPECT_EQ(entries[1].path, below);
    EXPECT_TRUE(Core::LoadFailureLog::Holds(below.c_str()));
    Core::LoadFailureLog::Clear();
    EXPECT_TRUE(Core::LoadFailureLog::GetEntries().empty());
    EXPECT_FALSE(Core::LoadFailureLog::Holds(below.c_str()));
}

// A folder missing beside the program says so once, where the program looked; its files then add no line each.
TEST(LoadFailureLog, AnUnreadableFolderIsReportedOnceAndStandsForEveryFileBelowIt)
{
    const std::string directory = PAL::GetExecutableDirectory();
    const std::string folder = directory + "\\Spoilt";
    const std::string below = directory + "\\Spoilt\\Animations\\player.png";
    // This name begins with the text "Spoilt" but is a sibling folder, so a plain prefix
    // comparison would wrongly silence its file.
    const std::string beside = directory + "\\SpoiltToo\\player.png";
    LogWatch watch;
    EXPECT_TRUE(
        Core::LoadFailureLog::ReportFolder(folder.c_str(), Reason("no such folder"), "running on placeholders"));
    EXPECT_FALSE(Core::LoadFailureLog::ReportFolder(folder.c_str(), Reason("no such folder"), "again"));
    EXPECT_FALSE(Core::LoadFailureLog::Report(below.c_str(), Reason("no such file"), "drawing a placeholder"));
    EXPECT_TRUE(Core::LoadFailureLog::Report(beside.c_str(), Reason("no such file"), "drawing a placeholder"));
    const std::string printed = watch.Finish();

    // The folder is printed with its full path, which shows where the program looked; the file
    // beside it is printed relative to the program's folder.
    EXPECT_EQ(printed, "resource: " + directory + "/Spoilt: no such folder; running on placeholders\n" +
                           "resource: SpoiltToo/player.png: no such file; drawing a placeholder\n");
    EXPECT_TRUE(Core::LoadFailureLog::Holds(folder.c_str()));
    // The file below the folder was refused without being recorded; the folder's entry stands for
    // it.
    EXPECT_FALSE(Core::LoadFailureLog::Holds(below.c_str()));
    // Forgotten with the record: the files report again.
    Core::LoadFailureLog::Clear();
    LogWatch again;
    EXPECT_TRUE(Core::LoadFailureLog::Report(below.c_str(), Reason("no such file"), "drawing a placeholder"));
    EXPECT_EQ(ReportLines(again.Finish(), "Spoilt/Animations/player.png: no such file"), 1);
    Core::LoadFailureLog::Clear();
}

TEST(LoadFailureLog, AFullRecordSaysSoOnceAndCountsTheRest)
{
    // Goes past the limit by more than one, so that a notice repeated for each refused report
    // would show in the line count.
    constexpr std::size_t Extra = 5;
    LogWatch watch;
    for (std::size_t i = 0; i < Core::LoadFailureLog::MaxEntries + Extra; ++i)
        Core::LoadFailureLog::Report(("/spoilt/" + std::to_string(i) + ".png").c_str(), Reason("no such file"), "");
    const std::string printed = watch.Finish();
    EXPECT_EQ(Core::LoadFailureLog::GetEntries().size(), Core::LoadFailureLog::MaxEntries);
    EXPECT_EQ(Core::LoadFailureLog::GetUnrecordedCount(), Extra);
    // One line for each recorded file and one for the notice; the five reports beyond the limit
    // are counted but not printed.
    EXPECT_EQ(CountLines(printed), int(Core::LoadFailureLog::MaxEntries) + 1);
    EXPECT_EQ(ReportLines(printed, "failed to load; later failures are not reported"), 1) << printed;
    // Names count from 0, so the file numbered MaxEntries is the first one refused.
    EXPECT_EQ(ReportLines(printed, "/spoilt/" + std::to_string(Core::LoadFailureLog::MaxEntries) + ".png"), 0);
    Core::LoadFailureLog::Clear();
}

// A name from a script, or a library's message quoting a file's bytes, cannot start a line of its own.
TEST(LoadFailureLog, ControlCharactersNeverReachTheLine)
{
    LogWatch watch;
    // The newline in the path, and the escape and carriage return in the reason, each become one
    // question mark. Printable characters such as "[2J" stay, so the whole report remains a single
    // line.
    EXPECT_TRUE(Core::LoadFailureLog::Report("/x/a\nresource: forged.png", Reason("bad\x1b[2J\rtext"), "outcome"));
    const std::string printed = watch.Finish();
    EXPECT_EQ(printed, "resource: /x/a?resource: forged.png: bad?[2J?text; outcome\n");
    ASSERT_EQ(Core::LoadFailureLog::GetEntries().size(), 1u);
    // The cleaned reason is also what the record holds, not just what is printed.
    EXPECT_EQ(Core::LoadFailureLog::GetEntries()[0].reason, "bad?[2J?text");
    Core::LoadFailureLog::Clear();
}

TEST(LoadFailureLog, APathLongerThanTheBoundIsCut)
{
    // The path is 4 * MaxPathBytes + 1 bytes long; the record keeps exactly MaxPathBytes of it.
    const std::string path = "/" + std::string(4 * Core::LoadFailureLog::MaxPathBytes, 'p');
    LogWatch watch;
    EXPECT_TRUE(Core::LoadFailureLog::Report(path.c_str(), Reason("no such file"), "drawing a placeholder"));
    const std::string printed = watch.Finish();
    ASSERT_EQ(Core::LoadFailureLog::GetEntries().size(), 1u);
    EXPECT_EQ(Core::LoadFailureLog::GetEntries()[0].path.size(), Core::LoadFailureLog::MaxPathBytes);
    // The line also carries the reason and the outcome, so it may exceed the path bound, but the
    // full path would not fit in twice that bound.
    EXPECT_LT(printed.size(), 2 * Core::LoadFailureLog::MaxPathBytes);
    Core::LoadFailureLog::Clear();
}

// Image workers and the sound threads report at the same time as the main thread: each file still appears once.
TEST(LoadFailureLog, ThreadsReportingTheSameFilesRecordAndPrintEachOnce)
{
    constexpr int Threads = 6;
    constexpr int Files = 40;
    std::atomic<int> firsts{0};
    LogWatch watch;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &firsts] {
            for (int i = 0; i < Files; ++i) {
                // 7 and 40 share no factor, so each thread visits all 40 files once, in an order
                // shifted by its number: thread 0 starts 0, 7, 14 and thread 1 starts 1, 8, 15.
                const std::string path = "/shared/" + std::to_string((i * 7 + t) % Files) + ".ogg";
                // Report's result adds 1 for an accepted report and 0 for a repeat, so 240 calls
                // must sum to 40.
                firsts += Core::LoadFailureLog::Report(path.c_str(), Reason("not an Ogg Vorbis file"),
                                                       "the sound stays silent");
            }
        });
    }
    // The threads must have ended before Finish, or a late report could miss the collected text.
    for (std::thread& thread : threads)
        thread.join();
    const std::string printed = watch.Finish();
    EXPECT_EQ(firsts.load(), Files);
    EXPECT_EQ(Core::LoadFailureLog::GetEntries().size(), std::size_t(Files));
    for (int i = 0; i < Files; ++i)
        EXPECT_EQ(ReportLines(printed, "/shared/" + std::to_string(i) + ".ogg: not an Ogg Vorbis file; the sound"), 1)
            << i;
    Core::LoadFailureLog::Clear();
}

// The folder test shares this type and sets maxBytes to 0, as CanReadFolder takes no limit.
struct ReadCase {
    const char* name;
    std::string path;
    std::size_t maxBytes;
    const char* reason;
};

TEST(ReadFileReasons, AFileThatCannotBeReadSaysWhy)
{
    const std::string folder = ::testing::TempDir() + "read_reasons";
    mkdir(folder.c_str(), 0700);
    const std::string fifo = folder + "/pipe.ogg";
    // mkfifo fails when the path already exists, for example after an interrupted run.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = folder + "/big.png";
    SpoiledFiles::WriteBytes(big, std::vector<std::uint8_t>(100, 7));
    // A path below a file fails in the system with another error (ENOTDIR) than a missing one
    // (ENOENT), but both must read "no such file". A folder needs its own check, since Linux lets
    // it be opened for reading and only the read fails.
    const ReadCase cases[] = {
        {"missing", folder + "/none.png", 1 << 20, "no such file"},
        {"below a missing folder", folder + "/none/x.png", 1 << 20, "no such file"},
        {"below a file", big + "/x.png", 1 << 20, "no such file"},
        {"folder", folder, 1 << 20, "a folder, not a file"},
        {"fifo", fifo, 1 << 20, "not a regular file"},
        {"too large", big, 99, "100 bytes, more than the 99 allowed"},
        {"no name", "", 1 << 20, "no file name"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty, so that a refused read has to clear it.
        std::vector<std::uint8_t> bytes{1};
        // Made anew for each case: a reused reason would keep the first case's phrase.
        Core::FailureReason why;
        EXPECT_FALSE(Core::ReadFile(c.path.c_str(), c.maxBytes, bytes, &why));
        EXPECT_TRUE(bytes.empty());
        EXPECT_STREQ(why.Text(), c.reason);
    }
    std::vector<std::uint8_t> bytes;
    Core::FailureReason why;
    // The same 100-byte file passes when the limit equals its size, and a success leaves the
    // reason unset.
    EXPECT_TRUE(Core::ReadFile(big.c_str(), 100, bytes, &why));
    EXPECT_FALSE(why.IsSet());
    std::remove(fifo.c_str());
    std::remove(big.c_str());
    // rmdir removes only an empty folder, so the files inside have to go first.
    rmdir(folder.c_str());
}

TEST(ReadFileReasons, AFolderThatCannotBeReadSaysWhy)
{
    const std::string folder = ::testing::TempDir() + "folder_reasons";
    mkdir(folder.c_str(), 0700);
    const std::string file = folder + "/file.png";
    SpoiledFiles::WriteBytes(file, std::vector<std::uint8_t>(4, 7));
    // A path that leads through a file counts as missing, whereas the file itself exists and is
    // named as not being a folder.
    const ReadCase cases[] = {
        {"missing", folder + "/none", 0, "no such folder"},
        {"below a file", file + "/none", 0, "no such folder"},
        {"a file", file, 0, "not a folder"},
        {"no name", "", 0, "no folder name"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Core::FailureReason why;
        EXPECT_FALSE(Core::CanReadFolder(c.path.c_str(), &why));
        EXPECT_STREQ(why.Text(), c.reason);
    }
    Core::FailureReason why;
    EXPECT_TRUE(Core::CanReadFolder(folder.c_str(), &why));
    EXPECT_FALSE(why.IsSet());
    std::remove(file.c_str());
    rmdir(folder.c_str());
}

}  // namespace
