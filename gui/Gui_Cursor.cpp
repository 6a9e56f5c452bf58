/*
 * Draws an image at the mouse position and saves and restores its hotspot and path. The
 * constructor and Load both go through LoadTexture, and without a texture Draw does nothing. Draw
 * fills the cursor's own render context and then queues it.
 */
#include "gui/Gui_Cursor.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "engine/Engine_TextRenderContext.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_Resources.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <cfloat>
#include <cmath>

namespace GUI {

CORE_REGISTER_CLASS(Cursor, "GUI::Cursor");

Cursor::Cursor(const Core::String& path) : texturePath(path), renderContext(new Engine::TextRenderContext())
{
    LoadTexture();
}

Cursor::~Cursor() = default;

void Cursor::LoadTexture()
{
    texture = texturePath.empty() ? Core::Ptr<Renderer::ITexture>()
                                  : Renderer::TextureCache::GetTexture(texturePath.c_str(), true);
}

void Cursor::Draw(const Math::Vector2D& mousePosition, float)
{
    // Entry point: a cursor belongs to no tree; it draws with the process's drawing context.
    Graphics* graphics = Graphics::GetInstance();
    if (graphics == nullptr || texture == nullptr)
        return;
    // The drawing context is shared, so earlier state is reset before the depth is set.
    graphics->Reset();
    graphics->SetDepth(FLT_MAX);  // after every other screen object
    // With the mouse at (100, 80) and a hotspot of (4, 28), the quad starts at (96, 52).
    const TRectangle quad(mousePosition.x - hotspot.x, mousePosition.y - hotspot.y, QuadSize, QuadSize);
    graphics->DrawImage(*renderContext, quad, texture.Get());
    Graphics::QueueImage(renderContext);
}

void Cursor::Save(Core::File& file)
{
    file.WriteFloat(hotspot.x);
    file.WriteFloat(hotspot.y);
    file << ToStoredPath(texturePath);
}

bool Cursor::Load(Core::File& file)
{
    // Everything is read into locals and checked before a member changes, so a failed Load leaves
    // the cursor as it was.
    Math::Vector2D readHotspot;
    Core::String stored, path;
    file.ReadFloat(readHotspot.x);
    file.ReadFloat(readHotspot.y);
    file >> stored;
    if (file.HasFailed() || !std::isfinite(readHotspot.x) || !std::isfinite(readHotspot.y) ||
        !FromStoredPath(stored, path))
        return false;
    hotspot = readHotspot;
    texturePath = path;
    LoadTexture();
    renderContext = new Engine::TextRenderContext();
    return true;
}

}  // namespace GUI
