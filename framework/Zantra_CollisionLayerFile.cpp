#include "framework/Zantra_CollisionLayerFile.h"

#include "core/Core_ReadFile.h"

#include <charconv>
#include <cmath>

namespace Zantra {

namespace {

// A cursor over the text of a collision-layer file. Every read fails, rather than running past the end, on
// what the grammar does not allow.
class CollisionText {
public:
    CollisionText(const char* text, std::size_t size) : at(text), end(text + size) {}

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
        if (at < end && *at == '+')
            ++at;
        const auto result = std::from_chars(at, end, value);
        if (result.ec != std::errc() || !std::isfinite(value))
            return false;
        at = result.ptr;
        SkipBlanks();
        if (at == end)
            return false;
        ++at;
        return true;
    }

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

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    void SkipBlanks()
    {
        while (at < end && IsBlank(*at))
            ++at;
    }

    const char* at;
    const char* end;
};

struct ShapeRecord {
    float values[4] = {};
    std::uint8_t z = 0;
    std::uint32_t userId = 0;
};

// Reads count records of the given number of coordinates; false on anything malformed.
bool ReadRecords(CollisionText& text, int coordinates, std::vector<ShapeRecord>& records)
{
    std::int32_t count = 0;
    if (!text.Word() || !text.Count(count))
        return false;
    // The shortest record is one digit and one separator per number, then a digit, blanks between records.
    const std::size_t shortest = static_cast<std::size_t>(coordinates + 1) * 2 + 2;
    if (static_cast<std::size_t>(count) > text.Remaining() / shortest + 1)
        return false;
    records.reserve(records.size() + static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        ShapeRecord record;
        for (int c = 0; c < coordinates; ++c) {
            if (!text.NumberAndSeparator(record.values[c]))
                return false;
        }
        float z = 0.0f;
        if (!text.NumberAndSeparator(z) || std::fabs(z) >= 2147483648.0f || !text.Unsigned(record.userId))
            return false;
        record.z = static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(z)) & 0xFFu);
        records.push_back(record);
    }
    return true;
}

}  // namespace

bool CollisionLayerFile::Parse(const std::uint8_t* bytes, std::size_t size)
{
    segments.clear();
    circles.clear();
    if (bytes == nullptr || size > MaxBytes)
        return false;
    CollisionText text(reinterpret_cast<const char*>(bytes), size);
    std::vector<ShapeRecord> readSegments;
    std::vector<ShapeRecord> readCircles;
    if (!ReadRecords(text, 4, readSegments) || !ReadRecords(text, 3, readCircles))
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

bool CollisionLayerFile::Read(const char* path)
{
    segments.clear();
    circles.clear();
    std::vector<std::uint8_t> bytes;
    return Core::ReadFile(path, MaxBytes, bytes) && Parse(bytes.data(), bytes.size());
}

}  // namespace Zantra
