// The scene update pass over a tree shaped as a level builds it: a root group, layers of transformation groups, and
// per game object a transformation group holding one plain node. Every object group does one matrix product, moves its
// eight box corners and merges into its layer; the box scratch list exists as in the running engine.

#include "engine/Engine_Group.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_TransformationGroup.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Matrix4x4.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int LayerCount = 4;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr float ObjectSpacing = 12.0f;

Core::Ptr<Engine::Group> BuildScene(int64_t objectCount)
{
    Core::Ptr<Engine::Group> root(new Engine::Group());
    Core::Ptr<Engine::TransformationGroup> layers[LayerCount];
    for (auto& layer : layers) {
        layer = new Engine::TransformationGroup();
        root->AddChild(layer);
    }
    for (int64_t i = 0; i < objectCount; ++i) {
        Core::Ptr<Engine::TransformationGroup> object(new Engine::TransformationGroup());
        object->SetTransformation(Math::TranslationMatrix(float(i) * ObjectSpacing, float(i % 7), 0.0f) *
                                  Math::RotationMatrixZ(float(i % 360)));
        object->AddChild(Core::Ptr<Engine::Node>(new Engine::Node()));
        layers[i % LayerCount]->AddChild(object);
    }
    return root;
}

// Nodes per tree: the object groups and their nodes (the root and layers are a handful more).
void SceneUpdate(benchmark::State& state)
{
    Math::CreateBoxScratchList();
    Core::Ptr<Engine::Group> root = BuildScene(state.range(0));
    for (auto _ : state) {
        root->Update(FrameTime);
        benchmark::DoNotOptimize(root->GetBounds().GetWorldBox().corners[0].x);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
    root.Reset();
    Math::DestroyBoxScratchList();
}

BENCHMARK(SceneUpdate)->Arg(300)->Arg(1000)->Arg(3000);

}  // namespace

BENCHMARK_MAIN();
