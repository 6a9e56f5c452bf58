#pragma once
// The bridge from collision detection to rigid-body physics. The collision step leaves every object its
// contacts of the frame; in the physics engine's post-collision pass the game's contact callback walks the
// bodies in the engine's order and turns each contact point of a body's sprite into a physics contact, after
// asking the game's FilterContact whether the pair touches and with which restitution and friction:
//
//   sprite contacts (line-segment records, then circle records, every point)  a with b, or a with the static
//                                                                             body when the filter set the
//                                                                             one-way flag
//   static line-segment records, then static circle records, every point      a with the static body
//
// A pair of two sprites with bodies is therefore seen twice per point, once from each side.
//
// The game's bridge keeps the contacts it makes in a pool. A pooled contact is made again, as a new one would
// be, once the pool alone holds it (the engine neither lists nor keeps it and nobody else holds a reference),
// so the frames of a running level make no new contacts. The pool is emptied when a level ends.
#include "core/Core_Ptr.h"
#include "math/Math_Vector2D.h"

#include <cstddef>
#include <vector>

namespace Physics2D {
class Contact;
class PhysicsEngine;
}  // namespace Physics2D

namespace Zantra {

class ContactBridge {
public:
    // What each contact point starts with before the filter sees it.
    static constexpr float DefaultRestitution = 0.3f;
    static constexpr float DefaultFriction = 0.5f;

    ContactBridge();
    ~ContactBridge();
    ContactBridge(const ContactBridge&) = delete;
    ContactBridge& operator=(const ContactBridge&) = delete;

    // The physics engine's contact callback; data is the game (Game::GetGame), whose filter decides and whose
    // bridge makes the contacts.
    static void GameContactCallback(Physics2D::PhysicsEngine* engine, void* data);

    // The one-way flag, cleared before every filter call: a filter that sets it makes the current point a
    // contact between a and the static body, so that b is not pushed.
    static void SetOneWayCollision(bool oneWay);
    [[nodiscard]] static bool GetOneWayCollision();

    // A contact as Physics2D::Contact(point, normal, ...) makes it: a free pooled one, whose earlier script
    // handles then resolve to nothing, or a new one added to the pool.
    const Core::Ptr<Physics2D::Contact>& MakeContact(const Math::Vector2D& point, const Math::Vector2D& normal,
                                                     const Math::Vector2D& reference1, const Math::Vector2D& reference2,
                                                     float penetration, float restitution, float friction, bool flag);
    // Lets go of every pooled contact.
    void Clear();
    [[nodiscard]] std::size_t GetPoolSize() const { return pool.size(); }

private:
    // Starts a pass: the free contacts let go of the bodies they joined, and MakeContact looks from the first.
    void BeginPass();

    std::vector<Core::Ptr<Physics2D::Contact>> pool;
    std::size_t next = 0;  // the first pool entry MakeContact has not looked at in this pass
};

}  // namespace Zantra
