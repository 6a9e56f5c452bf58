#pragma once

namespace Collision2D {

// What a collision object and a contact record belong to: the object of the layer above that placed the
// collision object (a game object of the framework), which derives from this class. Collision only stores,
// copies and compares owners and never reaches through one; the layer above converts an owner back to its
// own class.
class CollisionOwner {
protected:
    CollisionOwner() = default;
    CollisionOwner(const CollisionOwner&) = default;
    CollisionOwner& operator=(const CollisionOwner&) = default;
    ~CollisionOwner() = default;
};

}  // namespace Collision2D
