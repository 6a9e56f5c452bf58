/*
 * Holds a level's layers and viewports, drives its frame and stores and restores it. A layer comes
 * in through AddLayer, from Load as well, which keeps its index, its engines and the scene graph
 * in step with the list. The passes after the layers' update share the list passObjects: each
 * fills it from the layers, walks it and empties it. Unload takes the level down once, and the
 * destructor calls it too. Load gathers its main data in locals before changing the level, then
 * reads collision partners and script data, which need the restored objects.
 */
#include "framework/Zantra_Level.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_JukeBox.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Viewport.h"
#include "math/Math_Vector3D.h"
#include "sound/Sound_Engine.h"

#include <algorithm>
#include <unordered_set>

namespace Zantra {

// The same string as GetTypeName returns; the two have to change together.
CORE_REGISTER_CLASS(Level, "Zantra::Level");

namespace {

// A count followed by that many references of type T; each reference takes at least one byte.
template <typename T>
bool ReadReferences(Core::File& file, std::vector<Core::Ptr<T>>& out)
{
    std::int32_t count = 0;
    // Bounds the loop before it starts: a damaged count of 2000000000 with 40 bytes left is
    // refused at once.
    if (!file.ReadInt32(count) || count < 0 || static_cast<std::uint64_t>(count) > file.GetBytesRemaining())
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        T* object = nullptr;
        // A null reference fails the whole list, so the loops over layers and viewports may use
        // their entries untested.
        if (!Core::ReadOwnedRef(file, object) || object == nullptr)
            return false;
        out.emplace_back(object);
    }
    return true;
}

// A level holds a layer once: each pass over its layers' objects would visit a layer listed again as often as it is
// listed, so that a few bytes of back references would multiply every object of a large layer.
bool HoldsEachOnce(const std::vector<Core::Ptr<Layer>>& layers)
{
    std::unordered_set<const Layer*> seen;
    seen.reserve(layers.size());
    for (const Core::Ptr<Layer>& layer : layers)
        if (!seen.insert(layer.Get()).second)
            return false;
    return true;
}

}  // namespace

Level::Level() : engines(Engines::OfRunningGame())
{}

// Unload returns at once if it has already run. After an ordinary unload ReleaseScript is called
// here a second time, so it must tolerate that.
Level::~Level()
{
    Unload();
    ReleaseScript();  // a level stored as unloaded skips the unload
}

const char* Level::GetTypeName() const
{
    return "Zantra::Level";
}

std::size_t Level::GetSize() const
{
    return sizeof(Level);
}

void Level::AddLayer(Layer* layer)
{
    if (layer == nullptr)
        return;
    // Taken before the layer is appended, so it equals its position: the first gets 0, the third
    // 2. Layers are not removed singly, so the numbers stay valid until the list is cleared.
    layer->SetIndex(static_cast<std::uint32_t>(layers.size()));
    layer->SetEngines(engines.Get());
    layers.emplace_back(layer);
    // Without a scene graph the layer is still held and updated.
    if (Engine::SceneGraph* scene = engines->sceneGraph)
        scene->AddChild(Core::Ptr<Engine::Node>(layer->GetGroup()));
}

Layer* Level::GetLayer(std::uint32_t index) const
{
    return index < layers.size() ? layers[index].Get() : nullptr;
}

void Level::AddViewport(Viewport* viewport)
{
    if (viewport == nullptr)
        return;
    // Rendering walks the whole list, so a viewport listed twice would be drawn twice.
    const bool listed = std::any_of(viewports.begin(), viewports.end(),
                                    [viewport](const Core::Ptr<Viewport>& held) { return held.Get() == viewport; });
    if (!listed)
        viewports.emplace_back(viewport);
}

void Level::RemoveViewport(Viewport* viewport)
{
    auto entry = std::find_if(viewports.begin(), viewports.end(),
                              [viewport](const Core::Ptr<Viewport>& held) { return held.Get() == viewport; });
    // Later viewports move down by one: removing index 0 of three turns the former 1 into 0.
    if (entry != viewports.end())
        viewports.erase(entry);
}

Viewport* Level::GetViewport(std::uint32_t index) const
{
    return index < viewports.size() ? viewports[index].Get() : nullptr;
}

// Appends without clearing out. Ids ascend within each layer but not across layers, and objects
// still waiting to be added are left out.
void Level::GetGameObjects(std::vector<GameObject*>& out) const
{
    for (const Core::Ptr<Layer>& layer : layers)
        layer->GetGameObjects(out);
}

void Level::GetGameObjectsByName(const Core::String& searched, std::vector<GameObject*>& out) const
{
    for (const Core::Ptr<Layer>& layer : layers)
        layer->GetGameObjectsByName(searched, out);
}

void Level::UpdateLayers(float dt)
{
    // Runs before the layers, so an object added here is started by its layer in the same frame.
    Update(dt);
    for (const Core::Ptr<Layer>& layer : layers)
        layer->Update(dt);
    // Placed after the layers' update, so the listener takes the camera's position of this frame.
    // A camera at (10, 20) in a layer of z-order 5 gives (10, 20, 5); without a layer z is 0.
    Camera* listener = Camera::GetActiveListener();
    if (listener != nullptr && engines->sound != nullptr) {
        const Layer* layer = listener->GetLayer();
        const float z = layer != nullptr ? layer->GetZOrder() : 0.0f;
        engines->sound->SetListenerPosition(Math::Vector3D(listener->GetPositionX(), listener->GetPositionY(), z));
    }
    if (jukeBox != nullptr)
        jukeBox->Update(dt);
}

// The list holds plain pointers. They stay good because a removed object is released only at its
// layer's next Update, so no layer may be updated or unloaded during a pass. Passes must not nest
// either: the inner one would empty the list the outer one is walking.
void Level::PostUpdateObjects(float dt)
{
    GetGameObjects(passObjects);
    for (std::size_t i = 0; i < passObjects.size(); ++i) {
        if (!passObjects[i]->IsRemoteControlled())
            passObjects[i]->PostUpdate(dt);
    }
    passObjects.clear();
}

void Level::PrePhysicsUpdateObjects(float dt)
{
    GetGameObjects(passObjects);
    for (std::size_t i = 0; i < passObjects.size(); ++i) {
        if (!passObjects[i]->IsRemoteControlled())
            passObjects[i]->PrePhysicsUpdate(dt);
    }
    passObjects.clear();
}

// Unlike the two passes above, this one includes remote-controlled objects.
void Level::UpdateTransforms()
{
    GetGameObjects(passObjects);
    for (std::size_t i = 0; i < passObjects.size(); ++i)
        passObjects[i]->UpdateTransform();
    passObjects.clear();
}

void Level::RenderViewports(float)
{
    Engine::SceneGraph* scene = engines->sceneGraph;
    if (scene == nullptr)
        return;
    scene->SetViewportCount(static_cast<std::int32_t>(viewports.size()));
    for (std::size_t i = 0; i < viewports.size(); ++i) {
        // The index must be set before Render, and list order is drawing order.
        scene->SetViewportIndex(static_cast<std::int32_t>(i));
        viewports[i]->Render(*scene);
    }
}

void Level::EndGameObjects()
{
    // A list of its own, so a call from within a per-frame pass leaves passObjects intact.
    std::vector<GameObject*> objects;
    GetGameObjects(objects);
    for (GameObject* object : objects)
        object->OnEnd();
}

void Level::Unload()
{
    if (unloaded)
        return;
    if (jukeBox != nullptr)
        jukeBox->StopMusic();
    // Each layer is unloaded explicitly, since dropping the reference would not release its
    // objects while something else still holds the layer.
    for (const Core::Ptr<Layer>& layer : layers)
        layer->Unload();
    layers.clear();
    viewports.clear();
    // Empties the whole scene graph, not just the groups of this level's layers.
    if (Engine::SceneGraph* scene = engines->sceneGraph)
        scene->RemoveAllChildren();
    ReleaseScript();
    unloaded = true;
}

void Level::SetJukeBox(JukeBox* player)
{
    if (player != nullptr)
        player->SetEngines(engines.Get());
    jukeBox = player;
}

void Level::Save(Core::File& file)
{
    file.WriteInt32(static_cast<std::int32_t>(layers.size()));
    for (const Core::Ptr<Layer>& layer : layers)
        file.WriteObject(layer.Get());
    file.WriteInt32(static_cast<std::int32_t>(viewports.size()));
    for (const Core::Ptr<Viewport>& viewport : viewports)
        file.WriteObject(viewport.Get());
    file.WriteFloat(clearColor.r);
    file.WriteFloat(clearColor.g);
    file.WriteFloat(clearColor.b);
    file.WriteFloat(clearColor.a);
    file << name;
    file.WriteObject(jukeBox.Get());
    file.WriteBool(unloaded);
    file.WriteBool(clearBackBuffer);
    // A script file that was set but never run is stored as an empty name.
    file << (script.Get() != nullptr ? scriptFile : Core::String());
    // Written after all the layers, because partners are stored as ids and loading needs the
    // objects in place to find them.
    SaveCollisionPartners(file);
    SaveScriptData(file);
}

// A failure up to the HasFailed check leaves the level as it was. A failure in the collision
// partners or script data returns false with the new contents already in place.
bool Level::Load(Core::File& file)
{
    std::vector<Core::Ptr<Layer>> readLayers;
    std::vector<Core::Ptr<Viewport>> readViewports;
    if (!ReadReferences(file, readLayers) || !HoldsEachOnce(readLayers) || !ReadReferences(file, readViewports))
        return false;
    Math::Color color;
    file.ReadFloat(color.r);
    file.ReadFloat(color.g);
    file.ReadFloat(color.b);
    file.ReadFloat(color.a);
    Core::String readName;
    file >> readName;
    Core::Ptr<JukeBox> readJukeBox;
    if (!Core::ReadOwnedRefPtr(file, readJukeBox))
        return false;
    std::uint8_t readUnloaded = 0, readClear = 0;
    file.ReadUInt8(readUnloaded);
    file.ReadUInt8(readClear);
    Core::String readScript;
    file >> readScript;
    // Catches a failure of any of the unchecked reads above in one place.
    if (file.HasFailed())
        return false;
    layers.clear();
    // Goes through AddLayer because the list alone is not enough: engines and scene graph links
    // are not in the stored data. After the clear, numbering starts again at 0.
    for (const Core::Ptr<Layer>& layer : readLayers)
        AddLayer(layer.Get());
    viewports = std::move(readViewports);
    clearColor = color;
    name = readName;
    unloaded = readUnloaded != 0;
    clearBackBuffer = readClear != 0;
    scriptFile = readScript;
    jukeBox = readJukeBox;
    return LoadCollisionPartners(file) && LoadScriptData(file);
}

// The collision partners of every sprite, layers in order, objects in id order: the same order on both sides.
void Level::SaveCollisionPartners(Core::File& file) const
{
    std::vector<GameObject*> objects;
    GetGameObjects(objects);
    for (GameObject* object : objects) {
        // Loading applies the same test, so both sides visit the same objects.
        if (dynamic_cast<Sprite*>(object) != nullptr)
            object->SaveCollisionPartners(file);
    }
}

bool Level::LoadCollisionPartners(Core::File& file) const
{
    std::vector<GameObject*> objects;
    GetGameObjects(objects);
    for (GameObject* object : objects) {
        // Stops at the first failure: the ids carry no counts or markers, so after one misread
        // every later sprite would read the wrong bytes.
        if (dynamic_cast<Sprite*>(object) != nullptr && !object->LoadCollisionPartners(file, this))
            return false;
    }
    return true;
}

}  // namespace Zantra
