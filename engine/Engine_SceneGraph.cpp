#include "engine/Engine_SceneGraph.h"

namespace Engine {

int32_t SceneGraph::viewportCount = 0;
int32_t SceneGraph::viewportIndex = 0;

void SceneGraph::SetViewportCount(int32_t count)
{
    viewportCount = count;
}

int32_t SceneGraph::GetViewportCount()
{
    return viewportCount;
}

void SceneGraph::SetViewportIndex(int32_t index)
{
    viewportIndex = index;
}

int32_t SceneGraph::GetViewportIndex()
{
    return viewportIndex;
}

bool SceneGraph::IsLastViewport()
{
    // In 64 bits so that a count of INT32_MIN cannot overflow.
    return static_cast<int64_t>(viewportIndex) == static_cast<int64_t>(viewportCount) - 1;
}

}  // namespace Engine
