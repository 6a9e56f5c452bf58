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
// samples as they were decoded once the file is seen to hold the same bytes, compared whole. Only the samples
// are kept; sound records and their OpenAL buffers are made anew at every load, so handles and buffer names
// behave as without the store. Within a byte budget (file bytes and samples together) the sounds used longest
// ago go first. Main thread only, as loading is.
// What loading a file whole gives, besides the file itself.
struct SoundEngine::DecodedSound {
    int32_t kind = SoundData::KindWav;
    SoundData::Format format;   // as after the whole load: dataSize is the samples' length
    uint32_t claimedBytes = 0;  // the sample bytes the file claims when opened, what LoadSound weighs
    int32_t alFormat = 0;
    std::unique_ptr<uint8_t[]> pcm;  // format.dataSize bytes
};

class SoundEngine::DecodedStore {
public:
    using Decoded = DecodedSound;

    // The effects of a level take a few MiB; the budget keeps those of several levels.
    static constexpr size_t DefaultBudgetBytes = size_t(32) << 20;

    explicit DecodedStore(size_t budgetBytes = DefaultBudgetBytes) : budget(budgetBytes) {}

    // The sound decoded from exactly these bytes under this name, now the most recently used; null when the
    // store holds none (or holds the name for other bytes: a rewritten file).
    const Decoded* Find(const Core::String& name, const std::vector<uint8_t>& fileBytes);
    // Keeps the sound in place of any of the same name, then drops the least recently used while over budget.
    // A sound larger than the whole budget is not kept.
    void Add(const Core::String& name, std::vector<uint8_t> fileBytes, Decoded decoded);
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
