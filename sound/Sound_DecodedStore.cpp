/*
 * Keeps decoded sounds by name and charges each its file and sample bytes against one budget. Find
 * and Add stamp an entry from a shared clock, and Trim drops the lowest stamps until the total
 * fits. The pointers they return last until their entry is replaced, trimmed, removed or cleared.
 */
#include "sound/Sound_DecodedStore.h"

#include "sound/Sound_OpenALCalls.h"

#include <AL/al.h>

#include <utility>

SoundEngine::SharedBuffers::~SharedBuffers()
{
    if (!names.empty())
        SoundAL::Locked([this] { alDeleteBuffers(static_cast<ALsizei>(names.size()), names.data()); });
}

SoundEngine::DecodedStore::Decoded* SoundEngine::DecodedStore::Find(const Core::String& name,
                                                                    const std::vector<uint8_t>& fileBytes)
{
    const auto found = entries.find(std::string(name.View()));
    // An entry whose bytes differ stays until Add replaces it.
    if (found == entries.end() || *found->second.fileBytes != fileBytes)
        return nullptr;
    found->second.lastUse = ++clock;
    ++reuses;
    return &found->second.decoded;
}

bool SoundEngine::DecodedStore::Keeps(size_t fileBytes, uint32_t sampleBytes) const
{
    // After the first test the subtraction cannot wrap, as a sum could: with a budget of 100, 60
    // and 40 fit, 60 and 41 do not.
    return fileBytes <= budget && sampleBytes <= budget - fileBytes;
}

SoundEngine::DecodedStore::Decoded* SoundEngine::DecodedStore::Add(const Core::String& name,
                                                                   std::vector<uint8_t> fileBytes, Decoded decoded)
{
    // The older sound of this name goes even when the new one is too large to keep.
    Remove(name);
    if (!Keeps(fileBytes.size(), decoded.format.dataSize))
        return nullptr;
    const size_t bytes = fileBytes.size() + decoded.format.dataSize;
    Entry& entry = entries[std::string(name.View())];
    entry =
        Entry{std::make_shared<const std::vector<uint8_t>>(std::move(fileBytes)), std::move(decoded), ++clock, bytes};
    total += bytes;
    // The new entry survives, having the newest stamp and fitting the budget alone, so the
    // reference stays valid.
    Trim();
    return &entry.decoded;
}

void SoundEngine::DecodedStore::Remove(const Core::String& name)
{
    if (const auto found = entries.find(std::string(name.View())); found != entries.end()) {
        total -= found->second.bytes;
        entries.erase(found);
    }
}

void SoundEngine::DecodedStore::Trim()
{
    while (total > budget && !entries.empty()) {
        auto oldest = entries.begin();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        total -= oldest->second.bytes;
        entries.erase(oldest);
    }
}

void SoundEngine::DecodedStore::Clear()
{
    // OpenAL buffers that sound records still share outlive their entries.
    entries.clear();
    total = 0;
}

std::shared_ptr<const std::vector<uint8_t>> SoundEngine::DecodedStore::GetFileBytes(const Core::String& name) const
{
    const auto found = entries.find(std::string(name.View()));
    return found != entries.end() ? found->second.fileBytes : nullptr;
}
