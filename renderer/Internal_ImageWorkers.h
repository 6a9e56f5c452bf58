#pragma once

#include <memory>

namespace Renderer {

class MipmapBuild;

// The worker threads that build mipmap levels while a level loads, so that a texture's levels are ready (or
// nearly) by its first draw. They run from the creation of a texture cache on a live context to its
// destruction, one fewer than the machine has cores (at most four); with one core there are none and every
// chain is built by its texture. A chain is shared: workers claim its levels one by one, and whatever is left
// when the texture needs it the texture builds itself, so nothing ever waits for a queue.
class ImageWorkers {
public:
    // Starts the workers unless they run.
    static void Start();
    // Lets every worker finish the level in hand, then ends them; queued chains stay with their textures.
    static void Stop();
    // Queues the chain for the workers (nothing without workers).
    static void Submit(const std::shared_ptr<MipmapBuild>& build);
    [[nodiscard]] static int GetWorkerCount();
};

}  // namespace Renderer
