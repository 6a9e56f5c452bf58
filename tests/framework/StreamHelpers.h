#pragma once
// Object-stream round trips for the framework tests.
#include "core/Core_File.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Ptr.h"

#include <cstdint>
#include <vector>

namespace FrameworkTest {

inline std::vector<std::uint8_t> Stream(Core::Object* object)
{
    Core::MemoryFile file;
    file.WriteObject(object);
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// Reads the first object of the bytes; null when the stream fails. The result outlives the stream.
inline Core::Ptr<Core::Object> Unstream(const std::vector<std::uint8_t>& bytes)
{
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<Core::Object> object(file.ReadObject());
    if (file.HasFailed())
        return Core::Ptr<Core::Object>();
    return object;
}

}  // namespace FrameworkTest
