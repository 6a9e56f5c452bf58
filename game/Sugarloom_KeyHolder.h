#pragma once
// The key counter "chocoKeyMaster" as the player sees it: picking up a key adds one. The counter's class
// implements it; without such an object a pickup counts nothing.
class KeyHolder {
public:
    virtual ~KeyHolder() = default;
    virtual void AddKey() = 0;
};
