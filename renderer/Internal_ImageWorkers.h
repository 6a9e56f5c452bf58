#pragma once

#include <memory>

namespace Renderer {

class ImageJob;

// The worker threads that decode images and build mipmap levels while a level loads, so that a texture's
// pixels are ready (or nearly) when it loads and its levels by its first draw. They run from the creation of the
// texture cache to its destruction, one fewer than the processors the process may use (at most four, at least
// one). A job is shared: workers claim its pieces one by one, and whatever is left when its result is needed the
// needing thread does itself, so nothing waits for a queue.
class ImageWorkers {
public:
    // Starts the workers unless they run.
    static void Start();
    // Lets every worker finish the piece in hand, then ends them; queued jobs stay with their owners.
    static void Stop();
    // Queues the job for the workers (nothing without workers). Workers call it too, for follow-up jobs.
    static void Submit(const std::shared_ptr<ImageJob>& job);
    // Returns once nothing is queued or in hand and the heap the finished jobs asked for ahead is faulted in (at
    // once without workers). Main thread.
    static void WaitUntilIdle();
    [[nodiscard]] static int GetWorkerCount();
};

}  // namespace Renderer
