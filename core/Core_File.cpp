#include "core/Core_File.h"

#include "core/Core_ByteReader.h"
#include "core/Core_ClassRegistry.h"
#include "core/Core_String.h"

#include <cstring>
#include <limits>

namespace Core {

namespace {

constexpr std::uint8_t NullReference = 0;
constexpr std::uint8_t ObjectReference = 1;

void StoreLittleEndian(unsigned char* bytes, std::uint64_t value, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

File::~File() = default;

void File::ClearObjectTable()
{
    table.clear();
    indexByObject.clear();
    indexById.clear();
    ownerLinks.clear();
    lastReadEntry = NoEntry;
    lastId = 0;
}

bool File::MadeSince(const Object* object, std::size_t tableSize) const
{
    const auto found = indexByObject.find(object);
    return found != indexByObject.end() && found->second >= tableSize && table[found->second].held;
}

void File::WriteObject(Object* object)
{
    if (object == nullptr) {
        WriteUInt8(NullReference);
        return;
    }
    WriteUInt8(ObjectReference);
    const char* name = object->GetTypeName();
    const auto found = indexByObject.find(object);
    if (found != indexByObject.end()) {
        WriteText(name, std::strlen(name));
        WriteInt32(table[found->second].id);
        return;
    }
    // The entry exists before Save runs, so references back to the object from its own data are written as
    // references.
    const std::int32_t id = ++lastId;
    indexByObject.emplace(object, table.size());
    indexById.emplace(id, table.size());
    table.push_back(ObjectEntry{id, object, nullptr});
    WriteText(name, std::strlen(name));
    WriteInt32(id);
    object->Save(*this);
}

Object* File::ReadOwnedObject()
{
    readingOwned = true;
    lastReadEntry = NoEntry;
    Object* object = ReadObject();
    if (object != nullptr && (WouldOwnItself(object) || !RecordOwner(lastReadEntry))) {
        MarkFailed();
        return nullptr;
    }
    return object;
}

bool File::RecordOwner(std::size_t owned)
{
    // A reader outside any load (a caller, or a Load the stream did not start) is no object of the stream.
    if (loads.empty() || owned >= table.size())
        return true;
    const std::size_t owner = loads.back().entry;
    ownerLinks.push_back(OwnerLink{owner, table[owned].firstOwner});
    table[owned].firstOwner = ownerLinks.size() - 1;
    return RaiseOwnedDepth(owner, table[owned].ownedDepth + 1);
}

// Every owner keeps a depth above each object it owns, so a rise walks up through the owners only as far as it
// changes something. A depth rises at most MaxOwnedDepth times before the stream fails, which bounds the work by
// that many passes over the owner links; a cycle rises until it passes the bound.
bool File::RaiseOwnedDepth(std::size_t entry, std::int32_t depth)
{
    raising.clear();
    raising.emplace_back(entry, depth);
    while (!raising.empty()) {
        const auto [index, raised] = raising.back();
        raising.pop_back();
        ObjectEntry& raisedEntry = table[index];
        if (raisedEntry.ownedDepth >= raised)
            continue;
        if (raised > MaxOwnedDepth)
            return false;
        raisedEntry.ownedDepth = raised;
        for (std::size_t link = raisedEntry.firstOwner; link != NoEntry; link = ownerLinks[link].next)
            raising.emplace_back(ownerLinks[link].owner, raised + 1);
    }
    return true;
}

// The reader is the innermost load. Owning object closes a cycle when object is the reader, or when each load
// from object's own up to the reader's was read through a counted reference; one plain link breaks the chain.
bool File::WouldOwnItself(const Object* object) const
{
    for (auto frame = loads.rbegin(); frame != loads.rend(); ++frame) {
        if (frame->object == object)
            return true;
        if (!frame->owned)
            return false;
    }
    return false;
}

Object* File::ReadObject()
{
    const bool owned = readingOwned;
    readingOwned = false;
    lastReadEntry = NoEntry;
    std::uint8_t presence = NullReference;
    if (!ReadUInt8(presence) || presence == NullReference)
        return nullptr;
    String name;
    *this >> name;
    std::int32_t id = 0;
    if (!ReadInt32(id))
        return nullptr;
    const auto found = indexById.find(id);
    if (found != indexById.end()) {
        lastReadEntry = found->second;
        return table[found->second].object;
    }

    if (loads.size() >= static_cast<std::size_t>(MaxObjectDepth)) {
        MarkFailed();
        return nullptr;
    }
    Object* created = CreateObjectByName(name.c_str());
    if (created == nullptr) {
        // Its Save data cannot be skipped: everything after it would be misread.
        MarkFailed();
        return nullptr;
    }
    // The table holds the new object (and so keeps it alive) before its Load runs, so back references
    // inside its data resolve to it.
    const std::size_t entry = table.size();
    indexByObject.emplace(created, entry);
    indexById.emplace(id, entry);
    table.push_back(ObjectEntry{id, created, created});
    loads.push_back(LoadFrame{created, entry, owned});
    const bool loaded = created->Load(*this);
    loads.pop_back();
    if (!loaded || HasFailed()) {
        MarkFailed();
        return nullptr;
    }
    lastReadEntry = entry;
    return created;
}

bool File::WriteText(const char* text, std::size_t length)
{
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        MarkFailed();
        return false;
    }
    const bool wroteLength = WriteInt32(static_cast<std::int32_t>(length));
    return wroteLength && (length == 0 || Write(text, length));
}

bool File::WriteInt32(std::int32_t value)
{
    return WriteUInt32(static_cast<std::uint32_t>(value));
}

bool File::WriteUInt32(std::uint32_t value)
{
    unsigned char bytes[sizeof value];
    StoreLittleEndian(bytes, value, sizeof bytes);
    return Write(bytes, sizeof bytes);
}

bool File::WriteUInt64(std::uint64_t value)
{
    unsigned char bytes[sizeof value];
    StoreLittleEndian(bytes, value, sizeof bytes);
    return Write(bytes, sizeof bytes);
}

bool File::WriteUInt8(std::uint8_t value)
{
    return Write(&value, sizeof value);
}

bool File::WriteBool(bool value)
{
    return WriteUInt8(value ? 1 : 0);
}

bool File::WriteFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteUInt32(bits);
}

bool File::WriteDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteUInt64(bits);
}

bool File::ReadInt32(std::int32_t& value)
{
    std::uint32_t bits = 0;
    const bool ok = ReadUInt32(bits);
    value = static_cast<std::int32_t>(bits);
    return ok;
}

// The stream's bytes are decoded by the one little-endian reader; a short read gives 0.
bool File::ReadUInt32(std::uint32_t& value)
{
    unsigned char bytes[sizeof value];
    value = 0;
    return Read(bytes, sizeof bytes) && ByteReader(bytes, sizeof bytes).ReadU32(value);
}

bool File::ReadUInt64(std::uint64_t& value)
{
    unsigned char bytes[sizeof value];
    value = 0;
    return Read(bytes, sizeof bytes) && ByteReader(bytes, sizeof bytes).ReadU64(value);
}

bool File::ReadUInt8(std::uint8_t& value)
{
    const bool ok = Read(&value, sizeof value);
    if (!ok)
        value = 0;
    return ok;
}

bool File::ReadBool(bool& value)
{
    std::uint8_t byte = 0;
    const bool ok = ReadUInt8(byte);
    value = byte != 0;
    return ok;
}

bool File::ReadFloat(float& value)
{
    std::uint32_t bits = 0;
    const bool ok = ReadUInt32(bits);
    std::memcpy(&value, &bits, sizeof value);
    return ok;
}

bool File::ReadDouble(double& value)
{
    std::uint64_t bits = 0;
    const bool ok = ReadUInt64(bits);
    std::memcpy(&value, &bits, sizeof value);
    return ok;
}

}  // namespace Core
