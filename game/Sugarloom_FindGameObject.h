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

template <class T>
[[nodiscard]] T* FindGameObject(std::string_view name)
{
    const Zantra::Game* game = Zantra::Game::GetGame();
    const Zantra::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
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

// Every object named exactly `name` in the current level, layer by layer, each layer's in the order they were
// added, appended to out after clearing it. Nothing without a current level.
inline void GetGameObjectsByName(std::string_view name, std::vector<Zantra::GameObject*>& out)
{
    out.clear();
    const Zantra::Game* game = Zantra::Game::GetGame();
    const Zantra::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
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

// Layer `index` of the current level (1 is the play layer every spawned object joins); null when there is none.
[[nodiscard]] inline Zantra::Layer* GetCurrentLayer(std::uint32_t index)
{
    const Zantra::Game* game = Zantra::Game::GetGame();
    const Zantra::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
    return level != nullptr ? level->GetLayer(index) : nullptr;
}
