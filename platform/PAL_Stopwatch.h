#pragma once

namespace PAL {

// Measures an interval on the core clock (Core::GetTime), in milliseconds. Belongs to one thread.
class Stopwatch {
public:
    Stopwatch() = default;

    // Starts the stopwatch unless it is already running; a running stopwatch keeps its first start time.
    void Start();
    // Milliseconds since Start while running; otherwise stop - start (0 on a fresh or reset stopwatch).
    [[nodiscard]] double Elapsed() const;
    // Back to the constructed state: not running, all times zero.
    void Reset();
    [[nodiscard]] bool IsRunning() const { return running; }

private:
    double start = 0.0;  // ms on the core clock when started
    double stop = 0.0;   // ms; nothing sets it to anything but zero
    bool running = false;
    bool paused = false;  // nothing sets it; Start keeps start when it is set
};

}  // namespace PAL
