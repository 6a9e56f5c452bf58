#pragma once

#include "core/Core_Base.h"
#include "core/Core_Ptr.h"
#include "physics/Physics_Force.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Core {
class File;
}

namespace Math {
class Vector2D;
}

namespace Physics2D {

class RigidBody;

// The forces of one body, addressed by index. A removed force leaves an empty slot whose index is reused
// last-freed-first; the slot vector never shrinks.
//
// Record: uint32 n, n free indices from the back of the queue to the front, uint32 m, m object references
// (slot 0 first, an empty slot as the null reference).
class Forces : public Core::Base {
public:
    // What AddForce returns for no force (-1 as an int32).
    static constexpr std::uint32_t NoIndex = 0xFFFFFFFFu;

    Forces() = default;
    ~Forces() override;
    Forces(const Forces&) = delete;
    Forces& operator=(const Forces&) = delete;

    // Attaches force to this container's body and stores it; returns its index. No force: NoIndex.
    std::uint32_t AddForce(const Core::Ptr<Force>& force);
    // False for an index past the slots or an empty slot.
    bool RemoveForce(std::uint32_t index);
    bool RemoveAllForces();

    // Adds this step's forces and torques to force and torque; expired forces still count in the step in
    // which they expire, and their slots are freed at once.
    void SumForces(float step, Math::Vector2D& force, float& torque);

    void SetBody(RigidBody* newBody) { body = newBody; }
    [[nodiscard]] RigidBody* GetBody() const { return body; }
    [[nodiscard]] std::size_t GetSlotCount() const { return slots.size(); }
    // The force in slot index, or null.
    [[nodiscard]] Force* GetForce(std::size_t index) const;
    [[nodiscard]] const std::deque<std::uint32_t>& GetFreeIndices() const { return freeIndices; }

    // A weak handle to the owning body with the metatable "Forces"; nil before the body is set.
    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) const;
    // Replaces the contents with the record's. Rejects free indices outside the slots, naming an occupied
    // slot or repeated, and a force that is already attached to a body or fills two slots; the forces read
    // are linked to no body (the owning body links them when its whole record is read).
    bool Load(Core::File& file);

private:
    // Empties one occupied slot; the force loses its link to this container's body.
    void ReleaseSlot(std::uint32_t index);

    std::vector<Core::Ptr<Force>> slots;
    std::deque<std::uint32_t> freeIndices;  // back = last freed, reused first
    RigidBody* body = nullptr;              // not counted: the owning body
};

}  // namespace Physics2D
