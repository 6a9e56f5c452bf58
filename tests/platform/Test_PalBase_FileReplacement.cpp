#include "platform/PAL_FileReplacement.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of its own holding one file, "target", with known bytes; removed with everything in it at the end.
class Replacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zan_replace_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        target = (fs::path(folder) / "target").string();
        std::ofstream(target, std::ios::binary) << Old;
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    static constexpr const char* Old = "the old file, which a failed write must leave as it is";
    std::string folder;
    std::string target;
};

TEST_F(Replacement, AWholeFileTakesTheTargetsPlaceWithItsPermissions)
{
    // Set-user-id always sticks on one's own file; set-group-id and sticky may not, for an unprivileged user.
    ASSERT_EQ(chmod(target.c_str(), 07640), 0);
    struct stat old {};
    ASSERT_EQ(stat(target.c_str(), &old), 0);
    ASSERT_NE(old.st_mode & S_ISUID, 0u);
    const std::string text(20000, 'n');  // past stdio's buffer, so bytes reach the part file before the commit
    PAL::FileReplacement file;
    ASSERT_TRUE(file.Open(target.c_str()));
    ASSERT_TRUE(file.Write(text.data(), 7000));
    EXPECT_EQ(Contents(target), Old) << "nothing reaches the target before the commit";
    ASSERT_TRUE(file.Write(text.data() + 7000, text.size() - 7000));
    ASSERT_TRUE(file.Commit()) << file.GetError();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Contents(target), text);
    EXPECT_EQ(Names(), std::set<std::string>{"target"}) << "no part file is left";
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "the permission bits, and no set-id or sticky bit";

    const std::string fresh = (fs::path(folder) / "fresh").string();
    EXPECT_TRUE(PAL::FileReplacement::WriteWhole(fresh.c_str(), "abc", 3));
    EXPECT_EQ(Contents(fresh), "abc");
    EXPECT_TRUE(PAL::FileReplacement::WriteWhole(fresh.c_str(), "", 0));
    EXPECT_EQ(Contents(fresh), "");
}

// Every way a replacement can end short of a commit, or fail in it, leaves the target byte for byte and no part
// file, and says why.
TEST_F(Replacement, AFailedOrAbandonedWriteLeavesTheOldFileAndNoPart)
{
    const std::string text(4 * 8192, 'x');
    using Writer = std::unique_ptr<PAL::FileReplacement>;
    struct Case {
        const char* name;
        std::function<void(Writer&)> end;  // after the whole text was written
        int error;                         // GetError after a commit, 0 when none is tried
    };
    const Case cases[] = {
        {"discarded", [](Writer& f) { f->Discard(); }, 0},
        {"destroyed before the commit", [](Writer& f) { f.reset(); }, 0},
        {"cut short by a file-size limit", nullptr, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer file = std::make_unique<PAL::FileReplacement>();
        ASSERT_TRUE(file->Open(target.c_str()));
        if (c.end) {
            EXPECT_TRUE(file->Write(text.data(), text.size()));
            c.end(file);
        } else {
            TestSupport::FileSizeLimit limit(text.size() / 2);
            EXPECT_FALSE(file->Write(text.data(), text.size()) && file->Commit());
            EXPECT_EQ(file->GetError(), c.error);
            EXPECT_FALSE(file->Commit());
        }
        EXPECT_EQ(Contents(target), Old);
        EXPECT_EQ(Names(), std::set<std::string>{"target"});
    }

    // The rename's failure too: a folder made where the target was meant to go.
    const std::string later = (fs::path(folder) / "later").string();
    PAL::FileReplacement file;
    ASSERT_TRUE(file.Open(later.c_str()));
    ASSERT_TRUE(file.Write("new", 3));
    fs::create_directory(later);
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.GetError(), 0);
    EXPECT_TRUE(fs::is_directory(later));
    EXPECT_EQ(Names(), (std::set<std::string>{"later", "target"}));
}

TEST_F(Replacement, ALinkIsReplacedNotWrittenThroughAndALinkToAFolderIsRefused)
{
    const std::string link = (fs::path(folder) / "link").string();
    const std::string dangling = (fs::path(folder) / "dangling").string();
    const std::string folderLink = (fs::path(folder) / "folder_link").string();
    fs::create_symlink(target, link);
    fs::create_symlink(fs::path(folder) / "nothing", dangling);
    fs::create_directory_symlink(folder, folderLink);
    for (const std::string& path : {link, dangling}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(PAL::FileReplacement::WriteWhole(path.c_str(), "new", 3));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(Contents(path), "new");
    }
    struct stat status {};
    ASSERT_EQ(stat(link.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "the permission bits of the file linked to";
    EXPECT_EQ(Contents(target), Old);

    int why = 0;
    EXPECT_FALSE(PAL::FileReplacement::WriteWhole(folderLink.c_str(), "x", 1, &why));
    EXPECT_EQ(why, EISDIR);
    EXPECT_TRUE(fs::is_symlink(folderLink));
    EXPECT_EQ(Names(), (std::set<std::string>{"dangling", "folder_link", "link", "target"}));
}

// Sets a file's modification time this many seconds into the past.
void Age(const std::string& path, time_t seconds)
{
    timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

constexpr time_t EightDays = 8 * 24 * 60 * 60;  // past the age after which a part no lock protects is stale

// A crash mid-write leaves a part file; the target's next write removes it once no writer holds its lock. Parts
// of the earlier scheme, which no writer locked, go only once they are old.
TEST_F(Replacement, TheNextWriteRemovesThePartsThatNoWriterHolds)
{
    // A writer that ends mid-write, as a crash would end it.
    const pid_t crashed = fork();
    ASSERT_GE(crashed, 0);
    if (crashed == 0) {
        PAL::FileReplacement file;
        _exit(file.Open(target.c_str()) && file.Write("half a file", 11) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(crashed, &status, 0), crashed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(Names().size(), 2u) << "the crashed writer's part";

    const std::string dead = std::to_string(crashed);
    const std::string oldScheme = ".target." + dead + ".3.part";
    const std::string oldSchemeAged = ".target." + dead + ".4.part";
    const std::set<std::string> kept = {
        oldScheme,                     // young: nothing shows whether its writer still runs
        ".other." + dead + ".3.part",  // another target's
        ".other." + dead + ".0123456789abcdef.part",
        ".target.x" + dead + ".3.part",  // not a part file's name
        ".target." + dead + ".0123456789abcdeg.part",
        "target." + dead + ".3.part",
    };
    for (const std::string& name : kept)
        std::ofstream(fs::path(folder) / name) << "kept";
    std::ofstream(fs::path(folder) / oldSchemeAged) << "old";
    for (const std::string& name : kept)
        Age((fs::path(folder) / name).string(), EightDays);
    Age((fs::path(folder) / oldScheme).string(), 60);
    Age((fs::path(folder) / oldSchemeAged).string(), EightDays);

    // The crashed writer's part and the old one go as the first writer opens.
    PAL::FileReplacement first;
    ASSERT_TRUE(first.Open(target.c_str()));
    ASSERT_TRUE(first.Write("first", 5));
    std::set<std::string> expected = kept;
    expected.insert("target");
    std::set<std::string> names = Names();
    ASSERT_EQ(names.size(), expected.size() + 1) << "the first writer's part, and no other";
    for (const std::string& name : expected)
        EXPECT_EQ(names.count(name), 1u) << name;

    // A live writer of this process keeps its part file, however old, while another write of the same target
    // commits; a child that shared its descriptors and ended takes nothing from it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    for (const std::string& name : names)
        if (expected.count(name) == 0)
            Age((fs::path(folder) / name).string(), EightDays);
    EXPECT_TRUE(PAL::FileReplacement::WriteWhole(target.c_str(), "second", 6));
    EXPECT_EQ(Contents(target), "second");
    EXPECT_EQ(Names(), names);
    ASSERT_TRUE(first.Commit()) << first.GetError();
    EXPECT_EQ(Contents(target), "first");
    EXPECT_EQ(Names(), expected);
}

// Writers of one target, each cleaning up as it opens, never remove a part another one is writing, however
// their steps fall: every write commits.
TEST_F(Replacement, WritersOfOneTargetNeverRemoveEachOthersParts)
{
    constexpr int Writers = 4;
    constexpr int WritesEach = 200;
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([this, w, &failed] {
            const std::string text(64 + w, static_cast<char>('a' + w));
            for (int i = 0; i < WritesEach; ++i) {
                int why = 0;
                if (!PAL::FileReplacement::WriteWhole(target.c_str(), text.data(), text.size(), &why))
                    failed.fetch_add(1);
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(Names(), std::set<std::string>{"target"});
}

// The id of a process that does not run here, high enough that a new PID namespace reaches it only when asked to.
pid_t UnusedProcessId()
{
    std::ifstream limit("/proc/sys/kernel/pid_max");
    pid_t highest = 32768;
    limit >> highest;
    for (pid_t id = highest - 1; id > 1; --id)
        if (kill(id, 0) != 0 && errno == ESRCH)
            return id;
    return 0;
}

bool WriteText(const char* path, const std::string& text)
{
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    const bool written = file >= 0 && write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0)
        close(file);
    return written;
}

constexpr int NoNamespace = 70;  // the exit code when no namespace can be made

// Runs in a child of the test: makes a PID namespace (with a user namespace of its own where that needs one) and
// in it a writer whose process id there is writerId, which no process here has, where the namespace lets its
// next id be chosen. The writer opens a replacement of target, says so on ready, commits when go is written to
// and exits with 0 on success (1: it could not write, 2: its commit failed, 3: a process ended abnormally).
[[noreturn]] void WriteFromAnotherNamespace(const std::string& target, pid_t writerId, int ready, int go)
{
    if (unshare(CLONE_NEWPID) != 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0 || !WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            _exit(NoNamespace);
    }
    const pid_t init = fork();  // process 1 of the new namespace
    if (init < 0)
        _exit(NoNamespace);
    if (init == 0) {
        WriteText("/proc/sys/kernel/ns_last_pid", std::to_string(writerId - 1));
        const pid_t writer = fork();
        if (writer == 0) {
            PAL::FileReplacement file;
            char byte = 0;
            if (!file.Open(target.c_str()) || !file.Write("written elsewhere", 17) || write(ready, "r", 1) != 1 ||
                read(go, &byte, 1) != 1)
                _exit(1);
            _exit(file.Commit() ? 0 : 2);
        }
        int status = 0;
        _exit(writer > 0 && waitpid(writer, &status, 0) == writer && WIFEXITED(status) ? WEXITSTATUS(status) : 3);
    }
    int status = 0;
    _exit(waitpid(init, &status, 0) == init && WIFEXITED(status) ? WEXITSTATUS(status) : 3);
}

// A writer in another PID namespace (a sandboxed copy of the program, a container) has an id that means nothing
// here, or another process; its part is kept while it writes, and its commit succeeds.
TEST_F(Replacement, ALiveWriterInAnotherPidNamespaceKeepsItsPart)
{
    const pid_t writerId = UnusedProcessId();
    ASSERT_GT(writerId, 1);
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(go[1]);
        WriteFromAnotherNamespace(target, writerId, ready[1], go[0]);
    }
    close(ready[1]);
    close(go[0]);
    char byte = 0;
    const bool writing = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (writing) {
        EXPECT_EQ(Names().size(), 2u) << "the other writer's part";
        EXPECT_TRUE(PAL::FileReplacement::WriteWhole(target.c_str(), "written here", 12));
        EXPECT_EQ(Names().size(), 2u) << "the other writer's part is kept";
        EXPECT_EQ(write(go[1], "g", 1), 1);
    }
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoNamespace)
        GTEST_SKIP() << "this process may make no PID namespace";
    EXPECT_TRUE(writing);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other writer's commit failed";
    EXPECT_EQ(Contents(target), "written elsewhere");
    EXPECT_EQ(Names(), std::set<std::string>{"target"});
}

TEST_F(Replacement, ATargetThatIsNoRegularFileOrCannotBeMadeIsRefusedUntouched)
{
    const std::string sub = (fs::path(folder) / "sub").string();
    const std::string fifo = (fs::path(folder) / "fifo").string();
    fs::create_directory(sub);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        int error;
    };
    const Case cases[] = {
        {"a folder", sub, EISDIR},
        {"a FIFO", fifo, EINVAL},
        {"a device", "/dev/null", EINVAL},
        {"in a missing folder", (fs::path(folder) / "missing" / "file").string(), ENOENT},
        {"a name ending in a slash", (fs::path(folder) / "nothing/").string(), EISDIR},
        {"no name", "", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAL::FileReplacement file;
        EXPECT_FALSE(file.Open(c.path.c_str()));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetError(), c.error);
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
        int why = 0;
        EXPECT_FALSE(PAL::FileReplacement::WriteWhole(c.path.c_str(), "x", 1, &why));
        EXPECT_EQ(why, c.error);
    }
    EXPECT_FALSE(PAL::FileReplacement().Open(nullptr));
    struct stat status {};
    EXPECT_TRUE(stat(fifo.c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
    EXPECT_EQ(Names(), (std::set<std::string>{"fifo", "sub", "target"}));
}

}  // namespace
