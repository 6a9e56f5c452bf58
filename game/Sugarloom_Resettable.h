#pragma once
// What the player's respawn asks of the mechanisms and enemies it puts back where they started: the pipe
// segments ("pipes"), the puddings, the lollipops and the popping enemies. Their classes implement it; the
// respawn resets every object of those names that does and passes over any other: a missing
// partner skips its step.
class Resettable {
public:
    virtual ~Resettable() = default;
    virtual void Reset() = 0;
};
