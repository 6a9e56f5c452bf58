// Sprite playback (stepping, loop ranges, the end flag, the frame and animation setters), the stored forms of
// animations and sprites byte by byte, and streams that must fail or be clamped. No renderer: sheets are read
// without OpenGL.

#include "tests/renderer/ImageTestFiles.h"

#include "core/Core_MemoryFile.h"
#include "core/Core_Ptr.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Engine::Sprite;
using Engine::SpriteAnimation;
using Engine::SpriteFrame;
using Bytes = std::vector<uint8_t>;

// Makes an animation without a texture, whose frame i sits in column i of row 0 with the same
// delay for all. The loop range is set afterwards through the setters and not checked here, so
// tests can pass ranges that do not fit the frames. Both ends belong to the range: 2 and 4 repeat
// frames 2, 3 and 4.
Core::Ptr<SpriteAnimation> MakeAnimation(int32_t frameCount, float delay, int32_t loopStart, int32_t loopEnd)
{
    SpriteAnimation::FrameList frames;
    for (int32_t i = 0; i < frameCount; ++i)
        frames.push_back(SpriteFrame{i, 0, delay});
    Core::Ptr<SpriteAnimation> animation(new SpriteAnimation(nullptr, 16, 16, frames));
    animation->SetLoopStartingFrame(loopStart);
    animation->SetLoopEndingFrame(loopEnd);
    return animation;
}

// Copies the list into the sprite's own list type, keeping the order. The first animation is the
// current one, so tests with one animation need not select it.
Core::Ptr<Sprite> MakeSprite(const std::vector<Core::Ptr<SpriteAnimation>>& animations)
{
    Sprite::AnimationList list;
    for (const Core::Ptr<SpriteAnimation>& animation : animations)
        list.push_back(animation);
    return Core::Ptr<Sprite>(new Sprite(list));
}

// What a sprite must report right after one update. In a loop, end holds for just the update that
// wraps around; without a loop it stays set once the last frame has run out, and playing turns
// false with it.
struct Step {
    int32_t frame;
    bool end;
    bool playing;
};

// Updates the sprite once per expected step (frame time 1, every delay 0.5) and checks what each update leaves.
void ExpectSteps(Sprite& sprite, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Counts from 1, so the trace names the first update as 1 although its step has index 0.
        SCOPED_TRACE("update " + std::to_string(i + 1));
        // A time of 1 exceeds the delay of 0.5, so each call is due exactly one frame change. The
        // half second too much is not carried over, or later steps would not line up.
        sprite.Update(1.0f);
        EXPECT_EQ(sprite.GetCurrentFrameIndex(), steps[i].frame);
        EXPECT_EQ(sprite.IsEndOfAnimation(), steps[i].end);
        EXPECT_EQ(sprite.IsPlaying(), steps[i].playing);
    }
}

TEST(SpritePlayback, ALoopPlaysItsIntroOnceThenRepeatsTheRange)
{
    // Frames 0 and 1 are the intro, 2 to 4 repeat, and frame 5 lies behind the range and is not
    // reached.
    Core::Ptr<Sprite> sprite = MakeSprite({MakeAnimation(6, 0.5f, 2, 4)});
    sprite->Play(true);
    // The sprite starts on frame 0, so the first update already shows 1. After frame 4 it jumps to
    // 2 rather than 0 and raises the end flag for that one update.
    ExpectSteps(*sprite, {{1, false, true},
                          {2, false, true},
                          {3, false, true},
                          {4, false, true},
                          {2, true, true},
                          {3, false, true},
                          {4, false, true},
                          {2, true, true}});
}

TEST(SpritePlayback, ANonLoopingAnimationFinishesOnItsLastFrameAndPlayRestartsIt)
{
    Core::Ptr<Sprite> sprite = MakeSprite({MakeAnimation(3, 0.5f, 0, 2)});
    sprite->SetLoop(false);
    sprite->Play(true);
    // The third update finds the last frame's delay used up: the frame stays 2, the end flag rises
    // and playing stops. The fourth changes nothing.
    ExpectSteps(*sprite, {{1, false, true}, {2, false, true}, {2, true, false}, {2, true, false}});
    // Playing a finished animation begins again at frame 0, while playing a paused one goes on
    // where it was.
    sprite->Play(true);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    EXPECT_TRUE(sprite->IsPlaying());
}

TEST(SpritePlayback, AFrameAdvancesOnlyOnceItsDelayIsExceededAndAtMostOneFramePerUpdate)
{
    Core::Ptr<Sprite> sprite = MakeSprite({MakeAnimation(4, 0.5f, 0, 3)});
    sprite->Play(true);
    // 0.25 and 0.5 are exact in binary, so the second update lands precisely on the delay and
    // tests the comparison itself, without rounding.
    sprite->Update(0.25f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    sprite->Update(0.25f);  // exactly the delay: not yet
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    // Enough time for 200 frames still moves one frame, and the surplus is dropped: the frame time
    // is 0 afterwards.
    sprite->Update(100.0f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(sprite->GetFrameTime(), 0.0f);

    // A delay of 0 shows the frame for exactly one update.
    Core::Ptr<Sprite> quick = MakeSprite({MakeAnimation(3, 0.0f, 0, 2)});
    quick->Play(true);
    // Any time above 0 exceeds a delay of 0, so the smallest update moves on.
    quick->Update(0.001f);
    EXPECT_EQ(quick->GetCurrentFrameIndex(), 1);
}

TEST(SpritePlayback, ZeroOrNegativeSpeedNeverAdvancesAndAPausedSpriteResumesWhereItWas)
{
    // At normal speed each of the five updates would pass the 0.5 delay. With 0 no time gathers,
    // and a negative speed must not run the frames backwards either.
    for (float speed : {0.0f, -1.0f}) {
        Core::Ptr<Sprite> sprite = MakeSprite({MakeAnimation(3, 0.5f, 0, 2)});
        sprite->SetAnimationSpeed(speed);
        sprite->Play(true);
        for (int i = 0; i < 5; ++i)
            sprite->Update(1.0f);
        EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0) << "speed " << speed;
    }
    Core::Ptr<Sprite> sprite = MakeSprite({MakeAnimation(3, 0.5f, 0, 2)});
    sprite->Play(true);
    sprite->Update(0.3f);
    sprite->Pause();
    // Ten times the delay passes while paused and must not count: the frame time stays at the 0.3
    // gathered before.
    sprite->Update(5.0f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    EXPECT_FLOAT_EQ(sprite->GetFrameTime(), 0.3f);
    sprite->Play(true);
    // 0.3 + 0.3 = 0.6 exceeds 0.5. Had the pause thrown the first 0.3 away, the sprite would still
    // be on frame 0.
    sprite->Update(0.3f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1);
    // Play(false) is a full stop and not a pause: it rewinds to frame 0 and clears both states.
    sprite->Play(false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    EXPECT_FALSE(sprite->IsPlaying());
    EXPECT_FALSE(sprite->IsPaused());
}

TEST(SpritePlayback, LoopRangesBeyondTheFrameListStayInsideIt)
{
    struct Case {
        int32_t loopStart, loopEnd;
    };
    // An end past the list, a range wholly past it, one wholly before it, a start behind the end,
    // and the extreme values, where careless arithmetic on the limits would overflow.
    for (const Case& c : {Case{0, 99}, Case{7, 20}, Case{-5, -3}, Case{2, 1}, Case{INT32_MIN, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(c.loopStart) + " .. " + std::to_string(c.loopEnd));
        Core::Ptr<Sprite> sprite = MakeSprite({MakeAnimation(3, 0.0f, c.loopStart, c.loopEnd)});
        sprite->Play(true);
        // With a delay of 0 each update is due a step, so 12 updates are enough to run through
        // three frames several times and reach any wrap.
        for (int i = 0; i < 12; ++i) {
            sprite->Update(1.0f);
            // Asserted, so one bad index ends the test at once instead of repeating for the
            // remaining updates.
            ASSERT_GE(sprite->GetCurrentFrameIndex(), 0);
            ASSERT_LT(sprite->GetCurrentFrameIndex(), 3);
        }
    }
}

TEST(SpritePlayback, SettersIgnoreIndicesOutsideTheirListsAndASpriteWithoutFramesStaysStill)
{
    Core::Ptr<SpriteAnimation> walk = MakeAnimation(4, 0.5f, 0, 3);
    walk->SetName("walk");
    Core::Ptr<SpriteAnimation> empty = MakeAnimation(0, 0.5f, 0, 0);
    empty->SetName("empty");
    Core::Ptr<Sprite> sprite = MakeSprite({walk, empty});

    sprite->SetCurrentFrameIndex(2, false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
    // With four frames the last valid index is 3. Both 4 and -1 are ignored, not clamped, so frame
    // 2 stays.
    sprite->SetCurrentFrameIndex(4, true);
    sprite->SetCurrentFrameIndex(-1, true);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
    // A refused index is handed back as the result. The accepted index 1 further down returns 0,
    // the animation that was current until then.
    EXPECT_EQ(sprite->SetCurrentAnimationIndex(5, true), 5);
    EXPECT_EQ(sprite->SetCurrentAnimationIndex(-1, true), -1);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 0);
    EXPECT_EQ(sprite->GetAnimation(2), nullptr);
    EXPECT_EQ(sprite->GetAnimation(-1), nullptr);

    // An animation without frames keeps the old frame index but neither steps nor names a frame.
    EXPECT_EQ(sprite->SetCurrentAnimationIndex(1, false), 0);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
    sprite->Play(true);
    // Far more than any delay, so a missing check for an empty frame list would show as a step.
    sprite->Update(10.0f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
    // With no frame to name, the result is a frame with delay 0, not the 0.5 of the walk animation
    // left before.
    EXPECT_EQ(sprite->GetCurrentFrame().delay, 0.0f);
    sprite->GoToLastFrame(true);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);

    // A name no animation has selects the first one.
    sprite->SetCurrentAnimationByName("empty", false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 1);
    // Falling back to the first animation also sets the frame to 0, whereas the change to the
    // empty animation had kept frame 2.
    sprite->SetCurrentAnimationByName("nothing", false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 0);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    sprite->GoToLastFrame(false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 3);
}

// ---- stored forms ----

class Writer {
public:
    // Appends four bytes, lowest first, whatever the byte order of the machine: 1 becomes 01 00 00
    // 00 and -1 becomes FF FF FF FF. Like the other methods it returns the writer, so a stream can
    // be written as one chain in stored order.
    Writer& I32(int32_t value)
    {
        // Shifting is done on the unsigned value, where negative numbers need no special care.
        uint32_t bits = uint32_t(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(bits >> shift));
        return *this;
    }
    // Stores the float's bit pattern, not a converted number: 1.0 is 0x3F800000 and becomes 00 00
    // 80 3F. Copying with memcpy avoids reading the float through a pointer of another type.
    Writer& F32(float value)
    {
        int32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return I32(bits);
    }
    Writer& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    // The length comes first and no terminator follows: "walk" is 04 00 00 00 and its four
    // letters, and an empty text is just four zero bytes.
    Writer& Text(const std::string& text)
    {
        I32(int32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Starts an object: a byte 1 for present, the class name and the id, after which the object's
    // own data must follow. A null object is the single byte 0. Ids count from 1 in the order of
    // writing, so a sprite is 1 and its animation 2.
    Writer& Reference(const std::string& className, int32_t id) { return U8(1).Text(className).I32(id); }
    Writer& Identity()
    {
        // In a 4 × 4 matrix stored in sequence the diagonal elements are 0, 5, 10 and 15, the
        // multiples of 5.
        for (int i = 0; i < 16; ++i)
            F32(i % 5 == 0 ? 1.0f : 0.0f);
        return *this;
    }
    // The node's data of a default node: identity, no parent, the five default flags, no name.
    Writer& DefaultNode() { return Identity().U8(0).U8(1).U8(1).U8(0).U8(1).U8(0).Text(""); }

    Bytes bytes;
};

// Copies the whole buffer into a vector, so a comparison covers the length as well as the
// contents.
Bytes BytesOf(const Core::MemoryFile& file)
{
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// Reads one object from the bytes. The failure state is asked for after the read, since reading
// sets it; callers start their flag with the opposite of what they expect, so it has to be written
// to pass.
Core::Ptr<Core::Object> ReadBack(const Bytes& bytes, bool& failed)
{
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<Core::Object> object(file.ReadObject());
    failed = file.HasFailed();
    return object;
}

class SpriteStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 64 × 32 pixels hold two columns and two rows of the 32 × 16 frames used below.
        const std::vector<RendererTest::Rgba> pixels(64 * 32, RendererTest::Rgba{255, 0, 0, 255});
        folder.WritePng("sheet.png", 64, 32, pixels);
        // The directory is static and shared by all animations, so TearDown has to set it back or
        // it would carry over into later tests.
        SpriteAnimation::SetDirectory(folder.Path("").c_str());
        sheet = Renderer::TextureCache::GetTexture(folder.Path("sheet.png").c_str(), true);
    }
    void TearDown() override { SpriteAnimation::SetDirectory(""); }

    // No loop range is set: the two frames give it the range 0 to 1 that the stored form contains.
    // Columns, rows and delays differ between the frames, so swapped fields would show in the
    // bytes.
    Core::Ptr<SpriteAnimation> Walk() const
    {
        Core::Ptr<SpriteAnimation> walk(
            new SpriteAnimation(sheet, 32, 16, {SpriteFrame{1, 0, 0.5f}, SpriteFrame{0, 1, 0.25f}}));
        walk->SetName("walk");
        return walk;
    }

    // Colour (0.5, 0.25, 0.75, 1), opacity 0.6, speed 2, frame 1 shown for 0.125 s, playing once, flipped across.
    static Core::Ptr<Sprite> MakeSpriteFrom(const Core::Ptr<SpriteAnimation>& animation)
    {
        Core::Ptr<Sprite> sprite = MakeSprite({animation});
        sprite->SetColor(Math::Color(0.5f, 0.25f, 0.75f, 1.0f));
        sprite->SetOpacity(0.6f);
        sprite->SetAnimationSpeed(2.0f);
        sprite->SetLoop(false);
        sprite->SetFlipHorizontal(true);
        // Frame 1 has a delay of 0.25, which the update below must not exceed, or the stored frame
        // would be another one.
        sprite->SetCurrentFrameIndex(1, true);
        sprite->Play(true);
        // 0.0625 at speed 2 gives a frame time of 0.125, exact in binary and therefore comparable
        // byte for byte.
        sprite->Update(0.0625f);
        return sprite;
    }

    // The walk animation's data as it must be stored.
    static Writer& WalkData(Writer& w)
    {
        // The order is the frame count, then column, row and delay of each frame, the animation's
        // name, the sheet's name without its folder, the first and last loop frame, and the
        // frame's width and height.
        return w.I32(2)
            .I32(1)
            .I32(0)
            .F32(0.5f)
            .I32(0)
            .I32(1)
            .F32(0.25f)
            .Text("walk")
            .Text("sheet.png")
            .I32(0)
            .I32(1)
            .I32(32)
            .I32(16);
    }

    RendererTest::TempFolder folder;
    Core::Ptr<Renderer::ITexture> sheet;
};

TEST_F(SpriteStream, AnAnimationIsStoredByteForByteAndTakesItsSheetFromTheAnimationFolder)
{
    Core::Ptr<SpriteAnimation> walk = Walk();
    Core::MemoryFile file;
    file.WriteObject(walk.Get());
    Writer expected;
    expected.Reference("Engine::SpriteAnimation", 1);
    WalkData(expected);
    // Reading below starts from the expected bytes, so writing and reading are both held to the
    // same hand-made form and cannot agree on a shared mistake.
    ASSERT_EQ(BytesOf(file), expected.bytes);

    bool failed = true;
    Core::Ptr<Core::Object> object = ReadBack(expected.bytes, failed);
    ASSERT_FALSE(failed);
    auto* read = dynamic_cast<SpriteAnimation*>(object.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "walk");
    ASSERT_EQ(read->GetFramesCount(), 2);
    EXPECT_EQ(read->GetFrame(1).row, 1);
    EXPECT_EQ(read->GetFrame(1).delay, 0.25f);
    EXPECT_EQ(read->GetLoopEndingFrame(), 1);
    EXPECT_EQ(read->GetFrameHeight(), 16);
    ASSERT_TRUE(read->GetTexture());
    EXPECT_EQ(read->GetTexture()->GetWidth(), 64);
    // The stored name has no folder, so the path is built from the animation directory, joined
    // with a backslash.
    EXPECT_EQ(std::string(read->GetTexture()->GetFileName().View()), folder.Path("") + "\\sheet.png");
}

TEST_F(SpriteStream, ASpriteIsStoredByteForByteAndLoadsBackWhatItSaved)
{
    Core::Ptr<Sprite> sprite = MakeSpriteFrom(Walk());
    Core::MemoryFile file;
    file.WriteObject(sprite.Get());
    Writer expected;
    // After the node's data comes the number of animations, then each animation as a complete
    // object of its own.
    expected.Reference("Engine::Sprite", 1).DefaultNode().I32(1).Reference("Engine::SpriteAnimation", 2);
    WalkData(expected);
    // Colour, opacity, frame time and speed as floats, then the frame index 1 and the animation
    // index 0.
    expected.F32(0.5f).F32(0.25f).F32(0.75f).F32(1.0f).F32(0.6f).F32(0.125f).F32(2.0f).I32(1).I32(0);
    // The two ones are the states switched on, playing and flipped across; looping was switched
    // off and is among the zeros.
    for (uint8_t flag : {0, 0, 1, 0, 1, 0})
        expected.U8(flag);
    ASSERT_EQ(BytesOf(file), expected.bytes);

    bool failed = true;
    Core::Ptr<Core::Object> object = ReadBack(expected.bytes, failed);
    ASSERT_FALSE(failed);
    auto* read = dynamic_cast<Sprite*>(object.Get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetAnimationsCount(), 1);
    EXPECT_EQ(read->GetCurrentAnimationName(), "walk");
    EXPECT_EQ(read->GetCurrentFrameIndex(), 1);
    EXPECT_FLOAT_EQ(read->GetOpacity(), 0.6f);
    EXPECT_EQ(read->GetAnimationSpeed(), 2.0f);
    EXPECT_TRUE(read->IsPlaying());
    EXPECT_FALSE(read->GetLoop());
    EXPECT_TRUE(read->GetFlipHorizontal());
    EXPECT_EQ(read->GetColor().b, 0.75f);
}

TEST_F(SpriteStream, BadStreamsFailOrAreClamped)
{
    // A frame count larger than the bytes left, a negative one, a sheet outside the animation folder, an animation
    // count beyond the stream and a null animation all fail.
    std::vector<Writer> failing(5);
    // About two billion frames are announced but 12 bytes follow, so the count has to be checked
    // against what is left before memory is taken for it.
    failing[0].Reference("Engine::SpriteAnimation", 1).I32(0x7FFFFFFF).I32(0).I32(0).F32(1.0f);
    failing[1].Reference("Engine::SpriteAnimation", 1).I32(-1);
    // There are no frames here, so the sheet name "..", which leads out of the folder, is what
    // must make it fail.
    failing[2].Reference("Engine::SpriteAnimation", 1).I32(0).Text("a").Text("..").I32(0).I32(0).I32(8).I32(8);
    failing[3].Reference("Engine::Sprite", 1).DefaultNode().I32(1000000);
    // One animation is announced, and the byte 0 in its place stands for null.
    failing[4].Reference("Engine::Sprite", 1).DefaultNode().I32(1).U8(0);
    for (std::size_t i = 0; i < failing.size(); ++i) {
        SCOPED_TRACE("stream " + std::to_string(i));
        // Starts false, so the test passes only if the read reports the failure.
        bool failed = false;
        ReadBack(failing[i].bytes, failed);
        EXPECT_TRUE(failed);
    }

    // Indices that name no animation or frame start again from 0.
    Writer clamped;
    clamped.Reference("Engine::Sprite", 1).DefaultNode().I32(1).Reference("Engine::SpriteAnimation", 2);
    WalkData(clamped);
    // Plain values up to the two indices: frame 99, where the animation has two frames, and
    // animation -4.
    clamped.F32(1).F32(1).F32(1).F32(1).F32(1).F32(0).F32(1).I32(99).I32(-4);
    for (int i = 0; i < 6; ++i)
        clamped.U8(0);
    bool failed = true;
    Core::Ptr<Core::Object> object = ReadBack(clamped.bytes, failed);
    // Indices out of range are corrected without failing the stream, unlike the wrong counts
    // above.
    ASSERT_FALSE(failed);
    auto* read = dynamic_cast<Sprite*>(object.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetCurrentAnimationIndex(), 0);
    EXPECT_EQ(read->GetCurrentFrameIndex(), 0);
}

}  // namespace
