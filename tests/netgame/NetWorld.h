#pragma once
// A level of two layers for the network tests, whose objects answer to one network object: the host's level, or
// the client's that its copies of the host's objects go into.

#include "framework/Zantra_Engines.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/net/Zantra_Net.h"

#include <cstdint>
#include <vector>

namespace NetTest {

// Set as the network object's level; the layers are let go with it.
struct World {
    explicit World(Zantra::ZanNet& net) : engines(new Zantra::Engines()), level(new Zantra::Level())
    {
        engines->network = &net;
        for (int i = 0; i < 2; ++i) {
            Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
            level->AddLayer(layer.Get());
            layer->SetEngines(engines.Get());
        }
        net.SetLevel(level.Get());
    }
    ~World() { level->Unload(); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    [[nodiscard]] Zantra::Layer* Layer(std::uint32_t index) const { return level->GetLayer(index); }
    // Lets the layers take in and let go what was added and removed.
    void Settle() const
    {
        for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i)
            level->GetLayer(i)->Update(0.0f);
    }
    [[nodiscard]] std::size_t Held(std::uint32_t index) const
    {
        std::vector<Zantra::GameObject*> objects;
        level->GetLayer(index)->GetHeldGameObjects(objects);
        return objects.size();
    }

    Core::Ptr<Zantra::Engines> engines;
    Core::Ptr<Zantra::Level> level;
};

}  // namespace NetTest
