#pragma once

#include <cstddef>

namespace Renderer {

// Work the image workers share with the thread that needs its result: the job is cut into pieces that any
// thread claims one at a time, so the owner never waits for a queue, only for a piece already in hand.
class ImageJob {
public:
    virtual ~ImageJob() = default;
    // Claims the next piece nobody has claimed and does it (any thread); false when none was left.
    virtual bool RunNext() = 0;
    [[nodiscard]] virtual bool HasUnclaimedWork() const = 0;
    // Heap the job's result takes on the main thread when it is used (a texture's storage), for the workers to
    // fault in ahead once nothing is left queued; 0 for none. Read by the workers once the job is done.
    [[nodiscard]] virtual std::size_t GetHeapAheadBytes() const { return 0; }
};

}  // namespace Renderer
