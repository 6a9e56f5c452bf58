#pragma once

#include "physics/Physics_JointNail.h"

namespace Physics2D {

// A nail in all but its name; its stiffness and damping come from stored data (the class registry is its
// only maker).
class JointSpring : public JointNail {
public:
    JointSpring() = default;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
};

}  // namespace Physics2D
