/*
 * Splits slot values into kind and entry by comparing them with the kinds' bases, and holds the
 * interpolation limit and the layer id counter, process-wide values kept without locking.
 */
#include "collision/Collision_ObjectId.h"

namespace Collision2D {

namespace {

// Read and written only on the game's update thread.
std::int32_t maximumInterpolationValue = DefaultMaximumInterpolationValue;
std::uint8_t layerIdCounter = 0;

}  // namespace

bool SlotValueToEntry(std::uint32_t slotValue, std::int32_t& kind, std::int32_t& entry)
{
    const auto slot = static_cast<std::int32_t>(slotValue & 0xFFFFu);
    kind = KindNone;
    entry = 0;
    // The bases are tested from highest to lowest, so each branch needs only its lower bound and
    // reordering would misname kinds: 3540 fails 9535, 8535 and 6535, then matches 3535 and gives
    // line segment entry 5.
    if (slot >= DynamicObjectBase) {
        kind = KindDynamicObject;
        entry = slot - DynamicObjectBase;
    } else if (slot >= TileMapBase) {
        kind = KindTileMap;
        entry = slot - TileMapBase;
    } else if (slot >= ReservedKind4Base) {
        return false;
    } else if (slot >= StaticLineSegmentBase) {
        kind = KindStaticLineSegment;
        entry = slot - StaticLineSegmentBase;
    } else if (slot >= StaticCircleBase) {
        kind = KindStaticCircle;
        entry = slot - StaticCircleBase;
    } else {
        return false;
    }
    return true;
}

std::int32_t GetMaximumInterpolationValue()
{
    return maximumInterpolationValue;
}

bool SetMaximumInterpolationValue(std::int32_t value)
{
    if (value < 2 || value > MaxInterpolationLimit)
        return false;
    maximumInterpolationValue = value;
    return true;
}

std::uint8_t GetLayerIdCounter()
{
    return layerIdCounter;
}

void SetLayerIdCounter(std::uint8_t value)
{
    layerIdCounter = value;
}

std::uint8_t TakeLayerId()
{
    // Returns the value before the increment; after 255 the counter wraps to 0, so ids repeat.
    return layerIdCounter++;
}

}  // namespace Collision2D
