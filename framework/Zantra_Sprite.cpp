/*
 * Connects a game object to the engine sprite that draws it. AttachSprite hangs that engine sprite
 * below the object's node, and it is reached from the list constructor, the copy constructor and
 * Load. Until then the sprite pointer is null, so the getters answer with 0 or false and the
 * playback setters do nothing. PreUpdate passes the current frame on to the collision object, and
 * ApplyColor passes opacity and colour on to the engine sprite. Save and Load are mirror images
 * and have to change together.
 */
#include "framework/Zantra_Sprite.h"

#include "app/Engine_RenderingApplication.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "core/Core_ScriptUserdata.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Viewport.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Frustum.h"
#include "platform/PAL_Paths.h"

#include <algorithm>

namespace Zantra {

// The registered name is the same text that GetTypeName returns, so the two should change
// together.
CORE_REGISTER_CLASS(Sprite, "Zantra::Sprite");

namespace {

// The result of the read is not reported here: Load checks HasFailed once after a run of reads.
// Any byte other than 0 counts as true.
bool ReadFlag(Core::File& file)
{
    std::uint8_t value = 0;
    file.ReadUInt8(value);
    return value != 0;
}

// Writes the layout ReadDisplays expects. An empty pointer is written as a null reference, so the
// count still matches the entries that follow.
void WriteDisplays(Core::File& file, const std::vector<Core::Ptr<GameObject>>& list)
{
    file.WriteInt32(static_cast<std::int32_t>(list.size()));
    for (const Core::Ptr<GameObject>& display : list)
        file.WriteObject(display.Get());
}

// A count and that many references to game objects (null allowed); each takes at least one byte. A display
// that is the sprite itself, or an object still reading it, is refused: the sprite would hold itself.
bool ReadDisplays(Core::File& file, std::vector<Core::Ptr<GameObject>>& list)
{
    std::int32_t count = 0;
    // The bound stops a damaged count before the loop starts: 1,000,000 entries with 200 bytes
    // left is refused at once. The cast to unsigned is valid because negative counts are ruled out
    // just before it.
    if (!file.ReadInt32(count) || count < 0 || static_cast<std::uint64_t>(count) > file.GetBytesRemaining())
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        GameObject* display = nullptr;
        if (!Core::ReadOwnedRef(file, display))
            return false;
        // A null reference is kept as an empty entry, so later displays keep their positions in
        // the list.
        list.emplace_back(display);
    }
    return true;
}

}  // namespace

Sprite::Sprite() = default;

// Null entries are skipped, which moves later animations down: from the list A, null, B the engine
// sprite gets A as index 0 and B as index 1.
Sprite::Sprite(const std::vector<Core::Ptr<SpriteAnimation>>& animations)
{
    Engine::Sprite::AnimationList list;
    for (const Core::Ptr<SpriteAnimation>& animation : animations) {
        if (animation != nullptr)
            list.push_back(animation->GetAnimation());
    }
    AttachSprite(new Engine::Sprite(list));
}

// The copy gets its own clone of the engine sprite, or none if the source has none. The two
// display lists are not copied, so they start empty although the shown counts are taken over.
Sprite::Sprite(const Sprite& source)
    : GameObject(source), collisionActorIndex(source.collisionActorIndex), shownSegmentCount(source.shownSegmentCount),
      shownCircleCount(source.shownCircleCount), showCollisionData(source.showCollisionData),
      showBoundingRectangle(source.showBoundingRectangle), collisionDataColor(source.collisionDataColor),
      boundingRectangleColor(source.boundingRectangleColor)
{
    if (source.sprite != nullptr)
        AttachSprite(source.sprite->Clone());
    // Runs last, when the copied members and the cloned engine sprite are in place. The cast is
    // needed because the hook gets the source as a non-const object.
    CallCloneHook(const_cast<Sprite&>(source));
}

Sprite::~Sprite() = default;

// Takes a newly made engine sprite into the member pointer and hangs it below the node. The old
// one has to leave the node first: after the assignment the member no longer names it, and it
// would stay attached beside the new one.
void Sprite::AttachSprite(Engine::Sprite* engineSprite)
{
    if (sprite != nullptr)
        GetNode()->RemoveChild(sprite.Get());
    sprite = engineSprite;
    GetNode()->AddChild(Core::Ptr<Engine::Node>(sprite.Get()));
}

// The copy constructor does all the work, including the clone hook.
Sprite* Sprite::Clone() const
{
    return new Sprite(*this);
}

const char* Sprite::GetTypeName() const
{
    return "Zantra::Sprite";
}

std::size_t Sprite::GetSize() const
{
    return sizeof(Sprite);
}

// Hands over the frame before the base class update runs. Collision id 0 means there is no
// collision object to inform, and the base update runs in every case.
void Sprite::PreUpdate(float dt)
{
    Collision2D::CollisionEngine* collision = GetEngines().collision;
    if (GetCollisionId() != 0 && sprite != nullptr && collision != nullptr) {
        // The cast filters the lookup result: a missing object or one of another kind gives null
        // and is left alone.
        if (auto* object = dynamic_cast<Collision2D::DynamicObject*>(collision->GetObject(GetCollisionId()))) {
            object->SetCurrentCollisionFrame(sprite->GetCurrentAnimationIndex(), sprite->GetCurrentFrameIndex(),
                                             sprite->GetFlipHorizontal(), sprite->GetFlipVertical());
            UpdateCollisionDisplay();
        }
    }
    GameObject::PreUpdate(dt);
}

// The elapsed time is unused, because the object's current values are copied over as they are.
void Sprite::ApplyColor(float)
{
    if (sprite == nullptr)
        return;
    sprite->SetOpacity(GetOpacity());
    sprite->SetColor(GetModulationColor());
}

// Returns 0 without an engine sprite, which is also a valid frame index, so the result alone does
// not show whether a sprite is attached.
std::int32_t Sprite::GetCurrentFrameIndex() const
{
    return sprite != nullptr ? sprite->GetCurrentFrameIndex() : 0;
}

bool Sprite::IsEndOfAnimation() const
{
    return sprite != nullptr && sprite->IsEndOfAnimation();
}

std::int32_t Sprite::GetCurrentAnimationIndex() const
{
    return sprite != nullptr ? sprite->GetCurrentAnimationIndex() : 0;
}

bool Sprite::GetFlipHorizontal() const
{
    return sprite != nullptr && sprite->GetFlipHorizontal();
}

bool Sprite::GetFlipVertical() const
{
    return sprite != nullptr && sprite->GetFlipVertical();
}

void Sprite::SetLoop(bool loop)
{
    if (sprite != nullptr)
        sprite->SetLoop(loop);
}

void Sprite::Play(bool play)
{
    if (sprite != nullptr)
        sprite->Play(play);
}

void Sprite::Pause()
{
    if (sprite != nullptr)
        sprite->Pause();
}

void Sprite::GoToFirstFrame(bool force)
{
    if (sprite != nullptr)
        sprite->GoToFirstFrame(force);
}

void Sprite::SetAnimationSpeed(float speed)
{
    if (sprite != nullptr)
        sprite->SetAnimationSpeed(speed < 0.0f ? 0.0f : speed);
}

float Sprite::GetAnimationSpeed() const
{
    return sprite != nullptr ? sprite->GetAnimationSpeed() : 0.0f;
}

void Sprite::SetCurrentAnimationIndex(std::int32_t index, bool force)
{
    if (sprite != nullptr && index != sprite->GetCurrentAnimationIndex())
        sprite->SetCurrentAnimationIndex(index, force);
}

void Sprite::SetCurrentFrameIndex(std::int32_t index, bool force)
{
    if (sprite != nullptr && index != sprite->GetCurrentFrameIndex())
        sprite->SetCurrentFrameIndex(index, force);
}

void Sprite::SetFlipHorizontal(bool flip)
{
    if (sprite != nullptr && flip != sprite->GetFlipHorizontal())
        sprite->SetFlipHorizontal(flip);
}

void Sprite::SetFlipVertical(bool flip)
{
    if (sprite != nullptr && flip != sprite->GetFlipVertical())
        sprite->SetFlipVertical(flip);
}

// Without an engine sprite an empty pointer takes the animation's place, so one null test covers
// both cases and gives a width of 0.
std::int32_t Sprite::GetFrameWidth(std::int32_t animationIndex) const
{
    const Core::Ptr<Engine::SpriteAnimation> animation =
        sprite != nullptr ? sprite->GetAnimation(animationIndex) : Core::Ptr<Engine::SpriteAnimation>();
    return animation != nullptr ? animation->GetFrameWidth() : 0;
}

float Sprite::GetFrameDelay(std::int32_t animationIndex, std::int32_t frameIndex) const
{
    const Core::Ptr<Engine::SpriteAnimation> animation =
        sprite != nullptr ? sprite->GetAnimation(animationIndex) : Core::Ptr<Engine::SpriteAnimation>();
    // The frame index is checked against this animation's own count before GetFrame uses it: with
    // 4 frames, 0 to 3 read a delay, while -1 and 4 give 0.
    if (animation == nullptr || frameIndex < 0 || frameIndex >= animation->GetFramesCount())
        return 0.0f;
    return animation->GetFrame(frameIndex).delay;
}

bool Sprite::IsInViewport(const Viewport* viewport) const
{
    if (viewport == nullptr || viewport->GetCamera() == nullptr || sprite == nullptr)
        return false;
    Math::Frustum frustum;
    viewport->GetCamera()->ComputeFrustum(frustum, viewport->GetWidth(), viewport->GetHeight());
    // The value 2 stands for a box wholly outside the frustum, so a sprite that is only partly in
    // view still counts as visible.
    return frustum.ClassifyBox(sprite->GetWorldBounds()) != 2;
}

// Writes the fields in the exact order Load reads them. Without an engine sprite the animation
// count is 0 and the playback fields get their fallback values, so the record keeps its shape.
void Sprite::Save(Core::File& file)
{
    GameObject::Save(file);
    const std::int32_t count = sprite != nullptr ? sprite->GetAnimationsCount() : 0;
    file.WriteInt32(count);
    for (std::int32_t i = 0; i < count; ++i)
        file.WriteObject(sprite->GetAnimation(i).Get());
    file.WriteBool(GetFlipHorizontal());
    file.WriteBool(GetFlipVertical());
    file.WriteBool(sprite != nullptr && sprite->GetLoop());
    file.WriteFloat(GetAnimationSpeed());
    file.WriteBool(sprite != nullptr && sprite->IsPaused());
    file.WriteBool(sprite != nullptr && sprite->IsPlaying());
    file.WriteInt32(GetCurrentAnimationIndex());
    file.WriteInt32(GetCurrentFrameIndex());
    file.WriteBool(sprite != nullptr && sprite->IsHudObject());
    file.WriteInt32(collisionActorIndex);
    file.WriteBool(showCollisionData);
    file.WriteBool(showBoundingRectangle);
    file.WriteInt32(shownSegmentCount);
    file.WriteInt32(shownCircleCount);
    file.WriteFloat(collisionDataColor.r);
    file.WriteFloat(collisionDataColor.g);
    file.WriteFloat(collisionDataColor.b);
    file.WriteFloat(collisionDataColor.a);
    // Circles come before segments here, the reverse of the two shown counts above. Load follows
    // the same order.
    WriteDisplays(file, circleDisplays);
    WriteDisplays(file, segmentDisplays);
}

// Reads the sprite's part into locals and applies it only once everything has been read. A false
// result therefore leaves this class's members as they were, though the game-object part has
// already been loaded.
bool Sprite::Load(Core::File& file)
{
    if (!GameObject::Load(file))
        return false;
    std::int32_t count = 0;
    if (!file.ReadInt32(count) || count < 0 || static_cast<std::uint64_t>(count) > file.GetBytesRemaining())
        return false;
    // The engine animations read next find their sheets in the animation folder.
    if (auto* application = Engine::RenderingApplication::GetInstance())
        application->SetAnimationDirectory(
            (std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Animations").c_str());
    Engine::Sprite::AnimationList animations;
    for (std::int32_t i = 0; i < count; ++i) {
        Engine::SpriteAnimation* animation = nullptr;
        // Unlike a display, an animation may not be null.
        if (!Core::ReadOwnedRef(file, animation) || animation == nullptr)
            return false;
        animations.push_back(Core::Ptr<Engine::SpriteAnimation>(animation));
    }
    const bool flipHorizontal = ReadFlag(file);
    const bool flipVertical = ReadFlag(file);
    const bool loop = ReadFlag(file);
    float speed = 0.0f;
    file.ReadFloat(speed);
    const bool paused = ReadFlag(file);
    const bool playing = ReadFlag(file);
    std::int32_t animationIndex = 0, frameIndex = 0, actorIndex = -1;
    file.ReadInt32(animationIndex);
    file.ReadInt32(frameIndex);
    const bool hud = ReadFlag(file);
    file.ReadInt32(actorIndex);
    const bool showData = ReadFlag(file);
    const bool showRectangle = ReadFlag(file);
    std::int32_t segments = 0, circles = 0;
    file.ReadInt32(segments);
    file.ReadInt32(circles);
    Math::Color color;
    file.ReadFloat(color.r);
    file.ReadFloat(color.g);
    file.ReadFloat(color.b);
    file.ReadFloat(color.a);
    std::vector<Core::Ptr<GameObject>> readCircles, readSegments;
    // HasFailed covers the reads since the animation list, whose results were not checked one by
    // one. It is tested before the display lists, which report their own failures.
    if (file.HasFailed() || !ReadDisplays(file, readCircles) || !ReadDisplays(file, readSegments))
        return false;

    // From here on the engine sprite exists. The attachment must come before the flip and speed
    // setters, which do nothing without one.
    AttachSprite(new Engine::Sprite(animations));
    // Applies the visibility again, now that the new engine sprite hangs below the node.
    SetVisible(GetVisible());
    SetFlipHorizontal(flipHorizontal);
    SetFlipVertical(flipVertical);
    sprite->SetLoop(loop);
    SetAnimationSpeed(speed);
    // Playing takes precedence over paused: if both flags are set, the sprite plays.
    if (playing)
        sprite->Play(true);
    else if (paused)
        sprite->Pause();
    else
        sprite->Play(false);
    // The animation is chosen before the frame, because the stored frame index belongs to that
    // animation.
    if (animationIndex != sprite->GetCurrentAnimationIndex())
        sprite->SetCurrentAnimationIndex(animationIndex, true);
    if (frameIndex != sprite->GetCurrentFrameIndex())
        sprite->SetCurrentFrameIndex(frameIndex, true);
    sprite->SetHudObject(hud);
    // The index is set before the relinking call that follows.
    collisionActorIndex = actorIndex;
    RelinkCollisionActor();
    showCollisionData = showData;
    showBoundingRectangle = showRectangle;
    shownSegmentCount = segments;
    shownCircleCount = circles;
    collisionDataColor = color;
    circleDisplays = std::move(readCircles);
    segmentDisplays = std::move(readSegments);
    return true;
}

}  // namespace Zantra

int Zantra::Sprite::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "Sprite");
}
