/*
 * Puts a game-level object over an engine viewport: the engine object holds the rectangle and the
 * clear colour, while this class holds the name, the background path and the camera. Changes to
 * the rectangle go through Set, which keeps sizes from going negative. Render needs a camera and
 * draws nothing until one is set. Save and Load share one field order, and Load collects its
 * values in locals before it changes the viewport.
 */
#include "framework/Zantra_Viewport.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Viewport.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_Level.h"
#include "platform/PAL_Paths.h"

#include <algorithm>

namespace Zantra {

CORE_REGISTER_CLASS(Viewport, "Zantra::Viewport");

namespace {

// The part after the last separator of either kind, so that a native path saves its file name too.
Core::String FileNamePart(const Core::String& path)
{
    // "Backgrounds/Sky.png" gives "Sky.png". Without a separator find_last_of returns npos and the
    // path is returned whole.
    const std::size_t cut = path.find_last_of("\\/");
    return cut == Core::String::npos ? path : Core::String(path.substr(cut + 1));
}

}  // namespace

Viewport::Viewport() : Viewport(0, 0, 800, 600)
{}

// Negative sizes are raised to 0, as in Set: a width of -5 becomes 0. The position may be
// negative.
Viewport::Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    : viewport(new Engine::Viewport(x, y, std::max(width, 0), std::max(height, 0), 0))
{}

Viewport::~Viewport() = default;

// The member is a counted pointer, so the camera stays alive while it is set here. Null takes the
// camera away, and Render then returns early.
void Viewport::SetCamera(Camera* newCamera)
{
    camera = newCamera;
}

const char* Viewport::GetTypeName() const
{
    return "Zantra::Viewport";
}

std::size_t Viewport::GetSize() const
{
    return sizeof(Viewport);
}

// The single place where the rectangle changes after construction. SetPosition, SetWidth and
// SetHeight pass the current values for the parts they leave alone, so the clamp to 0 covers them
// too.
void Viewport::Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    viewport->SetRect(x, y, std::max(width, 0), std::max(height, 0));
}

void Viewport::SetPosition(std::int32_t x, std::int32_t y)
{
    Set(x, y, GetWidth(), GetHeight());
}

void Viewport::SetWidth(std::int32_t width)
{
    Set(GetX(), GetY(), width, GetHeight());
}

void Viewport::SetHeight(std::int32_t height)
{
    Set(GetX(), GetY(), GetWidth(), height);
}

std::int32_t Viewport::GetX() const
{
    return viewport->GetX();
}

std::int32_t Viewport::GetY() const
{
    return viewport->GetY();
}

std::int32_t Viewport::GetWidth() const
{
    return viewport->GetWidth();
}

std::int32_t Viewport::GetHeight() const
{
    return viewport->GetHeight();
}

Math::Vector2D Viewport::GetPosition() const
{
    return Math::Vector2D(static_cast<float>(GetX()), static_cast<float>(GetY()));
}

void Viewport::SetClearColor(const Math::Color& color)
{
    viewport->SetClearColor(color);
}

const Math::Color& Viewport::GetClearColor() const
{
    return viewport->GetClearColor();
}

// The path is kept here as well as handed to the engine, because GetBackground returns it and Save
// takes the file name from it.
void Viewport::SetBackground(const Core::String& path)
{
    background = path;
    viewport->SetBackground(path.c_str());
}

void Viewport::Render(Engine::SceneGraph& scene)
{
    if (camera == nullptr)
        return;
    scene.Render(Core::Ptr<Engine::Camera>(camera->GetCameraNode()), viewport);
}

void Viewport::Save(Core::File& file)
{
    // The field order is the stored form: a change here needs the same change in Load, or later
    // fields are read from the wrong place.
    file << name;
    file.WriteObject(camera.Get());
    file.WriteInt32(GetX());
    file.WriteInt32(GetY());
    file.WriteInt32(GetWidth());
    file.WriteInt32(GetHeight());
    const Math::Color& color = GetClearColor();
    file.WriteFloat(color.r);
    file.WriteFloat(color.g);
    file.WriteFloat(color.b);
    file.WriteFloat(color.a);
    // The stored form names the level the game runs, not an engine: the global game is the one path to it, since
    // a viewport may be stored on its own and may be listed by several levels.
    Game* game = Game::GetGame();
    Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
    file << (level != nullptr ? level->GetName() : Core::String());
    // The folder is dropped on purpose: Load builds it again from the level name written just
    // before this.
    file << FileNamePart(background);
}

// Everything is read into locals first, so a stream that fails partway leaves the name, camera,
// rectangle and colour as they were.
bool Viewport::Load(Core::File& file)
{
    Core::String readName;
    file >> readName;
    Camera* readCamera = nullptr;
    if (!Core::ReadOwnedRef(file, readCamera))
        return false;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    file.ReadInt32(x);
    file.ReadInt32(y);
    file.ReadInt32(width);
    file.ReadInt32(height);
    Math::Color color(0.0f, 0.0f, 0.0f, 1.0f);
    file.ReadFloat(color.r);
    file.ReadFloat(color.g);
    file.ReadFloat(color.b);
    file.ReadFloat(color.a);
    Core::String levelName, fileName;
    file >> levelName;
    file >> fileName;
    if (file.HasFailed())
        return false;
    name = readName;
    camera = readCamera;
    // Goes through Set, so a negative size in the stream is stored as 0.
    Set(x, y, width, height);
    SetClearColor(color);
    // A stored name that would leave its folder loads nothing.
    if (!fileName.empty() && PAL::IsSafeName(levelName.View()) && PAL::IsSafeName(fileName.View())) {
        // With level "Harbour" and file "Sky.png" this is "\Resources\Viewports
        // Backgrounds\Harbour\Sky.png", which is then appended to the executable's directory.
        const Core::String literal =
            Core::String("\\Resources\\Viewports Backgrounds\\") + levelName + Core::String("\\") + fileName;
        SetBackground(Core::String(PAL::GetExecutableDirectory()) + literal);
    }
    return true;
}

}  // namespace Zantra
