#pragma once

#include "core/Core_Base.h"
#include "math/Math_Vector2D.h"

namespace Core {
class File;
}

namespace Physics2D {

// How a body resists motion: mass, inertia, their inverses and the local centre of mass. A mass or inertia
// of 0 means immovable in that respect: its inverse is exactly 0, never infinite.
//
// A plain value embedded in its body. Copy construction recomputes the inverses; assignment copies the
// four numbers as they are (a body's SetMassProperties relies on that).
class MassProperties : public Core::Base {
public:
    // Record size in bytes: mass, inverse mass, inertia, inverse inertia, centre x, centre y.
    static constexpr unsigned RecordBytes = 24;

    MassProperties() = default;
    MassProperties(float mass, float inertia, const Math::Vector2D& centreOfMass);
    MassProperties(const MassProperties& other);
    MassProperties& operator=(const MassProperties& other) = default;
    ~MassProperties() override = default;

    void SetMass(float value);
    void SetInertia(float value);
    void SetCenterOfMass(const Math::Vector2D& centre) { centreOfMass = centre; }

    [[nodiscard]] float GetMass() const { return mass; }
    [[nodiscard]] float GetInverseMass() const { return inverseMass; }
    [[nodiscard]] float GetInertia() const { return inertia; }
    [[nodiscard]] float GetInverseInertia() const { return inverseInertia; }
    [[nodiscard]] const Math::Vector2D& GetCenterOfMass() const { return centreOfMass; }

    // A copy the script owns, with the metatable "MassProperties".
    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) const;
    // Stores the numbers as read (the inverses are not recomputed); unchanged and false on a short read.
    bool Load(Core::File& file);

private:
    float mass = 0.0f;
    float inverseMass = 0.0f;
    float inertia = 0.0f;
    float inverseInertia = 0.0f;
    Math::Vector2D centreOfMass;
};

}  // namespace Physics2D
