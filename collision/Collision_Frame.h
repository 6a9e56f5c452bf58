#pragma once

#include "collision/Collision_DynamicCollisionCircle.h"
#include "collision/Collision_DynamicCollisionHotSpot.h"
#include "collision/Collision_DynamicCollisionLineSegment.h"
#include "collision/Collision_FlipVariant.h"
#include "collision/Collision_ScriptAnchor.h"
#include "collision/Collision_ZanRect.h"
#include "core/Core_Base.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

// The collision description of one animation frame of a sprite kind: a bounding rectangle and lists of line
// segments, circles and hot spots in the sprite's local coordinates (y up), each in the four flip variants.
// The frame owns its shapes; shapes are only ever appended, so pointers to them stay valid while it lives.
//
// Stored form (little-endian, no header):
//   4 rectangles (NoFlip, HVFlip, HFlip, VFlip), 16 bytes each
//   int32 segment count, then per segment its four variants and user id (68 bytes)
//   int32 circle count, then per circle its four variants and user id (52 bytes)
//   int32 hot-spot count, then per hot spot its four variants (32 bytes)
class CollisionFrame : public Core::Base {
public:
    static constexpr std::uint32_t LineSegmentRecordBytes = 68;
    static constexpr std::uint32_t CircleRecordBytes = 52;
    static constexpr std::uint32_t HotSpotRecordBytes = 32;
    // The smallest frame record: four rectangles and three zero counts.
    static constexpr std::uint32_t MinRecordBytes = 4 * 16 + 3 * 4;
    // Shapes a stored frame may hold per kind; the dynamic objects size their world-shape buffers from it.
    static constexpr std::int32_t MaxShapesPerKind = 4096;

    CollisionFrame() = default;
    ~CollisionFrame() override = default;
    CollisionFrame(const CollisionFrame&) = delete;
    CollisionFrame& operator=(const CollisionFrame&) = delete;

    // Stores rect as the NoFlip rectangle and derives the other three (mirrored, or copies).
    void SetBoundingRectangle(const ZanRect& rect, bool buildMirrored);
    void AddLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, std::int32_t userId, bool buildMirrored);
    void AddCircle(const Math::Vector2D& center, float radius, std::int32_t userId, bool buildMirrored);
    void AddHotSpot(const Math::Vector2D& point, bool buildMirrored);

    [[nodiscard]] const ZanRect& GetBoundingRectangle(FlipVariant variant) const { return rectangles[variant]; }
    [[nodiscard]] std::size_t GetLineSegmentCount() const { return lineSegments.size(); }
    [[nodiscard]] std::size_t GetCircleCount() const { return circles.size(); }
    [[nodiscard]] std::size_t GetHotSpotCount() const { return hotSpots.size(); }
    DynamicCollisionLineSegment& GetLineSegment(std::size_t i) { return *lineSegments[i]; }
    [[nodiscard]] const DynamicCollisionLineSegment& GetLineSegment(std::size_t i) const { return *lineSegments[i]; }
    DynamicCollisionCircle& GetCircle(std::size_t i) { return *circles[i]; }
    [[nodiscard]] const DynamicCollisionCircle& GetCircle(std::size_t i) const { return *circles[i]; }
    DynamicCollisionHotSpot& GetHotSpot(std::size_t i) { return *hotSpots[i]; }
    [[nodiscard]] const DynamicCollisionHotSpot& GetHotSpot(std::size_t i) const { return *hotSpots[i]; }

    void Save(Core::File& file) const;
    // Appends the stored shapes (meant for a fresh frame). On failure the frame is left as it was.
    [[nodiscard]] bool Load(Core::File& file);

    // A weak handle to the object's script anchor with the metatable "CollisionFrame".
    int PushToLua(lua_State* state) override;

private:
    ZanRect rectangles[FlipVariantCount];
    std::vector<std::unique_ptr<DynamicCollisionLineSegment>> lineSegments;
    std::vector<std::unique_ptr<DynamicCollisionCircle>> circles;
    std::vector<std::unique_ptr<DynamicCollisionHotSpot>> hotSpots;
    ScriptAnchorSlot scriptAnchor;
};

}  // namespace Collision2D
