#include "platform/PAL_FastMutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Spins before sleeping: the memory mutex is held for a few dozen instructions, so a waiter usually gets it
// sooner by spinning than by a futex round trip. More spins burn CPU when the holder is descheduled.
constexpr int SpinCount = 100;

static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t), "the futex word is the atomic itself");

int32_t* FutexWord(std::atomic<int32_t>& state)
{
    return reinterpret_cast<int32_t*>(&state);
}

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

void PAL::FastMutex::LockContended() noexcept
{
    for (int i = 0; i < SpinCount; ++i) {
        Pause();
        int32_t expected = 0;
        if (state.load(std::memory_order_relaxed) == 0 &&
            state.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
    }
    // Mark the mutex contended; whoever unlocks it next wakes a sleeper. Taking it from 0 here leaves it
    // marked 2, which costs at most one needless wake.
    while (state.exchange(2, std::memory_order_acquire) != 0)
        syscall(SYS_futex, FutexWord(state), FUTEX_WAIT_PRIVATE, 2, nullptr, nullptr, 0);
}

void PAL::FastMutex::WakeOne() noexcept
{
    syscall(SYS_futex, FutexWord(state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
