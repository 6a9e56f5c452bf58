#pragma once
// A pipe segment: the template "pipeMaster" that every stage places off screen, and the segments "pipes" that a
// teleporter clones from it. A segment holds at most one object in transit: it lights up (frame 1) in its first
// frame, keeps the object for more than TransitSeconds, then hands it to the next segment once that one is free,
// or, the last of the chain, to its teleporter, which ejects it. Nothing moves while the game is paused.
//
// The links (next segment, teleporter) and the object carried are weak references: a segment never reaches an
// object the level has released, and an object that leaves play in transit (the respawn destroys shots and
// blocks) simply frees the segment.
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_ObjectRef.h"
#include "game/Sugarloom_Resettable.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}
class teleportClass;

class pipeClass : public Zantra::Sprite, public Resettable {
public:
    static constexpr float TransitSeconds = 0.1f;
    static constexpr std::int32_t FrameIdle = 0;
    static constexpr std::int32_t FrameLit = 1;

    pipeClass() = default;
    explicit pipeClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // The sprite only: a segment's links are set by the teleporter that lays it.
    pipeClass(const pipeClass& source);
    pipeClass& operator=(const pipeClass&) = delete;
    ~pipeClass() override;

    pipeClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;
    // Empty and dark, as after OnStart; the player's respawn calls it.
    void Reset() override;

    void Link(pipeClass* nextSegment, teleportClass* owner);
    // Takes the object into this free segment.
    void Receive(Zantra::GameObject& object);
    // The segment holds an object, or is still marked busy.
    [[nodiscard]] bool IsOccupied() const { return busy || carried.IsSet(); }
    [[nodiscard]] Zantra::GameObject* GetCarried() const { return carried.Get(); }
    [[nodiscard]] pipeClass* GetNext() const { return next.Get(); }
    [[nodiscard]] teleportClass* GetTeleporter() const { return teleporter.Get(); }

    float timer = 0.0f;  // seconds the current object has spent here
    bool busy = false;
    float transitTime = TransitSeconds;

private:
    void Empty();

    ObjectRef<pipeClass> next;  // unset for the last segment
    ObjectRef<teleportClass> teleporter;
    ObjectRef<Zantra::GameObject> carried;
};
