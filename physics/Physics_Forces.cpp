/*
 * Stores a body's forces in slots whose indices stay valid while other forces come and go.
 * AddForce takes a freed index before growing the slots, and each removal goes through
 * ReleaseSlot, which cuts the link back to the body. SumForces drives the forces each step and
 * drops those that expire. An index is in the free queue only while its slot is empty, and Load
 * checks this before accepting a record.
 */
#include "physics/Physics_Forces.h"

#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"

#include <algorithm>

namespace Physics2D {

Forces::~Forces()
{
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        if (slots[i])
            ReleaseSlot(i);
    }
}

std::uint32_t Forces::AddForce(const Core::Ptr<Force>& force)
{
    if (!force)
        return NoIndex;
    // Attaching comes first, so the local point is fixed from the body's pose at the moment of
    // adding.
    force->Initialize(body);
    if (freeIndices.empty()) {
        slots.push_back(force);
        return static_cast<std::uint32_t>(slots.size() - 1);
    }
    const std::uint32_t index = freeIndices.back();
    freeIndices.pop_back();
    slots[index] = force;
    return index;
}

void Forces::ReleaseSlot(std::uint32_t index)
{
    // A force kept elsewhere (a script) must not keep pointing at a body that may go away.
    if (slots[index]->GetBody() == body)
        slots[index]->SetBody(nullptr);
    slots[index].Reset();
}

bool Forces::RemoveForce(std::uint32_t index)
{
    if (index >= slots.size() || !slots[index])
        return false;
    ReleaseSlot(index);
    freeIndices.push_back(index);
    return true;
}

bool Forces::RemoveAllForces()
{
    // Indices are freed in ascending order, so after clearing slots 0 to 2 the next force goes
    // into slot 2.
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        RemoveForce(i);
    return true;
}

void Forces::SumForces(float step, Math::Vector2D& force, float& torque)
{
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        Force* current = slots[i].Get();
        if (current == nullptr)
            continue;
        const bool alive = current->Update(step);
        // The results are read before RemoveForce, which may drop the last reference and destroy
        // the force.
        force += current->GetEvaluatedForce();
        torque += current->GetEvaluatedTorque();
        if (!alive)
            RemoveForce(i);
    }
}

Force* Forces::GetForce(std::size_t index) const
{
    return index < slots.size() ? slots[index].Get() : nullptr;
}

void Forces::Save(Core::File& file) const
{
    file.WriteUInt32(static_cast<std::uint32_t>(freeIndices.size()));
    for (auto it = freeIndices.rbegin(); it != freeIndices.rend(); ++it)
        file.WriteUInt32(*it);
    file.WriteUInt32(static_cast<std::uint32_t>(slots.size()));
    for (const Core::Ptr<Force>& force : slots)
        file.WriteObject(force.Get());
}

bool Forces::Load(Core::File& file)
{
    std::uint32_t freeCount = 0;
    // Dividing the remaining bytes avoids the overflow that multiplying the count could cause:
    // with 10 bytes left, at most 2 indices pass.
    if (!file.ReadUInt32(freeCount) || freeCount > file.GetBytesRemaining() / sizeof(std::uint32_t))
        return false;
    std::deque<std::uint32_t> newFree;
    for (std::uint32_t i = 0; i < freeCount; ++i) {
        std::uint32_t index = 0;
        file.ReadUInt32(index);
        newFree.push_front(index);  // written back to front: the last one read belongs at the front
    }
    std::uint32_t slotCount = 0;
    // Every reference takes at least one byte. The slots grow as the references come: a nested record read in
    // place of a force may state a count of its own, and no bytes back both.
    if (!file.ReadUInt32(slotCount) || slotCount > file.GetBytesRemaining())
        return false;
    std::vector<Core::Ptr<Force>> newSlots;
    for (std::uint32_t i = 0; i < slotCount; ++i) {
        Core::Ptr<Force> slot;
        if (!Core::ReadOwnedRefPtr(file, slot))
            return false;
        if (slot && slot->GetBody() != nullptr)
            return false;
        newSlots.push_back(std::move(slot));
    }

    std::vector<bool> claimed(slotCount, false);
    for (std::uint32_t index : newFree) {
        // A free index must name an empty slot exactly once; otherwise AddForce would overwrite a
        // stored force or hand out the same slot twice.
        if (index >= slotCount || newSlots[index] || claimed[index])
            return false;
        claimed[index] = true;
    }
    std::vector<Force*> distinct;
    for (const Core::Ptr<Force>& slot : newSlots) {
        if (slot)
            distinct.push_back(slot.Get());
    }
    // Sorting puts equal pointers side by side, so one pass finds a force held by two slots, which
    // SumForces would advance and count twice per step.
    std::sort(distinct.begin(), distinct.end());
    if (std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end())
        return false;

    // The members change only from here on, so a rejected record leaves the container as it was.
    // Removing the old forces first clears their body links before the swap discards them.
    RemoveAllForces();
    slots.swap(newSlots);
    freeIndices.swap(newFree);
    return true;
}

}  // namespace Physics2D
