#pragma once
// The settings screen's rebinding buttons "changeLeft", "changeRight" and "changeJump". A left click with the
// cursor on one shows the prompt "assign" beside it and starts capturing; the next key to go down, whatever it
// is, becomes that binding in MyGame (left, right or jump key) and the prompt hides. A binding is not compared
// with the others, and two buttons capturing at once take the same key.
#include "framework/Zantra_Sprite.h"

#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class changeControl : public Zantra::Sprite {
public:
    // What a button rebinds.
    enum class Binding { None, Left, Right, Jump };
    // The prompt appears this far from the button.
    static constexpr float PromptOffsetX = 120.0f;
    static constexpr float PromptOffsetY = 130.0f;

    changeControl() = default;
    explicit changeControl(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // A copy's own state is set by its OnStart.
    changeControl(const changeControl& source);
    changeControl& operator=(const changeControl&) = delete;
    ~changeControl() override;

    changeControl* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // The binding a button of that name rebinds; None for any other name.
    [[nodiscard]] static Binding BindingOf(const Core::String& name);
    // Takes the key that went down in this update, if one did, as the binding; capturing ends and the prompt
    // hides. Nothing when no key went down.
    void AssignKey(Binding binding);

    bool capturing = false;
};
