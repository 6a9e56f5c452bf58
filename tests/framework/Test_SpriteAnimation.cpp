// Sprite animations (the grid of a sheet, frames taken row by row) and the sprites that play them.

#include "FrameworkFixture.h"
#include "StreamHelpers.h"

#include "../support/ImageFiles.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "platform/PAL_Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Checks how a bitmap sheet is divided into animation frames, and how sprites select, copy and
// store their place in those frames. The base fixture writes a uniform bitmap to a temporary file
// and keeps its path. The derived fixture builds a two-animation sprite from that file and puts a
// second copy where a loaded sprite looks for it. Teardown runs from the derived class down,
// removing the copy, then the temporary sheet, then the game state.
class SpriteAnimationTest : public FrameworkTest::GameFixture {
protected:
    void TearDown() override
    {
        // A test that never calls Sheet() leaves the path empty; the removal then merely fails and
        // its result is ignored.
        std::remove(path.c_str());
        GameFixture::TearDown();
    }
    Core::String Sheet(int width, int height)
    {
        // The process id keeps test processes running side by side off each other's file. Within
        // one test the name stays the same, so a second call overwrites the first sheet.
        path = ::testing::TempDir() + "sheet_" + std::to_string(::getpid()) + ".bmp";
        const TestImages::Bytes samples(static_cast<std::size_t>(width * height * 3), 0x80);
        const TestImages::Bytes bmp = TestImages::EncodeBmp(width, height, 24, samples);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to code that reads the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        return Core::String(path.c_str());
    }
    std::string path;
};

// The number of delays sets the number of frames, not the grid: seven delays on a 3 by 2 grid give
// seven frames. Frame i sits at column i % 3 and row i / 3, so frame 6 lands in row 2, below the
// two rows of the sheet. Cell sizes are whole divisions: 100 / 3 gives 33 and leaves one pixel
// column unused.
TEST_F(SpriteAnimationTest, FramesAreCellsOfTheGridRowByRow)
{
    Core::Ptr<Zantra::SpriteAnimation> animation(
        new Zantra::SpriteAnimation(Sheet(100, 64), 3, 2, {0.1f, 0.1f, 0.1f, 0.2f, 0.1f, 0.1f, 0.3f}));
    animation->SetName(Core::String("walk"));
    EXPECT_EQ(animation->GetFrameWidth(), 33);
    EXPECT_EQ(animation->GetFrameHeight(), 32);
    EXPECT_EQ(animation->GetName(), Core::String("walk"));
    EXPECT_EQ(animation->GetAnimation()->GetName(), Core::String("walk"));
    ASSERT_EQ(animation->GetFramesCount(), 7);
    const int cells[7][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}};
    for (int i = 0; i < 7; ++i) {
        const Engine::SpriteFrame frame = animation->GetAnimation()->GetFrame(i);
        EXPECT_EQ(frame.column, cells[i][0]) << i;
        EXPECT_EQ(frame.row, cells[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(animation->GetFrameDelay(6), 0.3f);
    // The valid indexes are 0 to 6; one step outside either end reads as a delay of zero.
    EXPECT_EQ(animation->GetFrameDelay(7), 0.0f);
    EXPECT_EQ(animation->GetFrameDelay(-1), 0.0f);
    EXPECT_EQ(animation->GetLoopEndingFrame(), 6);
    // Set on the wrapper and read from the engine's animation, to show that the value is passed
    // on.
    animation->SetLoopStartingFrame(2);
    EXPECT_EQ(animation->GetAnimation()->GetLoopStartingFrame(), 2);
}

// Zero columns and rows must not reach the division; taken as 1 by 1, the single frame is the full
// 40 by 20 sheet.
TEST_F(SpriteAnimationTest, AZeroGridCountsAsOneCell)
{
    Core::Ptr<Zantra::SpriteAnimation> animation(new Zantra::SpriteAnimation(Sheet(40, 20), 0, 0, {1.0f}));
    EXPECT_EQ(animation->GetFrameWidth(), 40);
    EXPECT_EQ(animation->GetFrameHeight(), 20);
}

}  // namespace

// Sprites: the animation rules, copies and the stored form.
namespace {

class SpriteTest : public SpriteAnimationTest {
protected:
    void TearDown() override
    {
        // Stays empty unless MakeSprite() got as far as naming the copy.
        if (!stored.empty())
            std::remove(stored.c_str());
        SpriteAnimationTest::TearDown();
    }
    // A loaded sprite takes its sheets from the animation folder beside the program, so the sheet is written
    // there. Its sides are not powers of two, which the test backend's renderer uploads without mipmaps.
    Core::Ptr<Zantra::Sprite> MakeSprite()
    {
        const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources/Animations";
        std::filesystem::create_directories(folder);
        const Core::String sheet = Sheet(96, 48);
        // Keeps the file name of the temporary sheet and changes just the folder, so the name
        // matches when the sprite is loaded.
        stored = folder + "/" + path.substr(path.find_last_of('/') + 1);
        // Without the overwrite option a copy left behind under the same name would make this
        // throw.
        std::filesystem::copy_file(path, stored, std::filesystem::copy_options::overwrite_existing);
        // Cells are 96 / 4 by 48 / 2, so 24 by 24. The order in the sprite's list gives walk index
        // 0 and jump index 1.
        Core::Ptr<Zantra::SpriteAnimation> walk(new Zantra::SpriteAnimation(sheet, 4, 2, {0.1f, 0.1f, 0.1f, 0.1f}));
        Core::Ptr<Zantra::SpriteAnimation> jump(new Zantra::SpriteAnimation(sheet, 4, 2, {0.5f, 0.25f}));
        walk->SetName(Core::String("walk"));
        jump->SetName(Core::String("jump"));
        return Core::Ptr<Zantra::Sprite>(new Zantra::Sprite({walk, jump}));
    }
    std::string stored;
};

TEST_F(SpriteTest, TheCurrentIndexDoesNotRestartEvenWithForce)
{
    Core::Ptr<Zantra::Sprite> sprite = MakeSprite();
    EXPECT_EQ(sprite->GetFrameWidth(0), 24);
    EXPECT_FLOAT_EQ(sprite->GetFrameDelay(1, 1), 0.25f);
    EXPECT_EQ(sprite->GetFrameDelay(1, 2), 0.0f);
    sprite->SetCurrentFrameIndex(2, true);
    sprite->SetCurrentAnimationIndex(0, true);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
    // A real change of index does restart: the source sprite reads frame 0 at the end, not the 2
    // set above.
    sprite->SetCurrentAnimationIndex(1, false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 1);
    sprite->SetAnimationSpeed(-2.0f);
    EXPECT_EQ(sprite->GetAnimationSpeed(), 0.0f);

    // Moving the copy to frame 1 must leave the source alone, which needs a separate engine sprite
    // behind each.
    Core::Ptr<Zantra::Sprite> copy(sprite->Clone());
    copy->SetCurrentFrameIndex(1, true);
    EXPECT_EQ(copy->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    EXPECT_NE(copy->GetSprite(), sprite->GetSprite());
}

TEST_F(SpriteTest, StoredFormKeepsThePlayingState)
{
    Core::Ptr<Zantra::Sprite> sprite = MakeSprite();
    // The animation is chosen before the frame, because a switch can put the frame back to 0.
    sprite->SetCurrentAnimationIndex(1, true);
    sprite->SetCurrentFrameIndex(1, true);
    sprite->SetFlipHorizontal(true);
    sprite->SetLoop(false);
    sprite->SetAnimationSpeed(2.0f);
    sprite->Play(true);
    sprite->SetCollisionActorIndex(7);
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(sprite.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Zantra::Sprite*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetSprite(), nullptr);
    EXPECT_EQ(loaded->GetCurrentAnimationIndex(), 1);
    EXPECT_EQ(loaded->GetCurrentFrameIndex(), 1);
    EXPECT_TRUE(loaded->GetFlipHorizontal());
    EXPECT_FALSE(loaded->GetFlipVertical());
    EXPECT_FLOAT_EQ(loaded->GetAnimationSpeed(), 2.0f);
    EXPECT_TRUE(loaded->GetSprite()->IsPlaying());
    EXPECT_EQ(loaded->GetCollisionActorIndex(), 7);
    // Storing the loaded sprite again must give identical bytes, which also covers state not read
    // back above, such as the loop flag.
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
    // Cuts the stream at 0, 9, 18 and so on, always short of the full length; each cut must yield
    // no object instead of a half-filled sprite.
    for (std::size_t size = 0; size < bytes.size(); size += 9) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(FrameworkTest::Unstream(prefix).Get(), nullptr) << size;
    }
}

}  // namespace
