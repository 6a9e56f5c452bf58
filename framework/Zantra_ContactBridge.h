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
namespace Physics2D {
class PhysicsEngine;
}

namespace Zantra {

class ContactBridge {
public:
    // What each contact point starts with before the filter sees it.
    static constexpr float DefaultRestitution = 0.3f;
    static constexpr float DefaultFriction = 0.5f;

    // The physics engine's contact callback; data is the game (Game::GetGame), whose filter decides.
    static void GameContactCallback(Physics2D::PhysicsEngine* engine, void* data);

    // The one-way flag, cleared before every filter call: a filter that sets it makes the current point a
    // contact between a and the static body, so that b is not pushed.
    static void SetOneWayCollision(bool oneWay);
    [[nodiscard]] static bool GetOneWayCollision();
};

}  // namespace Zantra
