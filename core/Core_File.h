#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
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
// deeper than MaxObjectDepth, a chain of owned objects longer than MaxOwnedDepth or an object whose Load
// rejects its data; after that every read gives zeros and ReadObject gives null, and loaders check HasFailed.
//
// Objects written keep no reference from the stream (they must outlive it); objects a read creates are held
// by the stream's table until the stream is closed or destroyed, so a release during a load cannot leave a
// dangling entry. Take a Core::Ptr to keep an object read beyond the stream's life.
//
// A back reference may name an object whose Load is still running. Held as a plain pointer that is fine (a
// child naming its parent), but a counted reference to it can close a cycle that keeps its objects alive for
// ever. So a loader that keeps a counted reference reads it with ReadOwnedObject, and the stream refuses the
// objects that would end up owning themselves.
//
// Back references also join owned chains end to end: objects each read within the nesting bound, each owning the
// one read before, make a chain as long as the stream is, and every release or walk of it nests one call deeper
// per object. So the stream keeps, for each object it read, the longest chain of owned references that starts
// there, raised for everything that owns the object whenever it grows, and refuses a reference that makes one
// longer than MaxOwnedDepth. A cycle of owned references grows its chains for ever, so it is refused the same
// way, whether it closes through objects still loading or finished.
class File {
public:
    // Deepest nesting of object references that ReadObject follows (each level is a Load on the stack).
    static constexpr int MaxObjectDepth = 256;
    // Longest chain of owned references, counting its first object, that the objects read may form: as long as
    // one read whole within the nesting bound, so every tree the stream can bring in one nest still loads.
    static constexpr int MaxOwnedDepth = MaxObjectDepth;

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
    // As ReadObject for a reference the reader keeps counted. Fails the stream and gives null when the object
    // would come to own itself (it is the reader, its Load reads the reader through counted references only, or
    // it owns the reader already) or when the chain of owned references from the outermost owner through the
    // reader and the object would pass MaxOwnedDepth.
    Object* ReadOwnedObject();

    // Bytes a read can still deliver.
    [[nodiscard]] virtual std::uint64_t GetBytesRemaining() const = 0;
    [[nodiscard]] virtual bool HasFailed() const { return failed; }
    void MarkFailed() noexcept { failed = true; }

    // Empties the object table and restarts ids at 1.
    void ClearObjectTable();
    [[nodiscard]] std::size_t GetObjectTableSize() const { return table.size(); }
    // True when this stream made object by a read after its table held tableSize objects. A Load that takes the table's
    // size as it starts tells by it the objects read inside it from those read before it was made: only the former
    // can list it, since what an object lists is read in its own load.
    [[nodiscard]] bool MadeSince(const Object* object, std::size_t tableSize) const;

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
    static constexpr std::size_t NoEntry = ~std::size_t(0);

    struct ObjectEntry {
        std::int32_t id;
        Object* object;
        Ptr<Object> held;                  // set for objects this stream created while reading
        std::int32_t ownedDepth = 1;       // the longest chain of owned references read from here, this object counted
        std::size_t firstOwner = NoEntry;  // into ownerLinks: the objects that read this one as owned
    };

    // One object that reads another as owned, in the list of the other's owners.
    struct OwnerLink {
        std::size_t owner;  // table index
        std::size_t next;   // the next link of the same list, or NoEntry
    };

    // An object whose Load is running, its table index, and whether the reference it was read through is held
    // counted by the object below it (which is reading it).
    struct LoadFrame {
        const Object* object;
        std::size_t entry;
        bool owned;
    };

    [[nodiscard]] bool WouldOwnItself(const Object* object) const;
    // Records that the innermost load owns the entry; false when that makes a chain longer than MaxOwnedDepth.
    [[nodiscard]] bool RecordOwner(std::size_t owned);
    // Raises the entry's owned depth to at least depth, and its owners' after it; false once one passes the bound.
    [[nodiscard]] bool RaiseOwnedDepth(std::size_t entry, std::int32_t depth);
    bool ReadUInt64(std::uint64_t& value);
    bool WriteUInt64(std::uint64_t value);

    std::vector<ObjectEntry> table;
    std::unordered_map<const Object*, std::size_t> indexByObject;
    std::unordered_map<std::int32_t, std::size_t> indexById;
    std::vector<OwnerLink> ownerLinks;
    std::vector<std::pair<std::size_t, std::int32_t>> raising;  // RaiseOwnedDepth's work: entries and depths
    std::vector<LoadFrame> loads;                               // innermost last; its size is the nesting depth
    std::size_t lastReadEntry = NoEntry;                        // the table index of the object ReadObject gave last
    std::int32_t lastId = 0;
    bool readingOwned = false;  // the next ReadObject is for ReadOwnedObject
    bool failed = false;
};

}  // namespace Core
