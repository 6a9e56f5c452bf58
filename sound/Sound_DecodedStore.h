#pragma once

#include "sound/Sound_SoundData.h"

#include "core/Core_String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Sounds decoded whole, kept across ReleaseAll (a level change): a load of a file the store holds takes its
// samples as they were decoded once the file is seen to hold the same bytes, compared whole. Sound records are
// made anew at every load, so handles behave as without the store; a sound played whole (no loop point) plays
// from one OpenAL buffer the store keeps with it, which holds the samples instead of the store once made, so a
// level change neither copies them again nor holds them twice. Within a byte budget (file bytes and samples
// together) the sounds used longest ago go first. Main thread only, as loading is.

// OpenAL buffers that several sound records play, deleted (while the context is current) with the last holder.
class SoundEngine::SharedBuffers {
public:
    explicit SharedBuffers(std::vector<uint32_t> bufferNames) : names(std::move(bufferNames)) {}
    ~SharedBuffers();
    SharedBuffers(const SharedBuffers&) = delete;
    SharedBuffers& operator=(const SharedBuffers&) = delete;

    [[nodiscard]] const std::vector<uint32_t>& GetNames() const { return names; }

private:
    std::vector<uint32_t> names;
};

// What loading a file whole gives, besides the file itself.
struct SoundEngine::DecodedSound {
    int32_t kind = SoundData::KindWav;
    SoundData::Format format;  // as after the whole load: dataSize is the samples' length
    uint32_t claimedBytes =
        0;  // the sample bytes the file claims when opened, or decoded if more: what LoadSound weighs
    int32_t alFormat = 0;
    std::unique_ptr<uint8_t[]> pcm;              // format.dataSize bytes; none once whole holds them
    std::shared_ptr<const SharedBuffers> whole;  // the buffer playing the whole sound, once made
};

class SoundEngine::DecodedStore {
public:
    using Decoded = DecodedSound;

    // The effects of a level take a few MiB; the budget keeps those of several levels.
    static constexpr size_t DefaultBudgetBytes = size_t(32) << 20;

    explicit DecodedStore(size_t budgetBytes = DefaultBudgetBytes) : budget(budgetBytes) {}

    // The sound decoded from exactly these bytes under this name, now the most recently used; null when the
    // store holds none (or holds the name for other bytes: a rewritten file).
    Decoded* Find(const Core::String& name, const std::vector<uint8_t>& fileBytes);
    // Whether Add keeps a sound of these sizes: not when it is larger than the whole budget.
    [[nodiscard]] bool Keeps(size_t fileBytes, uint32_t sampleBytes) const;
    // Keeps the sound in place of any of the same name, then drops the least recently used while over budget;
    // the sound kept, or null when it is not.
    Decoded* Add(const Core::String& name, std::vector<uint8_t> fileBytes, Decoded decoded);
    void Remove(const Core::String& name);
    void Clear();
    // The bytes the store holds the name's sound for; null when it holds none. They stay valid while held,
    // whatever the store does meanwhile, so a read-ahead thread may compare a file with them.
    [[nodiscard]] std::shared_ptr<const std::vector<uint8_t>> GetFileBytes(const Core::String& name) const;

    [[nodiscard]] size_t GetCount() const { return entries.size(); }
    [[nodiscard]] size_t GetBytes() const { return total; }
    // Finds that matched, for measuring.
    [[nodiscard]] uint64_t GetReuses() const { return reuses; }

private:
    struct Entry {
        std::shared_ptr<const std::vector<uint8_t>> fileBytes;  // never null
        Decoded decoded;
        uint64_t lastUse = 0;
        size_t bytes = 0;
    };

    void Trim();

    std::map<std::string, Entry> entries;
    size_t budget = 0;
    size_t total = 0;
    uint64_t clock = 0;
    uint64_t reuses = 0;
};
