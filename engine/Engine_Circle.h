#pragma once

// The outline of a circle around the node's origin in the xy plane, drawn as line segments like Lines. The outline
// is rebuilt from a radius and a step in whole degrees; its first segment has zero length.

#include "engine/Engine_Lines.h"

#include <cstdint>

namespace Engine {

class Circle : public Lines {
public:
    // The step the framework's circles use: 73 segments.
    static constexpr int32_t DefaultStep = 5;

    Circle(float radius, int32_t step);
    // Copies the node part, the points, the colour and the opacity.
    Circle(const Circle& other);
    Circle& operator=(const Circle&) = delete;
    ~Circle() override;

    Circle* Clone() const override;

    // Replaces the points: segments from (r, 0, 0) through every multiple of step up to 360 degrees, turned about z.
    // A step below 1 leaves no points.
    void BuildVertices(float radius, int32_t step);
};

}  // namespace Engine
