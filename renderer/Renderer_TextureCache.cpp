#include "renderer/Renderer_TextureCache.h"

#include "renderer/Internal_ImageStore.h"
#include "renderer/Internal_ImageWorkers.h"
#include "renderer/Internal_TextureOGL.h"
#include "window/PAL_Backend.h"

namespace {

Renderer::TextureCache* instance = nullptr;

// A texture entered in the cache under its file name; it leaves the cache, while there is one, when destroyed.
class CachedTexture final : public Renderer::TextureOGL {
public:
    using TextureOGL::TextureOGL;
    ~CachedTexture() override
    {
        if (instance != nullptr)
            instance->Remove(GetFileName(), this);
    }
};

}  // namespace

Renderer::TextureCache::TextureCache(bool liveContext) : liveContext(liveContext)
{
    TextureOGL::OpenContext(liveContext);
    ImageWorkers::Start();
    ImageStore::Create();
}

Renderer::TextureCache::~TextureCache()
{
    ImageStore::Destroy();
    ImageWorkers::Stop();
    TextureOGL::CloseContext();
}

void Renderer::TextureCache::Create()
{
    if (instance == nullptr) {
        PAL::Backend* backend = PAL::GetBackend();
        instance = new TextureCache(backend != nullptr && backend->HasLiveGLContext());
    }
}

void Renderer::TextureCache::Destroy()
{
    TextureCache* cache = instance;
    instance = nullptr;  // textures destroyed from here on skip the cache and OpenGL
    delete cache;
}

Renderer::TextureCache* Renderer::TextureCache::GetInstance()
{
    return instance;
}

Core::Ptr<Renderer::ITexture> Renderer::TextureCache::GetTexture(const char* fileName, bool mipmaps, LevelBuild levels)
{
    const Core::String name(fileName != nullptr ? fileName : "");
    const bool levelsAhead = levels == LevelBuild::Ahead;
    if (instance == nullptr)
        return Core::Ptr<ITexture>(new TextureOGL(name.c_str(), mipmaps, levelsAhead));
    const auto found = instance->entries.find(name);
    if (found != instance->entries.end()) {
        if (levelsAhead)
            static_cast<TextureOGL*>(found->second)->BuildLevelsAhead();
        return Core::Ptr<ITexture>(found->second);
    }
    Core::Ptr<ITexture> texture(new CachedTexture(name.c_str(), mipmaps, levelsAhead));
    instance->entries[name] = texture.Get();
    return texture;
}

void Renderer::TextureCache::Prefetch(const char* fileName, bool mipmaps, LevelBuild levels)
{
    if (instance == nullptr || fileName == nullptr)
        return;
    // A cached texture's levels still to be built at a first shrunk draw are built now, on the workers.
    if (const auto found = instance->entries.find(Core::String(fileName)); found != instance->entries.end()) {
        static_cast<TextureOGL*>(found->second)->BuildLevelsAhead();
        return;
    }
    // A name kept of the image (of the bytes last stored) needs no pixels; a load compares the bytes anyway.
    const ImageLoadSettings settings = TextureOGL::CurrentLoadSettings(mipmaps, levels == LevelBuild::Ahead);
    if (TextureOGL::RefreshKeptTexture(ImageStore::Find(fileName, settings)))
        return;
    ImageStore::Prefetch(fileName, settings);
}

void Renderer::TextureCache::BeginLevelBuild()
{
    if (instance != nullptr)
        TextureOGL::BeginLevelBuild();
}

void Renderer::TextureCache::Remove(const Core::String& fileName, const ITexture* texture)
{
    const auto found = entries.find(fileName);
    if (found != entries.end() && found->second == texture)
        entries.erase(found);
}
