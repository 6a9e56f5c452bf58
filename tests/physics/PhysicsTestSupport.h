#pragma once

#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"
#include "core/Core_ObjectRef.h"
#include "core/Core_Ptr.h"
#include "physics/Physics_Settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace PhysicsTestSupport {

// Every test starts from the process-wide values a fresh process has (loads and engines change them).
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Physics2D::Settings::ResetToDefaults(); }
    void TearDown() override { Physics2D::Settings::ResetToDefaults(); }
};

inline std::vector<std::uint8_t> BytesOf(const Core::MemoryFile& file)
{
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// The object stream bytes of object.
inline std::vector<std::uint8_t> StreamOf(Core::Object* object)
{
    Core::MemoryFile file;
    file.WriteObject(object);
    return BytesOf(file);
}

// Reads one object of class T from bytes; null when the stream rejects them.
template <class T>
Core::Ptr<T> ReadFrom(const std::vector<std::uint8_t>& bytes)
{
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<T> object;
    if (!Core::ReadObjectRefPtr(file, object) || file.HasFailed())
        return nullptr;
    return object;
}

// Little-endian record bytes built field by field.
class RecordWriter {
public:
    RecordWriter& U8(std::uint8_t value)
    {
        file.WriteUInt8(value);
        return *this;
    }
    RecordWriter& U32(std::uint32_t value)
    {
        file.WriteUInt32(value);
        return *this;
    }
    RecordWriter& I32(std::int32_t value)
    {
        file.WriteInt32(value);
        return *this;
    }
    RecordWriter& F(float value)
    {
        file.WriteFloat(value);
        return *this;
    }
    RecordWriter& Floats(std::initializer_list<float> values)
    {
        for (float value : values)
            file.WriteFloat(value);
        return *this;
    }
    // An object reference header: presence 1, class name, id (the record follows).
    RecordWriter& ObjectHeader(const char* name, std::int32_t id)
    {
        file.WriteUInt8(1);
        file.WriteText(name, std::strlen(name));
        file.WriteInt32(id);
        return *this;
    }
    RecordWriter& Null() { return U8(0); }
    // A reference written by the stream itself (ids from 1 in this writer; give hand-written headers others).
    RecordWriter& Object(Core::Object* object)
    {
        file.WriteObject(object);
        return *this;
    }
    [[nodiscard]] std::vector<std::uint8_t> Bytes() const { return BytesOf(file); }

private:
    Core::MemoryFile file;
};

inline float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

inline std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

}  // namespace PhysicsTestSupport
