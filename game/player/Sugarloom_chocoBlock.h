#pragma once
// A chocolate block: the hidden master "chocoBlock" and its clones, "tempchocoBlock" while the player grows one
// and "_chocoBlock" once dropped. It has no behaviour of its own; the player, the contact rules and the traps
// react to its name.
#include "framework/Zantra_Sprite.h"

#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class chocoBlock : public Zantra::Sprite {
public:
    chocoBlock() = default;
    explicit chocoBlock(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    chocoBlock(const chocoBlock& source) = default;
    chocoBlock& operator=(const chocoBlock&) = delete;
    ~chocoBlock() override;

    chocoBlock* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override {}
    void Update(float) override {}
};
