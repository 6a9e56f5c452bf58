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

using LayerBuilder = void (*)(MyLevelFactory&);

#define SUGARLOOM_LAYER_BUILDERS_OF(N)                                                                                 \
    {                                                                                                                  \
        &BuildLevel##N##Layer0, &BuildLevel##N##Layer1, &BuildLevel##N##Layer2                                         \
    }
// The layer builders of each level, layer 0 first.
constexpr LayerBuilder LayerBuilders[LevelTable::LevelCount][LevelTable::LayerCount] = {
    SUGARLOOM_LAYER_BUILDERS_OF(0),  SUGARLOOM_LAYER_BUILDERS_OF(1),  SUGARLOOM_LAYER_BUILDERS_OF(2),
    SUGARLOOM_LAYER_BUILDERS_OF(3),  SUGARLOOM_LAYER_BUILDERS_OF(4),  SUGARLOOM_LAYER_BUILDERS_OF(5),
    SUGARLOOM_LAYER_BUILDERS_OF(6),  SUGARLOOM_LAYER_BUILDERS_OF(7),  SUGARLOOM_LAYER_BUILDERS_OF(8),
    SUGARLOOM_LAYER_BUILDERS_OF(9),  SUGARLOOM_LAYER_BUILDERS_OF(10), SUGARLOOM_LAYER_BUILDERS_OF(11),
    SUGARLOOM_LAYER_BUILDERS_OF(12),
};
#undef SUGARLOOM_LAYER_BUILDERS_OF

using LevelBuilder = Zantra::Level* (*)(MyLevelFactory&);

// The level builders in index order.
constexpr LevelBuilder LevelBuilders[LevelTable::LevelCount] = {
    [](MyLevelFactory& factory) { return factory.BuildMainMenu(); },
    [](MyLevelFactory& factory) { return factory.BuildGameOverLvl(); },
    [](MyLevelFactory& factory) { return factory.BuildGameWinLvl(); },
    [](MyLevelFactory& factory) { return factory.BuildSettingsMenu(); },
    [](MyLevelFactory& factory) { return factory.BuildGameLevel1(); },
    [](MyLevelFactory& factory) { return factory.BuildGameLevel2(); },
    [](MyLevelFactory& factory) { return factory.BuildGameLevel3(); },
    [](MyLevelFactory& factory) { return factory.BuildGameLevel4(); },
    [](MyLevelFactory& factory) { return factory.BuildGameLevel5(); },
    [](MyLevelFactory& factory) { return factory.BuildSplash(); },
    [](MyLevelFactory& factory) { return factory.BuildStoryLevel(); },
    [](MyLevelFactory& factory) { return factory.BuildGameFinish(); },
    [](MyLevelFactory& factory) { return factory.BuildCreditsLevel(); },
};

Math::Color ToColor(const LevelTable::Colour& colour)
{
    return Math::Color(colour.red, colour.green, colour.blue, colour.alpha);
}

// The classes of the level and its camera, as the kinds the builder makes of them; false for a class the game
// does not know as that kind.
bool FindLevelClasses(std::uint32_t index, const GameClass*& level, const GameClass*& camera)
{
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
    if (index >= LevelCount || game == nullptr || !game->GetCollisionAssets().empty() || !KnowsClassesOf(index))
        return nullptr;
    PrepareLevel(index);
    BuildAllCollisionActors();
    return LevelBuilders[index](*this);
}

// The images and sounds of the level's rows start decoding on worker threads. Asked again (at the change, after
// the request), the image store and the sound engine find the work under way or done.
void MyLevelFactory::PrepareLevel(std::uint32_t index)
{
    // Entry point: the factory builds for the running game and is no object of it.
    const Zantra::Game* game = Zantra::Game::GetGame();
    if (index >= LevelCount || game == nullptr)
        return;
    std::vector<Core::String> sounds;
    for (const LevelContent::Rows& rows : LevelContent::Layers[index]) {
        PrefetchContentImages(rows);
        ListContentSounds(rows, sounds);
    }
    if (SoundEngine* engine = game->GetSoundEngine())
        engine->ReadAheadWhole(std::move(sounds), Zantra::Sound::StreamThresholdBytes);
}

bool MyLevelFactory::KnowsClassesOf(std::uint32_t index)
{
    const GameClass* level = nullptr;
    const GameClass* camera = nullptr;
    return index < LevelCount && FindLevelClasses(index, level, camera);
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

// The steps of every level builder, in order. The layers belong to the level before any object is made, so
// every object enters a layer of the level; nothing starts until the game starts the level.
Zantra::Level* MyLevelFactory::BuildLevel(std::uint32_t index)
{
    const GameClass* levelClass = nullptr;
    const GameClass* cameraClass = nullptr;
    if (index >= LevelCount || !FindLevelClasses(index, levelClass, cameraClass))
        return nullptr;
    const LevelTable::LevelRow& row = LevelTable::Levels[index];

    Zantra::Level* level = levelClass->level();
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

    const Core::Ptr<Zantra::Camera> camera(cameraClass->camera(LevelTable::FieldOfView));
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

    for (const LayerBuilder build : LayerBuilders[index])
        build(*this);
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
