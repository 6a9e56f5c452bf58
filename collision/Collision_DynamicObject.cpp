/*
 * Carries one moving object through a collision step. FrameUpdate picks the shown frame, derives
 * the motion since the previous pose and splits it into steps; ApplyPose then turns the frame's
 * local shapes into world shapes at the old and the current pose. Point queries go through
 * MotionTransform, whose cached matrices depend on the old pose and the deltas, so code that
 * changes those calls MotionChanged. StoreOldState makes the current pose the start of the next
 * motion. A loaded object has no actor and needs Relink before FrameUpdate does anything.
 */
#include "collision/Collision_DynamicObject.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_Animation.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_RecordIO.h"
#include "collision/Collision_Utilities.h"
#include "core/Core_File.h"
#include "math/Math_Matrix3x3.h"

#include <algorithm>
#include <cmath>

namespace Collision2D {

namespace {

// A partner list names each other dynamic object of the layer at most once, plus its free slots.
constexpr std::int32_t MaxPartnerCapacity = MaxDynamicObjectEntry + DynamicObject::PartnerGrowthStep;

}  // namespace

// AddPartner writes by index, so the list starts with its slots in place.
DynamicObject::DynamicObject() : MainCollisionObject(KindDynamicObject), partners(InitialPartnerCapacity, 0)
{}

DynamicObject::DynamicObject(ForLoading) : MainCollisionObject(KindDynamicObject)
{
    ResetToLoadingState();
}

// The copy shares the source's actor. Frame pointers, world shapes and contact results are not
// copied: the first two are rebuilt from the actor, the results start empty.
DynamicObject::DynamicObject(const DynamicObject& source)
    : MainCollisionObject(source), zCollision(source.zCollision), oldPosition(source.oldPosition),
      position(source.position), interpolatedPosition(source.interpolatedPosition), center(source.center),
      oldOrientation(source.oldOrientation), orientation(source.orientation), reservedVector(source.reservedVector),
      reservedFloat(source.reservedFloat), deltaPosition(source.deltaPosition),
      deltaOrientation(source.deltaOrientation), stepPosition(source.stepPosition),
      stepOrientation(source.stepOrientation), updateOnIdle(source.updateOnIdle), moved(source.moved),
      interpolationSteps(source.interpolationSteps), cellFirstColumn(source.cellFirstColumn),
      cellLastColumn(source.cellLastColumn), cellFirstRow(source.cellFirstRow), cellLastRow(source.cellLastRow),
      partners(source.partners), partnerCapacity(source.partnerCapacity), partnerCount(source.partnerCount),
      collisionType(source.collisionType), collisionThickness(source.collisionThickness),
      boundingRectangleCheckingTileMap(source.boundingRectangleCheckingTileMap)
{
    kind = KindDynamicObject;
    std::copy(std::begin(source.canCollid), std::end(source.canCollid), std::begin(canCollid));
    // Frame (0, 0) serves to attach the actor and size the buffers. The indices copied below take
    // effect at the next FrameUpdate. Without an actor the call changes nothing and the copy has
    // no frame either.
    SetCollisionFrame(source.collisionActor, 0, 0);
    animationIndex = source.animationIndex;
    frameIndex = source.frameIndex;
    horizontalFlip = source.horizontalFlip;
    verticalFlip = source.verticalFlip;
}

DynamicObject::~DynamicObject() = default;

DynamicObject* DynamicObject::Clone() const
{
    return new DynamicObject(*this);
}

// The three buffers of a kind grow together, so testing the old one is enough. They do not shrink
// here, so their size can exceed the shape count of the current frame.
void DynamicObject::SizeBuffers(std::size_t segments, std::size_t circles, std::size_t hotSpots)
{
    if (oldLineSegments.size() < segments) {
        oldLineSegments.resize(segments);
        currentLineSegments.resize(segments);
        stepLineSegments.resize(segments);
    }
    if (oldCircles.size() < circles) {
        oldCircles.resize(circles);
        currentCircles.resize(circles);
        stepCircles.resize(circles);
    }
    if (oldHotSpots.size() < hotSpots) {
        oldHotSpots.resize(hotSpots);
        currentHotSpots.resize(hotSpots);
        stepHotSpots.resize(hotSpots);
    }
}

void DynamicObject::ClearBuffers()
{
    oldLineSegments.clear();
    currentLineSegments.clear();
    stepLineSegments.clear();
    oldCircles.clear();
    currentCircles.clear();
    stepCircles.clear();
    oldHotSpots.clear();
    currentHotSpots.clear();
    stepHotSpots.clear();
}

// Changes nothing when the frame does not exist. The buffers are appended to, so a caller that
// attaches an actor a second time must clear them first, as SetCollisionActor does.
bool DynamicObject::SetCollisionFrame(CollisionActor* actor, std::int32_t animation, std::int32_t frame)
{
    CollisionFrame* found = actor == nullptr ? nullptr : actor->FindFrame(animation, frame);
    if (found == nullptr)
        return false;
    collisionActor = actor;
    currentFrame = found;
    // Local, unflipped rectangles stand in until ApplyPose places them in the world.
    oldBoundingRectangle = found->GetBoundingRectangle(NoFlip);
    currentBoundingRectangle = oldBoundingRectangle;
    sweptBoundingRectangle = oldBoundingRectangle;
    stepBoundingRectangle = oldBoundingRectangle;

    // The frame with the most shapes of each kind (the first to reach the maximum) gives the buffer entries.
    const CollisionFrame* mostSegments = nullptr;
    const CollisionFrame* mostCircles = nullptr;
    const CollisionFrame* mostHotSpots = nullptr;
    for (std::size_t a = 0; a < actor->GetAnimationCount(); ++a) {
        const CollisionAnimation& each = *actor->GetAnimation(a);
        for (std::size_t f = 0; f < each.GetFrameCount(); ++f) {
            const CollisionFrame* candidate = each.GetFrame(f);
            // Zero is the starting maximum, so a kind that no frame uses keeps its null pointer
            // and gets no entries. With counts 3, 5, 5 the second frame is taken.
            if (candidate->GetLineSegmentCount() > (mostSegments ? mostSegments->GetLineSegmentCount() : 0))
                mostSegments = candidate;
            if (candidate->GetCircleCount() > (mostCircles ? mostCircles->GetCircleCount() : 0))
                mostCircles = candidate;
            if (candidate->GetHotSpotCount() > (mostHotSpots ? mostHotSpots->GetHotSpotCount() : 0))
                mostHotSpots = candidate;
        }
    }
    // The number of entries is what matters here; ApplyPose overwrites the old and current ones
    // that its frame uses.
    if (mostSegments != nullptr) {
        for (std::size_t i = 0; i < mostSegments->GetLineSegmentCount(); ++i) {
            const Math::LineSegment2D& segment = mostSegments->GetLineSegment(i).Variant(NoFlip);
            oldLineSegments.push_back(segment);
            currentLineSegments.push_back(segment);
            stepLineSegments.push_back(segment);
        }
    }
    if (mostCircles != nullptr) {
        for (std::size_t i = 0; i < mostCircles->GetCircleCount(); ++i) {
            const Math::Circle2D& circle = mostCircles->GetCircle(i).Variant(NoFlip);
            oldCircles.push_back(circle);
            currentCircles.push_back(circle);
            stepCircles.push_back(circle);
        }
    }
    if (mostHotSpots != nullptr) {
        for (std::size_t i = 0; i < mostHotSpots->GetHotSpotCount(); ++i) {
            const Math::Vector2D& point = mostHotSpots->GetHotSpot(i).Variant(NoFlip);
            oldHotSpots.push_back(point);
            currentHotSpots.push_back(point);
            stepHotSpots.push_back(point);
        }
    }
    return true;
}

bool DynamicObject::SetCollisionActor(CollisionActor* actor, std::int32_t animation, std::int32_t frame)
{
    // Tested before the buffers are cleared, so a refused actor leaves the earlier attachment
    // working.
    if (actor == nullptr || actor->FindFrame(animation, frame) == nullptr)
        return false;
    // Without this, attaching an actor with at most 4 segments twice would leave 8 entries in each
    // segment buffer.
    ClearBuffers();
    return SetCollisionFrame(actor, animation, frame);
}

// Reattaches a loaded object to its actor, using the animation and frame indices from the record.
// The pivot is not part of the record, so the caller supplies it.
bool DynamicObject::Relink(CollisionActor* actor, const Math::Vector2D& pivot)
{
    const std::int32_t animation = animationIndex;
    const std::int32_t frame = frameIndex;
    if (!SetCollisionActor(actor, animation, frame))
        return false;
    // Set directly, because SetCenter would move the loaded position: from center (0, 0) to a
    // pivot of (8, 8) it would subtract (8, 8).
    center = pivot;
    return true;
}

// The indices are not checked here. FrameUpdate resolves them and keeps the previous frame when
// they name none.
void DynamicObject::SetCurrentCollisionFrame(std::int32_t animation, std::int32_t frame, bool horizontal, bool vertical)
{
    animationIndex = animation;
    frameIndex = frame;
    horizontalFlip = horizontal ? 1 : 0;
    verticalFlip = vertical ? 1 : 0;
}

void DynamicObject::SetCanCollid(std::uint8_t group, bool accept)
{
    // A group outside the table is ignored, which keeps the write inside the array.
    if (group < GroupCount)
        canCollid[group] = accept ? 1 : 0;
}

void DynamicObject::SetCenter(const Math::Vector2D& pivot)
{
    // Keeps position + center constant, the point WorldTransform turns about. Position (10, 0)
    // with center (0, 0) and a new pivot (4, 0) gives position (6, 0), and the sum stays (10, 0).
    // The old center is needed, so this comes before the assignment.
    position += center - pivot;
    center = pivot;
}

DynamicObject::PoseMatrix DynamicObject::WorldTransform(const Math::Vector2D& p, float degrees) const
{
    // Applied from right to left: move center to the origin, rotate, then move to p + center. The
    // local point at center therefore lands on p + center at any angle: with center (8, 8) and p
    // (100, 50) that is (108, 58).
    const Math::Matrix3x3 m =
        Math::Translation3x3(p + center) * Math::Rotation3x3(degrees) * Math::Translation3x3(-center);
    // The bottom row of such a matrix is 0, 0, 1 and can be dropped.
    return PoseMatrix{m.Ma00, m.Ma01, m.Ma02, m.Ma10, m.Ma11, m.Ma12};
}

// Makes the previous pose equal to the current one, so a jump is not swept as motion by the next
// FrameUpdate. Unlike StoreOldState it also clears the deltas and refreshes the current rectangle.
void DynamicObject::ResetMotion()
{
    MotionChanged();
    oldPosition = position;
    oldOrientation = orientation;
    if (currentFrame != nullptr)
        TransformRectangle(currentFrame->GetBoundingRectangle(NoFlip), currentBoundingRectangle, position.x, position.y,
                           orientation);
    deltaPosition = Math::Vector2D();
    deltaOrientation = 0.0f;
}

void DynamicObject::FrameUpdate()
{
    if (collisionActor == nullptr)
        return;
    // A sprite showing more animations or frames than its actor has keeps the last valid frame, so the object
    // still takes part and its previous pose still advances.
    if (CollisionFrame* found = collisionActor->FindFrame(animationIndex, frameIndex))
        currentFrame = found;
    if (currentFrame == nullptr)
        return;
    collisionResults.Reset();
    MotionChanged();

    // An exact comparison: the smallest change of position or angle counts as movement.
    moved = (oldPosition != position || oldOrientation != orientation) ? 1 : 0;
    deltaPosition = position - oldPosition;
    deltaOrientation = orientation - oldOrientation;
    // Aims at one step per unit of distance or per degree, whichever asks for more; adding 0.5
    // before truncation rounds to nearest. A delta of (3, 4) with a turn of 2 degrees gives
    // max(5.5, 2.5), so 5 steps of (0.6, 0.8) and 0.4 degrees.
    const float stepsFloat = std::max(deltaPosition.Length() + 0.5f, std::fabs(deltaOrientation) + 0.5f);
    const std::int32_t maximum = GetMaximumInterpolationValue();
    // The lower bound of 1 keeps the division below valid for an object at rest. At the upper
    // bound the steps get longer instead of more numerous.
    interpolationSteps = std::clamp(TruncateToInt(stepsFloat), 1, maximum);
    const float f = 1.0f / static_cast<float>(interpolationSteps);
    stepPosition = deltaPosition * f;
    stepOrientation = deltaOrientation * f;
    ApplyPose();
    // Partners belong to one step. The slots stay allocated and are written over.
    partnerCount = 0;
}

// Needs a current frame. The pointer lists and buffers grow but do not shrink, so after a frame
// with 5 segments and then one with 2, the last 3 entries are left over from the earlier frame.
// Loops must stop at the counts of the current frame.
void DynamicObject::ApplyPose()
{
    const CollisionFrame& frame = *currentFrame;
    const std::size_t segments = frame.GetLineSegmentCount();
    const std::size_t circles = frame.GetCircleCount();
    const std::size_t hotSpots = frame.GetHotSpotCount();
    if (frameLineSegments.size() < segments)
        frameLineSegments.resize(segments, nullptr);
    if (frameCircles.size() < circles)
        frameCircles.resize(circles, nullptr);
    if (frameHotSpots.size() < hotSpots)
        frameHotSpots.resize(hotSpots, nullptr);
    // Shapes added to the actor after it was attached would not fit the buffers otherwise.
    SizeBuffers(segments, circles, hotSpots);

    // The mirrored shapes already exist in the frame, so a flip is a choice of variant and needs
    // no arithmetic here.
    const FlipVariant variant = GetFlipVariant();
    for (std::size_t i = 0; i < segments; ++i)
        frameLineSegments[i] = &frame.GetLineSegment(i).Variant(variant);
    for (std::size_t i = 0; i < circles; ++i)
        frameCircles[i] = &frame.GetCircle(i).Variant(variant);
    for (std::size_t i = 0; i < hotSpots; ++i)
        frameHotSpots[i] = &frame.GetHotSpot(i).Variant(variant);
    boundingRectangle = frame.GetBoundingRectangle(variant);

    // The rectangles turn about the local origin, the shapes about center.
    TransformRectangle(boundingRectangle, oldBoundingRectangle, oldPosition.x, oldPosition.y, oldOrientation);
    TransformRectangle(boundingRectangle, currentBoundingRectangle, position.x, position.y, orientation);
    // Covers the rectangles of both end poses.
    UniteRectangles(oldBoundingRectangle, currentBoundingRectangle, sweptBoundingRectangle);

    float radius = 0.0f;
    for (std::size_t i = 0; i < segments; ++i)
        radius =
            std::max({radius, frameLineSegments[i]->GetPointA().Length(), frameLineSegments[i]->GetPointB().Length()});
    for (std::size_t i = 0; i < circles; ++i)
        radius = std::max(radius, frameCircles[i]->GetCenter().Length() + std::fabs(frameCircles[i]->GetRadius()));
    // Bounds the distance of a shape from position at any angle. A local point q lands at p +
    // center + R(q - center), which is at most |q| + 2|center| away from p. With the farthest
    // point at 10 and a center of length 3 the bound is 16. Hot spots are not counted.
    shapeRadius = radius + 2.0f * center.Length();

    // One matrix per pose serves all shapes of the frame.
    const PoseMatrix previous = WorldTransform(oldPosition, oldOrientation);
    const PoseMatrix current = WorldTransform(position, orientation);
    for (std::size_t i = 0; i < segments; ++i) {
        const Math::LineSegment2D& local = *frameLineSegments[i];
        oldLineSegments[i] = Math::LineSegment2D(previous.Apply(local.GetPointA()), previous.Apply(local.GetPointB()));
        currentLineSegments[i] =
            Math::LineSegment2D(current.Apply(local.GetPointA()), current.Apply(local.GetPointB()));
    }
    for (std::size_t i = 0; i < circles; ++i) {
        const Math::Circle2D& local = *frameCircles[i];
        // Turning and shifting keep lengths, so the radius carries over unchanged.
        oldCircles[i] = Math::Circle2D(previous.Apply(local.GetCenter()), local.GetRadius());
        currentCircles[i] = Math::Circle2D(current.Apply(local.GetCenter()), local.GetRadius());
    }
    // Equals the current pose up to float rounding. It is built from the old pose plus the deltas,
    // the same sums MotionTransform forms at t = 1.
    const PoseMatrix moving = WorldTransform(oldPosition + deltaPosition, oldOrientation + deltaOrientation);
    for (std::size_t i = 0; i < hotSpots; ++i) {
        oldHotSpots[i] = previous.Apply(*frameHotSpots[i]);
        currentHotSpots[i] = moving.Apply(*frameHotSpots[i]);
    }
}

void DynamicObject::AddPartner(std::int32_t entry)
{
    const auto end = partners.begin() + partnerCount;
    // Several contacts with the same object yield one entry.
    if (std::find(partners.begin(), end, entry) != end)
        return;
    // In range because a slot was left free by the constructor, by Load or by the previous call.
    partners[static_cast<std::size_t>(partnerCount)] = entry;
    ++partnerCount;
    // The capacity is a stated number and can exceed the slots held. Raising it first keeps it
    // above the count, so the resize below gains at least one slot. A loaded list of 3 partners
    // has 4 slots, so the next new partner fills it and triggers that resize.
    if (partnerCount == partnerCapacity)
        partnerCapacity += PartnerGrowthStep;
    // One slot always stays free.
    if (static_cast<std::size_t>(partnerCount) == partners.size())
        partners.resize(static_cast<std::size_t>(std::min(partnerCapacity, partnerCount + PartnerGrowthStep)), 0);
}

// The deltas stay as they are until the next FrameUpdate or ResetMotion.
void DynamicObject::StoreOldState()
{
    MotionChanged();
    oldPosition = position;
    oldOrientation = orientation;
}

// The reference points into the cache and holds until a later miss reuses the slot, so apply it at
// once. This const method writes the cache, so two threads must not query the same object
// together.
const DynamicObject::PoseMatrix& DynamicObject::MotionTransform(Motion motion, float t) const
{
    for (const CachedTransform& cached : transformCache) {
        // Exact equality on t is intended: the cache pays off when several points are asked for at
        // the same moment of the motion, and a near miss is just computed again.
        if (cached.version == motionVersion && cached.motion == motion && cached.t == t)
            return cached.matrix;
    }
    Math::Matrix3x3 m;
    switch (motion) {
    // Takes a local point to the world at the fraction t of the motion. It turns about the local
    // origin, like the rectangles and unlike the shapes in ApplyPose.
    case Motion::Interpolated:
        m = Math::Translation3x3(oldPosition + deltaPosition * t) *
            Math::Rotation3x3(oldOrientation + deltaOrientation * t);
        break;
    // Moved and Unmoved apply the displacement alone, without the old pose. With a delta of (10,
    // 0), no turn and t = 0.5, Moved adds (5, 0) and Unmoved subtracts it.
    case Motion::Moved:
        m = Math::Translation3x3(deltaPosition * t) * Math::Rotation3x3(deltaOrientation * t);
        break;
    case Motion::Unmoved:
        m = Math::Translation3x3(-deltaPosition * t) * Math::Rotation3x3(-deltaOrientation * t);
        break;
    }
    CachedTransform& slot = transformCache[nextCachedTransform];
    // Slots are reused in turn, so the oldest matrix is replaced first.
    nextCachedTransform = (nextCachedTransform + 1) % CachedTransformCount;
    slot = CachedTransform{motion, motionVersion, t, PoseMatrix{m.Ma00, m.Ma01, m.Ma02, m.Ma10, m.Ma11, m.Ma12}};
    return slot.matrix;
}

Math::Vector2D DynamicObject::GetInterpolatedPoint(const Math::Vector2D& q, float t) const
{
    return MotionTransform(Motion::Interpolated, t).Apply(q);
}

Math::Vector2D DynamicObject::GetMovedPoint(const Math::Vector2D& q, float t) const
{
    return MotionTransform(Motion::Moved, t).Apply(q);
}

Math::Vector2D DynamicObject::GetUnmovedPoint(const Math::Vector2D& q, float t) const
{
    return MotionTransform(Motion::Unmoved, t).Apply(q);
}

Math::Vector2D DynamicObject::GetCurrentHotSpot(std::uint8_t index) const
{
    // The buffer can be longer than the current frame's list, so an index past that list may give
    // a leftover point instead of the default one.
    return index < currentHotSpots.size() ? currentHotSpots[index] : Math::Vector2D();
}

void DynamicObject::SetCellRange(std::int32_t firstColumn, std::int32_t lastColumn, std::int32_t firstRow,
                                 std::int32_t lastRow)
{
    cellFirstColumn = firstColumn;
    cellLastColumn = lastColumn;
    cellFirstRow = firstRow;
    cellLastRow = lastRow;
}

void DynamicObject::GetCellRange(std::int32_t& firstColumn, std::int32_t& lastColumn, std::int32_t& firstRow,
                                 std::int32_t& lastRow) const
{
    firstColumn = cellFirstColumn;
    lastColumn = cellLastColumn;
    firstRow = cellFirstRow;
    lastRow = cellLastRow;
}

// The order of the writes is the format that LoadFields reads back. The actor, the center and the
// world shapes are left out; Relink and the next FrameUpdate bring them back.
void DynamicObject::Save(Core::File& file) const
{
    MainCollisionObject::Save(file);
    file.WriteInt32(animationIndex);
    file.WriteInt32(frameIndex);
    file.WriteInt32(GetMaximumInterpolationValue());
    file.WriteInt32(layerIndex);
    file.WriteUInt8(zCollision);
    WriteVector(file, oldPosition);
    WriteVector(file, position);
    WriteVector(file, interpolatedPosition);
    file.WriteFloat(oldOrientation);
    file.WriteFloat(orientation);
    WriteVector(file, reservedVector);
    file.WriteFloat(reservedFloat);
    WriteVector(file, deltaPosition);
    file.WriteFloat(deltaOrientation);
    WriteVector(file, stepPosition);
    file.WriteFloat(stepOrientation);
    file.WriteUInt8(updateOnIdle);
    // Just the sizes of the lists: their entries are pointers into the actor's tree.
    file.WriteInt32(static_cast<std::int32_t>(GetFrameLineSegmentListSize()));
    file.WriteInt32(static_cast<std::int32_t>(GetFrameCircleListSize()));
    file.WriteInt32(static_cast<std::int32_t>(GetFrameHotSpotListSize()));
    boundingRectangle.Save(file);
    file.WriteUInt8(horizontalFlip);
    file.WriteUInt8(verticalFlip);
    file.WriteUInt8(moved);
    file.WriteInt32(interpolationSteps);
    file.Write(canCollid, sizeof(canCollid));
    file.WriteInt32(cellFirstColumn);
    file.WriteInt32(cellLastColumn);
    file.WriteInt32(cellFirstRow);
    file.WriteInt32(cellLastRow);
    file.WriteInt32(partnerCapacity);
    file.WriteInt32(partnerCount);
    // Free slots are not stored.
    for (std::int32_t i = 0; i < partnerCount; ++i)
        file.WriteInt32(partners[static_cast<std::size_t>(i)]);
    file.WriteUInt8(collisionType);
    file.WriteFloat(collisionThickness);
    collisionResults.Save(file);
    file.WriteUInt8(boundingRectangleCheckingTileMap);
}

// Puts the object into one known state without an actor. The loading constructor uses it, and Load
// uses it both before reading and after a failure.
void DynamicObject::ResetToLoadingState()
{
    MotionChanged();
    owner = nullptr;
    kind = KindDynamicObject;
    layerIndex = 0;
    zCollision = 0;
    oldPosition = position = interpolatedPosition = center = Math::Vector2D();
    oldOrientation = orientation = 0.0f;
    reservedVector = Math::Vector2D();
    reservedFloat = 0.0f;
    deltaPosition = stepPosition = Math::Vector2D();
    deltaOrientation = stepOrientation = 0.0f;
    updateOnIdle = 0;
    collisionActor = nullptr;
    currentFrame = nullptr;
    frameLineSegments.clear();
    frameCircles.clear();
    frameHotSpots.clear();
    std::fill(std::begin(statedFrameListSizes), std::end(statedFrameListSizes), 0);
    boundingRectangle = ZanRect();
    animationIndex = frameIndex = 0;
    horizontalFlip = verticalFlip = 0;
    oldBoundingRectangle = currentBoundingRectangle = ZanRect(0.0f, 0.0f, 1.0f, 1.0f);
    sweptBoundingRectangle = stepBoundingRectangle = oldBoundingRectangle;
    ClearBuffers();
    moved = 0;
    interpolationSteps = 1;
    std::fill(std::begin(canCollid), std::end(canCollid), std::uint8_t{0});
    cellFirstColumn = cellLastColumn = cellFirstRow = cellLastRow = 0;
    partnerCapacity = InitialPartnerCapacity;
    partnerCount = 0;
    // Assigned rather than resized, so entries from earlier use are overwritten with 0 too.
    partners.assign(static_cast<std::size_t>(partnerCapacity), 0);
    collisionType = 0;
    collisionThickness = 0.0f;
    collisionResults = CollisionResults();
    boundingRectangleCheckingTileMap = 1;
}

bool DynamicObject::Load(Core::File& file)
{
    std::int32_t storedMaximum = 0;
    if (!LoadFields(file, storedMaximum)) {
        // Drops whatever was read before the failure, so no mixture of old and new fields remains.
        ResetToLoadingState();
        return false;
    }
    // Applied after the whole record was accepted, so a bad record does not change the maximum.
    SetMaximumInterpolationValue(storedMaximum);
    MotionChanged();
    return true;
}

bool DynamicObject::LoadFields(Core::File& file, std::int32_t& storedMaximum)
{
    ResetToLoadingState();
    // The reads are chained with &&, so they run in stream order and stop at the first failure.
    // Each later group starts with the result of the one before it and reads nothing once that has
    // failed.
    const bool header = MainCollisionObject::Load(file) && kind == KindDynamicObject &&
                        file.ReadInt32(animationIndex) && file.ReadInt32(frameIndex) &&
                        ReadInt32InRange(file, storedMaximum, 2, MaxInterpolationLimit) &&
                        ReadInt32InRange(file, layerIndex, 0, MaxDynamicObjectEntry) && file.ReadUInt8(zCollision) &&
                        zCollision < GroupCount;
    const bool pose = header && ReadFinite(file, oldPosition) && ReadFinite(file, position) &&
                      ReadFinite(file, interpolatedPosition) && ReadFinite(file, oldOrientation) &&
                      ReadFinite(file, orientation) && ReadFinite(file, reservedVector) &&
                      ReadFinite(file, reservedFloat) && ReadFinite(file, deltaPosition) &&
                      ReadFinite(file, deltaOrientation) && ReadFinite(file, stepPosition) &&
                      ReadFinite(file, stepOrientation) && ReadFlag(file, updateOnIdle);
    // These counts have no entries behind them in the stream, hence the 0 bytes per entry. The
    // step count is checked against the maximum read in the header, so that must come first.
    const bool frame = pose && ReadCount(file, statedFrameListSizes[0], CollisionFrame::MaxShapesPerKind, 0) &&
                       ReadCount(file, statedFrameListSizes[1], CollisionFrame::MaxShapesPerKind, 0) &&
                       ReadCount(file, statedFrameListSizes[2], CollisionFrame::MaxShapesPerKind, 0) &&
                       boundingRectangle.Load(file) && ReadFlag(file, horizontalFlip) && ReadFlag(file, verticalFlip) &&
                       ReadFlag(file, moved) && ReadInt32InRange(file, interpolationSteps, 1, storedMaximum) &&
                       file.Read(canCollid, sizeof(canCollid));
    if (!frame)
        return false;
    // The partner array keeps one slot free beyond the used ones; the stated capacity takes no slots.
    if (!file.ReadInt32(cellFirstColumn) || !file.ReadInt32(cellLastColumn) || !file.ReadInt32(cellFirstRow) ||
        !file.ReadInt32(cellLastRow) || !ReadInt32InRange(file, partnerCapacity, 1, MaxPartnerCapacity) ||
        !ReadCount(file, partnerCount, partnerCapacity - 1, 4))
        return false;
    // Sized by the partners present, not by the stated capacity: 3 partners take 4 slots, and the
    // extra one is what AddPartner writes to next.
    partners.assign(static_cast<std::size_t>(partnerCount) + 1, 0);
    for (std::int32_t i = 0; i < partnerCount; ++i) {
        // Entries start at 1; 0 is the filler of free slots and is refused as a partner.
        if (!ReadInt32InRange(file, partners[static_cast<std::size_t>(i)], 1, MaxDynamicObjectEntry))
            return false;
    }
    return file.ReadUInt8(collisionType) && ReadFinite(file, collisionThickness) && collisionResults.Load(file) &&
           ReadFlag(file, boundingRectangleCheckingTileMap);
}

}  // namespace Collision2D
