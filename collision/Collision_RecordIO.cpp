/*
 * Reads and writes the basic fields that stored records are built from, checking values as they
 * are read. The larger readers are built on the single-float one, so every float passes the same
 * finiteness test, and the && chains stop at the first failure. The writers emit fields in the
 * order the readers take them and check nothing.
 */
#include "collision/Collision_RecordIO.h"

#include "core/Core_File.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Vector2D.h"

#include <cmath>

namespace Collision2D {

bool ReadFinite(Core::File& file, float& value)
{
    return file.ReadFloat(value) && std::isfinite(value);
}

bool ReadFinite(Core::File& file, Math::Vector2D& value)
{
    return ReadFinite(file, value.x) && ReadFinite(file, value.y);
}

bool ReadFinite(Core::File& file, Math::LineSegment2D& value)
{
    Math::Vector2D a;
    Math::Vector2D b;
    // Both points go into locals first, so value keeps its old content when either read fails.
    if (!ReadFinite(file, a) || !ReadFinite(file, b))
        return false;
    value = Math::LineSegment2D(a, b);
    return true;
}

bool ReadFinite(Core::File& file, Math::Circle2D& value)
{
    Math::Vector2D center;
    float radius = 0.0f;
    if (!ReadFinite(file, center) || !ReadFinite(file, radius))
        return false;
    value = Math::Circle2D(center, radius);
    return true;
}

void WriteVector(Core::File& file, const Math::Vector2D& value)
{
    file.WriteFloat(value.x);
    file.WriteFloat(value.y);
}

void WriteShape(Core::File& file, const Math::LineSegment2D& value)
{
    WriteVector(file, value.GetPointA());
    WriteVector(file, value.GetPointB());
}

void WriteShape(Core::File& file, const Math::Circle2D& value)
{
    WriteVector(file, value.GetCenter());
    file.WriteFloat(value.GetRadius());
}

bool ReadCount(Core::File& file, std::int32_t& count, std::int32_t maxCount, std::uint32_t minRecordBytes)
{
    if (!file.ReadInt32(count) || count < 0 || count > maxCount)
        return false;
    // The 64-bit product cannot wrap. Three records of 32 bytes need 96 bytes left after the count
    // itself.
    return static_cast<std::uint64_t>(count) * minRecordBytes <= file.GetBytesRemaining();
}

bool ReadInt32InRange(Core::File& file, std::int32_t& value, std::int32_t low, std::int32_t high)
{
    return file.ReadInt32(value) && value >= low && value <= high;
}

bool ReadFlag(Core::File& file, std::uint8_t& value)
{
    return file.ReadUInt8(value) && value <= 1;
}

}  // namespace Collision2D
