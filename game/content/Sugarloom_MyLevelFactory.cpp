#include "game/content/Sugarloom_MyLevelFactory.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Viewport.h"
#include "game/content/Sugarloom_ObjectCreator.h"
#include "game/content/tables/Sugarloom_LevelContent.h"
#include "game/levels/Sugarloom_ClassRegistrations.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"
#include "sound/Sound_Engine.h"

#include <string>
#include <vector>

namespace {

Math::Color ToColor(const LevelTable::Colour& colour)
{
    return Math::Color(colour.red, colour.green, colour.blue, colour.alpha);
}

// The classes of the level and its camera, as the kinds the builder makes of them; false for an index out of
// range or a class the game does not know as that kind.
bool FindLevelClasses(std::uint32_t index, const GameClass*& level, const GameClass*& camera)
{
    if (index >= LevelTable::LevelCount)
        return false;
    const LevelTable::LevelRow& row = LevelTable::Levels[index];
    level = FindGameClass(row.levelClass);
    camera = FindGameClass(row.camera.className);
    return level != nullptr && level->level != nullptr && camera != nullptr && camera->camera != nullptr;
}

template <class T>
T* Resolve(Core::HandleTable::Handle handle)
{
    return dynamic_cast<T*>(Core::HandleTable::Resolve(handle));
}

}  // namespace

MyLevelFactory::~MyLevelFactory() = default;

// ---- Levels by index and name ----

Zantra::Level* MyLevelFactory::CreateLevel(std::uint32_t index)
{
    // Entry point: the factory builds for the running game and is no object of it.
    const Zantra::Game* game = Zantra::Game::GetGame();
    const GameClass* levelClass = nullptr;
    const GameClass* cameraClass = nullptr;
    if (game == nullptr || !game->GetCollisionAssets().empty() || !FindLevelClasses(index, levelClass, cameraClass))
        return nullptr;
    PrepareLevel(index);
    preparedLevel = LevelCount;
    BuildAllCollisionActors();
    return BuildLevel(index, *levelClass, *cameraClass);
}

// The images and sounds of the level's rows start decoding on worker threads. The first request of a level
// change does it (the title asks while it fades out); the later ones of the same change (the game's at the
// request, the build's) find it done and return: a build forgets it, so the next change prepares again.
void MyLevelFactory::PrepareLevel(std::uint32_t index)
{
    // Entry point: the factory builds for the running game and is no object of it.
    const Zantra::Game* game = Zantra::Game::GetGame();
    if (index >= LevelCount || game == nullptr || index == preparedLevel)
        return;
    preparedLevel = index;
    std::vector<Core::String> sounds;
    for (const LevelContent::Rows& rows : LevelContent::Layers[index]) {
        PrefetchContentImages(rows);
        ListContentSounds(rows, sounds);
    }
    if (SoundEngine* engine = game->GetSoundEngine())
        engine->ReadAheadWhole(std::move(sounds), Zantra::Sound::StreamThresholdBytes);
}

bool MyLevelFactory::GetLevelIndex(const Core::String& name, std::uint32_t& index) const
{
    for (std::uint32_t i = 0; i < LevelCount; ++i) {
        if (name.View() == LevelTable::Levels[i].name) {
            index = i;
            return true;
        }
    }
    return false;
}

void MyLevelFactory::ResetObjectGlobals()
{
    objectGlobals.clear();
    levels.fill(0);
    cameras.fill(0);
    layers.fill(0);
    viewport = 0;
}

Zantra::Level* MyLevelFactory::BuildMainMenu()
{
    return BuildLevel(0);
}

Zantra::Level* MyLevelFactory::BuildGameOverLvl()
{
    return BuildLevel(1);
}

Zantra::Level* MyLevelFactory::BuildGameWinLvl()
{
    return BuildLevel(2);
}

Zantra::Level* MyLevelFactory::BuildSettingsMenu()
{
    return BuildLevel(3);
}

Zantra::Level* MyLevelFactory::BuildGameLevel1()
{
    return BuildLevel(4);
}

Zantra::Level* MyLevelFactory::BuildGameLevel2()
{
    return BuildLevel(5);
}

Zantra::Level* MyLevelFactory::BuildGameLevel3()
{
    return BuildLevel(6);
}

Zantra::Level* MyLevelFactory::BuildGameLevel4()
{
    return BuildLevel(7);
}

Zantra::Level* MyLevelFactory::BuildGameLevel5()
{
    return BuildLevel(8);
}

Zantra::Level* MyLevelFactory::BuildSplash()
{
    return BuildLevel(9);
}

Zantra::Level* MyLevelFactory::BuildStoryLevel()
{
    return BuildLevel(10);
}

Zantra::Level* MyLevelFactory::BuildGameFinish()
{
    return BuildLevel(11);
}

Zantra::Level* MyLevelFactory::BuildCreditsLevel()
{
    return BuildLevel(12);
}

// ---- One level ----

Zantra::Layer* MyLevelFactory::MakeLayer(std::uint32_t slot, float zOrder, const Core::String& name,
                                         const LevelTable::Grid& grid)
{
    auto* layer = new Zantra::Layer(zOrder);
    layers[slot] = Core::HandleTable::Acquire(*layer);
    layer->SetName(name);
    if (slot != LevelTable::HudLayer) {
        layer->SetScale(1.0f, 1.0f);
        layer->SetRotation(0.0f);
    }
    layer->SetCollisionProperties(Math::Vector2D(grid.x, grid.y), grid.width, grid.height, LevelTable::CellSize);
    return layer;
}

Zantra::Level* MyLevelFactory::BuildLevel(std::uint32_t index)
{
    const GameClass* levelClass = nullptr;
    const GameClass* cameraClass = nullptr;
    return FindLevelClasses(index, levelClass, cameraClass) ? BuildLevel(index, *levelClass, *cameraClass) : nullptr;
}

// The steps of every level build, in order. The layers belong to the level before any object is made, so every
// object enters a layer of the level; nothing starts until the game starts the level.
Zantra::Level* MyLevelFactory::BuildLevel(std::uint32_t index, const GameClass& levelClass,
                                          const GameClass& cameraClass)
{
    const LevelTable::LevelRow& row = LevelTable::Levels[index];

    Zantra::Level* level = levelClass.level();
    levels[index] = Core::HandleTable::Acquire(*level);
    const Core::String name(row.name);
    level->SetName(name);
    level->SetClearBackBuffer(false);

    Core::String hudName(name);
    hudName += LevelTable::HudLayerSuffix;
    const Core::Ptr<Zantra::Layer> hud(MakeLayer(LevelTable::HudLayer, 0.0f, hudName, row.hudGrid));
    const Core::Ptr<Zantra::Layer> play(
        MakeLayer(LevelTable::PlayLayer, row.playLayerZ, Core::String(LevelTable::PlayLayerName), row.playGrid));
    const Core::Ptr<Zantra::Layer> cameraLayer(MakeLayer(LevelTable::CameraLayer, LevelTable::CameraLayerZ,
                                                         Core::String(LevelTable::CameraLayerName),
                                                         LevelTable::ScreenGrid));

    const Core::Ptr<Zantra::Camera> camera(cameraClass.camera(LevelTable::FieldOfView));
    cameras[index] = Core::HandleTable::Acquire(*camera);
    camera->SetName(Core::String(row.camera.name));
    camera->SetPosition(row.camera.x, row.camera.y);
    cameraLayer->AddGameObject(camera.Get(), false, nullptr);

    const Core::Ptr<Zantra::Viewport> view(new Zantra::Viewport(LevelTable::ViewportX, LevelTable::ViewportY,
                                                                LevelTable::ViewportWidth, LevelTable::ViewportHeight));
    viewport = Core::HandleTable::Acquire(*view);
    view->SetClearColor(ToColor(row.clearColour));
    view->SetCamera(camera.Get());

    level->AddLayer(hud.Get());
    level->AddLayer(play.Get());
    level->AddLayer(cameraLayer.Get());
    level->AddViewport(view.Get());

    for (std::uint32_t layer = 0; layer < LayerCount; ++layer)
        BuildLayer(index, layer);
    MakeMountLinks(index);
    OnLevelBuilt(index);
    return level;
}

void MyLevelFactory::MakeMountLinks(std::uint32_t level)
{
    for (const LevelTable::MountLink& link : LevelTable::MountLinks) {
        if (link.level != static_cast<std::int32_t>(level))
            continue;
        const auto layer = static_cast<std::uint32_t>(link.layer);
        Zantra::GameObject* support = FindObjectGlobal(layer, link.support);
        Zantra::GameObject* child = FindObjectGlobal(layer, link.child);
        if (support != nullptr && child != nullptr)
            support->Mount(child);
    }
}

// ---- What the layer builders run ----

Zantra::GameObject* MyLevelFactory::CreateObject(const ContentRows::ObjectRow& row, std::uint32_t layer)
{
    Zantra::Layer* target = GetLayerSlot(layer);
    if (target == nullptr)
        return nullptr;
    Zantra::GameObject* object = CreateContentObject(row, *target, layer);
    if (object != nullptr)
        objectGlobals.push_back({layer, Core::HandleTable::Acquire(*object)});
    return object;
}

void MyLevelFactory::CreateObjects(ContentRows::List<ContentRows::ObjectRow> rows, std::uint32_t layer)
{
    for (const ContentRows::ObjectRow& row : rows)
        (void)CreateObject(row, layer);
}

void MyLevelFactory::BuildLayer(std::uint32_t level, std::uint32_t layer)
{
    if (level >= LevelCount || layer >= LayerCount)
        return;
    CreateObjects(LevelContent::Layers[level][layer], layer);
    LoadCollisionFile(level, layer);
}

void MyLevelFactory::LoadCollisionFile(std::uint32_t level, std::uint32_t layer)
{
    Zantra::Layer* target = GetLayerSlot(layer);
    if (target == nullptr)
        return;
    std::string path(Zantra::Game::GetDirectory());
    path += LevelTable::CollisionFolder;
    path += "level" + std::to_string(level) + "_layer" + std::to_string(layer) + ".txt";
    // A missing or malformed file leaves the layer without static geometry (and is reported); the level is built
    // all the same.
    (void)target->ReadInformation_StaticCollision(path.c_str());
}

// ---- The level built last ----

Zantra::Level* MyLevelFactory::GetLevelSlot(std::uint32_t level) const
{
    return level < LevelCount ? Resolve<Zantra::Level>(levels[level]) : nullptr;
}

Zantra::Camera* MyLevelFactory::GetCameraSlot(std::uint32_t level) const
{
    return level < LevelCount ? Resolve<Zantra::Camera>(cameras[level]) : nullptr;
}

Zantra::Layer* MyLevelFactory::GetLayerSlot(std::uint32_t layer) const
{
    return layer < LayerCount ? Resolve<Zantra::Layer>(layers[layer]) : nullptr;
}

Zantra::Viewport* MyLevelFactory::GetViewportSlot() const
{
    return Resolve<Zantra::Viewport>(viewport);
}

Zantra::GameObject* MyLevelFactory::GetObjectGlobal(std::size_t index) const
{
    return index < objectGlobals.size() ? Resolve<Zantra::GameObject>(objectGlobals[index].object) : nullptr;
}

Zantra::GameObject* MyLevelFactory::FindObjectGlobal(std::uint32_t layer, std::string_view name) const
{
    for (const ObjectGlobal& global : objectGlobals) {
        if (global.layer != layer)
            continue;
        Zantra::GameObject* object = Resolve<Zantra::GameObject>(global.object);
        if (object != nullptr && object->GetName().View() == name)
            return object;
    }
    return nullptr;
}
