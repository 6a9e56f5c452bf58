#include "renderer/Renderer_TextureCache.h"

#include "renderer/Internal_TextureOGL.h"
#include "window/PAL_Backend.h"

namespace {

Renderer::TextureCache* instance = nullptr;
uint64_t lastGeneration = 0;

}  // namespace

Renderer::TextureCache::TextureCache(uint64_t generation, bool liveContext)
    : generation(generation), liveContext(liveContext)
{}

Renderer::TextureCache::~TextureCache() = default;

void Renderer::TextureCache::Create()
{
    if (instance == nullptr) {
        PAL::Backend* backend = PAL::GetBackend();
        instance = new TextureCache(++lastGeneration, backend != nullptr && backend->HasLiveGLContext());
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

Core::Ptr<Renderer::TextureOGL> Renderer::TextureCache::GetTexture(const char* fileName, bool mipmaps)
{
    const Core::String name(fileName != nullptr ? fileName : "");
    if (instance == nullptr)
        return Core::Ptr<TextureOGL>(new TextureOGL(name.c_str(), mipmaps));
    const auto found = instance->entries.find(name);
    if (found != instance->entries.end())
        return Core::Ptr<TextureOGL>(found->second);
    Core::Ptr<TextureOGL> texture(new TextureOGL(name.c_str(), mipmaps));
    instance->entries[name] = texture.Get();
    return texture;
}

void Renderer::TextureCache::Remove(const Core::String& fileName, const TextureOGL* texture)
{
    const auto found = entries.find(fileName);
    if (found != entries.end() && found->second == texture)
        entries.erase(found);
}
