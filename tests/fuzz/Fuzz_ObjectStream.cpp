// Feeds arbitrary bytes to the object stream: a few registered classes whose Load reads numbers, strings and
// nested references, read back repeatedly from one Core::MemoryFile.

#include "core/Core_ClassRegistration.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"
#include "core/Core_ObjectRef.h"
#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"
#include "core/Core_String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int MaxTopLevelReads = 64;
constexpr std::int32_t MaxListEntries = 1024;

class FuzzObject;

// Every live fuzz object, so that reference cycles read from the input can be cut after each run.
std::vector<FuzzObject*>& LiveObjects()
{
    static std::vector<FuzzObject*> live;
    return live;
}

class FuzzObject : public Core::Object {
public:
    FuzzObject() { LiveObjects().push_back(this); }
    ~FuzzObject() override
    {
        std::vector<FuzzObject*>& live = LiveObjects();
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (live[i] == this) {
                live[i] = live.back();
                live.pop_back();
                break;
            }
        }
    }
    virtual void Unlink() = 0;
};

// int32 value, string label, two references to nodes.
class FuzzNode : public FuzzObject {
public:
    void Save(Core::File& file) override
    {
        file.WriteInt32(value);
        file << label;
        Core::WriteObjectPtr(Core::WriteObjectPtr(file, first), second);
    }
    bool Load(Core::File& file) override
    {
        file.ReadInt32(value);
        file >> label;
        return Core::ReadObjectRefPtr(file, first) && Core::ReadObjectRefPtr(file, second);
    }
    const char* GetTypeName() const override { return "FuzzNode"; }
    std::size_t GetSize() const override { return sizeof(FuzzNode); }
    void Unlink() override
    {
        first.Reset();
        second.Reset();
    }

private:
    std::int32_t value = 0;
    Core::String label;
    Core::Ptr<FuzzNode> first;
    Core::Ptr<FuzzNode> second;
};

// float, bool, double, string.
class FuzzLeaf : public FuzzObject {
public:
    void Save(Core::File& file) override
    {
        file.WriteFloat(weight);
        file.WriteBool(flag);
        file.WriteDouble(precise);
        file << name;
    }
    bool Load(Core::File& file) override
    {
        file.ReadFloat(weight);
        file.ReadBool(flag);
        file.ReadDouble(precise);
        file >> name;
        return !file.HasFailed();
    }
    const char* GetTypeName() const override { return "FuzzLeaf"; }
    std::size_t GetSize() const override { return sizeof(FuzzLeaf); }
    void Unlink() override {}

private:
    float weight = 0.0f;
    bool flag = false;
    double precise = 0.0;
    Core::String name;
};

// int32 count, then that many references to objects of any class.
class FuzzList : public FuzzObject {
public:
    void Save(Core::File& file) override
    {
        file.WriteInt32(static_cast<std::int32_t>(items.size()));
        for (const Core::Ptr<Core::Object>& item : items)
            file.WriteObject(item.Get());
    }
    bool Load(Core::File& file) override
    {
        std::int32_t count = 0;
        // Each reference takes at least one byte.
        if (!file.ReadInt32(count) || count < 0 || count > MaxListEntries ||
            static_cast<std::uint64_t>(count) > file.GetBytesRemaining())
            return false;
        items.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            Core::Ptr<Core::Object> item;
            if (!Core::ReadObjectRefPtr(file, item))
                return false;
            items.push_back(item);
        }
        return true;
    }
    const char* GetTypeName() const override { return "FuzzList"; }
    std::size_t GetSize() const override { return sizeof(FuzzList); }
    void Unlink() override { items.clear(); }

private:
    Core::RefPtrVector<Core::Object> items;
};

CORE_REGISTER_CLASS(FuzzNode, "FuzzNode");
CORE_REGISTER_CLASS(FuzzLeaf, "FuzzLeaf");
CORE_REGISTER_CLASS(FuzzList, "FuzzList");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::int32_t liveBefore = Core::Object::GetLiveCount();
    {
        std::vector<Core::Ptr<Core::Object>> kept;
        {
            Core::MemoryFile file(data, size);
            for (int i = 0; i < MaxTopLevelReads && !file.HasFailed() && file.GetBytesRemaining() > 0; ++i)
                kept.emplace_back(file.ReadObject());
        }
        // Cut the cycles so that everything read is released.
        std::vector<Core::Ptr<FuzzObject>> live(LiveObjects().begin(), LiveObjects().end());
        for (const Core::Ptr<FuzzObject>& object : live)
            object->Unlink();
    }
    // Everything a stream created is gone once the stream and its readers are.
    if (Core::Object::GetLiveCount() != liveBefore)
        __builtin_trap();
    return 0;
}
