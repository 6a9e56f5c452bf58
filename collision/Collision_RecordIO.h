#pragma once

#include "collision/Collision_RecordList.h"

#include <cstddef>
#include <cstdint>

namespace Core {
class File;
}

namespace Math {
class Vector2D;
class LineSegment2D;
class Circle2D;
}  // namespace Math

// Field readers and writers shared by the stored collision records. Every record is read through Core::File
// field by field; a reader returns false when the stream ran short (the stream is then failed for good) or the
// value breaks its bounds, and the caller abandons the record.
namespace Collision2D {

// A float32 that must be finite: a stored NaN or infinity would spread through every later test.
[[nodiscard]] bool ReadFinite(Core::File& file, float& value);
// x, y as two finite float32.
[[nodiscard]] bool ReadFinite(Core::File& file, Math::Vector2D& value);
// A.x, A.y, B.x, B.y.
[[nodiscard]] bool ReadFinite(Core::File& file, Math::LineSegment2D& value);
// centre x, centre y, radius.
[[nodiscard]] bool ReadFinite(Core::File& file, Math::Circle2D& value);

void WriteVector(Core::File& file, const Math::Vector2D& value);
// The fields ReadFinite reads back.
void WriteShape(Core::File& file, const Math::LineSegment2D& value);
void WriteShape(Core::File& file, const Math::Circle2D& value);

// An int32 count of records of at least minRecordBytes each: 0 <= count <= maxCount and the records must fit
// in what the stream still holds. A record size of 0 checks only the range.
[[nodiscard]] bool ReadCount(Core::File& file, std::int32_t& count, std::int32_t maxCount,
                             std::uint32_t minRecordBytes);

// An int32 within [low, high].
[[nodiscard]] bool ReadInt32InRange(Core::File& file, std::int32_t& value, std::int32_t low, std::int32_t high);

// A byte stored for a boolean: 0 or 1.
[[nodiscard]] bool ReadFlag(Core::File& file, std::uint8_t& value);

}  // namespace Collision2D

namespace Collision2D {

// Records a load may still allocate. A stored list states how many records it holds beyond its counted ones,
// which no byte count bounds, so each load draws its lists from one budget and fails when it runs out.
class RecordBudget {
public:
    explicit RecordBudget(std::int64_t records) : remaining(records) {}
    [[nodiscard]] bool Take(std::int64_t records)
    {
        if (records < 0 || records > remaining)
            return false;
        remaining -= records;
        return true;
    }

private:
    std::int64_t remaining;
};

// Counts the record just written at index count of a growing list. The list keeps a default record beyond
// its counted ones for the next writer, so when the count reaches the buffer, buffer and list grow by step
// (the new records are stored when written).
template <typename Record, typename Count>
void CommitRecord(RecordList<Record>& list, Count& count, Count& buffer, Count step)
{
    ++count;
    if (count >= buffer) {
        list.resize(list.size() + static_cast<std::size_t>(step));
        buffer += step;
    }
}

}  // namespace Collision2D
