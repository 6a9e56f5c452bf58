#pragma once
// The settings screen's "cursor": a sprite that follows the mouse, in view coordinates (the view's centre is
// the origin, y up). The settings widgets are clicked with it.
#include "framework/Zantra_Sprite.h"

#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class cursorClass : public Zantra::Sprite {
public:
    cursorClass() = default;
    explicit cursorClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    cursorClass(const cursorClass& source);
    cursorClass& operator=(const cursorClass&) = delete;
    ~cursorClass() override;

    cursorClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void Update(float dt) override;
};
