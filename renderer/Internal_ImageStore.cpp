#include "renderer/Internal_ImageStore.h"

#include "core/Core_ReadFile.h"
#include "renderer/Internal_ImageWorkers.h"
#include "renderer/Renderer_ImageDecoder.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Room for the file bytes of every image a game shows, which are compressed, and for the pixels a level asks for
// ahead until its textures store them (the newest entries while it loads). Beyond the budget the images used
// longest ago go first (their textures keep what they store; a kept OpenGL name goes with its image).
constexpr size_t BudgetBytes = size_t(48) << 20;

struct Entry {
    std::shared_ptr<Renderer::StoredImage> image;
    uint64_t lastUse = 0;
};

class Store {
public:
    std::shared_ptr<Renderer::StoredImage> Find(const std::string& name, const Renderer::ImageLoadSettings& settings)
    {
        const auto found = entries.find(name);
        if (found == entries.end() || !(found->second.image->GetSettings() == settings))
            return nullptr;
        return found->second.image;
    }

    void Add(const std::string& name, const std::shared_ptr<Renderer::StoredImage>& image)
    {
        entries[name] = Entry{image, ++clock};
    }

    // The image was loaded through the store: it is the most recent, and the oldest go while over budget.
    void Use(const std::string& name)
    {
        const auto found = entries.find(name);
        if (found == entries.end())
            return;
        found->second.lastUse = ++clock;
        // Summed afresh: an image's bytes change whenever a texture takes its pixels.
        size_t total = GetBytes();
        while (total > BudgetBytes && entries.size() > 1) {
            auto oldest = entries.begin();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            total -= oldest->second.image->GetBytes();
            entries.erase(oldest);
        }
    }

    [[nodiscard]] size_t GetCount() const { return entries.size(); }
    [[nodiscard]] size_t GetBytes() const
    {
        size_t total = 0;
        for (const auto& [name, entry] : entries)
            total += entry.image->GetBytes();
        return total;
    }

private:
    std::map<std::string, Entry> entries;
    uint64_t clock = 0;
};

Store* store = nullptr;

}  // namespace

void Renderer::ImageStore::Create()
{
    if (store == nullptr)
        store = new Store();
}

void Renderer::ImageStore::Destroy()
{
    delete store;
    store = nullptr;
}

std::shared_ptr<Renderer::StoredImage> Renderer::ImageStore::Find(const char* fileName,
                                                                  const ImageLoadSettings& settings)
{
    if (store == nullptr || fileName == nullptr)
        return nullptr;
    return store->Find(std::string(fileName), settings);
}

void Renderer::ImageStore::Prefetch(const char* fileName, const ImageLoadSettings& settings)
{
    if (store == nullptr || !IsImageFileName(fileName))
        return;
    const std::string name(fileName);
    if (const std::shared_ptr<StoredImage> stored = store->Find(name, settings)) {
        stored->Prefetch(settings.levelsAhead);
        return;
    }
    const auto firstDecode = std::make_shared<ImagePixels>(name, settings);
    store->Add(name, std::make_shared<StoredImage>(settings, firstDecode));
    ImageWorkers::Submit(firstDecode);
}

std::shared_ptr<Renderer::StoredImage> Renderer::ImageStore::Load(const char* fileName,
                                                                  const ImageLoadSettings& settings)
{
    std::vector<uint8_t> bytes;
    if (fileName == nullptr || !Core::ReadFile(fileName, MaxImageFileBytes, bytes))
        return nullptr;
    const std::string name(fileName);
    if (store != nullptr) {
        if (const std::shared_ptr<StoredImage> stored = store->Find(name, settings)) {
            stored->Settle();
            if (stored->Holds(bytes)) {
                store->Use(name);
                return stored;
            }
        }
    }
    const auto image = std::make_shared<StoredImage>(
        settings,
        std::make_shared<ImagePixels>(settings, std::make_shared<const std::vector<uint8_t>>(std::move(bytes))));
    image->Settle();
    if (store != nullptr) {
        store->Add(name, image);
        store->Use(name);
    }
    return image;
}

size_t Renderer::ImageStore::GetCount()
{
    return store != nullptr ? store->GetCount() : 0;
}

size_t Renderer::ImageStore::GetBytes()
{
    return store != nullptr ? store->GetBytes() : 0;
}
