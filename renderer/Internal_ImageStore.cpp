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

// Every image file of the game with its levels takes about 94 MiB, a stage's about 30: the budget keeps the last
// level or two. Beyond it the images used longest ago go first (their textures keep what they use).
constexpr size_t BudgetBytes = size_t(64) << 20;

struct Entry {
    std::shared_ptr<Renderer::StoredImage> image;
    uint64_t lastUse = 0;
    size_t bytes = 0;  // counted once loaded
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
        Entry& entry = entries[name];
        total -= entry.bytes;
        entry = Entry{image, ++clock, 0};
    }

    // The image was loaded through the store: it is the most recent, counted, and the oldest go while over
    // budget.
    void Use(const std::string& name)
    {
        const auto found = entries.find(name);
        if (found == entries.end())
            return;
        found->second.lastUse = ++clock;
        total -= found->second.bytes;
        found->second.bytes = found->second.image->GetBytes();
        total += found->second.bytes;
        while (total > BudgetBytes && entries.size() > 1) {
            auto oldest = entries.begin();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            total -= oldest->second.bytes;
            entries.erase(oldest);
        }
    }

    [[nodiscard]] size_t GetCount() const { return entries.size(); }
    [[nodiscard]] size_t GetBytes() const { return total; }

private:
    std::map<std::string, Entry> entries;
    uint64_t clock = 0;
    size_t total = 0;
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

void Renderer::ImageStore::Prefetch(const char* fileName, const ImageLoadSettings& settings)
{
    if (store == nullptr || !IsImageFileName(fileName))
        return;
    const std::string name(fileName);
    if (store->Find(name, settings) != nullptr)
        return;
    const auto image = std::make_shared<StoredImage>(name, settings);
    store->Add(name, image);
    ImageWorkers::Submit(image);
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
            stored->Finish();
            if (stored->Holds(bytes)) {
                store->Use(name);
                return stored;
            }
        }
    }
    const auto image = std::make_shared<StoredImage>(name, settings, std::move(bytes));
    image->Finish();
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
