// The game's native settings: window title and icon, the executable's directory and name, the master volume.

#include "FrameworkFixture.h"

#include "platform/PAL_Paths.h"
#include "sound/Sound_Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using FrameworkTest::GameFixture;
using Zantra::Game;

// A .ico file of one 2 x 2 32-bit image, every pixel opaque red.
std::string WriteIcon(const std::string& path)
{
    // The bytes are put together in memory in file order: a 6-byte header, one 16-byte directory
    // entry, then the bitmap. Both helpers write the low byte first, as the format wants, whatever
    // the byte order of the machine.
    std::vector<std::uint8_t> b;
    auto put16 = [&](std::uint32_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // A 40-byte bitmap header, two rows of two 4-byte pixels and two mask rows padded to 4 bytes:
    // 40 + 16 + 8 = 64.
    constexpr std::uint32_t DibBytes = 40 + 2 * 8 + 2 * 4;
    put16(0);
    put16(1);
    put16(1);
    b.insert(b.end(), {2, 2, 0, 0});
    put16(1);
    put16(32);
    put32(DibBytes);
    // The image starts right after the header and its single directory entry, at byte 22.
    put32(6 + 16);
    put32(40);
    put32(2);
    put32(4);  // both the colour and the mask rows
    put16(1);
    put16(32);
    // Sixteen bytes of the bitmap header are written so far; six zero fields of four bytes bring
    // it to the 40 it declares.
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int pixel = 0; pixel < 4; ++pixel)
        b.insert(b.end(), {0, 0, 255, 255});  // B, G, R, A
    for (int row = 0; row < 2; ++row)
        put32(0);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

TEST_F(GameFixture, TitleAndIconReachTheWindow)
{
    const PAL::TestBackend::WindowRecord* window = backend.GetWindow(game->GetWindow().GetHandle());
    ASSERT_NE(window, nullptr);
    game->SetTitle("Sugarloom");
    EXPECT_EQ(window->title, "Sugarloom");
    EXPECT_EQ(game->GetTitle(), Core::String("Sugarloom"));

    const std::string missing = testing::TempDir() + "no-such-icon.ico";
    game->SetIcon(missing.c_str());
    EXPECT_EQ(game->GetIcon(), Core::String(missing.c_str())) << "the path is kept though nothing was read";
    EXPECT_EQ(window->iconWidth, 0);

    // The process id in the name keeps test processes running side by side from sharing one file.
    const std::string icon = WriteIcon(testing::TempDir() + "game-icon-" + std::to_string(getpid()) + ".ico");
    game->SetIcon(icon.c_str());
    EXPECT_EQ(window->iconWidth, 2);
    ASSERT_GE(window->iconPixels.size(), 4u);
    // The file holds blue first, the window's pixels red first: 255 here and 0 at index 2 show
    // that the channels were swapped.
    EXPECT_EQ(window->iconPixels[0], 255);  // red
    EXPECT_EQ(window->iconPixels[2], 0);
    std::remove(icon.c_str());
}

TEST_F(GameFixture, DirectoryAndExecutableNameAreTheRunningProgramsParts)
{
    const std::string directory = Game::GetDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_NE(directory.back(), '/');
    EXPECT_EQ(directory + "/" + Game::GetExecutableName(), std::string(PAL::GetExecutablePath()));
    // Holds as long as the test program's own name does not end in ".exe".
    EXPECT_EQ(Game::GetExecutableNameNoExtension(), Core::String(Game::GetExecutableName()));
    // One lower-case ".exe" at the very end is cut, and no more: "a.exe.exe" keeps its first one.
    const char* cases[][2] = {
        {"game.exe", "game"}, {"GAME.EXE", "GAME.EXE"}, {"game.Exe", "game.Exe"}, {"a.exe.exe", "a.exe"}, {".exe", ""},
        {"exe", "exe"}};
    for (const auto& c : cases)
        EXPECT_EQ(Game::RemoveExeExtension(Core::String(c[0])), Core::String(c[1])) << c[0];
}

TEST_F(GameFixture, MasterVolumeIsClampedAndANaNChangesNothing)
{
    if (!game->GetSoundEngine()->IsInitialized())
        GTEST_SKIP() << "no audio device, not even the null one";
    const float infinity = std::numeric_limits<float>::infinity();
    // The range is 0 to 10. The last case leaves 0.25, which the NaN check below expects to find
    // unchanged.
    const float cases[][2] = {{5.0f, 5.0f}, {12.0f, 10.0f}, {-1.0f, 0.0f}, {infinity, 10.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        game->SetMasterVolume(c[0]);
        EXPECT_EQ(game->GetMasterVolume(), c[1]) << c[0];
        EXPECT_EQ(game->GetSoundEngine()->GetMasterVolume(), c[1]);
    }
    game->SetMasterVolume(std::nanf(""));
    EXPECT_EQ(game->GetMasterVolume(), 0.25f);
    game->Shutdown();
    EXPECT_EQ(game->GetMasterVolume(), 0.0f);
    game->SetMasterVolume(3.0f);  // no sound engine: nothing to reach
}

}  // namespace
