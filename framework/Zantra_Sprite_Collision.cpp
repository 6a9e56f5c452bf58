// The sprite's side of the collision bridge: lookup by unique id, the display of its collision shapes and
// bounding rectangle, and the collision actor a loaded collision object gets back.
//
// Display objects are ordinary lines and circles of the sprite's layer, which owns them; the sprite holds
// references so that one destroyed elsewhere is replaced, never used after its release.

#include "framework/Zantra_Sprite.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "framework/Zantra_Circle.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Line.h"

#include <algorithm>

namespace Zantra {

namespace {

// Display objects sit this far above the sprite, so that they draw over it.
constexpr float DisplayZOffset = 0.1f;

bool Usable(const Core::Ptr<GameObject>& display)
{
    return display != nullptr && !display->IsDestroyed() && !display->IsDestroyRequested();
}

void DestroyAll(std::vector<Core::Ptr<GameObject>>& displays)
{
    for (const Core::Ptr<GameObject>& display : displays) {
        if (display != nullptr)
            display->Destroy();
    }
    displays.clear();
}

void ShowLine(GameObject& display, const Math::Vector2D& a, const Math::Vector2D& b, const Math::Color& color)
{
    if (auto* line = dynamic_cast<Line*>(&display)) {
        line->SetPointA(a);
        line->SetPointB(b);
    }
    display.SetVisible(true);
    display.SetModulationColor(color);
}

}  // namespace

Sprite* Sprite::FindByUniqueId(std::uint32_t id)
{
    // Starts from nothing but an id, in the level the game runs: the global game is the one path to that level.
    Game* game = Game::GetGame();
    return FindByUniqueId(id, game != nullptr ? game->GetCurrentLevel() : nullptr);
}

Sprite* Sprite::FindByUniqueId(std::uint32_t id, const Level* level)
{
    if (level == nullptr)
        return nullptr;
    for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) {
        if (auto* sprite = dynamic_cast<Sprite*>(level->GetLayer(i)->FindGameObject(id)))
            return sprite;
    }
    return nullptr;
}

void Sprite::SetVisibleCollisionData(bool visible)
{
    showCollisionData = visible;
    if (visible)
        return;
    // Every display goes, also those beyond the shown counts: nothing else would ever remove them.
    DestroyAll(circleDisplays);
    DestroyAll(segmentDisplays);
    shownCircleCount = 0;
    shownSegmentCount = 0;
}

void Sprite::SetVisibleBoundingRectangle(bool visible)
{
    showBoundingRectangle = visible;
    if (visible)
        return;
    for (Core::Ptr<GameObject>& edge : outline) {
        if (edge != nullptr)
            edge->Destroy();
        edge = nullptr;
    }
}

void Sprite::AddDisplay(GameObject* display, const Math::Color& color)
{
    display->SetZOrder(GetZOrder() + DisplayZOffset);
    display->SetVisible(true);
    display->SetModulationColor(color);
    GetLayer()->AddGameObject(display);
}

void Sprite::UpdateCollisionDisplay()
{
    if (collisionActorIndex == -1 || (!showCollisionData && !showBoundingRectangle))
        return;
    const Collision2D::DynamicObject* object = GetCollisionObject();
    if (object == nullptr)
        return;
    if (showCollisionData) {
        ShowSegments(*object);
        ShowCircles(*object);
    }
    if (showBoundingRectangle)
        ShowBoundingRectangle(*object);
}

void Sprite::ShowSegments(const Collision2D::DynamicObject& object)
{
    const std::vector<Math::LineSegment2D>& segments = object.GetCurrentLineSegments();
    const std::size_t count = std::min(segments.size(), object.FrameLineSegmentCount());
    for (std::size_t i = 0; i < count; ++i) {
        const Math::Vector2D& a = segments[i].GetPointA();
        const Math::Vector2D& b = segments[i].GetPointB();
        if (i < segmentDisplays.size() && Usable(segmentDisplays[i])) {
            ShowLine(*segmentDisplays[i], a, b, collisionDataColor);
            continue;
        }
        if (GetLayer() == nullptr)
            break;
        Core::Ptr<GameObject> display(new Line(a, b));
        AddDisplay(display.Get(), collisionDataColor);
        if (i < segmentDisplays.size())
            segmentDisplays[i] = display;
        else
            segmentDisplays.push_back(display);
    }
    shownSegmentCount = static_cast<std::int32_t>(count);
}

void Sprite::ShowCircles(const Collision2D::DynamicObject& object)
{
    const std::vector<Math::Circle2D>& circles = object.GetCurrentCircles();
    const std::size_t count = std::min(circles.size(), object.FrameCircleCount());
    for (std::size_t i = 0; i < count; ++i) {
        const Math::Circle2D& shape = circles[i];
        if (i < circleDisplays.size() && Usable(circleDisplays[i])) {
            GameObject& display = *circleDisplays[i];
            if (auto* circle = dynamic_cast<Circle*>(&display))
                circle->SetRadius(shape.GetRadius());
            display.SetPosition(shape.GetCenter());
            display.SetVisible(true);
            display.SetModulationColor(collisionDataColor);
            continue;
        }
        if (GetLayer() == nullptr)
            break;
        Core::Ptr<GameObject> display(new Circle(shape.GetRadius()));
        display->SetPosition(shape.GetCenter());
        AddDisplay(display.Get(), collisionDataColor);
        if (i < circleDisplays.size())
            circleDisplays[i] = display;
        else
            circleDisplays.push_back(display);
    }
    shownCircleCount = static_cast<std::int32_t>(count);
}

void Sprite::ShowBoundingRectangle(const Collision2D::DynamicObject& object)
{
    const Collision2D::ZanRect r = object.GetCurrentBoundingRectangle();
    const Math::Vector2D corners[OutlineEdges] = {Math::Vector2D(r.left, r.top), Math::Vector2D(r.right, r.top),
                                                  Math::Vector2D(r.right, r.bottom), Math::Vector2D(r.left, r.bottom)};
    for (std::size_t edge = 0; edge < OutlineEdges; ++edge) {
        const Math::Vector2D& a = corners[edge];
        const Math::Vector2D& b = corners[(edge + 1) % OutlineEdges];
        if (Usable(outline[edge])) {
            ShowLine(*outline[edge], a, b, boundingRectangleColor);
            continue;
        }
        if (GetLayer() == nullptr)
            return;
        outline[edge] = new Line(a, b);
        AddDisplay(outline[edge].Get(), boundingRectangleColor);
    }
}

void Sprite::RelinkCollisionActor()
{
    Collision2D::CollisionEngine* engine = GetEngines().collision;
    Collision2D::MainCollisionObject* named = engine != nullptr ? engine->GetObject(GetCollisionId()) : nullptr;
    if (named == nullptr)
        return;
    named->SetOwner(this);
    if (named->GetKind() != Collision2D::KindDynamicObject)
        return;
    auto* object = static_cast<Collision2D::DynamicObject*>(named);
    // An index outside the game's actors (-1 included) has no actor to give: the object keeps what it has.
    const std::vector<Collision2D::CollisionActor*>* actors = GetEngines().collisionAssets;
    if (actors == nullptr || collisionActorIndex < 0 || static_cast<std::size_t>(collisionActorIndex) >= actors->size())
        return;
    object->SetCurrentCollisionFrame(GetCurrentAnimationIndex(), GetCurrentFrameIndex(), GetFlipHorizontal(),
                                     GetFlipVertical());
    (void)object->Relink((*actors)[static_cast<std::size_t>(collisionActorIndex)], GetCenter());
}

}  // namespace Zantra
