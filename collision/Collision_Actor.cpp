/*
 * Looks up, stores, loads and frees the tree of animations and frames behind one actor. Save
 * writes each count ahead of its children, and Load reads the same order into a local list that
 * joins the actor after the whole stream was accepted. DeleteAnimations frees such a list for both
 * a failed Load and DeleteTree.
 */
#include "collision/Collision_Actor.h"

#include "collision/Collision_Animation.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

namespace {

void DeleteAnimations(std::vector<CollisionAnimation*>& animations)
{
    // The frames are reachable through their animation, so they go first.
    for (CollisionAnimation* animation : animations) {
        for (std::size_t i = 0; i < animation->GetFrameCount(); ++i)
            delete animation->GetFrame(i);
        delete animation;
    }
    animations.clear();
}

}  // namespace

CollisionFrame* CollisionActor::FindFrame(std::int32_t animation, std::int32_t frame) const
{
    if (animation < 0 || frame < 0)
        return nullptr;
    const CollisionAnimation* found = GetAnimation(static_cast<std::size_t>(animation));
    return found == nullptr ? nullptr : found->GetFrame(static_cast<std::size_t>(frame));
}

void CollisionActor::Save(Core::File& file) const
{
    file.WriteInt32(static_cast<std::int32_t>(animations.size()));
    for (const CollisionAnimation* animation : animations) {
        file.WriteInt32(static_cast<std::int32_t>(animation->GetFrameCount()));
        for (std::size_t i = 0; i < animation->GetFrameCount(); ++i)
            animation->GetFrame(i)->Save(file);
    }
}

bool CollisionActor::Load(Core::File& file)
{
    std::int32_t animationCount = 0;
    // An animation takes at least 4 bytes, its own frame count.
    if (!ReadCount(file, animationCount, MaxAnimations, 4))
        return false;
    std::vector<CollisionAnimation*> loaded;
    loaded.reserve(static_cast<std::size_t>(animationCount));
    bool ok = true;
    for (std::int32_t a = 0; a < animationCount && ok; ++a) {
        // Each new object joins its list before it is read, so DeleteAnimations also reaches a
        // half-read one.
        loaded.push_back(new CollisionAnimation());
        CollisionAnimation& animation = *loaded.back();
        std::int32_t frameCount = 0;
        ok = ReadCount(file, frameCount, MaxFramesPerAnimation, CollisionFrame::MinRecordBytes);
        for (std::int32_t f = 0; f < frameCount && ok; ++f) {
            animation.AddCollisionFrame(new CollisionFrame());
            ok = animation.GetFrame(static_cast<std::size_t>(f))->Load(file);
        }
    }
    if (!ok) {
        DeleteAnimations(loaded);
        return false;
    }
    // Existing animations keep their indices: loading 3 into an actor that has 2 puts the new ones
    // at 2 to 4.
    animations.insert(animations.end(), loaded.begin(), loaded.end());
    return true;
}

void CollisionActor::DeleteTree(CollisionActor* actor)
{
    if (actor == nullptr)
        return;
    DeleteAnimations(actor->animations);
    delete actor;
}

}  // namespace Collision2D
