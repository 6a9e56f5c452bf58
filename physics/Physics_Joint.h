#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"

#include <cstdint>

namespace Physics2D {

class RigidBody;
struct RowBodyEntry;

// Where a constraint writes its rows in one pass: its first row in each of the solver's arrays. Row r
// lies 6 r floats further in the Jacobian block and r entries further in the others.
struct RowPlaces {
    float* jacobian = nullptr;  // six floats: body 1 linear x, y, angular, body 2 linear x, y, angular
    float* rightHandSide = nullptr;
    float* mixing = nullptr;  // constraint-force mixing (softness)
    float* lower = nullptr;
    float* upper = nullptr;
    RowBodyEntry* entries = nullptr;
};

// A constraint between two bodies, solved by writing rows into the solver in every engine pass. The
// engine sets both bodies (the static body stands in for a missing side), runs Prepare when it adds the
// constraint, and in each pass CountRows and then BuildRows with the places of the rows it was given.
//
// Record, written first by every kind: int32 kind, uint32 row count, uint32 active row count, uint8
// active, float factor, uint8 position pass flag (the process-wide value), uint8 contact flag, first
// body and second body as object references.
class Joint : public Core::Object {
public:
    static constexpr std::int32_t KindNail = 1;
    static constexpr std::int32_t KindHinge = 2;
    static constexpr std::int32_t KindFixed = 5;
    static constexpr std::int32_t KindContact = 7;

    Joint();
    ~Joint() override;

    virtual void Prepare() {}
    // Sets the rows of this pass (the active row count).
    virtual void CountRows();
    // Writes the rows of this pass; a constraint never writes past its active row count.
    virtual void BuildRows(const RowPlaces& places) = 0;

    [[nodiscard]] bool IsActive() const { return active; }
    void SetActive(bool value) { active = value; }
    [[nodiscard]] RigidBody* GetBody1() const { return body1.Get(); }
    [[nodiscard]] RigidBody* GetBody2() const { return body2.Get(); }
    void SetBody1(const Core::Ptr<RigidBody>& body);
    void SetBody2(const Core::Ptr<RigidBody>& body);
    [[nodiscard]] std::int32_t GetKind() const { return kind; }
    [[nodiscard]] std::uint32_t GetRowCount() const { return rowCount; }
    [[nodiscard]] std::uint32_t GetActiveRowCount() const { return activeRowCount; }
    [[nodiscard]] float GetFactor() const { return factor; }
    [[nodiscard]] bool IsContact() const { return contactFlag != 0; }

    // A weak handle with the metatable of the concrete joint ("JointNail" ... "Contact").
    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    // Rejects a row count above the rows the kind fills; stores the record's position pass flag into the
    // process-wide flag.
    bool Load(Core::File& file) override;

protected:
    // The most rows the kind's BuildRows fills (beyond the limit row of a nail).
    [[nodiscard]] virtual std::uint32_t GetFilledRowCount() const = 0;
    [[nodiscard]] bool HasBodies() const { return body1 && body2; }
    [[nodiscard]] bool TouchesStaticBody() const;
    // Writes row r unless it lies outside this pass's rows.
    void WriteRow(const RowPlaces& places, std::uint32_t r, const float row[6], float rightHandSide, float mixing,
                  float lower, float upper) const;
    // A body's orientation in degrees, as the joints measure angles.
    static float Degrees(const RigidBody& body);
    // theta2 - theta1 in degrees.
    [[nodiscard]] float RelativeAngle() const;
    static float ClampFactor(float value);

    std::int32_t kind = 0;
    std::uint32_t rowCount = 0;
    std::uint32_t activeRowCount = 0;
    bool active = true;
    float factor = 0.0f;  // share of the position error corrected per step
    std::uint8_t contactFlag = 0;
    Core::Ptr<RigidBody> body1;
    Core::Ptr<RigidBody> body2;

private:
    friend class PhysicsEngine;
    std::uint32_t gatherMark = 0;  // the engine's last gathering that listed this constraint (not saved)
};

}  // namespace Physics2D
