#pragma once

#include <atomic>
#include <cstdint>

namespace PAL {

// A small non-recursive mutex for very short critical sections taken on every allocation: the uncontended
// lock and unlock are one atomic operation each, inline; a contended lock spins briefly, then sleeps on a
// futex. It is constant-initialised and trivially destructible, so it can be used during static
// initialisation and by exit-time destructors, and a thread that read its address can always still use it.
//
// State: 0 unlocked, 1 locked, 2 locked with possible sleepers (the unlock then wakes one).
class FastMutex {
public:
    constexpr FastMutex() = default;
    FastMutex(const FastMutex&) = delete;
    FastMutex& operator=(const FastMutex&) = delete;

    void Lock() noexcept
    {
        int32_t expected = 0;
        if (!state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended();
    }

    void Unlock() noexcept
    {
        if (state.exchange(0, std::memory_order_release) == 2)
            WakeOne();
    }

    [[nodiscard]] bool TryLock() noexcept
    {
        int32_t expected = 0;
        return state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }

private:
    void LockContended() noexcept;
    void WakeOne() noexcept;

    std::atomic<int32_t> state{0};
};

}  // namespace PAL
