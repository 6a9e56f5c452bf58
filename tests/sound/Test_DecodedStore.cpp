// The decoded store on its own (the budget, the byte comparison) and through the engine: a sound loaded after
// ReleaseAll reuses its decoded samples only while the file holds the same bytes.

#include "sound/Sound_DecodedStore.h"

#include "sound/Sound_Engine.h"
#include "sound/Sound_SoundData.h"

#include "SoundTestFiles.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Store = SoundEngine::DecodedStore;
using Data = SoundEngine::SoundData;

// A decoded sound of the given sample bytes, each byte the fill value.
SoundEngine::DecodedSound DecodedOf(uint32_t bytes, uint8_t fill)
{
    SoundEngine::DecodedSound decoded;
    decoded.format.dataSize = bytes;
    decoded.claimedBytes = bytes;
    decoded.pcm.reset(new uint8_t[bytes]);
    std::memset(decoded.pcm.get(), fill, bytes);
    return decoded;
}

const std::vector<uint8_t> FileA(10, 1);
const std::vector<uint8_t> FileB(10, 2);

TEST(DecodedStore, FindsASoundOnlyForTheSameNameAndBytes)
{
    Store store;
    store.Add(Core::String("a.ogg"), FileA, DecodedOf(100, 7));
    const SoundEngine::DecodedSound* found = store.Find(Core::String("a.ogg"), FileA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->format.dataSize, 100u);
    EXPECT_EQ(found->pcm[99], 7);
    std::vector<uint8_t> rewritten = FileA;
    rewritten.back() = 9;  // same length, one byte changed
    EXPECT_EQ(store.Find(Core::String("a.ogg"), rewritten), nullptr);
    EXPECT_EQ(store.Find(Core::String("a.ogg"), std::vector<uint8_t>(11, 1)), nullptr);
    EXPECT_EQ(store.Find(Core::String("b.ogg"), FileA), nullptr);
    EXPECT_EQ(store.GetReuses(), 1u);
    // A new decode of the name replaces the old one and its bytes.
    store.Add(Core::String("a.ogg"), FileB, DecodedOf(50, 8));
    EXPECT_EQ(store.Find(Core::String("a.ogg"), FileA), nullptr);
    ASSERT_NE(store.Find(Core::String("a.ogg"), FileB), nullptr);
    EXPECT_EQ(store.GetCount(), 1u);
    EXPECT_EQ(store.GetBytes(), 60u);
}

TEST(DecodedStore, DropsTheLeastRecentlyUsedBeyondItsBudget)
{
    Store store(300);  // file bytes and samples: each sound below takes 110
    store.Add(Core::String("a"), FileA, DecodedOf(100, 1));
    store.Add(Core::String("b"), FileA, DecodedOf(100, 2));
    ASSERT_NE(store.Find(Core::String("a"), FileA), nullptr);  // b is now the oldest
    store.Add(Core::String("c"), FileA, DecodedOf(100, 3));
    EXPECT_EQ(store.GetBytes(), 220u);
    EXPECT_EQ(store.Find(Core::String("b"), FileA), nullptr);
    EXPECT_NE(store.Find(Core::String("a"), FileA), nullptr);
    EXPECT_NE(store.Find(Core::String("c"), FileA), nullptr);
    // One larger than the whole budget is not kept and leaves the others be.
    store.Add(Core::String("huge"), FileA, DecodedOf(400, 4));
    EXPECT_EQ(store.Find(Core::String("huge"), FileA), nullptr);
    EXPECT_EQ(store.GetCount(), 2u);
    store.Clear();
    EXPECT_EQ(store.GetCount(), 0u);
    EXPECT_EQ(store.GetBytes(), 0u);
}

ALint BufferSize(const Data* data, size_t index = 0)
{
    ALint size = 0;
    alGetBufferi(data->GetBuffers()[index], AL_SIZE, &size);
    return size;
}

class DecodedStoreEngine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.Initialize(-1, 5)); }

    SoundEngine engine;
};

// Loads after ReleaseAll get fresh records with the same format; the loads between are served
// from the store, and a file rewritten with other bytes of the same length is decoded anew.
TEST_F(DecodedStoreEngine, ReusesDecodedSamplesAcrossReleaseAllWhileTheFileIsUnchanged)
{
    const uint32_t frames = 4410;
    const Core::String ogg(SoundTest::WriteFile("store.ogg", SoundTest::MakeOgg({0.5f, 0.25f}, 44100, frames)));
    SoundTest::WavFormat format;
    const std::vector<uint8_t> wavBytes = SoundTest::MakeWav(format);
    const Core::String wav(SoundTest::WriteFile("store.wav", wavBytes));

    const Data* first = engine.LoadStatic(ogg, 0.5f);
    ASSERT_NE(first, nullptr);
    const Data::Format decoded = first->GetFormat();
    ASSERT_NE(engine.LoadSound(wav, 1u << 20), nullptr);
    EXPECT_EQ(engine.GetDecodedStore().GetCount(), 2u);
    EXPECT_EQ(engine.GetDecodedStore().GetReuses(), 0u);
    engine.ReleaseAll();

    const Data* again = engine.LoadStatic(ogg, 0.5f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(engine.GetDecodedStore().GetReuses(), 1u);
    EXPECT_EQ(again->GetFileName(), ogg);
    EXPECT_EQ(again->GetKind(), Data::KindOgg);
    EXPECT_EQ(again->GetFormat().dataSize, decoded.dataSize);
    EXPECT_EQ(again->GetFormat().channels, 2u);
    EXPECT_EQ(again->GetDuration(), decoded.duration);
    EXPECT_EQ(again->GetPcm(), nullptr);
    ASSERT_EQ(again->GetBuffers().size(), 2u);
    EXPECT_EQ(uint32_t(BufferSize(again, 0) + BufferSize(again, 1)), frames * 4);
    EXPECT_EQ(engine.FindCached(ogg, 0.5f), again);
    // The store weighs the claimed length as LoadSound does: over the threshold it streams.
    const Data* streamed = engine.LoadSound(ogg, 1000);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->GetBuffers().size(), 2u);
    EXPECT_NE(streamed->GetBlockSize(), 0u);
    const Data* wavAgain = engine.LoadSound(wav, 1u << 20);
    ASSERT_NE(wavAgain, nullptr);
    EXPECT_EQ(BufferSize(wavAgain), 1600);
    const uint64_t reuses = engine.GetDecodedStore().GetReuses();
    EXPECT_EQ(reuses, 3u);
    engine.ReleaseAll();

    std::vector<uint8_t> rewritten = wavBytes;
    rewritten.back() ^= 0x40;
    SoundTest::WriteFile("store.wav", rewritten);
    ASSERT_NE(engine.LoadSound(wav, 1u << 20), nullptr);
    EXPECT_EQ(engine.GetDecodedStore().GetReuses(), reuses);
    format.frames = 1600;
    SoundTest::WriteFile("store.wav", SoundTest::MakeWav(format));
    const Data* longer = engine.LoadStatic(wav, 0.0f);
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(BufferSize(longer), 3200);
    EXPECT_EQ(engine.GetDecodedStore().GetReuses(), reuses);
    // A file that went away is not served from the store.
    engine.ReleaseAll();
    std::remove(wav.c_str());
    EXPECT_EQ(engine.LoadStatic(wav, 0.0f), nullptr);
    EXPECT_EQ(engine.LoadSound(wav, 1u << 20), nullptr);
}

// A sound played whole plays from one buffer the store keeps: a load after ReleaseAll (a level change) takes
// that buffer instead of copying the samples again, and the store holds no second copy of them. A loop point
// needs the samples split, so the file is decoded again; a buffer goes only once nothing holds it.
TEST_F(DecodedStoreEngine, KeepsTheBufferOfASoundPlayedWholeAcrossReleaseAll)
{
    SoundTest::WavFormat format;
    const std::vector<uint8_t> wavBytes = SoundTest::MakeWav(format);
    const Core::String wav(SoundTest::WriteFile("kept.wav", wavBytes));

    const Data* first = engine.LoadSound(wav, 1u << 20);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetBuffers().size(), 1u);
    const ALuint buffer = first->GetBuffers()[0];
    engine.ReleaseAll();
    EXPECT_EQ(alIsBuffer(buffer), AL_TRUE);
    const Data* again = engine.LoadStatic(wav, 0.0f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetBuffers(), std::vector<uint32_t>{buffer});
    EXPECT_EQ(BufferSize(again), 1600);
    EXPECT_EQ(engine.GetDecodedStore().GetReuses(), 1u);

    const Data* looped = engine.LoadStatic(wav, 0.5f);
    ASSERT_NE(looped, nullptr);
    ASSERT_EQ(looped->GetBuffers().size(), 2u);
    EXPECT_EQ(BufferSize(looped, 0) + BufferSize(looped, 1), 1600);
    EXPECT_EQ(engine.GetDecodedStore().GetReuses(), 2u);
    SoundEngine::Source* source = engine.CreateSource(engine.FindCached(wav, 0.0f), true, false);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(engine.Play(source));

    // A rewritten file gets a buffer of its own; the old one stays while a record plays it.
    std::vector<uint8_t> rewritten = wavBytes;
    rewritten.back() ^= 0x40;
    SoundTest::WriteFile("kept.wav", rewritten);
    const Data* changed = engine.LoadSound(wav, 1u << 20);
    ASSERT_NE(changed, nullptr);
    ASSERT_EQ(changed->GetBuffers().size(), 1u);
    EXPECT_NE(changed->GetBuffers()[0], buffer);
    EXPECT_EQ(alIsBuffer(buffer), AL_TRUE);
    engine.ReleaseAll();
    EXPECT_EQ(alIsBuffer(buffer), AL_FALSE);
}

// The read-ahead decodes, on its own threads, the files a load would take whole; their loads find them in the
// store. What would stream or cannot be read is left to its load, and a file rewritten after the read-ahead is
// decoded anew.
TEST_F(DecodedStoreEngine, ReadAheadDecodesWhatLoadsWouldTakeWhole)
{
    constexpr uint32_t Threshold = 4000;  // bytes of samples: a tenth of a second of the test WAVs is 1600
    SoundTest::WavFormat wav;
    const Core::String shortWav(SoundTest::WriteFile("ahead.wav", SoundTest::MakeWav(wav)));
    const Core::String shortOgg(SoundTest::WriteFile("ahead.ogg", SoundTest::MakeOgg({0.5f}, 8000, 800)));
    wav.frames = 8000;
    const Core::String longWav(SoundTest::WriteFile("ahead_long.wav", SoundTest::MakeWav(wav)));
    const Core::String missing(SoundTest::ScratchFolder() + "/missing.ogg");

    engine.ReadAheadWhole({shortWav, longWav, missing, shortOgg}, Threshold);
    const Data* ogg = engine.LoadSound(shortOgg, Threshold);
    ASSERT_NE(ogg, nullptr);
    EXPECT_EQ(engine.GetDecodedStore().GetCount(), 2u);
    EXPECT_EQ(engine.GetDecodedStore().GetReuses(), 1u);
    EXPECT_EQ(BufferSize(ogg), 1600);
    const Data* streamed = engine.LoadSound(longWav, Threshold);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->GetBuffers().size(), 2u);
    EXPECT_EQ(engine.LoadSound(missing, Threshold), nullptr);

    wav.frames = 400;
    SoundTest::WriteFile("ahead.wav", SoundTest::MakeWav(wav));
    const Data* rewritten = engine.LoadSound(shortWav, Threshold);
    ASSERT_NE(rewritten, nullptr);
    EXPECT_EQ(BufferSize(rewritten), 800);
    EXPECT_EQ(engine.GetDecodedStore().GetReuses(), 1u);

    // A read-ahead outlives ReleaseAll (a level change asks for it before the old level goes), and one left
    // pending ends with the engine.
    engine.ReadAheadWhole({shortOgg, shortWav}, Threshold);
    engine.ReleaseAll();
    ASSERT_NE(engine.LoadStatic(shortOgg, 0.0f), nullptr);
    EXPECT_EQ(engine.GetDecodedStore().GetReuses(), 2u);
    engine.ReadAheadWhole({longWav, shortWav}, 1u << 20);
}

}  // namespace
