#pragma once

#include "collision/Collision_FlipVariant.h"
#include "collision/Collision_MainCollisionObject.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_ZanRect.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Vector2D.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionActor;
class CollisionFrame;
class StaticCollisionCircle;
class StaticCollisionLineSegment;

// The collision proxy of one moving sprite inside a collision layer.
//
// It points at the sprite's CollisionActor (not owned), shows one frame of it in one flip variant, and keeps
// the pose in two states: the previous state (oldPosition, oldOrientation: end of the last pass) and the
// current state (position, orientation: set by the game before this pass). Orientations are degrees,
// counter-clockwise, y up. A local point q maps to the world as position + center + R(orientation)(q - center);
// SetPosition takes the world position of the pivot and stores it minus center.
//
// FrameUpdate, once per pass before the broad phase, computes the motion, the number of sub-steps the swept
// tests cut it into, the old, current and swept world rectangles and the world copies of the frame's shapes in
// both states. The world-shape buffers are sized once per actor from its largest frame, so per-frame work
// allocates nothing. The tests (in Collision_DynamicObject_PairTests.cpp for pairs,
// Collision_DynamicObject_StaticTests.cpp for static shapes) write into the object's CollisionResults.
//
// Stored form (little-endian, in this order): kind int32 (0); animationIndex, frameIndex, the engine-wide
// maximum interpolation value, layerIndex (int32); zCollision (uint8); oldPosition, position,
// interpolatedPosition (2 x float32 each); oldOrientation, orientation (float32); reserved vector (2 x float32),
// reserved float; deltaPosition (2 x float32), deltaOrientation; stepPosition (2 x float32), stepOrientation;
// updateOnIdle (uint8); the counts of the three frame lists (int32 each); boundingRectangle (4 x float32);
// horizontalFlip, verticalFlip, moved (uint8); interpolationSteps (int32); canCollid (255 x uint8); the grid
// cell range (4 x int32); partnerCapacity, partnerCount (int32) and partnerCount entries (int32);
// collisionType (uint8); collisionThickness (float32); the results (CollisionResults);
// boundingRectangleCheckingTileMap (uint8). The owner, center, the actor and the world shapes are not stored.
class DynamicObject : public MainCollisionObject {
public:
    // Collision groups 0..254; 255 lies outside the acceptance table.
    static constexpr int GroupCount = 255;
    static constexpr std::int32_t InitialPartnerCapacity = 5;
    static constexpr std::int32_t PartnerGrowthStep = 5;

    DynamicObject();
    // The loading constructor: the members without settings; Load supplies them.
    struct ForLoading {};
    explicit DynamicObject(ForLoading);
    // Copies the settings and pose (kind 0, layerIndex 0, empty results) and attaches the source's actor at
    // animation 0, frame 0; the source must have an actor.
    DynamicObject(const DynamicObject& source);
    DynamicObject& operator=(const DynamicObject&) = delete;
    ~DynamicObject() override;

    // A copy made with the copy constructor.
    [[nodiscard]] DynamicObject* Clone() const;

    // Attaches the actor and sizes the world-shape buffers from its largest frame (appending: meant for an
    // object without an actor). False, with nothing changed, for a null actor or indices outside its lists.
    bool SetCollisionFrame(CollisionActor* actor, std::int32_t animation, std::int32_t frame);
    // Empties the buffers, then as SetCollisionFrame.
    bool SetCollisionActor(CollisionActor* actor, std::int32_t animation, std::int32_t frame);
    // After Load: attaches the actor again at the stored animation and frame and restores the pivot without
    // moving the stored position. False when the actor lacks that frame.
    bool Relink(CollisionActor* actor, const Math::Vector2D& pivot);
    // The frame the next FrameUpdate selects. Indices outside the actor keep the last valid frame.
    void SetCurrentCollisionFrame(std::int32_t animation, std::int32_t frame, bool horizontal, bool vertical);

    // Settings.
    void SetZCollision(std::uint8_t group) { zCollision = group > 254 ? 254 : group; }
    [[nodiscard]] std::uint8_t GetZCollision() const { return zCollision; }
    void SetCanCollid(std::uint8_t group, bool accept);
    [[nodiscard]] bool GetCanCollid(std::uint8_t group) const { return group < GroupCount && canCollid[group] != 0; }
    void SetCollisionType(std::uint8_t type) { collisionType = type; }
    [[nodiscard]] std::uint8_t GetCollisionType() const { return collisionType; }
    void SetCollisionThickness(float thickness) { collisionThickness = thickness; }
    [[nodiscard]] float GetCollisionThickness() const { return collisionThickness; }
    void SetUpdateOnIdle(bool on) { updateOnIdle = on ? 1 : 0; }
    [[nodiscard]] bool GetUpdateOnIdle() const { return updateOnIdle != 0; }
    void SetBoundingRectangleCheckingTileMap(bool on) { boundingRectangleCheckingTileMap = on ? 1 : 0; }
    [[nodiscard]] bool GetBoundingRectangleCheckingTileMap() const { return boundingRectangleCheckingTileMap != 0; }

    // Pose. SetPosition and SetOldPosition take the world pivot.
    void SetPosition(const Math::Vector2D& pivot) { position = pivot - center; }
    void SetOldPosition(const Math::Vector2D& pivot)
    {
        oldPosition = pivot - center;
        MotionChanged();
    }
    void SetOrientation(float degrees) { orientation = degrees; }
    void SetOldOrientation(float degrees)
    {
        oldOrientation = degrees;
        MotionChanged();
    }
    // Keeps the world pivot: position moves by old center - new center (oldPosition is not adjusted).
    void SetCenter(const Math::Vector2D& pivot);
    [[nodiscard]] const Math::Vector2D& GetPosition() const { return position; }
    [[nodiscard]] const Math::Vector2D& GetOldPosition() const { return oldPosition; }
    [[nodiscard]] float GetOrientation() const { return orientation; }
    [[nodiscard]] float GetOldOrientation() const { return oldOrientation; }
    [[nodiscard]] const Math::Vector2D& GetCenter() const { return center; }

    // The previous state becomes the current one and the motion zero (when the object joins a layer).
    void ResetMotion();
    // The per-frame update; nothing happens without an actor.
    void FrameUpdate();
    // Adds a layer entry to this frame's partners (each entry once).
    void AddPartner(std::int32_t entry);
    void StoreOldState();

    // The point q (relative to the local origin) at fraction t of the frame's motion, turning about the
    // local origin.
    [[nodiscard]] Math::Vector2D GetInterpolatedPoint(const Math::Vector2D& q, float t) const;
    // q turned by deltaOrientation * t, then moved by deltaPosition * t.
    [[nodiscard]] Math::Vector2D GetMovedPoint(const Math::Vector2D& q, float t) const;
    // q turned by -deltaOrientation * t, then moved by -deltaPosition * t.
    [[nodiscard]] Math::Vector2D GetUnmovedPoint(const Math::Vector2D& q, float t) const;

    // Plain tests (no interpolation) of this object's shapes at the previous pose against one static shape;
    // each writes at most one static contact record. layerId is the collision layer's id.
    void TestStaticLineSegment(const StaticCollisionLineSegment& segment, const std::uint8_t& layerId);
    void TestStaticCircle(const StaticCollisionCircle& circle, const std::uint8_t& layerId);

    // Pair tests, called on the pair's owner (the object that moved, else the one tested while idle) with its
    // partner of the same layer. Both objects' results receive one record each, or neither does.
    // TestObjectPair tests the shapes (both of collision type 1): interpolated over the larger number of
    // sub-steps when either moved, plainly at the previous pose when neither did and this one is tested while
    // idle. SweptRectangleTest steps the two bounding rectangles and records the first overlap.
    void TestObjectPair(DynamicObject& partner, const std::uint8_t& layerId);
    void SweptRectangleTest(DynamicObject& partner, const std::uint8_t& layerId);

    // The plain shape tests at the previous pose: each touching pair of shapes writes one inner record into
    // both objects' current sprite contact. True when anything was written.
    bool TestSegmentsAgainstSegments(DynamicObject& partner);
    bool TestSegmentsAgainstCircles(DynamicObject& partner);
    bool TestCirclesAgainstSegments(DynamicObject& partner);
    bool TestCirclesAgainstCircles(DynamicObject& partner);

    // The interpolated shape tests of sub-step k (1-based, as a float) of step size s. The contact fractions
    // (of the sub-step; 2 means none) are shared by the calls of one sub-step; the hit flags are only set.
    // Two-sided (both objects move): d is the sub-step count used to carry points to the end of the frame.
    void SweepSegmentsAgainstSegments(DynamicObject& partner, float s, float k, float& fractionA, float& fractionB,
                                      const std::int32_t& d, std::uint8_t& hitA, std::uint8_t& hitB);
    void SweepSegmentsAgainstCircles(DynamicObject& partner, float s, float k, float& fractionA, float& fractionB,
                                     const std::int32_t& d, std::uint8_t& hitA, std::uint8_t& hitB);
    void SweepCirclesAgainstCircles(DynamicObject& partner, float s, float k, float& fractionA, float& fractionB,
                                    std::uint8_t& hitA, std::uint8_t& hitB);
    // One-sided (the partner rests): true when this object hit.
    bool SweepSegmentsAgainstRestingSegments(DynamicObject& partner, float s, float k, float& fraction);
    bool SweepSegmentsAgainstRestingCircles(DynamicObject& partner, float s, float k, float& fraction);
    bool SweepCirclesAgainstRestingSegments(DynamicObject& partner, float s, float k, float& fraction);
    bool SweepCirclesAgainstRestingCircles(DynamicObject& partner, float s, float k, float& fraction);

    // The interpolated tests of this moving object against one static shape, stepped over its own sub-steps.
    // A static segment is one-sided: only motion towards the side of its left normal is reported.
    void SweepStaticLineSegment(const StaticCollisionLineSegment& segment, const std::uint8_t& layerId);
    void SweepStaticCircle(const StaticCollisionCircle& circle, const std::uint8_t& layerId);

    // Queries.
    [[nodiscard]] Math::Vector2D GetCurrentHotSpot(std::uint8_t index) const;
    [[nodiscard]] ZanRect GetCurrentBoundingRectangle() const { return currentBoundingRectangle; }
    CollisionResults& GetCollisionResults() { return collisionResults; }
    [[nodiscard]] const CollisionResults& GetCollisionResults() const { return collisionResults; }
    [[nodiscard]] CollisionFrame* GetCurrentFrame() const { return currentFrame; }
    [[nodiscard]] CollisionActor* GetCollisionActor() const { return collisionActor; }
    [[nodiscard]] const std::vector<Math::LineSegment2D>& GetOldLineSegments() const { return oldLineSegments; }
    [[nodiscard]] const std::vector<Math::LineSegment2D>& GetCurrentLineSegments() const { return currentLineSegments; }
    [[nodiscard]] const std::vector<Math::Circle2D>& GetOldCircles() const { return oldCircles; }
    [[nodiscard]] const std::vector<Math::Circle2D>& GetCurrentCircles() const { return currentCircles; }
    [[nodiscard]] const std::vector<Math::Vector2D>& GetOldHotSpots() const { return oldHotSpots; }
    [[nodiscard]] const std::vector<Math::Vector2D>& GetCurrentHotSpots() const { return currentHotSpots; }
    [[nodiscard]] const ZanRect& GetBoundingRectangle() const { return boundingRectangle; }
    void SetBoundingRectangle(const ZanRect& rect) { boundingRectangle = rect; }
    [[nodiscard]] const ZanRect& GetOldBoundingRectangle() const { return oldBoundingRectangle; }
    [[nodiscard]] const ZanRect& GetSweptBoundingRectangle() const { return sweptBoundingRectangle; }
    [[nodiscard]] const Math::Vector2D& GetInterpolatedPosition() const { return interpolatedPosition; }
    [[nodiscard]] const Math::Vector2D& GetDeltaPosition() const { return deltaPosition; }
    [[nodiscard]] float GetDeltaOrientation() const { return deltaOrientation; }
    [[nodiscard]] const Math::Vector2D& GetStepPosition() const { return stepPosition; }
    [[nodiscard]] float GetStepOrientation() const { return stepOrientation; }
    [[nodiscard]] bool HasMoved() const { return moved != 0; }
    [[nodiscard]] std::int32_t GetInterpolationSteps() const { return interpolationSteps; }
    [[nodiscard]] std::int32_t GetAnimationIndex() const { return animationIndex; }
    [[nodiscard]] std::int32_t GetFrameIndex() const { return frameIndex; }
    [[nodiscard]] FlipVariant GetFlipVariant() const { return SelectFlipVariant(horizontalFlip, verticalFlip); }
    // The frame lists' sizes as the stored form gives them.
    [[nodiscard]] std::size_t GetFrameLineSegmentListSize() const { return FrameListSize(frameLineSegments, 0); }
    [[nodiscard]] std::size_t GetFrameCircleListSize() const { return FrameListSize(frameCircles, 1); }
    [[nodiscard]] std::size_t GetFrameHotSpotListSize() const { return FrameListSize(frameHotSpots, 2); }

    // Layer bookkeeping.
    [[nodiscard]] std::int32_t GetLayerIndex() const { return layerIndex; }
    void SetLayerIndex(std::int32_t entry) { layerIndex = entry; }
    [[nodiscard]] std::int32_t GetPartnerCount() const { return partnerCount; }
    [[nodiscard]] std::int32_t GetPartnerCapacity() const { return partnerCapacity; }
    [[nodiscard]] std::int32_t GetPartner(std::int32_t i) const { return partners[static_cast<std::size_t>(i)]; }
    void SetCellRange(std::int32_t firstColumn, std::int32_t lastColumn, std::int32_t firstRow, std::int32_t lastRow);
    void GetCellRange(std::int32_t& firstColumn, std::int32_t& lastColumn, std::int32_t& firstRow,
                      std::int32_t& lastRow) const;

    void Save(Core::File& file) const;
    // Reads the stored record into an object made with the loading constructor. Every count, capacity and
    // flag is checked; on failure the object is left as the loading constructor made it and false returned.
    // On success the engine-wide maximum interpolation value takes the stored one; the object has no actor
    // until Relink.
    [[nodiscard]] bool Load(Core::File& file);

    // The shapes of sub-step k (1-based) of step size s: at its start (the previous-pose world shape for k = 1)
    // and at its end. The end shapes are also kept in the step buffers.
    [[nodiscard]] Math::LineSegment2D LineSegmentAtStepStart(std::size_t i, std::int32_t k, float s) const;
    [[nodiscard]] Math::Circle2D CircleAtStepStart(std::size_t i, std::int32_t k, float s) const;
    Math::LineSegment2D PlaceLineSegmentAtStepEnd(std::size_t i, std::int32_t k, float s);
    Math::Circle2D PlaceCircleAtStepEnd(std::size_t i, std::int32_t k, float s);
    // The local origin at the end of sub-step k, kept in interpolatedPosition.
    Math::Vector2D PlaceOriginAtStepEnd(std::int32_t k, float s);
    [[nodiscard]] std::size_t FrameLineSegmentCount() const;
    [[nodiscard]] std::size_t FrameCircleCount() const;
    [[nodiscard]] std::int32_t LineSegmentUserId(std::size_t i) const;
    [[nodiscard]] std::int32_t CircleUserId(std::size_t i) const;
    [[nodiscard]] const Math::LineSegment2D& LocalLineSegment(std::size_t i) const { return *frameLineSegments[i]; }
    [[nodiscard]] const Math::Circle2D& LocalCircle(std::size_t i) const { return *frameCircles[i]; }
    [[nodiscard]] CollisionObjectId PackedId(std::uint8_t layerId) const
    {
        return PackObjectId(static_cast<std::uint32_t>(layerIndex + DynamicObjectBase), layerId, zCollision);
    }

    // A weak handle to the object's script anchor with the metatable "DynamicObject".
    int PushToLua(lua_State* state) override;
    // Script tables of the object's shapes, under keys 1, 2, ...: the current frame's shapes by their own
    // PushToLua (nothing pushed and 0 without a current frame; else 1), and the world shapes at the current
    // pose as values the script owns (1).
    int PushFrameLineSegments(lua_State* state);
    int PushFrameCircles(lua_State* state);
    int PushFrameHotSpots(lua_State* state);
    int PushCurrentLineSegments(lua_State* state) const;
    int PushCurrentCircles(lua_State* state) const;
    int PushCurrentHotSpots(lua_State* state) const;

private:
    struct PoseMatrix {
        float m00, m01, m02, m10, m11, m12;
        [[nodiscard]] Math::Vector2D Apply(const Math::Vector2D& q) const
        {
            return Math::Vector2D(m00 * q.x + m01 * q.y + m02, m10 * q.x + m11 * q.y + m12);
        }
    };
    // Translation(p + center) x Rotation(degrees) x Translation(-center).
    [[nodiscard]] PoseMatrix WorldTransform(const Math::Vector2D& p, float degrees) const;
    // The transform of GetInterpolatedPoint (Interpolated), GetMovedPoint (Moved) or GetUnmovedPoint (Unmoved)
    // at fraction t. The swept tests ask for the same few fractions many times per sub-step, so the last
    // results are kept, keyed by every input, and a repeated question costs no sine or matrix product.
    enum class Motion { Interpolated, Moved, Unmoved };
    [[nodiscard]] const PoseMatrix& MotionTransform(Motion motion, float t) const;
    struct CachedTransform {
        Motion motion = Motion::Interpolated;
        std::uint32_t version = 0;  // 0: empty
        float t = 0.0f;
        PoseMatrix matrix{};
    };
    // Changes whenever oldPosition, oldOrientation, deltaPosition or deltaOrientation may have changed, which
    // empties the transform cache.
    void MotionChanged() { motionVersion = motionVersion == UINT32_MAX ? 1 : motionVersion + 1; }
    std::uint32_t motionVersion = 1;
    static constexpr int CachedTransformCount = 10;
    mutable CachedTransform transformCache[CachedTransformCount];
    mutable int nextCachedTransform = 0;
    void SizeBuffers(std::size_t segments, std::size_t circles, std::size_t hotSpots);
    void ClearBuffers();
    void ResetToLoadingState();
    // Whether a swept test can find the static segment a-b (a circle: a = b, extent its radius) while the local
    // origin moves from from to to: the shapes stay within shapeRadius of the origin, so farther shapes (or
    // sub-steps passing far from them) are skipped without sweeping.
    [[nodiscard]] bool MayReach(const Math::Vector2D& from, const Math::Vector2D& to, const Math::Vector2D& a,
                                const Math::Vector2D& b, float extent) const;
    // The sub-step loop of a swept test against the static segment a-b (a circle: a = b, extent its radius):
    // runs testStep(mover, sink, tested) for each sub-step that may reach the shape until one finds a contact,
    // the sink filling record. False when no point was written; otherwise contactTime is the fraction of the
    // frame at the contact.
    template <class StepTest>
    bool SweepSubSteps(ShapeContact& record, const Math::Vector2D& a, const Math::Vector2D& b, float extent,
                       float& contactTime, StepTest testStep);
    bool LoadFields(Core::File& file, std::int32_t& storedMaximum);
    template <typename Pointer>
    [[nodiscard]] std::size_t FrameListSize(const std::vector<Pointer>& list, int which) const
    {
        return std::max(list.size(), static_cast<std::size_t>(statedFrameListSizes[which]));
    }
    void ApplyPose();

    std::int32_t layerIndex = 0;
    std::uint8_t zCollision = 0;
    Math::Vector2D oldPosition;
    Math::Vector2D position;
    Math::Vector2D interpolatedPosition;
    Math::Vector2D center;
    float oldOrientation = 0.0f;
    float orientation = 0.0f;
    Math::Vector2D reservedVector;
    float reservedFloat = 0.0f;
    Math::Vector2D deltaPosition;
    float deltaOrientation = 0.0f;
    Math::Vector2D stepPosition;
    float stepOrientation = 0.0f;
    std::uint8_t updateOnIdle = 0;
    CollisionActor* collisionActor = nullptr;
    CollisionFrame* currentFrame = nullptr;
    // The current frame's shapes of the selected variant (local); the lists only grow, so entries beyond the
    // frame's counts may point at other frames' shapes and are never read.
    std::vector<const Math::LineSegment2D*> frameLineSegments;
    std::vector<const Math::Circle2D*> frameCircles;
    std::vector<const Math::Vector2D*> frameHotSpots;
    // The sizes of the three lists as a load stated them. The lists would only grow to them, so they take no
    // slots: the stored form gives the larger of each and its list's size.
    std::int32_t statedFrameListSizes[3] = {};
    ZanRect boundingRectangle;
    std::int32_t animationIndex = 0;
    std::int32_t frameIndex = 0;
    std::uint8_t horizontalFlip = 0;
    std::uint8_t verticalFlip = 0;
    ZanRect oldBoundingRectangle{0.0f, 0.0f, 1.0f, 1.0f};
    ZanRect currentBoundingRectangle{0.0f, 0.0f, 1.0f, 1.0f};
    ZanRect sweptBoundingRectangle{0.0f, 0.0f, 1.0f, 1.0f};
    ZanRect stepBoundingRectangle{0.0f, 0.0f, 1.0f, 1.0f};
    // World shapes: previous state, current state, and the work buffer of the interpolated tests. Each holds
    // as many entries as the actor's largest frame of that kind; the first (frame count) are this frame's.
    std::vector<Math::LineSegment2D> oldLineSegments;
    std::vector<Math::LineSegment2D> currentLineSegments;
    std::vector<Math::LineSegment2D> stepLineSegments;
    std::vector<Math::Circle2D> oldCircles;
    std::vector<Math::Circle2D> currentCircles;
    std::vector<Math::Circle2D> stepCircles;
    std::vector<Math::Vector2D> oldHotSpots;
    std::vector<Math::Vector2D> currentHotSpots;
    std::vector<Math::Vector2D> stepHotSpots;
    std::uint8_t moved = 0;
    std::int32_t interpolationSteps = 10;
    std::uint8_t canCollid[GroupCount] = {};
    std::int32_t cellFirstColumn = 0;
    std::int32_t cellLastColumn = 0;
    std::int32_t cellFirstRow = 0;
    std::int32_t cellLastRow = 0;
    // The first partnerCount used, and at least one slot beyond them. The slots number partnerCapacity, or
    // fewer after a load: a stored capacity is a hint no partner fills, so the slots follow the partners.
    std::vector<std::int32_t> partners;
    std::int32_t partnerCapacity = InitialPartnerCapacity;
    std::int32_t partnerCount = 0;
    std::uint8_t collisionType = 0;
    float collisionThickness = 0.0f;
    CollisionResults collisionResults;
    std::uint8_t boundingRectangleCheckingTileMap = 1;
    // The farthest any point of the current frame's shapes (circle edges included) lies from the local
    // origin, plus twice the pivot's distance (the previous-pose shapes turn about the pivot); set by
    // FrameUpdate. Negative until then: every shape is in reach.
    float shapeRadius = -1.0f;
};

}  // namespace Collision2D
