#include "platform/PAL_FileReplacement.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>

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

// A crash mid-write leaves a part file; the target's next write removes those of processes that no longer run.
TEST_F(Replacement, TheNextWriteRemovesThePartFilesOfProcessesThatNoLongerRun)
{
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string self = std::to_string(getpid());
    const std::string gone = ".target." + std::to_string(ended) + ".3.part";
    const std::set<std::string> kept = {
        ".target.1.3.part",  // process 1 always runs
        ".other.1.3.part",   // another target's
        ".other." + std::to_string(ended) + ".3.part",
        ".target.x" + std::to_string(ended) + ".3.part",  // not a part file's name
        "target." + std::to_string(ended) + ".3.part",
    };
    for (const std::string& name : kept)
        std::ofstream(fs::path(folder) / name) << "kept";
    std::ofstream(fs::path(folder) / gone) << "half a file";

    // A writer of this process keeps its part file while another write of the same target commits.
    PAL::FileReplacement first;
    ASSERT_TRUE(first.Open(target.c_str()));
    ASSERT_TRUE(first.Write("first", 5));
    EXPECT_TRUE(PAL::FileReplacement::WriteWhole(target.c_str(), "second", 6));
    EXPECT_EQ(Contents(target), "second");
    std::set<std::string> expected = kept;
    expected.insert("target");
    std::set<std::string> names = Names();
    EXPECT_EQ(names.count(gone), 0u);
    EXPECT_EQ(names.size(), expected.size() + 1) << "the first writer's part file";
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(Contents(target), "first");
    EXPECT_EQ(Names(), expected);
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
