#pragma once
// A level's window onto the scene: a rectangle of the screen in pixels (sizes never negative), a clear colour,
// an optional background image and the camera through which the scene is drawn into it. The viewport holds a
// reference to its camera, so that a camera freed elsewhere (or one read from a stream on its own) cannot leave
// it pointing at nothing.
//
// Stored form: name; camera reference; int32 x, y, width, height; clear colour (4 floats); the current level's
// name; the background's file name. A loaded background is looked for in
// "\Resources\Viewports Backgrounds\<level name>\<file name>" beside the executable, and only when both names
// stay inside their folders.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

#include <cstdint>

namespace Engine {
class SceneGraph;
class Viewport;
}  // namespace Engine

namespace Zantra {

class Camera;

class Viewport : public Core::Object {
public:
    Viewport();
    Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    ~Viewport() override;
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    // Scripts (Zantra_Viewport_Script.cpp): the "Viewport" table.
    int PushToLua(lua_State* state) override;

    void Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void SetPosition(std::int32_t x, std::int32_t y);
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    [[nodiscard]] std::int32_t GetX() const;
    [[nodiscard]] std::int32_t GetY() const;
    [[nodiscard]] std::int32_t GetWidth() const;
    [[nodiscard]] std::int32_t GetHeight() const;
    [[nodiscard]] Math::Vector2D GetPosition() const;
    void SetClearColor(const Math::Color& color);
    [[nodiscard]] const Math::Color& GetClearColor() const;
    void SetName(const Core::String& newName) { name = newName; }
    [[nodiscard]] const Core::String& GetName() const { return name; }
    // Loads the background from exactly that path.
    void SetBackground(const Core::String& path);
    [[nodiscard]] const Core::String& GetBackground() const { return background; }
    void SetCamera(Camera* newCamera);
    [[nodiscard]] Camera* GetCamera() const { return camera.Get(); }
    [[nodiscard]] Engine::Viewport* GetEngineViewport() const { return viewport.Get(); }

    // Draws the level's scene graph through this viewport and its camera; nothing without a camera.
    void Render(Engine::SceneGraph& scene);

private:
    Core::Ptr<Engine::Viewport> viewport;
    Core::String name;
    Core::String background;
    Core::Ptr<Camera> camera;
};

}  // namespace Zantra
