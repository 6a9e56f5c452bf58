/*
 * Copies a precompiled Lua 5.1 chunk without its debug data: source names, line tables and the
 * names of locals and upvalues. One forward pass reads the sections in the order the dump stores
 * them and appends what is kept to a buffer, descending into nested functions. Dropped sections
 * become zero lengths or counts, so the result keeps the dump's layout. An unexpected header, a
 * field that cannot be read or leftover bytes fail the whole call and leave the result empty.
 */
#include "script/Lua_StripBytecode.h"

#include "core/Core_ByteReader.h"

#include <lua.hpp>

#include <cstring>

namespace {

constexpr std::size_t HeaderBytes = 12;
constexpr int MaxNesting = 200;  // the parser allows fewer nested functions than this

// The header this interpreter writes on a little-endian machine with 32-bit ints and instructions, 64-bit
// size_t and double numbers.
constexpr uint8_t ExpectedHeader[HeaderBytes] = {0x1b, 'L', 'u', 'a', 0x51, 0, 1, 4, 8, 4, 8, 0};

// Constant types as the dump writes them.
constexpr uint8_t ConstantNil = 0;
constexpr uint8_t ConstantBoolean = 1;
constexpr uint8_t ConstantNumber = 3;
constexpr uint8_t ConstantString = 4;

constexpr std::size_t IntBytes = 4;
constexpr std::size_t SizeBytes = 8;
constexpr std::size_t InstructionBytes = 4;
constexpr std::size_t NumberBytes = 8;

// Each method consumes its own section from the shared reader and appends to out, so calls must
// follow the dump's order. After a false return both stand part-way, and the object cannot resume.
class Stripper {
public:
    Stripper(const std::vector<uint8_t>& dump, std::vector<uint8_t>& out) : reader(dump.data(), dump.size()), out(out)
    {}

    bool Run()
    {
        const uint8_t* header = reader.Take(HeaderBytes);
        if (header == nullptr || std::memcmp(header, ExpectedHeader, HeaderBytes) != 0)
            return false;
        Write(header, HeaderBytes);
        // The main function must fill the rest of the dump exactly; trailing bytes count as
        // failure.
        return Function(0) && reader.AtEnd() && !reader.HasFailed();
    }

private:
    void Write(const void* bytes, std::size_t count)
    {
        const auto* first = static_cast<const uint8_t*>(bytes);
        out.insert(out.end(), first, first + count);
    }

    void WriteZero(std::size_t count) { out.insert(out.end(), count, 0); }

    bool Copy(std::size_t count)
    {
        const uint8_t* bytes = reader.Take(count);
        if (bytes == nullptr)
            return false;
        Write(bytes, count);
        return true;
    }

    bool ReadCount(std::size_t recordBytes, uint32_t& count)
    {
        int32_t value = 0;
        if (!reader.ReadI32(value) || value < 0 || !reader.CheckCount(static_cast<uint32_t>(value), recordBytes))
            return false;
        count = static_cast<uint32_t>(value);
        return true;
    }

    bool SkipString()
    {
        uint64_t length = 0;
        return reader.ReadU64(length) && length <= reader.Remaining() && reader.Skip(static_cast<std::size_t>(length));
    }

    bool CopyString()
    {
        // The length covers the closing zero byte: "abc" is stored as 4 and then 4 bytes, 12 in
        // all.
        uint64_t length = 0;
        if (!reader.ReadU64(length) || length > reader.Remaining())
            return false;
        Write(&length, SizeBytes);
        return Copy(static_cast<std::size_t>(length));
    }

    bool CopyCounted(std::size_t recordBytes)
    {
        uint32_t count = 0;
        if (!ReadCount(recordBytes, count))
            return false;
        Write(&count, IntBytes);
        return Copy(count * recordBytes);
    }

    bool Constants()
    {
        uint32_t count = 0;
        // One byte is the smallest constant, a nil being its type byte alone.
        if (!ReadCount(1, count))
            return false;
        Write(&count, IntBytes);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t type = 0;
            if (!reader.ReadU8(type))
                return false;
            Write(&type, 1);
            bool ok = true;
            switch (type) {
            case ConstantNil:
                break;
            case ConstantBoolean:
                ok = Copy(1);
                break;
            case ConstantNumber:
                ok = Copy(NumberBytes);
                break;
            case ConstantString:
                ok = CopyString();
                break;
            default:
                // The size of an unknown type is unknown too, so nothing after it could be
                // located.
                return false;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    bool Function(int depth)
    {
        // Depths 0 to 200 pass and 201 fails, which bounds the recursion however deep the input
        // nests.
        if (depth > MaxNesting || !SkipString())
            return false;
        WriteZero(SizeBytes);  // no source name
        // First and last line, upvalue and parameter counts, vararg flag, stack size.
        if (!Copy(2 * IntBytes + 4) || !CopyCounted(InstructionBytes) || !Constants())
            return false;
        uint32_t nested = 0;
        if (!ReadCount(1, nested))
            return false;
        Write(&nested, IntBytes);
        for (uint32_t i = 0; i < nested; ++i)
            if (!Function(depth + 1))
                return false;
        return SkipDebug();
    }

    bool SkipDebug()
    {
        uint32_t lines = 0, locals = 0, upvalues = 0;
        // Line entries have a fixed size, so 3 of them are skipped as 12 bytes; locals and
        // upvalues hold strings and must be walked one by one.
        if (!ReadCount(IntBytes, lines) || !reader.Skip(lines * IntBytes) || !ReadCount(1, locals))
            return false;
        for (uint32_t i = 0; i < locals; ++i)
            if (!SkipString() || !reader.Skip(2 * IntBytes))
                return false;
        if (!ReadCount(1, upvalues))
            return false;
        for (uint32_t i = 0; i < upvalues; ++i)
            if (!SkipString())
                return false;
        WriteZero(3 * IntBytes);  // empty line, local and upvalue lists
        return true;
    }

    Core::ByteReader reader;
    std::vector<uint8_t>& out;
};

// Ties the sizes 4, 8 and 8 in the expected header to this build's types, since counts and lengths
// are written straight from memory.
static_assert(sizeof(int) == IntBytes && sizeof(std::size_t) == SizeBytes && sizeof(lua_Number) == NumberBytes,
              "the expected dump header describes this machine");

}  // namespace

bool StripBytecode(const std::vector<uint8_t>& dump, std::vector<uint8_t>& stripped)
{
    std::vector<uint8_t> out;
    out.reserve(dump.size());
    if (!Stripper(dump, out).Run()) {
        stripped.clear();
        return false;
    }
    // Assigned only once reading has ended, so dump and stripped may be the same vector.
    stripped = std::move(out);
    return true;
}
