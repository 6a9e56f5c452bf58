/*
 * Owns the bodies, joints and contacts of a 2D world and advances them in two passes. Update
 * solves joints and contacts together with the applied forces and integrates each body;
 * PostCollisionUpdate collects fresh contacts through a callback, keeps some older ones and shifts
 * the bodies to correct their positions. Both passes gather active constraints, list the bodies
 * these touch, fill the solver's rows and let the bodies point at the solver's results. Step
 * length, scale and similar values live in the process-wide Settings, so engines share them. Ids
 * given to callers are slot numbers starting at 1.
 */
#include "physics/Physics_Engine.h"

#include "physics/Physics_Contact.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

namespace Physics2D {

namespace {

constexpr std::int32_t RecordTag = 245;  // first field of the record; read back and ignored

// The next mark of a gathering; 0 is never used, so a body or joint never marked is never "listed".
std::uint32_t NextStamp(std::uint32_t& stamp)
{
    // At 4294967295 the increment wraps to 0 and the second one moves on to 1.
    if (++stamp == 0)
        ++stamp;
    return stamp;
}

bool IsFinite(float value)
{
    return std::isfinite(value);
}

// A step length the passes can use: above 0, finite, and long enough that its inverse is finite too (below about
// 2.9e-39 s, 1/step overflows to infinity, which would reach the joints, the contacts and every saved engine).
bool IsUsableStep(float seconds)
{
    return seconds > 0.0f && IsFinite(seconds) && IsFinite(1.0f / seconds);
}

// Every process-wide value a load may change, so a failed load can put them back.
struct SettingsSnapshot {
    // The initializers take the snapshot: declaring an object copies the current values. The
    // static body is held as a plain pointer, without ownership.
    float plusInfinity = Settings::plusInfinity;
    float simulationStep = Settings::simulationStep;
    float simulationInverseStep = Settings::simulationInverseStep;
    float maximumSimulationStep = Settings::maximumSimulationStep;
    float scale = Settings::scale;
    float epsilon = Settings::epsilon;
    float maximumAngularSpeed = Settings::maximumAngularSpeed;
    RigidBody* staticBody = Settings::staticBody;
    bool positionPass = Settings::positionPass;

    void Restore() const
    {
        Settings::plusInfinity = plusInfinity;
        Settings::simulationStep = simulationStep;
        Settings::simulationInverseStep = simulationInverseStep;
        Settings::maximumSimulationStep = maximumSimulationStep;
        Settings::scale = scale;
        Settings::epsilon = epsilon;
        Settings::maximumAngularSpeed = maximumAngularSpeed;
        Settings::staticBody = staticBody;
        Settings::positionPass = positionPass;
    }
};

}  // namespace

// Uses CreateForLoading so that an engine created from a record does not take over the
// process-wide static body before its Load has succeeded.
const Core::ClassRegistration engineRegistration("Physics2D::PhysicsEngine",
                                                 []() -> Core::Object* { return PhysicsEngine::CreateForLoading(); });

PhysicsEngine::PhysicsEngine() : PhysicsEngine(true)
{}

PhysicsEngine::PhysicsEngine(bool claimSettings)
    : staticBody(new RigidBody(MassProperties(0.0f, 0.0f, Math::Vector2D()), 0, nullptr, nullptr, nullptr))
{
    if (!claimSettings)
        return;
    Settings::plusInfinity = Settings::DefaultPlusInfinity;
    Settings::staticBody = staticBody.Get();
}

PhysicsEngine* PhysicsEngine::CreateForLoading()
{
    return new PhysicsEngine(false);
}

PhysicsEngine::~PhysicsEngine()
{
    // The bodies point into the solver's result arrays and may outlive the engine through other
    // references, so the pointers go before the arrays do.
    ClearPassPointers();
    solver.ReleaseArrays();
    ClearLists();
    bodies.clear();
    freeIds.clear();
    // Another engine may have put its own static body there since; only this engine's entry is
    // withdrawn.
    if (Settings::staticBody == staticBody.Get())
        Settings::staticBody = nullptr;
}

// ---- Settings ----

void PhysicsEngine::SetScale(float value)
{
    // Zero is refused because GetRigidBodyVelocity divides by the scale.
    if (value != 0.0f)
        Settings::scale = value;
}

float PhysicsEngine::GetScale()
{
    return Settings::scale;
}

void PhysicsEngine::SetAccuracy(std::uint32_t iterations)
{
    solver.SetIterations(std::max(iterations, MinimumAccuracy));
}

void PhysicsEngine::SetMaximumSimulationStep(float seconds)
{
    // An unusable value leaves the earlier maximum in force. SetStepLength relies on this when it
    // inverts a step clamped to the maximum.
    if (IsUsableStep(seconds))
        Settings::maximumSimulationStep = seconds;
}

float PhysicsEngine::GetMaximumSimulationStep()
{
    return Settings::maximumSimulationStep;
}

float PhysicsEngine::GetSimulationStep()
{
    return Settings::simulationStep;
}

float PhysicsEngine::GetSimulationInverseStep()
{
    return Settings::simulationInverseStep;
}

float PhysicsEngine::GetPlusInfinity()
{
    return Settings::plusInfinity;
}

float PhysicsEngine::GetMinusInfinity()
{
    return Settings::MinusInfinity();
}

float PhysicsEngine::GetEpsilon()
{
    return Settings::epsilon;
}

// ---- Bodies ----

std::uint32_t PhysicsEngine::AddRigidBody(const Core::Ptr<RigidBody>& body)
{
    if (!body)
        return 0;
    body->UpdateTransforms(false);
    // An id is the slot index plus 1, which leaves 0 to mean failure. Freed ids are reused last
    // in, first out: after removing 2 and then 5, the next body gets 5.
    if (freeIds.empty()) {
        bodies.push_back(body);
        return static_cast<std::uint32_t>(bodies.size());
    }
    const std::uint32_t id = freeIds.back();
    freeIds.pop_back();
    bodies[id - 1] = body;
    return id;
}

bool PhysicsEngine::RemoveRigidBody(std::uint32_t id)
{
    if (id == 0 || id > bodies.size() || !bodies[id - 1])
        return false;
    // Holds the body after its slot is emptied, since its address is still compared with joints
    // and contacts below.
    const Core::Ptr<RigidBody> body = bodies[id - 1];
    bodies[id - 1].Reset();
    // Joints survive the removal: the side that held the body is anchored to the static body, and
    // Prepare runs again for the new pair. Contacts with the body are dropped instead.
    for (const Core::Ptr<Joint>& joint : joints) {
        if (joint->GetBody1() == body.Get())
            joint->SetBody1(staticBody);
        else if (joint->GetBody2() == body.Get())
            joint->SetBody2(staticBody);
        else
            continue;
        joint->Prepare();
    }
    EraseContactsOf(body.Get());
    freeIds.push_back(id);
    return true;
}

std::uint32_t PhysicsEngine::CloneRigidBody(std::uint32_t id, void* data)
{
    const Core::Ptr<RigidBody> source = GetRigidBody(id);
    if (!source)
        return 0;
    // The copy gets a slot and id of its own and the caller's data pointer; joints and contacts of
    // the source are not duplicated.
    return AddRigidBody(Core::Ptr<RigidBody>(new RigidBody(*source, data)));
}

Core::Ptr<RigidBody> PhysicsEngine::GetRigidBody(std::uint32_t id) const
{
    // Returns null for 0, for an id past the end and for an emptied slot, so the id-based calls
    // below need a single test and report false in all three cases.
    if (id == 0 || id > bodies.size())
        return nullptr;
    return bodies[id - 1];
}

bool PhysicsEngine::SetMassProperties(std::uint32_t id, const MassProperties& properties)
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    if (body)
        body->SetMassProperties(properties);
    return static_cast<bool>(body);
}

bool PhysicsEngine::GetMassProperties(std::uint32_t id, MassProperties& out) const
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    // The output is written only when the body exists; otherwise the caller's value stays as it
    // was. The other getters with an output argument do the same.
    if (body)
        out = body->GetMassProperties();
    return static_cast<bool>(body);
}

bool PhysicsEngine::SetRigidBodyPosition(std::uint32_t id, const Math::Vector2D& position)
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    if (body)
        body->SetPosition(position);
    return static_cast<bool>(body);
}

bool PhysicsEngine::SetRigidBodyOrientation(std::uint32_t id, float degrees)
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    if (body)
        body->SetOrientation(degrees);
    return static_cast<bool>(body);
}

bool PhysicsEngine::SetRigidBodyVelocity(std::uint32_t id, const Math::Vector2D& velocity)
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    // Linear velocity is stored multiplied by the scale and divided again on reading: with scale
    // 2, a velocity of 3 is kept as 6 and returned as 3. Positions and angular velocities pass
    // through unscaled.
    if (body)
        body->SetVelocity(Math::Vector2D(velocity.x * Settings::scale, velocity.y * Settings::scale));
    return static_cast<bool>(body);
}

bool PhysicsEngine::GetRigidBodyVelocity(std::uint32_t id, Math::Vector2D& out) const
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    if (body)
        out = Math::Vector2D(body->GetVelocity().x / Settings::scale, body->GetVelocity().y / Settings::scale);
    return static_cast<bool>(body);
}

bool PhysicsEngine::SetRigidBodyAngularVelocity(std::uint32_t id, float degreesPerSecond)
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    if (body)
        body->SetAngularVelocity(degreesPerSecond);
    return static_cast<bool>(body);
}

bool PhysicsEngine::GetRigidBodyAngularVelocity(std::uint32_t id, float& out) const
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    if (body)
        out = body->GetAngularVelocity();
    return static_cast<bool>(body);
}

bool PhysicsEngine::GetRigidBodyCenterOfMass(std::uint32_t id, Math::Vector2D& out) const
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    if (body)
        out = body->GetWorldCenterOfMass();
    return static_cast<bool>(body);
}

bool PhysicsEngine::AddRigidBodyForce(std::uint32_t id, const Core::Ptr<Force>& force, std::int32_t& index)
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    // The index is the one RemoveRigidBodyForce expects for this body. It is left alone when the
    // id names no body.
    if (body)
        index = body->AddForce(force);
    return static_cast<bool>(body);
}

bool PhysicsEngine::RemoveRigidBodyForce(std::uint32_t id, std::int32_t index)
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    return body && body->RemoveForce(index);
}

bool PhysicsEngine::RemoveAllRigidBodyForces(std::uint32_t id)
{
    const Core::Ptr<RigidBody> body = GetRigidBody(id);
    return body && body->RemoveAllForces();
}

// ---- Joints and contacts ----

RigidBody* PhysicsEngine::BodyOrStatic(std::uint32_t id) const
{
    // An id that names no body, including one already removed, stands for the fixed world, so
    // callers always get a usable pointer.
    RigidBody* body = id == 0 || id > bodies.size() ? nullptr : bodies[id - 1].Get();
    return body != nullptr ? body : staticBody.Get();
}

Joint* PhysicsEngine::AddJoint(std::uint32_t id1, std::uint32_t id2, const Core::Ptr<Joint>& joint)
{
    if (!joint)
        return nullptr;
    RigidBody* body1 = BodyOrStatic(id1);
    RigidBody* body2 = BodyOrStatic(id2);
    // A constraint between the world and itself has nothing to move, so it is refused before the
    // joint is changed. AddContact applies the same rule.
    if (body1 == staticBody.Get() && body2 == staticBody.Get())
        return nullptr;
    // Both bodies have to be attached and their transforms refreshed before Prepare, which works
    // on the attached pair.
    joint->SetBody1(body1);
    joint->SetBody2(body2);
    body1->UpdateTransforms(false);
    body2->UpdateTransforms(false);
    joint->Prepare();
    joints.push_back(joint);
    return joint.Get();
}

Contact* PhysicsEngine::AddContact(std::uint32_t id1, std::uint32_t id2, const Core::Ptr<Contact>& contact)
{
    if (!contact)
        return nullptr;
    RigidBody* body1 = BodyOrStatic(id1);
    RigidBody* body2 = BodyOrStatic(id2);
    if (body1 == staticBody.Get() && body2 == staticBody.Get())
        return nullptr;
    contact->SetBody1(body1);
    contact->SetBody2(body2);
    // For the static side the caller's reference is replaced by the origin, so its displacement in
    // Contact::Prepare is simply the static body's own position.
    if (body1 == staticBody.Get())
        contact->SetReferencePosition1(Math::Vector2D());
    if (body2 == staticBody.Get())
        contact->SetReferencePosition2(Math::Vector2D());
    contact->Prepare();
    contacts.push_back(contact);
    return contact.Get();
}

void PhysicsEngine::RemoveJoint(Joint* joint)
{
    // A joint that is not listed is ignored. The engine gives up its reference here, which may
    // destroy the joint if no one else holds one.
    const auto found = std::find(joints.begin(), joints.end(), joint);
    if (found != joints.end())
        joints.erase(found);
}

bool PhysicsEngine::RemoveRigidBodyContacts(std::uint32_t id)
{
    if (id == 0 || id > bodies.size() || !bodies[id - 1])
        return false;
    EraseContactsOf(bodies[id - 1].Get());
    return true;
}

void PhysicsEngine::EraseContactsOf(const RigidBody* body)
{
    // Matches the body on either side of a contact. Only the current list is searched, and the
    // remaining contacts keep their order.
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                  [&](const Core::Ptr<Contact>& contact) {
                                      return contact->GetBody1() == body || contact->GetBody2() == body;
                                  }),
                   contacts.end());
}

void PhysicsEngine::RemoveContact(Contact* contact)
{
    contacts.erase(std::remove(contacts.begin(), contacts.end(), contact), contacts.end());
}

void PhysicsEngine::ClearPassPointers()
{
    for (const Core::Ptr<RigidBody>& body : passBodies)
        body->SetConstraintAcceleration(nullptr);
}

void PhysicsEngine::ClearLists()
{
    // Has to precede clearing passBodies, which is the record of the bodies that were given result
    // pointers.
    ClearPassPointers();
    passBodies.clear();
    joints.clear();
    contacts.clear();
    previousContacts.clear();
    activeConstraints.clear();
    contactBodies.clear();
    keptContacts.clear();
}

void PhysicsEngine::Reset()
{
    // The static body, the contact callback, the keep limits and the process-wide settings are not
    // changed here, so the engine can be filled again at once.
    ClearLists();
    solver.ReleaseBodies();
    bodies.clear();
    freeIds.clear();
}

// ---- Passes ----

void PhysicsEngine::SetStepLength(float dt)
{
    // A frame time that is negative or not a number would run the world backwards or poison every body; one too
    // short for a finite inverse runs no step.
    if (!IsUsableStep(dt))
        dt = 0.0f;
    // The inverse is taken from the clamped step: with a maximum of 0.02, a frame of 0.1 runs as
    // 0.02 with inverse 50. A zero step gets inverse 0 instead of a division by zero.
    Settings::simulationStep = dt > Settings::maximumSimulationStep ? Settings::maximumSimulationStep : dt;
    Settings::simulationInverseStep = dt == 0.0f ? 0.0f : 1.0f / Settings::simulationStep;
}

void PhysicsEngine::GatherConstraints(bool postCollision)
{
    activeConstraints.clear();
    // The ordinary pass takes every active joint and then every active contact. The order matters
    // later, since rows are numbered in the order of this list.
    if (!postCollision) {
        for (const Core::Ptr<Joint>& joint : joints) {
            if (joint->IsActive())
                activeConstraints.push_back(joint.Get());
        }
        for (const Core::Ptr<Contact>& contact : contacts) {
            if (contact->IsActive())
                activeConstraints.push_back(contact.Get());
        }
        return;
    }
    // After a collision, contacts come first and only joints linked to them follow, so groups of
    // bodies without contacts stay out of the correction.
    contactBodies.clear();
    const std::uint32_t stamp = NextStamp(passStamp);
    for (const Core::Ptr<Contact>& contact : contacts) {
        if (!contact->IsActive())
            continue;
        for (RigidBody* body : {contact->GetBody1(), contact->GetBody2()}) {
            // The mark replaces a search of contactBodies: a body whose mark equals this
            // gathering's stamp is already listed. A new stamp makes all older marks stale without
            // visiting the bodies.
            if (body->contactMark != stamp) {
                body->contactMark = stamp;
                contactBodies.push_back(body);
            }
        }
        activeConstraints.push_back(contact.Get());
    }
    GatherConnectedJoints();
}

// Every active joint connected to a contacted body, directly or through other joints. A joint that reaches
// a new body makes the scan start over from the first joint, so the order is that of the joint list per
// wave of newly reached bodies.
void PhysicsEngine::GatherConnectedJoints()
{
    // Read before NextStamp advances the counter, because the bodies were marked with this value
    // in GatherConstraints.
    const std::uint32_t contactStamp = passStamp;
    const std::uint32_t jointStamp = NextStamp(passStamp);
    auto reach = [&](RigidBody* body) {
        body->contactMark = contactStamp;
        contactBodies.push_back(body);
    };
    // passStamp moves on below; the contact marks stay those of this gathering.
    for (std::size_t i = 0; i < joints.size(); ++i) {
        Joint* joint = joints[i].Get();
        if (!joint->IsActive() || joint->gatherMark == jointStamp)
            continue;
        RigidBody* body1 = joint->GetBody1();
        RigidBody* body2 = joint->GetBody2();
        const bool reached1 = body1->contactMark == contactStamp;
        const bool reached2 = body2->contactMark == contactStamp;
        if (!reached1 && !reached2)
            continue;
        // Marking the joint keeps the restarted scan from adding it twice.
        joint->gatherMark = jointStamp;
        activeConstraints.push_back(joint);
        if (reached1 && reached2)
            continue;
        // Exactly one side is new here. The static body gets no exception: once it is reached, all
        // active joints anchored to it count as connected.
        reach(reached1 ? body2 : body1);
        // The loop's increment wraps this to 0. With joints A (bodies 2 and 3) and B (bodies 1 and
        // 2) and a contact on body 1, A is passed over, B reaches body 2, and the new scan then
        // takes A, giving the order B, A.
        i = static_cast<std::size_t>(-1);  // start over from the first joint
    }
}

std::uint32_t PhysicsEngine::CollectPassBodies()
{
    // After a PostCollisionUpdate the list is still filled, so its bodies lose their old result
    // pointers before the list is rebuilt. A body's position in the new list is its index in the
    // solver's results.
    ClearPassPointers();
    passBodies.clear();
    const std::uint32_t stamp = NextStamp(passStamp);
    for (Joint* constraint : activeConstraints) {
        RigidBody* body1 = constraint->GetBody1();
        RigidBody* body2 = constraint->GetBody2();
        // Both are tested against the list as it was before this constraint.
        const bool new1 = body1->passMark != stamp;
        const bool new2 = body2->passMark != stamp;
        if (new1) {
            body1->passMark = stamp;
            passBodies.push_back(body1);
        }
        if (new2) {
            body2->passMark = stamp;
            passBodies.push_back(body2);
        }
    }
    return static_cast<std::uint32_t>(passBodies.size());
}

void PhysicsEngine::SetUpAndSolve(bool postCollision)
{
    // Rows are counted over all constraints first, because the solver has to be sized before any
    // pointer into its arrays is handed out. The loops below rely on the row counts fixed here.
    std::uint32_t rows = 0;
    for (Joint* constraint : activeConstraints) {
        constraint->CountRows();
        rows += constraint->GetActiveRowCount();
    }
    solver.SetSize(rows, static_cast<std::uint32_t>(passBodies.size()));

    std::uint32_t row = 0;
    // Dependencies start at -1, meaning none, before any BuildRows call, so a constraint need only
    // write those it wants.
    for (Joint* constraint : activeConstraints) {
        for (std::uint32_t i = 0; i < constraint->GetActiveRowCount(); ++i, ++row) {
            RowBodyEntry* entry = solver.Entry(row);
            entry->body1 = constraint->GetBody1();
            entry->body2 = constraint->GetBody2();
            entry->dependency = -1;
        }
    }

    for (std::size_t i = 0; i < bodies.size(); ++i) {
        RigidBody* body = bodies[i].Get();
        if (body == nullptr)
            continue;
        // The correction pass works without outside forces, so those are cleared; the ordinary
        // pass adds them up for this step before solving. This covers all bodies, including ones
        // without constraints.
        if (postCollision)
            body->ClearForceAndTorque();
        else
            body->AccumulateForces(Settings::simulationStep);
    }

    row = 0;
    for (Joint* constraint : activeConstraints) {
        const std::uint32_t count = constraint->GetActiveRowCount();
        if (count == 0)
            continue;
        // Each constraint sees only its own stretch of the solver's arrays, with its first row at
        // index 0.
        const RowPlaces places{solver.Jacobian(row),   solver.RightHandSide(row), solver.Mixing(row),
                               solver.LowerBound(row), solver.UpperBound(row),    solver.Entry(row)};
        constraint->BuildRows(places);
        for (std::uint32_t i = 0; i < count; ++i) {
            RowBodyEntry* entry = solver.Entry(row + i);
            const std::int32_t local = entry->dependency;
            // Constraints name dependencies by their own row numbers, the solver by global ones:
            // for a contact starting at row 6, the friction row's 0 becomes 6. A number outside
            // the constraint's rows becomes -1.
            entry->dependency =
                local >= 0 && static_cast<std::uint32_t>(local) < count ? local + static_cast<std::int32_t>(row) : -1;
        }
        row += count;
    }

    // Result k belongs to passBodies[k], the order CollectPassBodies produced. The pointers refer
    // to solver memory, so they have to be cleared before that memory is resized or released.
    for (std::uint32_t k = 0; k < passBodies.size(); ++k)
        passBodies[k]->SetConstraintAcceleration(solver.BodyResult(k));
    solver.SolveConstraints();
}

void PhysicsEngine::Update(float dt)
{
    // The step comes first since gathering, forces, rows and integration all work with it.
    // Integration has to follow the solve, while the bodies still hold their result pointers.
    SetStepLength(dt);
    GatherConstraints(false);
    CollectPassBodies();
    SetUpAndSolve(false);
    // Bodies without constraints are integrated too. Indexing with a fresh size check each round
    // keeps the loop valid if a callback adds or removes bodies.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Held for the call: an update callback may remove its own body.
        const Core::Ptr<RigidBody> body = bodies[i];
        if (!body)
            continue;
        body->Integrate(Settings::simulationStep);
        body->SetConstraintAcceleration(nullptr);
    }
    // Catches pass bodies the loop did not visit, such as the static body, which has no slot, or a
    // body removed by a callback.
    ClearPassPointers();
    passBodies.clear();
    activeConstraints.clear();
}

namespace {

template <class Entry>
bool BodyBefore(const Entry& a, const Entry& b)
{
    // std::less gives a consistent order even for pointers to unrelated objects, which the plain
    // operator does not promise.
    return std::less<const RigidBody*>()(a.body, b.body);
}

template <class Entry>
bool BodyThenIndexBefore(const Entry& a, const Entry& b)
{
    // The index breaks ties because std::sort does not preserve order; each body's entries end up
    // with the lowest index first.
    return BodyBefore(a, b) || (a.body == b.body && a.index < b.index);
}

}  // namespace

// Each new contact, in order, keeps up to maximumKeptPerContact previous contacts not kept yet that share its
// first body or its second (not the static body), lowest index first, until maximumKeptContacts are kept. The
// previous contacts are found through their bodies, sorted once, instead of a scan of them all per contact.
void PhysicsEngine::MatchContacts()
{
    keptContacts.clear();
    // A previous contact can appear in both lists, once for each of its bodies. One flag per
    // contact keeps it from being taken through both.
    previousTaken.assign(previousContacts.size(), false);
    const RigidBody* world = staticBody.Get();
    previousFirstBodies.clear();
    previousSecondBodies.clear();
    for (std::size_t k = 0; k < previousContacts.size(); ++k) {
        const auto index = static_cast<std::uint32_t>(k);
        const Contact* previous = previousContacts[k].Get();
        // The static body is left out because sharing the ground would otherwise relate nearly
        // unrelated contacts to each other.
        if (previous->GetBody1() != world)
            previousFirstBodies.push_back({previous->GetBody1(), index});
        if (previous->GetBody2() != world)
            previousSecondBodies.push_back({previous->GetBody2(), index});
    }
    std::sort(previousFirstBodies.begin(), previousFirstBodies.end(), BodyThenIndexBefore<BodyIndex>);
    std::sort(previousSecondBodies.begin(), previousSecondBodies.end(), BodyThenIndexBefore<BodyIndex>);
    auto entriesOf = [world](const std::vector<BodyIndex>& sorted, const RigidBody* body) {
        if (body == world)
            return std::make_pair(sorted.end(), sorted.end());
        // The search compares bodies only, so the 0 in the key is a filler and the range spans all
        // entries of that body. The static body yields an empty range.
        return std::equal_range(sorted.begin(), sorted.end(), BodyIndex{body, 0}, BodyBefore<BodyIndex>);
    };

    std::uint32_t kept = 0;
    for (const Core::Ptr<Contact>& contact : contacts) {
        // Tested once per new contact, so the last one may go past the limit: with a limit of 10,
        // 9 already kept and 3 per contact, the total can reach 12.
        if (kept >= maximumKeptContacts)
            break;
        auto [first, firstEnd] = entriesOf(previousFirstBodies, contact->GetBody1());
        auto [second, secondEnd] = entriesOf(previousSecondBodies, contact->GetBody2());
        for (std::uint32_t keptHere = 0; keptHere < maximumKeptPerContact; ++keptHere) {
            // Entries taken by an earlier contact or through the other list are stepped over. The
            // iterators continue from there, so nothing is examined twice for one contact.
            while (first != firstEnd && previousTaken[first->index])
                ++first;
            while (second != secondEnd && previousTaken[second->index])
                ++second;
            if (first == firstEnd && second == secondEnd)
                break;
            // Merges the two sorted ranges: indices 2, 5 and 2, 3 yield 2, 3, 5. On a tie it is
            // the same contact, taken once and then skipped in the second range by its flag.
            const bool fromFirst = second == secondEnd || (first != firstEnd && first->index <= second->index);
            const std::uint32_t k = fromFirst ? first->index : second->index;
            // The bodies have moved since this contact was made, so its displacements are renewed
            // before its rows are built again.
            previousContacts[k]->Prepare();
            keptContacts.push_back(previousContacts[k]);
            previousTaken[k] = true;
            ++kept;
        }
    }
    // Appended only after the loop: growing the list earlier would invalidate the iteration and
    // let kept contacts attract further ones.
    contacts.insert(contacts.end(), keptContacts.begin(), keptContacts.end());
    keptContacts.clear();
    previousContacts.clear();
}

// Moves every body of the pass by step^2 x its constraint acceleration. The position integrator takes the
// corrected pose too, so the correction holds whether or not the owner's callback sets it back.
void PhysicsEngine::CorrectPositions()
{
    const float h = Settings::simulationStep;
    // By index, holding each body: a correction callback may change the engine's lists.
    for (std::size_t i = 0; i < passBodies.size(); ++i) {
        const Core::Ptr<RigidBody> body = passBodies[i];
        const float* a = body->GetConstraintAcceleration();
        // A body without a result pointer has no correction to apply.
        if (a == nullptr)
            continue;
        // With a step of 0.02, an acceleration of 100 moves the body by 0.04. The third component
        // is the turn.
        const float hh = h * h;
        const Math::Vector2D offset(hh * a[0], hh * a[1]);
        const float turn = hh * a[2];
        // Offset and turn are already copied, so the pointer can be dropped before
        // ApplyCorrection, and no callback finds the body still tied to the solver.
        body->SetConstraintAcceleration(nullptr);
        body->ApplyCorrection(offset, turn);
    }
}

void PhysicsEngine::PostCollisionUpdate(float dt)
{
    SetStepLength(dt);
    solver.SetPositionMode(true);
    // Last pass's contacts become the candidates for keeping, and the callback starts with an
    // empty list. Without a callback there are no new contacts to match, so all the old ones are
    // dropped.
    previousContacts.swap(contacts);
    contacts.clear();
    if (contactCallback != nullptr)
        contactCallback(this, contactCallbackData);
    MatchContacts();
    // From here the order is fixed: gathering needs the matched list, the solve needs the pass
    // bodies, and the correction needs the solved results.
    GatherConstraints(true);
    CollectPassBodies();
    SetUpAndSolve(true);
    CorrectPositions();
    // Measured after the correction, so each contact carries its remaining depth into the next
    // pass that uses it.
    for (const Core::Ptr<Contact>& contact : contacts) {
        contact->Prepare();
        contact->SetPenetration(contact->ComputePenetration());
    }
    // Position mode covers this pass alone; the next Update solves for velocities. The pass bodies
    // stay listed and are part of what Save writes.
    solver.SetPositionMode(false);
    activeConstraints.clear();
    contactBodies.clear();
}

// ---- Record ----

void PhysicsEngine::Save(Core::File& file)
{
    file.WriteInt32(RecordTag);
    file.WriteObject(staticBody.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(freeIds.size()));
    // Written from the back while Load pushes to the front, which restores the order: free ids 2,
    // 5 are written as 5, 2 and read back as 2, 5.
    for (auto it = freeIds.rbegin(); it != freeIds.rend(); ++it)
        file.WriteUInt32(*it);
    file.WriteUInt32(static_cast<std::uint32_t>(bodies.size()));
    // Emptied slots are written as null references, because a body's id is its position in this
    // list.
    for (const Core::Ptr<RigidBody>& body : bodies)
        file.WriteObject(body.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(passBodies.size()));
    for (const Core::Ptr<RigidBody>& body : passBodies)
        file.WriteObject(body.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(joints.size()));
    for (const Core::Ptr<Joint>& joint : joints)
        file.WriteObject(joint.Get());
    solver.Save(file);
    file.WriteUInt32(maximumKeptContacts);
    file.WriteUInt32(maximumKeptPerContact);
    // Load reads these six values into an array by position, so the order here is part of the
    // format.
    for (float value : {Settings::plusInfinity, Settings::simulationStep, Settings::simulationInverseStep,
                        Settings::maximumSimulationStep, Settings::scale, Settings::epsilon})
        file.WriteFloat(value);
}

namespace {

// Reads count then that many references of T; each reference takes at least one byte. The list grows as the
// references come: a count is no promise that the bytes after it hold them (a nested record may state another).
// A distinct list refuses an object it names again at once.
template <class T>
bool ReadReferenceList(Core::File& file, std::vector<Core::Ptr<T>>& out, bool distinct)
{
    std::uint32_t count = 0;
    if (!file.ReadUInt32(count) || count > file.GetBytesRemaining())
        return false;
    out.clear();
    std::unordered_set<const T*> named;
    for (std::uint32_t i = 0; i < count; ++i) {
        Core::Ptr<T> item;
        // Null references pass even in a distinct list, since several body slots may be empty.
        // Callers that cannot use nulls test for them afterwards.
        if (!Core::ReadOwnedRefPtr(file, item) || (distinct && item && !named.insert(item.Get()).second))
            return false;
        out.push_back(std::move(item));
    }
    return true;
}

bool Contains(const std::vector<const RigidBody*>& sorted, const RigidBody* body)
{
    return std::binary_search(sorted.begin(), sorted.end(), body);
}

}  // namespace

bool PhysicsEngine::Load(Core::File& file)
{
    // Everything is read into locals and checked before the engine changes. Objects read on the
    // way may alter the process-wide settings, hence the snapshot taken before the first read.
    const SettingsSnapshot before;
    std::int32_t tag = 0;
    Core::Ptr<RigidBody> newStatic;
    std::uint32_t freeCount = 0;
    file.ReadInt32(tag);
    // The count is compared with the bytes left, four per id, so a false count is refused before
    // the loop starts.
    bool ok = Core::ReadOwnedRefPtr(file, newStatic) && newStatic && file.ReadUInt32(freeCount) &&
              freeCount <= file.GetBytesRemaining() / sizeof(std::uint32_t);
    std::deque<std::uint32_t> newFree;
    for (std::uint32_t i = 0; ok && i < freeCount; ++i) {
        std::uint32_t id = 0;
        ok = file.ReadUInt32(id);
        newFree.push_front(id);  // written back to front
    }
    std::vector<Core::Ptr<RigidBody>> newBodies;
    std::vector<Core::Ptr<RigidBody>> newPass;
    std::vector<Core::Ptr<Joint>> newJoints;
    // A body fills one slot, and a joint is listed once: every listing would add its rows to every solve again.
    ok = ok && ReadReferenceList(file, newBodies, true) && ReadReferenceList(file, newPass, false) &&
         ReadReferenceList(file, newJoints, true);
    ConstraintSolver newSolver;
    std::uint32_t newMaximumKept = 0;
    std::uint32_t newMaximumPer = 0;
    float values[6] = {};
    ok = ok && newSolver.Load(file) && file.ReadUInt32(newMaximumKept) && file.ReadUInt32(newMaximumPer);
    for (float& value : values)
        ok = ok && file.ReadFloat(value);
    ok = ok && !file.HasFailed();

    // Settings: plus infinity, step (0 or usable), inverse step, maximum step, scale, epsilon.
    ok = ok && std::all_of(std::begin(values), std::end(values), IsFinite) && values[0] > 0.0f &&
         (values[1] == 0.0f || IsUsableStep(values[1])) && values[2] >= 0.0f && IsUsableStep(values[3]) &&
         values[4] != 0.0f && values[5] >= 0.0f;

    std::vector<const RigidBody*> table;
    for (const Core::Ptr<RigidBody>& body : newBodies) {
        if (body)
            table.push_back(body.Get());
    }
    // Contains does a binary search, so the table has to be sorted before the checks that follow.
    std::sort(table.begin(), table.end());
    // The static body is told apart by its address, so it may not also occupy an ordinary slot.
    ok = ok && !Contains(table, newStatic.Get());
    std::vector<bool> freed(newBodies.size(), false);
    for (std::uint32_t id : newFree) {
        // AddRigidBody writes into a freed slot without looking, so each id has to name an
        // existing, empty slot and appear once. In a list 2, 2 the second entry fails.
        ok = ok && id >= 1 && id <= newBodies.size() && !newBodies[id - 1] && !freed[id - 1];
        if (ok)
            freed[id - 1] = true;
    }
    // A joint may refer only to bodies this engine will hold; the rule against joining the static
    // body to itself is the one AddJoint applies.
    auto known = [&](const RigidBody* body) {
        return body != nullptr && (body == newStatic.Get() || Contains(table, body));
    };
    // A body removed after the last pass may still be listed there: pass bodies need only exist.
    for (const Core::Ptr<RigidBody>& body : newPass)
        ok = ok && body;
    for (const Core::Ptr<Joint>& joint : newJoints) {
        ok = ok && joint && known(joint->GetBody1()) && known(joint->GetBody2()) &&
             !(joint->GetBody1() == newStatic.Get() && joint->GetBody2() == newStatic.Get());
    }
    // The matching keeps no more than the engine's own caps: with more, kept contacts would pile up frame after
    // frame and every solve would grow with them.
    ok = ok && newMaximumKept <= DefaultMaximumKeptContacts && newMaximumPer <= DefaultMaximumKeptPerContact;
    if (!ok) {
        before.Restore();
        return false;
    }

    // Nothing below can refuse the record any more. The old lists go first: this clears the
    // pointers into the solver and drops contacts, which the record does not contain and which
    // refer to the old bodies.
    ClearLists();
    staticBody = newStatic;
    // The swaps leave the previous bodies, ids and joints in the locals, which release them on
    // return.
    bodies.swap(newBodies);
    freeIds.swap(newFree);
    passBodies.swap(newPass);
    joints.swap(newJoints);
    solver.AdoptSettings(newSolver);
    maximumKeptContacts = newMaximumKept;
    maximumKeptPerContact = newMaximumPer;
    Settings::plusInfinity = values[0];
    Settings::simulationStep = values[1];
    Settings::simulationInverseStep = values[2];
    Settings::maximumSimulationStep = values[3];
    Settings::scale = values[4];
    Settings::epsilon = values[5];
    // A successful load makes this engine's static body the process-wide one, the claim
    // CreateForLoading had left out.
    Settings::staticBody = staticBody.Get();
    return true;
}

const char* PhysicsEngine::GetTypeName() const
{
    // Repeats the name given to engineRegistration; the two have to be changed together.
    return "Physics2D::PhysicsEngine";
}

std::size_t PhysicsEngine::GetSize() const
{
    return sizeof(PhysicsEngine);
}

}  // namespace Physics2D
