/*
 * Maps objects to 64-bit handles and back through one locked table of slots. Acquire takes a slot
 * from the free list, or appends one, and notes it in the object; Invalidate clears that slot,
 * advances its generation and puts it at the head of the list. Resolve returns the slot's object
 * when the handle's generation still matches.
 */
#include "core/Core_HandleTable.h"

#include "core/Core_Object.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr uint32_t NoSlot = UINT32_MAX;  // end of the free list

struct Slot {
    Core::Object* object;
    uint32_t generation;  // advanced when the object goes; 0 only before first use
    uint32_t nextFree;
};

// Objects may be destroyed on any thread, so the table has its own lock. It is never destroyed: objects
// released by exit-time destructors still invalidate their slots.
struct Table {
    std::mutex lock;
    std::vector<Slot> slots;
    uint32_t freeHead = NoSlot;
};

Table& Instance()
{
    alignas(Table) static unsigned char storage[sizeof(Table)];
    // Placement new into static storage registers no destructor call at exit, and the static
    // pointer makes the first call construct the table once, even with several threads.
    static Table* const table = new (storage) Table();
    return *table;
}

Core::HandleTable::Handle MakeHandle(uint32_t index, uint32_t generation)
{
    // Widened before the shift, so the generation keeps its bits: index 3 with generation 2 gives
    // 0x0000000200000003.
    return static_cast<Core::HandleTable::Handle>(generation) << 32 | index;
}

}  // namespace

Core::HandleTable::Handle Core::HandleTable::Acquire(Object& object)
{
    Table& table = Instance();
    std::lock_guard<std::mutex> guard(table.lock);
    // handleSlot holds the index plus one, so 0 means no slot and slot 0 is stored as 1.
    if (object.handleSlot != 0) {
        const uint32_t index = object.handleSlot - 1;
        return MakeHandle(index, table.slots[index].generation);
    }
    uint32_t index = table.freeHead;
    if (index != NoSlot) {
        table.freeHead = table.slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.push_back(Slot{nullptr, 0, NoSlot});
    }
    // Bound after the push_back, which may move the slots.
    Slot& slot = table.slots[index];
    if (slot.generation == 0)
        slot.generation = 1;
    slot.object = &object;
    object.handleSlot = index + 1;
    return MakeHandle(index, slot.generation);
}

void Core::HandleTable::Invalidate(Object& object) noexcept
{
    if (object.handleSlot == 0)
        return;
    Table& table = Instance();
    std::lock_guard<std::mutex> guard(table.lock);
    const uint32_t index = object.handleSlot - 1;
    Slot& slot = table.slots[index];
    slot.object = nullptr;
    // On wrapping past 2^32 - 1 the generation skips 0, which Resolve rejects before looking at
    // the table.
    if (++slot.generation == 0)
        slot.generation = 1;
    slot.nextFree = table.freeHead;
    table.freeHead = index;
    object.handleSlot = 0;
}

Core::Object* Core::HandleTable::Resolve(Handle handle) noexcept
{
    const uint32_t index = static_cast<uint32_t>(handle);
    const uint32_t generation = static_cast<uint32_t>(handle >> 32);
    if (generation == 0)
        return nullptr;
    Table& table = Instance();
    std::lock_guard<std::mutex> guard(table.lock);
    // The bounds test must come first, since a handle may carry any index. A handle made at
    // generation 1 fails here once Invalidate has moved the slot to 2.
    if (index >= table.slots.size() || table.slots[index].generation != generation)
        return nullptr;
    return table.slots[index].object;
}
