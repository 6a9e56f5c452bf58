/*
 * Checks how path literals with backslashes or different letter case resolve against a real tree,
 * how the executable's path splits, and what directory listing, attribute queries and name checks
 * give for ordinary, missing and null input. Tests that need files get a fresh temporary directory
 * from the fixture, build their entries below it and compare results with its path. The fixture
 * goes by two aliases, so its tests report under two suite names while sharing the same set-up and
 * clean-up.
 */
#include "platform/PAL_FileSystem.h"
#include "platform/PAL_Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A temporary directory tree, removed with everything in it at the end of the test.
class TempTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real directory name afterwards.
        std::string pattern = (fs::temp_directory_path() / "zan_paths_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only once the directory exists. If mkdtemp fails, root stays empty and TearDown,
        // which still runs, removes nothing.
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void MakeFile(const std::string& relative)
    {
        // The argument must not start with a slash: joining an absolute path would replace root
        // and put the file outside the tree.
        const fs::path path = fs::path(root) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    void MakeDirectory(const std::string& relative) { fs::create_directories(fs::path(root) / relative); }

    std::string root;
};

using NativePath = TempTree;

TEST_F(NativePath, MapsLiteralsOntoTheTreeIgnoringCaseWhereNeeded)
{
    MakeFile("Resources/Animations/Hero.PNG");
    MakeFile("Resources/Fonts/Default/Default.fbf");
    MakeFile("Data/ITEM");
    // Differs from the previous entry only in case, so the tree needs a case-sensitive file
    // system.
    MakeFile("Data/item");
    MakeDirectory("saves");

    struct Case {
        const char* literal;
        const char* expected;  // below root
    };
    const Case cases[] = {
        {"\\Resources\\Fonts\\Default\\Default.fbf", "/Resources/Fonts/Default/Default.fbf"},
        {"\\resources\\ANIMATIONS\\hero.png", "/Resources/Animations/Hero.PNG"},
        {"/Resources/Animations/Hero.PNG", "/Resources/Animations/Hero.PNG"},
        {"\\Data\\Item", "/Data/ITEM"},                       // no exact match: first in sorted order
        {"\\Data\\item", "/Data/item"},                       // an exact match wins
        {"\\Saves\\new_save", "/saves/new_save"},             // a file about to be created keeps its name
        {"\\Saves\\", "/saves/"},                             // a trailing separator is kept
        {"\\Missing\\Resources\\x", "/Missing/Resources/x"},  // nothing below a missing folder is searched
        {"\\\\Resources\\\\Fonts", "/Resources/Fonts"},       // repeated separators collapse
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        // Compares text, not files, so targets that don't exist can be checked too. For \Data\Item
        // neither entry matches exactly, and ITEM comes first because 'I' sorts before 'i'.
        EXPECT_EQ(PAL::NativePath(root.c_str(), c.literal), root + c.expected);
    }
}

TEST(ExecutablePath, NameAndDirectorySplitTheExecutablePath)
{
    const std::string path = PAL::GetExecutablePath();
    const std::string name = PAL::GetExecutableName();
    const std::string directory = PAL::GetExecutableDirectory();
    // Tied to the name of the test binary; renaming that breaks this check and the last one in
    // this test.
    EXPECT_EQ(name, "test_pal_base");
    ASSERT_FALSE(directory.empty());
    EXPECT_NE(directory.back(), '/');
    EXPECT_EQ(directory + "/" + name, path);
    EXPECT_TRUE(PAL::IsDirectory(directory.c_str()));
    EXPECT_EQ(PAL::NativePath("\\test_pal_base"), path);
}

using FileSystem = TempTree;

TEST_F(FileSystem, ListsTwoFilesAsFourSortedNames)
{
    MakeFile("b.txt");
    MakeFile("a.txt");
    // The existing entry shows that names are appended and only the new ones sorted: "." would
    // otherwise come before "kept".
    std::vector<std::string> names = {"kept"};
    ASSERT_TRUE(PAL::ListDirectory(root.c_str(), names));
    const std::vector<std::string> expected = {"kept", ".", "..", "a.txt", "b.txt"};
    EXPECT_EQ(names, expected);
}

TEST_F(FileSystem, UnreadableDirectoryListsNothing)
{
    MakeFile("file");
    std::vector<std::string> names = {"kept"};
    EXPECT_FALSE(PAL::ListDirectory((root + "/missing").c_str(), names));
    EXPECT_FALSE(PAL::ListDirectory((root + "/file").c_str(), names));
    EXPECT_FALSE(PAL::ListDirectory(nullptr, names));
    // One check covers all three failures, as the same vector went through each call: none may
    // clear it or add to it.
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

TEST_F(FileSystem, AttributesOfMissingPathsAreFalse)
{
    MakeFile("folder/file");
    const std::string folder = root + "/folder";
    const std::string file = folder + "/file";
    const std::string missing = root + "/missing";

    EXPECT_TRUE(PAL::IsDirectory(folder.c_str()));
    EXPECT_FALSE(PAL::IsDirectory(file.c_str()));
    EXPECT_FALSE(PAL::IsDirectory(missing.c_str()));
    EXPECT_TRUE(PAL::FileExists(file.c_str()));
    // A directory counts as existing too, so a caller that wants a regular file must also ask
    // IsDirectory.
    EXPECT_TRUE(PAL::FileExists(folder.c_str()));
    EXPECT_FALSE(PAL::FileExists(missing.c_str()));
    EXPECT_FALSE(PAL::IsSystemFile(file.c_str()));
    EXPECT_FALSE(PAL::IsSystemFile(missing.c_str()));
    EXPECT_FALSE(PAL::IsDirectory(nullptr));
    EXPECT_FALSE(PAL::FileExists(nullptr));
}

TEST(SafeName, KeepsNamesInsideTheirFolder)
{
    using namespace std::string_view_literals;
    struct Case {
        // A view carries its length, so the last case keeps its embedded null and all nine
        // characters; as a C string it would end at "name".
        std::string_view name;
        bool safe;
    };
    const Case cases[] = {
        {"save1", true}, {".hidden", true}, {"my save_2.dat", true}, {"", false},
        {".", false},    {"..", false},     {"a..b", false},         {"..\\Resources\\x", false},
        {"a/b", false},  {"a\\b", false},   {"/etc/passwd", false},  {"name\0tail"sv, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(PAL::IsSafeName(c.name), c.safe);
    }
}

}  // namespace
