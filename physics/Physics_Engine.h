#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_ConstraintSolver.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Physics2D {

class Contact;
class Force;
class Joint;
class MassProperties;
class PhysicsEngine;
class RigidBody;

// Adds this frame's contacts during the position pass: (engine, callback data).
using ContactCallback = void (*)(PhysicsEngine* engine, void* data);

// The 2D physics world: bodies by 1-based id, a static body that stands in for the world, joints, contacts
// and the constraint solver, advanced in two passes per frame around collision detection.
//
//   Update (dt)               forces, joints and last frame's contacts solved at velocity level; every body
//                             integrated
//   (collision detection)
//   PostCollisionUpdate (dt)  the callback adds this frame's contacts; previous contacts that share a body
//                             with a new one are kept; contacts and the joints connected to them solved at
//                             position level, and the bodies moved apart
//
// Record: int32 245, static body, uint32 n + n free ids (back of the queue first), uint32 m + m body slots,
// uint32 + pass bodies, uint32 + joints, the solver's record, uint32 maximum kept contacts, uint32 maximum
// kept per new contact, then float plus infinity, step, inverse step, maximum step, scale, epsilon.
class PhysicsEngine : public Core::Object {
public:
    static constexpr std::uint32_t DefaultMaximumKeptContacts = 500;
    static constexpr std::uint32_t DefaultMaximumKeptPerContact = 25;
    static constexpr std::uint32_t MinimumAccuracy = 10;  // fewer sweeps do not settle a resting contact

    // Claims the process-wide values: plus infinity and the static body reference become this engine's.
    PhysicsEngine();
    ~PhysicsEngine() override;
    // An engine for a stream to read into (the class registry's maker): it claims the process-wide values
    // only when its Load succeeds, so a rejected saved game leaves the running engine's in place.
    static PhysicsEngine* CreateForLoading();

    void SetContactCallback(ContactCallback callback) { contactCallback = callback; }
    void SetContactCallbackData(void* data) { contactCallbackData = data; }
    [[nodiscard]] ContactCallback GetContactCallback() const { return contactCallback; }
    [[nodiscard]] void* GetContactCallbackData() const { return contactCallbackData; }

    // Process-wide settings.
    static void SetScale(float value);  // 0 is ignored
    static float GetScale();
    void SetAccuracy(std::uint32_t iterations);  // at least MinimumAccuracy
    [[nodiscard]] std::uint32_t GetAccuracy() const { return solver.GetIterations(); }
    static void SetMaximumSimulationStep(float seconds);  // only finite values above 0 with a finite inverse
    static float GetMaximumSimulationStep();
    static float GetSimulationStep();
    static float GetSimulationInverseStep();
    static float GetPlusInfinity();
    static float GetMinusInfinity();
    static float GetEpsilon();
    [[nodiscard]] RigidBody* GetStaticBody() const { return staticBody.Get(); }
    // Slot i holds the body with id i + 1; freed slots are null.
    [[nodiscard]] const std::vector<Core::Ptr<RigidBody>>& GetBodyTable() const { return bodies; }

    // The id of the body (0 for none); its update callback runs first.
    std::uint32_t AddRigidBody(const Core::Ptr<RigidBody>& body);
    // Joints on the body move to the static body; its contacts are dropped; the id is reused next.
    bool RemoveRigidBody(std::uint32_t id);
    std::uint32_t CloneRigidBody(std::uint32_t id, void* data);
    [[nodiscard]] Core::Ptr<RigidBody> GetRigidBody(std::uint32_t id) const;

    bool SetMassProperties(std::uint32_t id, const MassProperties& properties);
    bool GetMassProperties(std::uint32_t id, MassProperties& out) const;
    bool SetRigidBodyPosition(std::uint32_t id, const Math::Vector2D& position);
    bool SetRigidBodyOrientation(std::uint32_t id, float degrees);
    // Velocities by id are in game units: multiplied by the scale on the way in, divided on the way out.
    bool SetRigidBodyVelocity(std::uint32_t id, const Math::Vector2D& velocity);
    bool GetRigidBodyVelocity(std::uint32_t id, Math::Vector2D& out) const;
    bool SetRigidBodyAngularVelocity(std::uint32_t id, float degreesPerSecond);
    bool GetRigidBodyAngularVelocity(std::uint32_t id, float& out) const;
    bool GetRigidBodyCenterOfMass(std::uint32_t id, Math::Vector2D& out) const;
    bool AddRigidBodyForce(std::uint32_t id, const Core::Ptr<Force>& force, std::int32_t& index);
    bool RemoveRigidBodyForce(std::uint32_t id, std::int32_t index);
    bool RemoveAllRigidBodyForces(std::uint32_t id);
    // Forgets the body's contacts, which the next passes would otherwise solve again: a body put elsewhere at
    // once (taken out of play, say) leaves no partner tied to where it was, nor pulled to where it went.
    bool RemoveRigidBodyContacts(std::uint32_t id);

    // The constraint added, or null (no constraint, or neither id names a body).
    Joint* AddJoint(std::uint32_t id1, std::uint32_t id2, const Core::Ptr<Joint>& joint);
    Contact* AddContact(std::uint32_t id1, std::uint32_t id2, const Core::Ptr<Contact>& contact);
    void RemoveJoint(Joint* joint);
    void RemoveContact(Contact* contact);
    [[nodiscard]] const std::vector<Core::Ptr<Joint>>& GetJoints() const { return joints; }
    [[nodiscard]] const std::vector<Core::Ptr<Contact>>& GetContacts() const { return contacts; }
    [[nodiscard]] const std::vector<Core::Ptr<RigidBody>>& GetPassBodies() const { return passBodies; }
    [[nodiscard]] const std::deque<std::uint32_t>& GetFreeIds() const { return freeIds; }

    // Releases every body (ids start again at 1; the solver's rows let go of theirs too) and empties every list;
    // the static body, the settings and the solver's arrays stay.
    void Reset();

    void Update(float dt);
    void PostCollisionUpdate(float dt);

    [[nodiscard]] ConstraintSolver& GetSolver() { return solver; }

    // A weak handle with the metatable "PhysicsEngine".
    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    // Every count is checked against the bytes left and every id, slot and reference against the table:
    // free ids must name distinct empty slots, a body may fill one slot and is never the static body, joints
    // may only join the static body and bodies of the table, no listed joint or pass body is missing, and no
    // joint is listed twice (adding one joint twice during play is allowed, but a loaded scene's solves cost only
    // what its distinct joints hold). The matching's caps may not exceed the defaults, and the solver's sweeps are
    // held to ConstraintSolver::MaxLoadedIterations. On failure the engine and the process-wide settings are as
    // they were.
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

private:
    explicit PhysicsEngine(bool claimSettings);
    static void SetStepLength(float dt);
    [[nodiscard]] RigidBody* BodyOrStatic(std::uint32_t id) const;
    void GatherConstraints(bool postCollision);
    void GatherConnectedJoints();
    std::uint32_t CollectPassBodies();
    void SetUpAndSolve(bool postCollision);
    void MatchContacts();
    void CorrectPositions();
    void ClearPassPointers();
    void ClearLists();
    void EraseContactsOf(const RigidBody* body);

    ContactCallback contactCallback = nullptr;
    void* contactCallbackData = nullptr;
    Core::Ptr<RigidBody> staticBody;
    std::vector<Core::Ptr<RigidBody>> bodies;
    std::deque<std::uint32_t> freeIds;  // back = last freed, reused first
    std::vector<Core::Ptr<RigidBody>> passBodies;
    std::vector<Core::Ptr<Joint>> joints;
    std::vector<Core::Ptr<Contact>> contacts;
    std::vector<Core::Ptr<Contact>> previousContacts;
    std::vector<Joint*> activeConstraints;  // held by the joint and contact lists for the pass
    std::vector<RigidBody*> contactBodies;
    std::vector<Core::Ptr<Contact>> keptContacts;
    std::vector<bool> jointGathered;  // per joint-list position, this pass
    std::vector<bool> previousTaken;  // per previous contact, while matching
    // While matching: the previous contacts' first and second bodies (the static body left out), each with the
    // contact's index, sorted by body and then index.
    struct BodyIndex {
        const RigidBody* body;
        std::uint32_t index;
    };
    std::vector<BodyIndex> previousFirstBodies;
    std::vector<BodyIndex> previousSecondBodies;
    ConstraintSolver solver;
    std::uint32_t maximumKeptContacts = DefaultMaximumKeptContacts;
    std::uint32_t maximumKeptPerContact = DefaultMaximumKeptPerContact;
    std::uint32_t passStamp = 0;  // marks bodies already listed in this gathering
};

}  // namespace Physics2D
