/*
 * Hands the sprite to ScreenSupport::FollowMouse on each update. The class adds no state of its
 * own, so copying the sprite part is all a clone needs.
 */
#include "game/menus/Sugarloom_cursorClass.h"

#include "game/Sugarloom_ScreenSupport.h"

cursorClass::cursorClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations) : Zantra::Sprite(animations)
{}

cursorClass::cursorClass(const cursorClass& source) : Zantra::Sprite(source)
{}

cursorClass::~cursorClass() = default;

cursorClass* cursorClass::Clone() const
{
    return new cursorClass(*this);
}

const char* cursorClass::GetTypeName() const
{
    return "cursorClass";
}

std::size_t cursorClass::GetSize() const
{
    return sizeof(cursorClass);
}

void cursorClass::Update(float)
{
    ScreenSupport::FollowMouse(*this);
}
