#pragma once

#include <cstdint>

// The packed 32-bit name of a collision object and the few process-wide values of the collision subsystem.
//
//   bits  0-15  slot value = entry index in the layer + base of the object's kind
//   bits 16-23  collision group of the object when the id was made (informative only)
//   bits 24-31  collision-layer id, which is also the layer's index in the engine
//
// Slot values: 0 no object, 1..534 invalid, 535..3534 static circles, 3535..6534 static line segments,
// 6535..8534 reserved, 8535..9534 tile maps, 9535..65535 dynamic objects. A slot value equal to its kind's
// base (entry 0) names no object.
namespace Collision2D {

using CollisionObjectId = std::uint32_t;

// Kinds of MainCollisionObject.
constexpr std::int32_t KindNone = -1;
constexpr std::int32_t KindDynamicObject = 0;
constexpr std::int32_t KindStaticCircle = 2;
constexpr std::int32_t KindStaticLineSegment = 3;
constexpr std::int32_t KindTileMap = 6;

// Slot-value bases of the kinds.
constexpr std::int32_t StaticCircleBase = 535;
constexpr std::int32_t StaticLineSegmentBase = 3535;
constexpr std::int32_t ReservedKind4Base = 6535;
constexpr std::int32_t ReservedKind5Base = 7535;
constexpr std::int32_t TileMapBase = 8535;
constexpr std::int32_t DynamicObjectBase = 9535;

// Highest entry index each kind can name within the 16 bits of the slot value.
constexpr std::int32_t MaxStaticCircleEntry = 2999;
constexpr std::int32_t MaxStaticLineSegmentEntry = 2999;
constexpr std::int32_t MaxTileMapEntry = 999;
constexpr std::int32_t MaxDynamicObjectEntry = 0xFFFF - DynamicObjectBase;

struct UnpackedObjectId {
    std::uint32_t slotValue = 0;
    std::uint8_t layerId = 0;
    std::uint8_t group = 0;
};

// slotValue | group << 16 | layerId << 24; the slot value is not masked.
inline CollisionObjectId PackObjectId(std::uint32_t slotValue, std::uint8_t layerId, std::uint8_t group)
{
    return slotValue | static_cast<std::uint32_t>(group) << 16 | static_cast<std::uint32_t>(layerId) << 24;
}

inline UnpackedObjectId UnpackObjectId(CollisionObjectId id)
{
    UnpackedObjectId unpacked;
    unpacked.slotValue = id & 0xFFFFu;
    unpacked.group = static_cast<std::uint8_t>(id >> 16);
    unpacked.layerId = static_cast<std::uint8_t>(id >> 24);
    return unpacked;
}

// The kind and entry a slot value names. False for slot values 0 to 534 and the reserved ranges; entry 0
// (a slot value equal to a base) is returned as such and names no object.
bool SlotValueToEntry(std::uint32_t slotValue, std::int32_t& kind, std::int32_t& entry);

// Upper bound of a dynamic object's sub-step count: 20 at start. Values below 2 are refused, and so are values
// above MaxInterpolationLimit, since the sub-step loops of every moving object run that many times per frame.
constexpr std::int32_t DefaultMaximumInterpolationValue = 20;
constexpr std::int32_t MaxInterpolationLimit = 1000;
std::int32_t GetMaximumInterpolationValue();
bool SetMaximumInterpolationValue(std::int32_t value);

// Id of the next constructed collision layer; wraps at 256.
std::uint8_t GetLayerIdCounter();
void SetLayerIdCounter(std::uint8_t value);
std::uint8_t TakeLayerId();

}  // namespace Collision2D
