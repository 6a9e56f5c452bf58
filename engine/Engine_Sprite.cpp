/*
 * Plays a sprite's animations and turns the current cell into one textured quad for the render
 * queue. Update runs the callback and then Step, which gathers time in frameTime and moves
 * currentFrameIndex; Traverse and DrawSubtree both end in Draw, which reads that index and queues
 * the item. Both paths start from CurrentAnimation, so an empty list stops them early. Copies
 * share the animation objects but keep their own playback state. Save and Load must handle the
 * fields in the same order.
 */
#include "engine/Engine_Sprite.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Engine_SceneGraph.h"
#include "math/Math_Frustum.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_Sprite.cpp";

// Drawing reads cells 0 to 255 in each direction.
constexpr int32_t CellMask = 0xFF;
// The ClassifyBox result on which Draw skips the sprite; it must stay in step with that function's
// codes.
constexpr int FrustumOutside = 2;
// Every reference takes at least its presence byte.
constexpr uint64_t MinStoredReferenceBytes = 1;

const Math::Color FactoryColour(0.0f, 0.0f, 0.0f, 1.0f);
const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);

// The unit square centred on the origin, one unit deep behind it; the drawing scale stretches it to the frame.
Math::BoundingBox UnitBox()
{
    // DrawingMatrix scales only x and y, so a 64 by 32 cell gives a box from (-32, -16, -1) to
    // (32, 16, 0) before the parent's matrix.
    return BoundingVolume::MakeBox(Math::Vector3D(-0.5f, -0.5f, -1.0f), Math::Vector3D(0.5f, 0.5f, 0.0f));
}

}  // namespace

CORE_REGISTER_CLASS(Sprite, "Engine::Sprite");

Sprite::Sprite() : colour(FactoryColour)
{
    GetBounds().SetLocalBox(UnitBox());
}

Sprite::Sprite(const AnimationList& animations) : animations(animations), colour(White)
{
    GetBounds().SetLocalBox(UnitBox());
}

// The list entries are shared, not cloned: a new name or loop range set on an animation shows in
// every copy.
Sprite::Sprite(const Sprite& other)
    : Node(other), animations(other.animations), colour(other.colour), opacity(other.opacity),
      frameTime(other.frameTime), animationSpeed(other.animationSpeed), currentFrameIndex(other.currentFrameIndex),
      currentAnimationIndex(other.currentAnimationIndex), endOfAnimation(other.endOfAnimation), loop(other.loop),
      playing(other.playing), paused(other.paused), flipHorizontal(other.flipHorizontal),
      flipVertical(other.flipVertical)
{}

Sprite::~Sprite() = default;

Sprite* Sprite::Clone() const
{
    return new (SourceFile, __LINE__) Sprite(*this);
}

void Sprite::Save(Core::File& file)
{
    Node::Save(file);
    file.WriteInt32(static_cast<int32_t>(animations.size()));
    for (const Core::Ptr<SpriteAnimation>& animation : animations)
        file.WriteObject(animation.Get());
    file << colour;
    file.WriteFloat(opacity);
    file.WriteFloat(frameTime);
    file.WriteFloat(animationSpeed);
    file.WriteInt32(currentFrameIndex);
    file.WriteInt32(currentAnimationIndex);
    for (bool flag : {endOfAnimation, loop, playing, paused, flipHorizontal, flipVertical})
        file.WriteBool(flag);
}

bool Sprite::Load(Core::File& file)
{
    if (!Node::Load(file))
        return false;
    int32_t count = 0;
    if (!file.ReadInt32(count))
        return false;
    // Refuses an impossible count before the loop starts: with 10 bytes left, 11 references cannot
    // follow.
    if (count < 0 || static_cast<uint64_t>(count) > file.GetBytesRemaining() / MinStoredReferenceBytes) {
        file.MarkFailed();
        return false;
    }
    // Entries gather in a local list, so a stream that fails half-way adds none of them to the
    // sprite.
    AnimationList read;
    for (int32_t i = 0; i < count; ++i) {
        SpriteAnimation* animation = nullptr;
        if (!Core::ReadOwnedRef(file, animation))
            return false;
        // A null reference is refused because SetCurrentAnimationByName dereferences every entry
        // without a test.
        if (animation == nullptr) {
            file.MarkFailed();
            return false;
        }
        read.push_back(Core::Ptr<SpriteAnimation>(animation));
    }
    file >> colour;
    file.ReadFloat(opacity);
    file.ReadFloat(frameTime);
    file.ReadFloat(animationSpeed);
    file.ReadInt32(currentFrameIndex);
    file.ReadInt32(currentAnimationIndex);
    for (bool* flag : {&endOfAnimation, &loop, &playing, &paused, &flipHorizontal, &flipVertical})
        file.ReadBool(*flag);
    // The reads above are not tested one by one; this check covers them all.
    if (file.HasFailed())
        return false;
    for (const Core::Ptr<SpriteAnimation>& animation : read)
        animations.push_back(animation);
    // Indices from the stream are only kept when they name an animation and a frame.
    if (currentAnimationIndex < 0 || currentAnimationIndex >= GetAnimationsCount())
        currentAnimationIndex = 0;
    // Must follow the animation check, because CurrentFrameCount looks up the animation that index
    // names.
    if (currentFrameIndex < 0 || currentFrameIndex >= CurrentFrameCount())
        currentFrameIndex = 0;
    return true;
}

const char* Sprite::GetTypeName() const
{
    return "Engine::Sprite";
}

std::size_t Sprite::GetSize() const
{
    return sizeof(Sprite);
}

// The pointer is borrowed from the list. An empty list gives null, since index 0 already fails the
// range test.
const SpriteAnimation* Sprite::CurrentAnimation() const
{
    if (currentAnimationIndex < 0 || currentAnimationIndex >= GetAnimationsCount())
        return nullptr;
    return animations[static_cast<std::size_t>(currentAnimationIndex)].Get();
}

int32_t Sprite::CurrentFrameCount() const
{
    const SpriteAnimation* animation = CurrentAnimation();
    return animation != nullptr ? animation->GetFramesCount() : 0;
}

Core::Ptr<SpriteAnimation> Sprite::GetAnimation(int32_t index) const
{
    if (index < 0 || index >= GetAnimationsCount())
        return nullptr;
    return animations[static_cast<std::size_t>(index)];
}

Core::String Sprite::GetCurrentAnimationName() const
{
    const SpriteAnimation* animation = CurrentAnimation();
    return animation != nullptr ? animation->GetName() : Core::String();
}

// The playing and paused flags are left alone, so a playing sprite goes on with the new animation
// and a stopped one stays stopped. An animation without frames is still selected, but the frame
// index and time then keep their old values.
int32_t Sprite::SetCurrentAnimationIndex(int32_t index, bool force)
{
    if (index < 0 || index >= GetAnimationsCount() || (index == currentAnimationIndex && !force))
        return index;
    currentAnimationIndex = index;
    const int32_t count = CurrentFrameCount();
    if (count != 0) {
        currentFrameIndex = 0;
        frameTime = 0.0f;
        endOfAnimation = false;
    }
    return count;
}

void Sprite::SetCurrentAnimationByName(const Core::String& animationName, bool force)
{
    // Starting at 0 makes the first animation the fallback; with an empty list
    // SetCurrentAnimationIndex rejects that 0.
    int32_t found = 0;
    for (int32_t i = 0; i < GetAnimationsCount(); ++i) {
        if (animations[static_cast<std::size_t>(i)]->GetName() == animationName) {
            found = i;
            break;
        }
    }
    SetCurrentAnimationIndex(found, force);
}

SpriteFrame Sprite::GetCurrentFrame() const
{
    const SpriteAnimation* animation = CurrentAnimation();
    return animation != nullptr ? animation->GetFrame(currentFrameIndex) : SpriteFrame();
}

void Sprite::SetCurrentFrameIndex(int32_t index, bool force)
{
    if (index < 0 || index >= CurrentFrameCount())
        return;
    // Cleared even when the index does not change, so that a later Play goes on from this frame
    // instead of rewinding to 0.
    endOfAnimation = false;
    if (force || index != currentFrameIndex) {
        currentFrameIndex = index;
        frameTime = 0.0f;
    }
}

void Sprite::GoToFirstFrame(bool force)
{
    if (CurrentFrameCount() > 0)
        SetCurrentFrameIndex(0, force);
}

void Sprite::GoToLastFrame(bool force)
{
    const int32_t count = CurrentFrameCount();
    if (count > 0)
        SetCurrentFrameIndex(count - 1, force);
}

void Sprite::Play(bool play)
{
    if (!play) {
        playing = false;
        paused = false;
        currentFrameIndex = 0;
        return;
    }
    // Step leaves a finished, non-looping animation on its last frame with the end flag set.
    // Without this rewind, playback would run past that frame again and stop.
    if (!playing && !paused && endOfAnimation)
        currentFrameIndex = 0;
    playing = true;
    paused = false;
}

// Frame index and frame time are kept, so Play(true) resumes with the rest of the current frame's
// delay.
void Sprite::Pause()
{
    playing = false;
    paused = true;
}

// The callback goes first, so a frame or play state it sets counts in this same step. The
// parameter hides the member of the same name, which is why the accumulating is done in Step.
void Sprite::Update(float frameTime)
{
    RunUpdateCallback(frameTime);
    Step(frameTime);
}

// Example: with delay 0.1, speed 1 and updates of 0.04, the time reaches 0.04, 0.08 and 0.12; the
// third update moves to the next frame and drops the extra 0.02.
void Sprite::Step(float dt)
{
    const SpriteAnimation* animation = CurrentAnimation();
    const int32_t count = CurrentFrameCount();
    if (count == 0 || !playing)
        return;
    // A looping animation therefore reports its end only until the next step that gets this far. A
    // finished non-looping one has playing clear, returns above and keeps the flag.
    endOfAnimation = false;
    frameTime += animationSpeed * dt;
    const int32_t shown = std::clamp(currentFrameIndex, 0, count - 1);
    // The comparison is strict: time equal to the delay still shows the same frame.
    if (!(animation->GetFrame(shown).delay < frameTime))
        return;
    // The excess time is dropped: at most one frame per update.
    frameTime = 0.0f;
    ++currentFrameIndex;
    // The loop range is clamped here, so whatever a script or a saved game stored, the index stays in the list.
    int32_t limit = count;
    int32_t wrapTarget = count - 1;
    if (loop) {
        // Widened to 64 bits so that adding 1 to the largest int32 cannot overflow. With 8 frames
        // and a loop of 2 to 5 the limit is 6, so stepping from 5 to 6 wraps to 2; a loop end of
        // 99 gives limit 8, and a negative one makes every advance wrap.
        const int64_t loopLimit = static_cast<int64_t>(animation->GetLoopEndingFrame()) + 1;
        limit = static_cast<int32_t>(std::min<int64_t>(loopLimit, count));
        wrapTarget = std::clamp(animation->GetLoopStartingFrame(), 0, count - 1);
    }
    if (currentFrameIndex >= limit || currentFrameIndex < 0) {
        currentFrameIndex = wrapTarget;
        endOfAnimation = true;
        if (!loop)
            playing = false;
    }
}

// The given frustum is ignored, because Draw culls against the current scene graph's frustum and
// must let HUD sprites through.
void Sprite::Traverse(const Math::Frustum&)
{
    Draw();
}

void Sprite::DrawSubtree()
{
    Draw();
}

// The scale stands on the right, so it applies before the parent's matrix. The unit square is
// centred on the origin, so a negative scale mirrors the cell in place: 64 by 32 flipped
// horizontally gives (-64, 32, 1).
Math::Matrix4x4 Sprite::DrawingMatrix(const Math::Matrix4x4& parentWorld) const
{
    const SpriteAnimation* animation = CurrentAnimation();
    float sx = animation != nullptr ? static_cast<float>(animation->GetFrameWidth()) : 0.0f;
    float sy = animation != nullptr ? static_cast<float>(animation->GetFrameHeight()) : 0.0f;
    if (flipHorizontal)
        sx = -sx;
    if (flipVertical)
        sy = -sy;
    return parentWorld * Math::ScaleMatrix(sx, sy, 1.0f);
}

void Sprite::Draw()
{
    const SpriteAnimation* animation = CurrentAnimation();
    RenderQueue* queue = RenderQueue::GetCurrent();
    if (!IsVisible() || animation == nullptr || queue == nullptr)
        return;
    if (currentFrameIndex < 0 || currentFrameIndex >= animation->GetFramesCount())
        return;
    const Core::Ptr<Renderer::ITexture>& texture = animation->GetTexture();
    // The texture's size divides the cell size below, so it must be positive.
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
        return;

    const Math::Matrix4x4 drawing = DrawingMatrix(GetParentWorldMatrix());
    if (!IsHudObject()) {
        // The world box must be refreshed before the frustum test reads it. Without a current
        // scene graph nothing is culled.
        GetBounds().Transform(drawing);
        const SceneGraph* scene = SceneGraph::GetCurrent();
        if (scene != nullptr && scene->GetFrustum().ClassifyBox(GetBounds().GetWorldBox()) == FrustumOutside)
            return;
    }

    // Rows count from the top of the image, whose first texture row is at the bottom (v = 0).
    const SpriteFrame frame = animation->GetFrame(currentFrameIndex);
    const float u = static_cast<float>(animation->GetFrameWidth()) / static_cast<float>(texture->GetWidth());
    const float v = static_cast<float>(animation->GetFrameHeight()) / static_cast<float>(texture->GetHeight());
    // The mask wraps values outside 0 to 255: 256 becomes 0 and -1 becomes 255.
    const float column = static_cast<float>(frame.column & CellMask);
    const float row = static_cast<float>(frame.row & CellMask);

    RenderItem item;
    item.worldMatrix = drawing;
    // Scales the unit texture square to one cell, then moves it to the cell's lower left corner;
    // row + 1 gives the lower edge. For a 64 by 32 cell in a 256 by 128 sheet u and v are 0.25, so
    // column 2, row 1 covers 0.5 to 0.75 both ways.
    item.textureMatrix =
        Math::TranslationMatrix(column * u, 1.0f - (row + 1.0f) * v, 0.0f) * Math::ScaleMatrix(u, v, 1.0f);
    // The opacity replaces the colour's own alpha, which is not used.
    item.color = Math::Color(colour.r, colour.g, colour.b, opacity);
    item.texture = texture;
    item.meshPart = 0;
    item.primitiveType = Renderer::PrimitiveTriangles;
    item.spriteQuad = true;
    item.hud = IsHudObject();
    queue->AddItem(item);
}

// Computed anew on each call, because Draw does not refresh the box for hidden or HUD sprites.
Math::BoundingBox Sprite::GetWorldBounds()
{
    const Group* parent = GetParent();
    const Math::Matrix4x4 parentWorld = parent != nullptr ? parent->GetWorldMatrix() : Math::IdentityMatrix();
    GetBounds().Transform(DrawingMatrix(parentWorld));
    return GetBounds().GetWorldBox();
}

}  // namespace Engine
