// Feeds arbitrary bytes to the object stream with the engine's real classes registered: Object, the scene
// nodes (Engine::Node, Engine::Group, Engine::TransformationGroup) and, through their loaders, the matrices
// and strings they hold. What survives the stream is written back out and read again: saving loaded objects
// must only reach live objects, and a stream the engine wrote must read back without failure. Once
// everything is released, no object may be left alive. The classes come in with zan_engine, whose registrations
// are linked whole.

#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr int MaxTopLevelReads = 64;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<Core::Ptr<Core::Object>> ReadAll(Core::MemoryFile& file)
{
    std::vector<Core::Ptr<Core::Object>> objects;
    for (int i = 0; i < MaxTopLevelReads && !file.HasFailed() && file.GetBytesRemaining() > 0; ++i)
        objects.emplace_back(file.ReadObject());
    return objects;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::int32_t liveBefore = Core::Object::GetLiveCount();
    {
        std::vector<Core::Ptr<Core::Object>> kept;
        {
            Core::MemoryFile file(data, size);
            kept = ReadAll(file);
        }
        // The stream is gone, and with it every object that only it held.
        Core::MemoryFile written;
        for (const Core::Ptr<Core::Object>& object : kept)
            written.WriteObject(object.Get());
        Check(!written.HasFailed());

        const Core::MemoryBuffer& buffer = written.GetBuffer();
        Core::MemoryFile reread(buffer.GetData(), buffer.GetSize());
        const std::vector<Core::Ptr<Core::Object>> copies = ReadAll(reread);
        Check(!reread.HasFailed());
        Check(copies.size() == kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            Check((copies[i] == nullptr) == (kept[i] == nullptr));
            if (kept[i] != nullptr)
                Check(std::string_view(copies[i]->GetTypeName()) == kept[i]->GetTypeName());
        }
    }
    Check(Core::Object::GetLiveCount() == liveBefore);
    return 0;
}
