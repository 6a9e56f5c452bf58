#include "sound/Sound_DecodedStore.h"

#include <utility>

const SoundEngine::DecodedStore::Decoded* SoundEngine::DecodedStore::Find(const Core::String& name,
                                                                          const std::vector<uint8_t>& fileBytes)
{
    const auto found = entries.find(std::string(name.View()));
    if (found == entries.end() || *found->second.fileBytes != fileBytes)
        return nullptr;
    found->second.lastUse = ++clock;
    ++reuses;
    return &found->second.decoded;
}

void SoundEngine::DecodedStore::Add(const Core::String& name, std::vector<uint8_t> fileBytes, Decoded decoded)
{
    const std::string key(name.View());
    if (const auto old = entries.find(key); old != entries.end()) {
        total -= old->second.bytes;
        entries.erase(old);
    }
    const size_t bytes = fileBytes.size() + decoded.format.dataSize;
    if (bytes > budget)
        return;
    entries[key] =
        Entry{std::make_shared<const std::vector<uint8_t>>(std::move(fileBytes)), std::move(decoded), ++clock, bytes};
    total += bytes;
    Trim();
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
    entries.clear();
    total = 0;
}

std::shared_ptr<const std::vector<uint8_t>> SoundEngine::DecodedStore::GetFileBytes(const Core::String& name) const
{
    const auto found = entries.find(std::string(name.View()));
    return found != entries.end() ? found->second.fileBytes : nullptr;
}
