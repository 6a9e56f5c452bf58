/*
 * Carries an object from this sprite to a matching outlet through a chain of pipe segments. The
 * sprite's name decides both which object is accepted and which outlet is used; OnStart resolves
 * them, lays the segments and keeps a link to the one nearest the inlet. Update takes a touching
 * object out of play and hands it to that segment, and Deliver puts an object back into play at
 * the outlet. Deliver does not restore what TakeOutOfPlay removed: mass and gravity are set anew
 * from constants.
 */
#include "game/mechanisms/Sugarloom_teleportClass.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/mechanisms/Sugarloom_pipeClass.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"

#include <cmath>

namespace {

struct Kind {
    std::string_view kind;
    std::string_view accepted;
};
constexpr Kind Kinds[] = {
    {"block", "_chocoBlock"},
    {"bits", "_choco"},
    {"player", Names::Player},
};

constexpr std::size_t KindStart = 2;   // the kind follows two characters ("in")
constexpr float SegmentTurn = 90.0f;   // degrees, for the vertical run
constexpr float OutOfPlayY = -100.0f;  // objects in transit wait here, hidden and still

// trunc(|b - a|) / width + 1 segments; 0 when that passes MaxRunSegments or a coordinate is not finite.
std::int32_t RunLength(float a, float b, std::int32_t width)
{
    // Doubles keep the difference of two large floats from overflowing, and the limit keeps the
    // later casts in range. With a = 100, b = 350 and width 64 the distance 250 gives 250 / 64 =
    // 3, plus 1, so 4 segments; equal coordinates give 1. The caller has already ruled out a width
    // of zero or less.
    const double distance = std::fabs(static_cast<double>(b) - static_cast<double>(a));
    if (!std::isfinite(distance) || distance >= static_cast<double>(teleportClass::MaxRunSegments) * width)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(distance) / width) + 1;
}

}  // namespace

teleportClass::teleportClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

// Copies the base sprite only, so a clone does not take over the source's links to its outlet and
// pipe segments; OnStart finds and builds its own.
teleportClass::teleportClass(const teleportClass& source) : Zantra::Sprite(source)
{}

teleportClass::~teleportClass() = default;

teleportClass* teleportClass::Clone() const
{
    return new teleportClass(*this);
}

const char* teleportClass::GetTypeName() const
{
    return "teleportClass";
}

std::size_t teleportClass::GetSize() const
{
    return sizeof(teleportClass);
}

std::optional<teleportClass::Name> teleportClass::ParseName(std::string_view name)
{
    // Keeps the length computed below from wrapping under zero. "inblock2" has 8 characters, so
    // the kind is the 8 - 1 - 2 = 5 characters "block", the accepted object "_chocoBlock" and the
    // outlet "outblock2". The first two characters are skipped without being compared.
    if (name.size() <= KindStart)
        return std::nullopt;
    const char digit = name.back();
    if (digit < '0' || digit > '9')
        return std::nullopt;
    const std::string_view kind = name.substr(KindStart, name.size() - 1 - KindStart);
    for (const Kind& known : Kinds) {
        if (kind != known.kind)
            continue;
        Name parsed;
        parsed.kind = known.kind;
        parsed.accepted = known.accepted;
        parsed.digit = digit;
        parsed.outlet = "out";
        parsed.outlet.append(known.kind);
        parsed.outlet.push_back(digit);
        return parsed;
    }
    return std::nullopt;
}

std::vector<teleportClass::PipePlace> teleportClass::LayOutChain(const Math::Vector2D& inlet,
                                                                 const Math::Vector2D& outlet, std::int32_t width)
{
    if (width <= 0)
        return {};
    const std::int32_t across = RunLength(inlet.x, outlet.x, width);
    const std::int32_t down = RunLength(inlet.y, outlet.y, width);
    if (across == 0 || down == 0)
        return {};
    // For an inlet at (100, 50), an outlet at (350, 200) and width 64, four segments lie at y 200
    // with x 350, 286, 222 and 158, then three vertical ones at x 100 with y 200, 136 and 72. The
    // order matters to OnStart, which takes the last place as the start of the journey.
    std::vector<PipePlace> places;
    places.reserve(static_cast<std::size_t>(across) + static_cast<std::size_t>(down));
    // From the outlet toward the inlet's x, then from the outlet's height toward the inlet.
    const float stepX = outlet.x <= inlet.x ? 1.0f : -1.0f;
    for (std::int32_t k = 0; k < across; ++k)
        places.push_back({Math::Vector2D(outlet.x + stepX * static_cast<float>(k * width), outlet.y), false});
    const float stepY = outlet.y >= inlet.y ? -1.0f : 1.0f;
    for (std::int32_t k = 0; k < down; ++k)
        places.push_back({Math::Vector2D(inlet.x, outlet.y + stepY * static_cast<float>(k * width)), true});
    return places;
}

void teleportClass::OnStart()
{
    soundIndex = 1;
    acceptedName = {};
    firstSegment.Clear();
    outlet.Clear();
    const std::optional<Name> parsed = ParseName(GetName().View());
    if (!parsed)
        return;
    acceptedName = parsed->accepted;
    Zantra::Sprite* exit = FindGameObject<Zantra::Sprite>(GetEngines(), parsed->outlet);
    const pipeClass* master = FindGameObject<pipeClass>(GetEngines(), "pipeMaster");
    Zantra::Layer* layer = GetCurrentLayer(GetEngines(), 1);
    if (exit == nullptr)
        return;
    outlet.Set(exit);
    outletPosition = exit->GetPosition();
    if (master == nullptr || layer == nullptr)
        return;
    // Each segment passes on to the one laid before it; the last one laid, at the inlet, comes first.
    pipeClass* previous = nullptr;
    for (const PipePlace& place : LayOutChain(GetPosition(), exit->GetPosition(), master->GetFrameWidth(0))) {
        Core::Ptr<pipeClass> segment(master->Clone());
        segment->SetName(Core::String("pipes"));
        segment->SetPosition(place.position);
        if (place.vertical)
            segment->SetRotationAngle(SegmentTurn);
        segment->Link(previous, this);
        layer->AddGameObject(segment.Get(), false, nullptr);
        // This plain pointer outlives the Ptr of this pass, so it relies on the layer keeping the
        // segment.
        previous = segment.Get();
    }
    // Stays null when no chain could be laid, for instance when a run is too long; Update then
    // leaves every object where it is.
    firstSegment.Set(previous);
}

void teleportClass::Update(float)
{
    if (acceptedName.empty())
        return;
    const Zantra::CollisionData contacts = GetCollisionData();
    Zantra::GameObject* object = nullptr;
    const std::int32_t count = contacts.GetNumberOfCollidedSprites(false);
    for (std::int32_t i = 0; i < count && object == nullptr; ++i) {
        Zantra::GameObject* touched = contacts.GetCollidedSprite(i, false);
        if (touched != nullptr && !touched->IsDestroyRequested() && touched->GetName().View() == acceptedName)
            object = touched;
    }
    pipeClass* first = firstSegment.Get();
    // A busy inlet leaves the object where it is, to be tried again next frame.
    if (object == nullptr || first == nullptr || first->IsOccupied())
        return;
    if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
        sounds->PlayWhoosh(soundIndex);
    // Steps through 1 to WhooshCount and wraps: at WhooshCount the remainder is 0, so the next
    // index is 1.
    soundIndex = soundIndex % WhooshCount + 1;
    TakeOutOfPlay(*object);
    first->Receive(*object);
}

void teleportClass::TakeOutOfPlay(Zantra::GameObject& object)
{
    object.SetVisible(false);
    object.SetVelocity(Math::Vector2D(0.0f, 0.0f));
    if (Collision2D::DynamicObject* collision = object.GetCollisionObject())
        collision->SetZCollision(InTransitGroup);
    Physics2D::MassProperties mass;
    if (object.GetMassProperties(mass)) {
        mass.SetMass(0.0f);
        object.SetMassProperties(mass);
    }
    const Math::Vector2D away(0.0f, OutOfPlayY);
    // Old and current position are set together, so no movement from the inlet to the waiting
    // place remains between them.
    object.SetOldPosition(away);
    object.SetPosition(away);
    // Whatever touched it last frame (the player pushing it in) stays where it is: a kept contact would pull
    // that partner after it to where it waits.
    object.RemoveContacts();
    // Deliver adds a gravity force on every passage; without this removal they would pile up on an
    // object sent through repeatedly.
    object.RemoveAllForces();
    object.SetLifeTime(0.0f);
}

void teleportClass::Deliver(Zantra::GameObject& object)
{
    // The position was saved by OnStart, so delivery works even if the outlet sprite is gone. The
    // launch direction is read from the sprite now, and falls back to angle 0 without it.
    object.SetOldPosition(outletPosition);
    object.SetPosition(outletPosition);
    object.RemoveContacts();
    const std::string_view name = object.GetName().View();
    Collision2D::DynamicObject* collision = object.GetCollisionObject();
    if (name == "_choco") {
        const Zantra::Sprite* exit = outlet.Get();
        const Math::Vector2D direction = Math::AngleToVector(exit != nullptr ? exit->GetRotationAngle() : 0.0f);
        launchVelocity = Math::Vector2D(direction.x * LaunchSpeed, direction.y * LaunchSpeed);
        object.SetVelocity(launchVelocity);
        if (collision != nullptr)
            collision->SetZCollision(ShotGroup);
    } else if (name == "_chocoBlock" && collision != nullptr) {
        collision->SetZCollision(BlockGroup);
    }
    Physics2D::MassProperties mass;
    if (object.GetMassProperties(mass)) {
        mass.SetMass(EjectedMass);
        object.SetMassProperties(mass);
    }
    object.SetVisible(true);
    object.AddForce(
        Core::Ptr<Physics2D::Force>(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), EjectedGravity)));
    if (name == "_choco") {
        // Its five seconds count from the outlet, not from when it was fired.
        object.ResetAge();
        object.SetLifeTime(ShotLifeTime);
    }
}
