/*
 * Answers the screens' questions about view, mouse and keyboard by following the pointers in the
 * caller's engines record and checking each for null. GetViewSize feeds PointerInView, which turns
 * the mouse position into view coordinates; FollowMouse and PressedOn both start from that point,
 * so a press is judged where the cursor is put. Touches reads contacts already stored by the
 * collision step, while PressedOn computes its own overlap. The functions keep no state of their
 * own between calls.
 */
#include "game/Sugarloom_ScreenSupport.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Utilities.h"
#include "core/Core_String.h"
#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Viewport.h"
#include "game/Sugarloom_FindGameObject.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "math/Math_Vector2D.h"

#include <string>

namespace ScreenSupport {

namespace {

constexpr std::uint32_t MusicLayer = 1;
constexpr float SoundIntensity = 10.0f;

// The object's world bounding rectangle with its collision position (pivot minus center) at `position`, in the
// frame the last collision step chose and at the object's turn now; false before its first step.
bool RectangleAt(const Collision2D::DynamicObject& object, const Math::Vector2D& position, Collision2D::ZanRect& out)
{
    // On this path out is not written, so a caller must not read it after false; the chain of
    // conditions in PressedOn stops there.
    if (object.GetCurrentFrame() == nullptr)
        return false;
    Collision2D::TransformRectangle(object.GetBoundingRectangle(), out, position.x, position.y,
                                    object.GetOrientation());
    return true;
}

}  // namespace

Core::Ptr<Zantra::Sound> StartMusic(Zantra::Level& level, const char* fileLiteral)
{
    Zantra::Layer* layer = level.GetLayer(MusicLayer);
    if (layer == nullptr)
        return nullptr;
    // No separator is added here, which is why the literal has to start with a backslash: C:\Game
    // and \Music\a.ogg give C:\Game\Music\a.ogg.
    const std::string path = std::string(Zantra::Game::GetDirectory()) + fileLiteral;
    Core::Ptr<Zantra::Sound> music(new Zantra::Sound(Core::String(path.c_str()), Zantra::Sound::NotPositioned,
                                                     SoundIntensity, false, 0.0f, false));
    // The same text as Names::Music; lookups by that constant find this object only while the two
    // agree.
    music->SetName(Core::String("sound1"));
    music->SetPosition(MusicX, MusicY);
    music->SetLooping(true);
    music->Play(false);
    music->SetVolume(1.0f);
    music->SetPitch(1.0f);
    // A lifetime of 0 means unlimited, so the music does not expire while the screen stays open.
    music->SetLifeTime(0.0f);
    layer->AddGameObject(music.Get());
    return music;
}

bool GetViewSize(const Zantra::Engines& from, float& width, float& height)
{
    // Cleared before any lookup, so each failing path leaves both sizes at 0.
    width = height = 0.0f;
    const Zantra::Game* game = from.game;
    const Zantra::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
    const Zantra::Viewport* view = level != nullptr ? level->GetViewport(0) : nullptr;
    if (view == nullptr)
        return false;
    width = static_cast<float>(view->GetWidth());
    height = static_cast<float>(view->GetHeight());
    return true;
}

bool PointerInView(const Zantra::Engines& from, Math::Vector2D& point)
{
    point = Math::Vector2D();
    const Input::Mouse* mouse = from.mouse;
    float width = 0.0f, height = 0.0f;
    if (mouse == nullptr || !GetViewSize(from, width, height))
        return false;
    Math::Vector2D position;
    mouse->GetPosition(position);
    // In a 1024 by 768 view the mouse at (0, 0) gives (-512, -384), and at (512, 384) it gives the
    // origin.
    point = position - Math::Vector2D(width / 2.0f, height / 2.0f);
    return true;
}

void FollowMouse(Zantra::GameObject& cursor)
{
    Math::Vector2D point;
    // Without a mouse or a view the cursor stays where it was; using the point regardless would
    // move it to the centre.
    if (PointerInView(cursor.GetEngines(), point))
        cursor.SetPosition(point);
}

void StretchToView(Zantra::GameObject& backdrop)
{
    float width = 0.0f, height = 0.0f;
    // The scale is left alone when there is no view, since the sizes are then 0 and would collapse
    // the backdrop.
    if (GetViewSize(backdrop.GetEngines(), width, height))
        backdrop.SetScale(width, height);
}

bool Touches(const Zantra::GameObject& object, std::string_view name)
{
    return object.GetCollisionData().IsCollidedWithSprite(name, false);
}

bool PressedOn(const Zantra::GameObject& object, std::string_view cursorName, Press press)
{
    const Zantra::Engines& from = object.GetEngines();
    // Tested first, so an update without a press skips the lookup by name and the rectangle work.
    if (!(press == Press::Held ? ButtonHeld(from, LeftButton) : ButtonWentDown(from, LeftButton)))
        return false;
    const auto* cursor = FindGameObject<Zantra::GameObject>(from, cursorName);
    const Collision2D::DynamicObject* pointer = cursor != nullptr ? cursor->GetCollisionObject() : nullptr;
    const Collision2D::DynamicObject* target = object.GetCollisionObject();
    Math::Vector2D at;
    Collision2D::ZanRect pointerRectangle, targetRectangle, overlap;
    // The order matters: the null checks guard the dereferences below, and PointerInView fills the
    // point before it is used. The pointer's centre is subtracted because a collision position is
    // pivot minus centre: a mouse at (100, 50) with centre (8, -8) gives (92, 58). The target's
    // own position already has that form.
    return pointer != nullptr && target != nullptr && PointerInView(from, at) &&
           RectangleAt(*pointer, at - pointer->GetCenter(), pointerRectangle) &&
           RectangleAt(*target, target->GetPosition(), targetRectangle) &&
           Collision2D::IntersectRectangles(pointerRectangle, targetRectangle, overlap);
}

bool ButtonWentDown(const Zantra::Engines& from, int button)
{
    const Input::Mouse* mouse = from.mouse;
    return mouse != nullptr && mouse->IsTriggered(button);
}

bool ButtonHeld(const Zantra::Engines& from, int button)
{
    const Input::Mouse* mouse = from.mouse;
    return mouse != nullptr && mouse->IsPressed(button);
}

bool KeyWentDown(const Zantra::Engines& from, int keyCode)
{
    const Input::Keyboard* keyboard = from.keyboard;
    return keyboard != nullptr && keyboard->IsTriggered(keyCode);
}

bool AnyKeyHeld(const Zantra::Engines& from)
{
    const Input::Keyboard* keyboard = from.keyboard;
    return keyboard != nullptr && keyboard->AnyKey();
}

bool SkipRequested(const Zantra::Engines& from)
{
    // A key still held from the screen before counts at once, while a mouse button has to go down
    // anew.
    return AnyKeyHeld(from) || ButtonWentDown(from, LeftButton) || ButtonWentDown(from, RightButton);
}

void RequestLevel(const Zantra::Engines& from, std::string_view name)
{
    if (Zantra::Game* game = from.game)
        game->GoToLevel(Core::String(name));
}

void PrepareLevel(const Zantra::Engines& from, std::string_view name)
{
    if (Zantra::Game* game = from.game)
        game->PrepareLevel(Core::String(name));
}

}  // namespace ScreenSupport
