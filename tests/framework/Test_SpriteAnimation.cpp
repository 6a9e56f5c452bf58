// Sprite animations: the grid of a sheet and the frames taken row by row.

#include "FrameworkFixture.h"

#include "../support/ImageFiles.h"
#include "engine/Engine_SpriteAnimation.h"
#include "framework/Zantra_SpriteAnimation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class SpriteAnimationTest : public FrameworkTest::GameFixture {
protected:
    void TearDown() override
    {
        std::remove(path.c_str());
        GameFixture::TearDown();
    }
    Core::String Sheet(int width, int height)
    {
        path = ::testing::TempDir() + "sheet_" + std::to_string(::getpid()) + ".bmp";
        const TestImages::Bytes samples(static_cast<std::size_t>(width * height * 3), 0x80);
        const TestImages::Bytes bmp = TestImages::EncodeBmp(width, height, 24, samples);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        return Core::String(path.c_str());
    }
    std::string path;
};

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
    EXPECT_EQ(animation->GetFrameDelay(7), 0.0f);
    EXPECT_EQ(animation->GetFrameDelay(-1), 0.0f);
    EXPECT_EQ(animation->GetLoopEndingFrame(), 6);
    animation->SetLoopStartingFrame(2);
    EXPECT_EQ(animation->GetAnimation()->GetLoopStartingFrame(), 2);
}

TEST_F(SpriteAnimationTest, AZeroGridCountsAsOneCell)
{
    Core::Ptr<Zantra::SpriteAnimation> animation(new Zantra::SpriteAnimation(Sheet(40, 20), 0, 0, {1.0f}));
    EXPECT_EQ(animation->GetFrameWidth(), 40);
    EXPECT_EQ(animation->GetFrameHeight(), 20);
}

}  // namespace
