#pragma once
// The game's level factory: it knows the 13 levels by index and name (Sugarloom_LevelTable.h) and builds any of
// them on request. A build first rebuilds the 104 collision actors into the game's collision assets (actor N is
// element N), then runs the level's builder:
//
//   level of the level's class, named, not clearing the back buffer
//   layer 0 "<name>_HUD" (z 0, its grid), layer 1 "layer1" (its z, scale (1, 1), rotation 0, its grid),
//   layer 2 "layer2" (the camera's z, scale, rotation, screen grid)
//   the camera (field of view 45, named, placed) in layer 2; the viewport (0, 0, 1024, 768) with its clear
//   colour showing the camera; the three layers and the viewport join the level
//   each layer in turn, 0 first: the one object creator over its rows (LevelContent::Layers[N][L]), then its
//   collision file; the level's mount links; OnLevelBuilt(N)
//
// The factory keeps, for the level it built last, its level, layers, camera and viewport ("slots") and every
// object its creators made ("object globals", in creation order). It owns none of them: they are weak handles,
// so a slot or global whose object is gone reads null, and ResetObjectGlobals empties them before every build.
#include "core/Core_HandleTable.h"
#include "framework/Zantra_LevelFactory.h"
#include "game/content/tables/Sugarloom_ContentRows.h"
#include "game/content/tables/Sugarloom_LevelTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct GameClass;

namespace Zantra {
class Camera;
class GameObject;
class Layer;
class Level;
class Viewport;
}  // namespace Zantra

class MyLevelFactory : public Zantra::LevelFactory {
public:
    static constexpr std::uint32_t LevelCount = LevelTable::LevelCount;
    static constexpr std::uint32_t LayerCount = LevelTable::LayerCount;

    MyLevelFactory() = default;
    ~MyLevelFactory() override;
    MyLevelFactory(const MyLevelFactory&) = delete;
    MyLevelFactory& operator=(const MyLevelFactory&) = delete;

    // ---- Zantra::LevelFactory ----
    [[nodiscard]] std::uint32_t GetLevelsCount() const override { return LevelCount; }
    // The level of that index, built as above; the caller takes the first reference. Null, with nothing built,
    // for an index above 12, without a running game, while the game still holds collision actors (actor N must
    // be element N of the list, which every level change empties), and when the game knows no level or camera
    // class of the level's names.
    [[nodiscard]] Zantra::Level* CreateLevel(std::uint32_t index) override;
    void PrepareLevel(std::uint32_t index) override;
    void ResetLevelGlobals() override { ResetObjectGlobals(); }
    // True and the index when the name equals a level's name exactly (bytes and length); else false, index as
    // it was.
    [[nodiscard]] bool GetLevelIndex(const Core::String& name, std::uint32_t& index) const override;

    [[nodiscard]] std::uint32_t GetLevelCount() const { return LevelCount; }
    // Empties the object globals and every slot; releases nothing.
    void ResetObjectGlobals();

    // ---- Level builders, in index order: each builds its level as CreateLevel's last step does ----
    Zantra::Level* BuildMainMenu();
    Zantra::Level* BuildGameOverLvl();
    Zantra::Level* BuildGameWinLvl();
    Zantra::Level* BuildSettingsMenu();
    Zantra::Level* BuildGameLevel1();
    Zantra::Level* BuildGameLevel2();
    Zantra::Level* BuildGameLevel3();
    Zantra::Level* BuildGameLevel4();
    Zantra::Level* BuildGameLevel5();
    Zantra::Level* BuildSplash();
    Zantra::Level* BuildStoryLevel();
    Zantra::Level* BuildGameFinish();
    Zantra::Level* BuildCreditsLevel();

    // ---- Collision actors (Sugarloom_MyLevelFactory_Actors.cpp) ----
    // All 104 into the running game's empty list, in index order.
    void BuildAllCollisionActors();
    // Actors 10K to 10K + 9, each only when it lands at its own index.
    void BuildCollisionActors0();
    void BuildCollisionActors1();
    void BuildCollisionActors2();
    void BuildCollisionActors3();
    void BuildCollisionActors4();
    void BuildCollisionActors5();
    void BuildCollisionActors6();
    void BuildCollisionActors7();
    void BuildCollisionActors8();
    void BuildCollisionActors9();

    // ---- What a level build runs for each layer ----
    // The row's object made by the one creator (Sugarloom_ObjectCreator.h) into layer slot `layer` and kept as
    // an object global; null when nothing was made (no such layer, a class the game does not know).
    Zantra::GameObject* CreateObject(const ContentRows::ObjectRow& row, std::uint32_t layer);
    void CreateObjects(ContentRows::List<ContentRows::ObjectRow> rows, std::uint32_t layer);
    // Layer L of level N: its rows' objects into layer slot L, then its collision file; nothing for an index out
    // of range.
    void BuildLayer(std::uint32_t level, std::uint32_t layer);
    // Reads "\Resources\Layers Collisions\level<level>_layer<layer>.txt" into layer slot `layer`; a missing or
    // malformed file adds nothing.
    void LoadCollisionFile(std::uint32_t level, std::uint32_t layer);

    // ---- The level built last ----
    // Null for an index out of range, after a reset, and once the object is gone.
    [[nodiscard]] Zantra::Level* GetLevelSlot(std::uint32_t level) const;
    [[nodiscard]] Zantra::Camera* GetCameraSlot(std::uint32_t level) const;
    [[nodiscard]] Zantra::Layer* GetLayerSlot(std::uint32_t layer) const;
    [[nodiscard]] Zantra::Viewport* GetViewportSlot() const;
    [[nodiscard]] std::size_t GetObjectGlobalCount() const { return objectGlobals.size(); }
    [[nodiscard]] Zantra::GameObject* GetObjectGlobal(std::size_t index) const;
    // The first object global of that layer bearing the name.
    [[nodiscard]] Zantra::GameObject* FindObjectGlobal(std::uint32_t layer, std::string_view name) const;
    // Mounts each link's child on its support when both globals are there.
    void MakeMountLinks(std::uint32_t level);

private:
    using Handle = Core::HandleTable::Handle;
    struct ObjectGlobal {
        std::uint32_t layer;
        Handle object;
    };

    Zantra::Level* BuildLevel(std::uint32_t index);
    Zantra::Level* BuildLevel(std::uint32_t index, const GameClass& levelClass, const GameClass& cameraClass);
    Zantra::Layer* MakeLayer(std::uint32_t slot, float zOrder, const Core::String& name, const LevelTable::Grid& grid);

    std::array<Handle, LevelCount> levels{};
    std::array<Handle, LevelCount> cameras{};
    std::array<Handle, LayerCount> layers{};
    Handle viewport = 0;
    std::vector<ObjectGlobal> objectGlobals;
    // The level whose files are being read ahead for the coming change; LevelCount for none.
    std::uint32_t preparedLevel = LevelCount;
};

// ---- Layer builders and collision loaders ----
// BuildLevel<N>Layer<L> builds layer L of level N (MyLevelFactory::BuildLayer); LoadLevel<N>Layer<L>Collision
// reads only that layer's collision file. N is 0 to 12, L 0 to 2.
#define SUGARLOOM_DECLARE_LAYER_BUILDERS(N)                                                                            \
    void BuildLevel##N##Layer0(MyLevelFactory& factory);                                                               \
    void BuildLevel##N##Layer1(MyLevelFactory& factory);                                                               \
    void BuildLevel##N##Layer2(MyLevelFactory& factory);                                                               \
    void LoadLevel##N##Layer0Collision(MyLevelFactory& factory);                                                       \
    void LoadLevel##N##Layer1Collision(MyLevelFactory& factory);                                                       \
    void LoadLevel##N##Layer2Collision(MyLevelFactory& factory);
SUGARLOOM_DECLARE_LAYER_BUILDERS(0)
SUGARLOOM_DECLARE_LAYER_BUILDERS(1)
SUGARLOOM_DECLARE_LAYER_BUILDERS(2)
SUGARLOOM_DECLARE_LAYER_BUILDERS(3)
SUGARLOOM_DECLARE_LAYER_BUILDERS(4)
SUGARLOOM_DECLARE_LAYER_BUILDERS(5)
SUGARLOOM_DECLARE_LAYER_BUILDERS(6)
SUGARLOOM_DECLARE_LAYER_BUILDERS(7)
SUGARLOOM_DECLARE_LAYER_BUILDERS(8)
SUGARLOOM_DECLARE_LAYER_BUILDERS(9)
SUGARLOOM_DECLARE_LAYER_BUILDERS(10)
SUGARLOOM_DECLARE_LAYER_BUILDERS(11)
SUGARLOOM_DECLARE_LAYER_BUILDERS(12)
#undef SUGARLOOM_DECLARE_LAYER_BUILDERS

// ---- Object creators named on their own ----
// Each makes its one row of the title menu's layer 1 into layer slot 1, as BuildLevel0Layer1 does.
void CreateClickSound(MyLevelFactory& factory);
void CreateMainMenuBackground(MyLevelFactory& factory);
// Each makes its one row of stage 1's layer 1 into layer slot 1, as BuildLevel4Layer1 does: the first pudding
// enemy, and the hidden "jump" particle system the player's jump effect copies.
void CreatePuddingEnemy(MyLevelFactory& factory);
void CreateJumpParticles(MyLevelFactory& factory);

// ---- Collision-actor builders ----
// CreateCollisionActor<N> builds actor N and hands it to the running game when the game's list holds exactly N
// actors, so that it lands at its index; otherwise (or without a factory) it builds nothing. N is 0 to 103.
#define SUGARLOOM_DECLARE_ACTOR_BUILDERS(T)                                                                            \
    void CreateCollisionActor##T##0(MyLevelFactory * factory);                                                         \
    void CreateCollisionActor##T##1(MyLevelFactory * factory);                                                         \
    void CreateCollisionActor##T##2(MyLevelFactory * factory);                                                         \
    void CreateCollisionActor##T##3(MyLevelFactory * factory);                                                         \
    void CreateCollisionActor##T##4(MyLevelFactory * factory);                                                         \
    void CreateCollisionActor##T##5(MyLevelFactory * factory);                                                         \
    void CreateCollisionActor##T##6(MyLevelFactory * factory);                                                         \
    void CreateCollisionActor##T##7(MyLevelFactory * factory);                                                         \
    void CreateCollisionActor##T##8(MyLevelFactory * factory);                                                         \
    void CreateCollisionActor##T##9(MyLevelFactory * factory);
void CreateCollisionActor0(MyLevelFactory* factory);
void CreateCollisionActor1(MyLevelFactory* factory);
void CreateCollisionActor2(MyLevelFactory* factory);
void CreateCollisionActor3(MyLevelFactory* factory);
void CreateCollisionActor4(MyLevelFactory* factory);
void CreateCollisionActor5(MyLevelFactory* factory);
void CreateCollisionActor6(MyLevelFactory* factory);
void CreateCollisionActor7(MyLevelFactory* factory);
void CreateCollisionActor8(MyLevelFactory* factory);
void CreateCollisionActor9(MyLevelFactory* factory);
SUGARLOOM_DECLARE_ACTOR_BUILDERS(1)
SUGARLOOM_DECLARE_ACTOR_BUILDERS(2)
SUGARLOOM_DECLARE_ACTOR_BUILDERS(3)
SUGARLOOM_DECLARE_ACTOR_BUILDERS(4)
SUGARLOOM_DECLARE_ACTOR_BUILDERS(5)
SUGARLOOM_DECLARE_ACTOR_BUILDERS(6)
SUGARLOOM_DECLARE_ACTOR_BUILDERS(7)
SUGARLOOM_DECLARE_ACTOR_BUILDERS(8)
SUGARLOOM_DECLARE_ACTOR_BUILDERS(9)
void CreateCollisionActor100(MyLevelFactory* factory);
void CreateCollisionActor101(MyLevelFactory* factory);
void CreateCollisionActor102(MyLevelFactory* factory);
void CreateCollisionActor103(MyLevelFactory* factory);
#undef SUGARLOOM_DECLARE_ACTOR_BUILDERS
