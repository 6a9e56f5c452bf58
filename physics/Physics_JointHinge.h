#pragma once

#include "physics/Physics_JointNail.h"

namespace Physics2D {

// A nail whose angle limit (degrees) is given at construction.
class JointHinge : public JointNail {
public:
    JointHinge() = default;
    JointHinge(const Math::Vector2D& anchor, float angleLimit, float factor);

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
};

}  // namespace Physics2D
