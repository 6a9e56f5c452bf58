/*
 * Slides a trap along x once `extending` is set. OnStart has to run after the trap is placed,
 * because it records the origin of the slide. Update then finds the direction by name and rebuilds
 * the position from that origin and the distance travelled.
 */
#include "game/mechanisms/Sugarloom_platformExtendTrap.h"

#include "collision/Collision_DynamicObject.h"

#include <string_view>

namespace {

struct Slide {
    std::string_view name;
    float direction;  // -1 left, +1 right
};

constexpr Slide Slides[] = {
    {"extendTrapLevel05", -1.0f},
    {"extendTrapLevel1", 1.0f},
    {"extendTrapLevel1_2", -1.0f},
    {"extendTrapLevel1_3", 1.0f},
};

}  // namespace

platformExtendTrap::platformExtendTrap(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

platformExtendTrap::~platformExtendTrap() = default;

platformExtendTrap* platformExtendTrap::Clone() const
{
    return new platformExtendTrap(*this);
}

const char* platformExtendTrap::GetTypeName() const
{
    return "platformExtendTrap";
}

std::size_t platformExtendTrap::GetSize() const
{
    return sizeof(platformExtendTrap);
}

void platformExtendTrap::OnStart()
{
    travelled = 0.0f;
    extending = false;
    startX = GetPositionX();
    startY = GetPositionY();
    if (Collision2D::DynamicObject* collision = GetCollisionObject())
        collision->SetCanCollid(RefusedGroup, false);
}

void platformExtendTrap::Update(float)
{
    if (extending) {
        for (const Slide& slide : Slides) {
            if (GetName().View() != slide.name)
                continue;
            travelled += StepPerFrame;
            // A trap that starts at x = 500 and slides left ends at 500 - 201 = 299. Writing
            // startY as well undoes any other vertical movement during the slide.
            SetPosition(startX + slide.direction * travelled, startY);
            break;
        }
    }
    // `travelled` is not cleared here, so another StartExtend after the stop adds one more step
    // before this test ends it again.
    if (travelled > MaxTravel)
        extending = false;
}
