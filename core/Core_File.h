#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Core {

// A byte stream with the object stream on top. All integers are little-endian.
//
// One object reference on the stream:
//   uint8  presence    0 = null (nothing follows), 1 = object
//   int32  n           length of the class name
//   n      name bytes  no terminator
//   int32  id          per stream: 1 for the first object written, +1 for each new one
//   ...    the object's Save data, only at the first occurrence of the id
//
// The Save data carries no length, so a reader must read exactly what the writer wrote. Reading fails the
// stream for good on a short read, an unknown class name, a length larger than what remains, a nesting
// deeper than MaxObjectDepth or an object whose Load rejects its data; after that every read gives zeros
// and ReadObject gives null, and loaders check HasFailed.
//
// Objects written keep no reference from the stream (they must outlive it); objects a read creates are held
// by the stream's table until the stream is closed or destroyed, so a release during a load cannot leave a
// dangling entry. Take a Core::Ptr to keep an object read beyond the stream's life.
//
// A back reference may name an object whose Load is still running. Held as a plain pointer that is fine (a
// child naming its parent), but a counted reference to it can close a cycle that keeps its objects alive for
// ever. So a loader that keeps a counted reference reads it with ReadOwnedObject, and the stream refuses the
// objects that would end up owning themselves.
class File {
public:
    // Deepest nesting of object references that ReadObject follows (each level is a Load on the stack).
    static constexpr int MaxObjectDepth = 256;

    File() = default;
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Raw bytes at the current position; false when not all of them could be moved. A failed Read fills the
    // whole destination with zeros.
    virtual bool Write(const void* bytes, std::size_t count) = 0;
    virtual bool Read(void* bytes, std::size_t count) = 0;

    // Writes a reference to object (null allowed) and, at its first occurrence, its Save data.
    virtual void WriteObject(Object* object);
    // Reads a reference: the object created for its id (running its Load), or null for a null reference or
    // a failed stream.
    virtual Object* ReadObject();
    // As ReadObject for a reference the reader keeps counted. Fails the stream and gives null when the object is
    // still loading and would come to own itself: it is the reader, or its Load reads the reader through
    // counted references only.
    Object* ReadOwnedObject();

    // Bytes a read can still deliver.
    [[nodiscard]] virtual std::uint64_t GetBytesRemaining() const = 0;
    [[nodiscard]] virtual bool HasFailed() const { return failed; }
    void MarkFailed() noexcept { failed = true; }

    // Empties the object table and restarts ids at 1.
    void ClearObjectTable();
    [[nodiscard]] std::size_t GetObjectTableSize() const { return table.size(); }

    bool WriteInt32(std::int32_t value);
    bool WriteUInt32(std::uint32_t value);
    bool WriteUInt8(std::uint8_t value);
    bool WriteBool(bool value);
    bool WriteFloat(float value);
    bool WriteDouble(double value);

    // Each read gives 0 (false) and returns false when the stream has failed or runs short.
    bool ReadInt32(std::int32_t& value);
    bool ReadUInt32(std::uint32_t& value);
    bool ReadUInt8(std::uint8_t& value);
    bool ReadBool(bool& value);
    bool ReadFloat(float& value);
    bool ReadDouble(double& value);

    // A string in the stream's form: int32 length, then the bytes.
    bool WriteText(const char* text, std::size_t length);

private:
    struct ObjectEntry {
        std::int32_t id;
        Object* object;
        Ptr<Object> held;  // set for objects this stream created while reading
    };

    // An object whose Load is running, and whether the reference it was read through is held counted by the
    // object below it (which is reading it).
    struct LoadFrame {
        const Object* object;
        bool owned;
    };

    [[nodiscard]] bool WouldOwnItself(const Object* object) const;
    bool ReadUInt64(std::uint64_t& value);
    bool WriteUInt64(std::uint64_t value);

    std::vector<ObjectEntry> table;
    std::unordered_map<const Object*, std::size_t> indexByObject;
    std::unordered_map<std::int32_t, std::size_t> indexById;
    std::vector<LoadFrame> loads;  // innermost last; its size is the nesting depth
    std::int32_t lastId = 0;
    bool readingOwned = false;  // the next ReadObject is for ReadOwnedObject
    bool failed = false;
};

}  // namespace Core
