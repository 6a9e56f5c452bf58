#pragma once
// Shared by the sound-object and music tests: the generated media's paths, waiting for playback on OpenAL
// Soft's null output (which plays in real time), and editing a stored string inside saved bytes.
#include "FrameworkFixture.h"

#include "core/Core_String.h"
#include "framework/Zantra_Game.h"
#include "platform/PAL_Clock.h"
#include "platform/PAL_Paths.h"
#include "sound/Sound_Engine.h"
#include "tests/support/MixingHold.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace FrameworkTest {

constexpr double PlaybackTimeoutMilliseconds = 15000.0;  // generous: a loaded machine mixes late

// The engine path of a generated file, written as the game writes them: "\Resources\Music\TrackA.ogg".
inline Core::String ResourcePath(const char* literal)
{
    return Core::String(PAL::GetExecutableDirectory()) + Core::String(literal);
}

inline bool WaitFor(const std::function<bool()>& condition)
{
    const double end = Core::HighResolutionTime() + PlaybackTimeoutMilliseconds;
    while (!condition()) {
        if (Core::HighResolutionTime() > end)
            return false;
        PAL::SleepMilliseconds(1);
    }
    return true;
}

// Replaces the first stored string (int32 length + bytes) equal to from by to; false when there is none.
inline bool ReplaceStoredString(std::vector<std::uint8_t>& bytes, const std::string& from, const std::string& to)
{
    auto stored = [](const std::string& text) {
        std::vector<std::uint8_t> out(4 + text.size());
        const auto length = static_cast<std::uint32_t>(text.size());
        for (int i = 0; i < 4; ++i)
            out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
        std::memcpy(out.data() + 4, text.data(), text.size());
        return out;
    };
    const std::vector<std::uint8_t> pattern = stored(from);
    const auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    if (at == bytes.end())
        return false;
    const std::vector<std::uint8_t> replacement = stored(to);
    const auto offset = at - bytes.begin();
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(pattern.size()));
    bytes.insert(bytes.begin() + offset, replacement.begin(), replacement.end());
    return true;
}

// A game whose sound engine runs on the null output; Baseline is its source count with nothing playing (the
// engine keeps one source of its own). A test that checks a short sound right after starting it holds the mixing
// around the check.
class SoundGameFixture : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        engine = game->GetSoundEngine();
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->IsInitialized()) << "the null output must open";
        baseline = engine->GetSourceCount();
    }
    void TearDown() override
    {
        mixing.Release();
        GameFixture::TearDown();
    }

    SoundEngine* engine = nullptr;
    std::size_t baseline = 0;
    TestSupport::MixingHold mixing;
};

}  // namespace FrameworkTest
