#include "collision/Collision_SpriteContact.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

namespace {

// Inner records a sprite contact may hold per list after a load.
constexpr std::int32_t MaxInnerBuffer = 4096;
// Records one sprite contact's load may allocate when no budget is given.
constexpr std::int64_t DefaultInnerBudget = 2 * MaxInnerBuffer;

template <typename Record>
bool LoadList(Core::File& file, RecordBudget& budget, RecordList<Record>& list, std::int32_t& count,
              std::int32_t& buffer)
{
    // The count must stay below the buffer, so the record at index count exists for the next writer.
    if (!ReadInt32InRange(file, buffer, 1, MaxInnerBuffer) || !budget.Take(buffer) ||
        !ReadCount(file, count, buffer - 1, ShapeContact::RecordBytes))
        return false;
    const std::size_t first = list.size();
    list.resize(first + static_cast<std::size_t>(buffer));
    for (std::int32_t i = 0; i < count; ++i) {
        if (!list[static_cast<std::size_t>(i)].Load(file))
            return false;
    }
    return true;
}

}  // namespace

DGEO_C::DGEO_C() : lineSegments(InitialBuffer), circles(InitialBuffer)
{}

void DGEO_C::CommitLNS_C()
{
    CommitRecord(lineSegments, currentLineSegmentsNumber, buffer_LineSegments, deltaBuffer);
}

void DGEO_C::CommitCIR_C()
{
    CommitRecord(circles, currentCirclesNumber, buffer_Circles, deltaBuffer);
}

void DGEO_C::Save(Core::File& file) const
{
    SaveBase(file);
    file.WriteInt32(buffer_LineSegments);
    file.WriteInt32(currentLineSegmentsNumber);
    for (std::int32_t i = 0; i < currentLineSegmentsNumber; ++i)
        lineSegments[static_cast<std::size_t>(i)].Save(file);
    file.WriteInt32(buffer_Circles);
    file.WriteInt32(currentCirclesNumber);
    for (std::int32_t i = 0; i < currentCirclesNumber; ++i)
        circles[static_cast<std::size_t>(i)].Save(file);
    file.WriteInt32(deltaBuffer);
}

bool DGEO_C::Load(Core::File& file)
{
    RecordBudget budget(DefaultInnerBudget);
    return Load(file, budget);
}

bool DGEO_C::Load(Core::File& file, RecordBudget& budget)
{
    // The list sizes must cover the loaded buffers for the commit invariant; what the record held before
    // is kept in front.
    if (!LoadBase(file) || !LoadList(file, budget, lineSegments, currentLineSegmentsNumber, buffer_LineSegments) ||
        !LoadList(file, budget, circles, currentCirclesNumber, buffer_Circles))
        return false;
    // Lists grow by this step; 0 would let a full list stay full.
    return ReadInt32InRange(file, deltaBuffer, 1, MaxInnerBuffer);
}

}  // namespace Collision2D
