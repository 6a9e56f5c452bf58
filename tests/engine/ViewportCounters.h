#pragma once

// A scene graph without a renderer, there only for the viewport counters the render queue reads from the current
// scene graph. Construct it before the test's own queue: its embedded queue becomes current first, the test's after.

#include "core/Core_Ptr.h"
#include "engine/Engine_SceneGraph.h"

namespace EngineTest {

class ViewportCounters {
public:
    ViewportCounters() : scene(new Engine::SceneGraph(nullptr)) {}

    void Set(int index, int count)
    {
        scene->SetViewportIndex(index);
        scene->SetViewportCount(count);
    }

    Core::Ptr<Engine::SceneGraph> scene;
};

}  // namespace EngineTest
