/*
 * Passes an object along a chain in which every segment pushes to the next from its own Update, so
 * a blocked segment holds up those behind it. Receive fills a segment, Update lights and times it,
 * and Empty frees it before the object is handed on. Link decides where the object goes, and
 * neither OnStart nor Reset touches those links.
 */
#include "game/mechanisms/Sugarloom_pipeClass.h"

#include "game/Sugarloom_MyGame.h"
#include "game/mechanisms/Sugarloom_teleportClass.h"

pipeClass::pipeClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations) : Zantra::Sprite(animations)
{}

// The timer, the flag and the references take their in-class defaults, so a clone of a busy
// segment starts empty.
pipeClass::pipeClass(const pipeClass& source) : Zantra::Sprite(source)
{}

pipeClass::~pipeClass() = default;

pipeClass* pipeClass::Clone() const
{
    return new pipeClass(*this);
}

const char* pipeClass::GetTypeName() const
{
    return "pipeClass";
}

std::size_t pipeClass::GetSize() const
{
    return sizeof(pipeClass);
}

void pipeClass::OnStart()
{
    timer = 0.0f;
    busy = false;
    carried.Clear();
    transitTime = TransitSeconds;
}

void pipeClass::Reset()
{
    Empty();
}

void pipeClass::Link(pipeClass* nextSegment, teleportClass* owner)
{
    next.Set(nextSegment);
    teleporter.Set(owner);
}

void pipeClass::Receive(Zantra::GameObject& object)
{
    busy = true;
    carried.Set(&object);
}

void pipeClass::Empty()
{
    timer = 0.0f;
    busy = false;
    carried.Clear();
    SetCurrentFrameIndex(FrameIdle, false);
}

void pipeClass::Update(float dt)
{
    const MyGame* game = MyGame::Of(GetEngines());
    if (!busy || (game != nullptr && game->paused))
        return;
    Zantra::GameObject* object = carried.Get();
    if (object == nullptr) {
        // What it carried has left play.
        Empty();
        return;
    }
    // The first frame of every stay only lights the segment.
    if (GetCurrentFrameIndex() == FrameIdle) {
        SetCurrentFrameIndex(FrameLit, false);
        return;
    }
    // With dt = 0.04 the timer reads 0.04, 0.08, 0.12, so the object can leave at the third timed
    // update, the fourth of its stay.
    timer += dt;
    if (timer <= transitTime)
        return;
    if (next.IsSet()) {
        pipeClass* following = next.Get();
        if (following == nullptr) {
            // The chain is broken: the object cannot go on.
            Empty();
            return;
        }
        // The timer keeps running during the wait, so the object moves on at the first update that
        // finds the next segment free.
        if (following->IsOccupied())
            return;
        Empty();
        following->Receive(*object);
        return;
    }
    Empty();
    if (teleportClass* owner = teleporter.Get())
        owner->Deliver(*object);
}
