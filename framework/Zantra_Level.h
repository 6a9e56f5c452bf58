#pragma once
// One level of the game: an ordered list of layers holding the game objects, an ordered list of viewports
// through which it is drawn, a clear colour and a name. The game's level classes derive from it and supply
// Update with their per-frame logic. Each frame the game calls UpdateLayers, PostUpdateObjects,
// PrePhysicsUpdateObjects, later UpdateTransforms and RenderViewports; EndGameObjects before the level is left.
// The level holds the running game's record of the engines (Zantra_Engines.h) and hands it to the layers and the
// jukebox it takes.
//
// Stored form: int32 n + n layer references; int32 m + m viewport references; clear colour (4 floats); name;
// jukebox reference (null: none); uint8 unloaded; uint8 clear back buffer; the script file name when a script
// runs, else an empty string; then for every sprite (layers in order, objects in id order) the unique id
// (int32) of the partner of each of its bounding-rectangle and then geometric sprite contacts.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_Engines.h"
#include "framework/Zantra_ScriptHost.h"
#include "math/Math_Color.h"

#include <cstdint>
#include <vector>

class LuaScript;

namespace Zantra {

class GameObject;
class JukeBox;
class Layer;
class Viewport;

class Level : public Core::Object {
public:
    Level();
    ~Level() override;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    // The level script's "OnStart", "OnEnd" and "Update" (dt); the game's level classes replace Update.
    virtual void OnStart();
    virtual void OnEnd();
    // The level's own per-frame logic.
    virtual void Update(float dt);

    void SetName(const Core::String& newName) { name = newName; }
    [[nodiscard]] const Core::String& GetName() const { return name; }
    void SetClearBackBuffer(bool clear) { clearBackBuffer = clear; }
    [[nodiscard]] bool GetClearBackBuffer() const { return clearBackBuffer; }
    void SetClearColor(const Math::Color& color) { clearColor = color; }
    [[nodiscard]] const Math::Color& GetClearColor() const { return clearColor; }
    [[nodiscard]] bool IsUnloaded() const { return unloaded; }
    [[nodiscard]] const Engines& GetEngines() const { return *engines; }

    // Numbers the layer by its position, holds it, hands it the level's engines and hangs its group under the
    // scene graph.
    void AddLayer(Layer* layer);
    [[nodiscard]] std::uint32_t GetLayersCount() const { return static_cast<std::uint32_t>(layers.size()); }
    [[nodiscard]] Layer* GetLayer(std::uint32_t index) const;
    // Appends the viewport unless it is null or already listed.
    void AddViewport(Viewport* viewport);
    void RemoveViewport(Viewport* viewport);
    [[nodiscard]] std::uint32_t GetViewportsCount() const { return static_cast<std::uint32_t>(viewports.size()); }
    [[nodiscard]] Viewport* GetViewport(std::uint32_t index) const;

    // Every object of every layer, layers in order, objects in ascending id order.
    void GetGameObjects(std::vector<GameObject*>& out) const;
    void GetGameObjectsByName(const Core::String& searched, std::vector<GameObject*>& out) const;

    // The level's Update, then every layer's, then the sound listener at the active listener camera, then the
    // jukebox.
    void UpdateLayers(float dt);
    void PostUpdateObjects(float dt);
    void PrePhysicsUpdateObjects(float dt);
    void UpdateTransforms();
    void RenderViewports(float dt);
    void EndGameObjects();
    // Unloads every layer, empties the lists and the scene graph; runs once.
    void Unload();

    // The level script (Zantra_Level_Script.cpp): the file scriptFile of the scripts folder, run with the
    // global "self" naming the level. Managed objects, handed over by the script, are held until Unload. The
    // stored form ends, while the script runs, with each managed object's data and what the script's "Save"
    // writes; loading runs the script again before reading them.
    int PushToLua(lua_State* state) override;
    Core::Object* GetScript() override;
    [[nodiscard]] LuaScript* GetLuaScript() const { return script.Get(); }
    void SetScriptFile(const Core::String& file) { scriptFile = file; }
    [[nodiscard]] const Core::String& GetScriptFile() const { return scriptFile; }
    // Attaches the script file (ScriptHost::Attach: a file another script already compiled runs from that
    // script's bytecode; a name that would leave the scripts folder runs nothing), then calls "Constructor".
    void RunScript();
    // Refused for null, this level, a layer and the game.
    bool AddManagedObject(Core::Object* object, const Core::String& managedName);
    [[nodiscard]] std::size_t GetManagedObjectsCount() const { return script.GetManagedCount(); }
    // The level's music player (null: none), handed the level's engines; it is updated with the layers and its
    // music stops at Unload.
    void SetJukeBox(JukeBox* player);
    [[nodiscard]] JukeBox* GetJukeBox() const { return jukeBox.Get(); }

private:
    [[nodiscard]] bool ScriptRuns() const;
    void ReleaseScript();
    void SaveScriptData(Core::File& file);
    [[nodiscard]] bool LoadScriptData(Core::File& file);

    ScriptHost script;

private:
    // Collision partners of the sprites (ids of the partners, no count: the restored collision results give it).
    void SaveCollisionPartners(Core::File& file) const;
    bool LoadCollisionPartners(Core::File& file) const;

    Core::Ptr<Engines> engines;  // never null
    std::vector<Core::Ptr<Layer>> layers;
    std::vector<Core::Ptr<Viewport>> viewports;
    // The objects a per-frame pass walks: empty between passes and kept for its capacity.
    std::vector<GameObject*> passObjects;
    Core::String scriptFile;
    Math::Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    Core::String name;
    bool unloaded = false;
    bool clearBackBuffer = false;
    Core::Ptr<JukeBox> jukeBox;
};

}  // namespace Zantra
