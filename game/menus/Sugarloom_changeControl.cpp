/*
 * Turns a click on a button into a wait for one key press. Update has two phases, chosen by
 * `capturing`: idle, it looks for a click and brings up the prompt; capturing, it calls AssignKey
 * on each update until a key goes down. AssignKey stores the key in MyGame, ends the capture and
 * hides the prompt, which the buttons share by name.
 */
#include "game/menus/Sugarloom_changeControl.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"
#include "input/Internal_Keyboard.h"

changeControl::changeControl(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

// Only the sprite part is copied: `capturing` starts from its initialiser, false, even when the
// source is waiting for a key.
changeControl::changeControl(const changeControl& source) : Zantra::Sprite(source)
{}

changeControl::~changeControl() = default;

changeControl* changeControl::Clone() const
{
    return new changeControl(*this);
}

const char* changeControl::GetTypeName() const
{
    return "changeControl";
}

std::size_t changeControl::GetSize() const
{
    return sizeof(changeControl);
}

changeControl::Binding changeControl::BindingOf(const Core::String& name)
{
    const std::string_view view = name.View();
    if (view == "changeLeft")
        return Binding::Left;
    if (view == "changeRight")
        return Binding::Right;
    if (view == "changeJump")
        return Binding::Jump;
    return Binding::None;
}

void changeControl::OnStart()
{
    capturing = false;
}

void changeControl::Update(float)
{
    if (capturing) {
        AssignKey(BindingOf(GetName()));
        // Clicks are not looked at during a capture, so the prompt is placed once per capture.
        return;
    }
    if (!ScreenSupport::PressedOn(*this, Names::Cursor))
        return;
    capturing = true;
    if (Zantra::Sprite* prompt = FindGameObject<Zantra::Sprite>(GetEngines(), Names::AssignPrompt)) {
        prompt->SetPosition(GetPositionX() + PromptOffsetX, GetPositionY() + PromptOffsetY);
        prompt->SetVisible(true);
    }
}

void changeControl::AssignKey(Binding binding)
{
    const Input::Keyboard* keyboard = GetEngines().keyboard;
    MyGame* game = MyGame::Of(GetEngines());
    int key = 0;
    // Returning here leaves `capturing` set, so the next update tries again.
    if (keyboard == nullptr || game == nullptr || !keyboard->GetTriggered(key))
        return;
    switch (binding) {
    case Binding::Left:
        game->leftKey = key;
        break;
    case Binding::Right:
        game->rightKey = key;
        break;
    case Binding::Jump:
        game->jumpKey = key;
        break;
    // A button with an unknown name stores nothing, yet the key still ends its capture.
    case Binding::None:
        break;
    }
    capturing = false;
    if (Zantra::Sprite* prompt = FindGameObject<Zantra::Sprite>(GetEngines(), Names::AssignPrompt))
        prompt->SetVisible(false);
}
