#pragma once
// The key template "chocoKeyMaster" that every stage places once, and the collectible keys "_chocoKey" cloned
// from it. The template holds the number of keys the player carries (a clone's own count is never read): the
// player's pickup adds one, a key door opened by a key takes one.
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_KeyHolder.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class GameObject;
class SpriteAnimation;
}  // namespace Zantra

class chocoKeyClass : public Zantra::Sprite, public KeyHolder {
public:
    chocoKeyClass() = default;
    explicit chocoKeyClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    chocoKeyClass(const chocoKeyClass& source) = default;
    chocoKeyClass& operator=(const chocoKeyClass&) = delete;
    ~chocoKeyClass() override;

    chocoKeyClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;

    void AddKey() override;
    // One key fewer; never below 0.
    void UseKey();
    [[nodiscard]] std::int32_t GetKeyCount() const { return keyCount; }

    // A key that hangs where it is put: a clone of "chocoKeyMaster" named "_chocoKey" at (x, y), immovable,
    // in layer 1. The key placed, or null without a template or a layer 1.
    static Zantra::GameObject* SpawnChocoKey(const Zantra::Engines& from, float x, float y);

    std::int32_t keyCount = 0;
};
