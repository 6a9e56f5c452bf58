#pragma once
// The lookup with which game objects find their partners: the first object of class T (or derived from T)
// named exactly `name` in the current level, searched layer by layer from layer 0, each layer's objects of
// that name in the order they were added. An object of that name but another class is passed over. Null when
// there is no current level or no such object; every caller checks (a missing partner skips its step).
//
// Objects are in a layer's name index from the moment they are added (before they start) until their removal
// is requested or they are renamed, so a destroyed object is not found from the moment of Destroy.
#include "core/Core_Ptr.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The game's current level; null without a game or between levels.
[[nodiscard]] inline Zantra::Level* CurrentLevelOf(const Zantra::Game* game)
{
    return game != nullptr ? game->GetCurrentLevel() : nullptr;
}

template <class T>
[[nodiscard]] T* FindGameObject(const Zantra::Game* game, std::string_view name)
{
    const Zantra::Level* level = CurrentLevelOf(game);
    if (level == nullptr)
        return nullptr;
    for (std::uint32_t index = 0; index < level->GetLayersCount(); ++index) {
        const Zantra::Layer* layer = level->GetLayer(index);
        const std::vector<Core::Ptr<Zantra::GameObject>>* named =
            layer != nullptr ? layer->FindInNameIndex(name) : nullptr;
        if (named == nullptr)
            continue;
        for (const Core::Ptr<Zantra::GameObject>& object : *named) {
            if (auto* found = dynamic_cast<T*>(object.Get()))
                return found;
        }
    }
    return nullptr;
}

// From a game object, layer or level: its own game's current level.
template <class T>
[[nodiscard]] T* FindGameObject(const Zantra::Engines& from, std::string_view name)
{
    return FindGameObject<T>(from.game, name);
}

// Entry point for tests and callers without an object: the process's running game.
template <class T>
[[nodiscard]] T* FindGameObject(std::string_view name)
{
    return FindGameObject<T>(Zantra::Game::GetGame(), name);
}

// Every object named exactly `name` in the current level, layer by layer, each layer's in the order they were
// added, appended to out after clearing it. Nothing without a current level.
inline void GetGameObjectsByName(const Zantra::Game* game, std::string_view name, std::vector<Zantra::GameObject*>& out)
{
    out.clear();
    const Zantra::Level* level = CurrentLevelOf(game);
    if (level == nullptr)
        return;
    for (std::uint32_t index = 0; index < level->GetLayersCount(); ++index) {
        const Zantra::Layer* layer = level->GetLayer(index);
        if (const std::vector<Core::Ptr<Zantra::GameObject>>* named =
                layer != nullptr ? layer->FindInNameIndex(name) : nullptr) {
            for (const Core::Ptr<Zantra::GameObject>& object : *named)
                out.push_back(object.Get());
        }
    }
}

inline void GetGameObjectsByName(const Zantra::Engines& from, std::string_view name,
                                 std::vector<Zantra::GameObject*>& out)
{
    GetGameObjectsByName(from.game, name, out);
}

// Entry point for tests and callers without an object: the process's running game.
inline void GetGameObjectsByName(std::string_view name, std::vector<Zantra::GameObject*>& out)
{
    GetGameObjectsByName(Zantra::Game::GetGame(), name, out);
}

// Layer `index` of the current level (1 is the play layer every spawned object joins); null when there is none.
[[nodiscard]] inline Zantra::Layer* GetCurrentLayer(const Zantra::Game* game, std::uint32_t index)
{
    const Zantra::Level* level = CurrentLevelOf(game);
    return level != nullptr ? level->GetLayer(index) : nullptr;
}

[[nodiscard]] inline Zantra::Layer* GetCurrentLayer(const Zantra::Engines& from, std::uint32_t index)
{
    return GetCurrentLayer(from.game, index);
}

// Entry point for benchmarks, tests and callers without an object: the process's running game.
[[nodiscard]] inline Zantra::Layer* GetCurrentLayer(std::uint32_t index)
{
    return GetCurrentLayer(Zantra::Game::GetGame(), index);
}
