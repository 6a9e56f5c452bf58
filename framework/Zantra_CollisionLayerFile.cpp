/*
 * Turns the text of a collision layer into two lists of shapes, segments first and then circles.
 * Read loads the bytes and hands them to Parse, which walks the text once, forward, into temporary
 * lists. The members are emptied at the start and filled only after both sections have been read
 * whole, so a malformed file leaves no partial layer.
 */
#include "framework/Zantra_CollisionLayerFile.h"

#include "core/Core_FailureReason.h"
#include "core/Core_ReadFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Zantra {

namespace {

// A cursor over the text of a collision-layer file. Every read fails, rather than running past the end, on
// what the grammar does not allow.
class CollisionText {
public:
    CollisionText(const char* text, std::size_t size) : start(text), at(text), end(text + size) {}

    // Steps over one word whatever its spelling, and fails only when nothing but blanks is left.
    bool Word()
    {
        SkipBlanks();
        const char* start = at;
        while (at < end && !IsBlank(*at))
            ++at;
        return at > start;
    }

    bool Count(std::int32_t& value)
    {
        SkipBlanks();
        // from_chars skips no blanks itself and reports overflow as an error. The cursor moves
        // only on success, so the line in a failure message is that of the offending text.
        const auto result = std::from_chars(at, end, value);
        if (result.ec != std::errc() || value < 0)
            return false;
        at = result.ptr;
        return true;
    }

    // A finite decimal number followed by one non-blank separator character.
    bool NumberAndSeparator(float& value)
    {
        SkipBlanks();
        // from_chars does not accept a leading plus, so it is stepped over here. It does accept
        // "inf" and "nan", hence the finite test.
        if (at < end && *at == '+')
            ++at;
        const auto result = std::from_chars(at, end, value);
        if (result.ec != std::errc() || !std::isfinite(value))
            return false;
        at = result.ptr;
        SkipBlanks();
        // Some separator must follow, and its character is not checked: "1.5 , 2" gives 1.5 and
        // leaves the cursor after the comma.
        if (at == end)
            return false;
        ++at;
        return true;
    }

    // For the last number of a record, which has no separator. A minus sign is refused.
    bool Unsigned(std::uint32_t& value)
    {
        SkipBlanks();
        const auto result = std::from_chars(at, end, value);
        if (result.ec != std::errc())
            return false;
        at = result.ptr;
        return true;
    }

    [[nodiscard]] std::size_t Remaining() const { return static_cast<std::size_t>(end - at); }
    // The line, from 1, of the next character not yet read.
    [[nodiscard]] std::size_t Line() const { return static_cast<std::size_t>(std::count(start, at, '\n')) + 1; }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    void SkipBlanks()
    {
        while (at < end && IsBlank(*at))
            ++at;
    }

    const char* start;
    const char* at;
    const char* end;
};

// Shared by both shapes: a segment uses all four values as two points, a circle the first three as
// centre and radius.
struct ShapeRecord {
    float values[4] = {};
    std::uint8_t z = 0;
    std::uint32_t userId = 0;
};

// Reads count records of the given number of coordinates; false on anything malformed, with why explained.
bool ReadRecords(CollisionText& text, int coordinates, const char* shape, std::vector<ShapeRecord>& records,
                 Core::FailureReason* why)
{
    std::int32_t count = 0;
    if (!text.Word()) {
        Core::Explain(why, "the file ends before the heading of its %ss", shape);
        return false;
    }
    if (!text.Count(count)) {
        Core::Explain(why, "line %zu: no valid count of %ss after their heading", text.Line(), shape);
        return false;
    }
    // The shortest record is one digit and one separator per number, then a digit, blanks between records.
    const std::size_t shortest = static_cast<std::size_t>(coordinates + 1) * 2 + 2;
    // Bounds the reservation below by the size of the file. A circle needs at least (3 + 1) * 2 +
    // 2 = 10 characters, so with 95 left the limit is 95 / 10 + 1 = 10 and a count of 11 is
    // refused. The extra one allows for a last record with no blank after it.
    if (static_cast<std::size_t>(count) > text.Remaining() / shortest + 1) {
        Core::Explain(why, "line %zu: %d %ss cannot fit in the rest of the file", text.Line(), int(count), shape);
        return false;
    }
    records.reserve(records.size() + static_cast<std::size_t>(count));
    const auto malformed = [&](std::int32_t index) {
        Core::Explain(why, "line %zu: %s %d of %d is malformed or cut short", text.Line(), shape, int(index + 1),
                      int(count));
        return false;
    };
    for (std::int32_t i = 0; i < count; ++i) {
        ShapeRecord record;
        for (int c = 0; c < coordinates; ++c) {
            if (!text.NumberAndSeparator(record.values[c]))
                return malformed(i);
        }
        float z = 0.0f;
        // The range test comes before the cast because converting a float outside the int32 range
        // is undefined.
        if (!text.NumberAndSeparator(z) || std::fabs(z) >= 2147483648.0f || !text.Unsigned(record.userId))
            return malformed(i);
        // The fraction is dropped and the low 8 bits kept: 2.9 becomes 2, 300 becomes 44 and -1
        // becomes 255.
        record.z = static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(z)) & 0xFFu);
        records.push_back(record);
    }
    return true;
}

}  // namespace

bool CollisionLayerFile::Parse(const std::uint8_t* bytes, std::size_t size, Core::FailureReason* why)
{
    segments.clear();
    circles.clear();
    if (size > MaxBytes) {
        Core::Explain(why, "%zu bytes, more than the %zu allowed", size, MaxBytes);
        return false;
    }
    if (bytes == nullptr) {
        Core::Explain(why, "no text");
        return false;
    }
    CollisionText text(reinterpret_cast<const char*>(bytes), size);
    std::vector<ShapeRecord> readSegments;
    std::vector<ShapeRecord> readCircles;
    // Both calls share one cursor, so the order is part of the format, and circles are not tried
    // once the segments fail.
    if (!ReadRecords(text, 4, "line segment", readSegments, why) || !ReadRecords(text, 3, "circle", readCircles, why))
        return false;
    segments.reserve(readSegments.size());
    for (const ShapeRecord& s : readSegments)
        segments.push_back(
            Segment{Math::Vector2D(s.values[0], s.values[1]), Math::Vector2D(s.values[2], s.values[3]), s.z, s.userId});
    circles.reserve(readCircles.size());
    for (const ShapeRecord& c : readCircles)
        circles.push_back(Circle{Math::Vector2D(c.values[0], c.values[1]), c.values[2], c.z, c.userId});
    return true;
}

bool CollisionLayerFile::Read(const char* path, Core::FailureReason* why)
{
    // Cleared here too, because a file that cannot be read never reaches Parse and would otherwise
    // leave the previous layer's shapes.
    segments.clear();
    circles.clear();
    std::vector<std::uint8_t> bytes;
    return Core::ReadFile(path, MaxBytes, bytes, why) && Parse(bytes.data(), bytes.size(), why);
}

}  // namespace Zantra
