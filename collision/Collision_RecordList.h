#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

namespace Collision2D {

// A list of contact records as the results containers hold them: size() records, of which only the first ones
// ever written through the mutable index are stored; the others read as default records. An object's buffers
// hold a few hundred records, most of them never written, so they cost no memory (and a level's build no page
// faults) until a pass fills them. The stored records are kept room for up to size() at once, so writing a record
// moves the others only after the list grew, as a list of size() stored records would; but a size beyond twice
// the room taken so far (a loaded buffer, which states room no record fills) is not taken at once: the room then
// doubles as records are written, so the storage follows the records.
template <typename Record>
class RecordList {
public:
    RecordList() = default;
    explicit RecordList(std::size_t count) : length(count) {}

    [[nodiscard]] std::size_t size() const { return length; }
    // How many of the first records are stored; every later one reads as a default record.
    [[nodiscard]] std::size_t StoredCount() const { return stored.size(); }

    // Growing appends default records; shrinking drops the last ones.
    void resize(std::size_t count)
    {
        length = count;
        if (stored.size() > count)
            stored.resize(count);
    }
    void clear()
    {
        length = 0;
        stored.clear();
    }

    const Record& operator[](std::size_t index) const
    {
        assert(index < length);
        return index < stored.size() ? stored[index] : DefaultRecord();
    }
    // Stores the record, and every one before it, before handing it out.
    Record& operator[](std::size_t index)
    {
        assert(index < length);
        if (index >= stored.size()) {
            if (stored.capacity() < length)
                stored.reserve(std::min(length, std::max({index + 1, 2 * stored.capacity(), WholeRoom})));
            stored.resize(index + 1);
        }
        return stored[index];
    }

private:
    // Lists of up to this many records (every list a new container holds) take their whole room at once.
    static constexpr std::size_t WholeRoom = 20;

    static const Record& DefaultRecord()
    {
        static const Record record{};
        return record;
    }

    std::vector<Record> stored;
    std::size_t length = 0;
};

}  // namespace Collision2D
