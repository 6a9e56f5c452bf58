#pragma once
// A game object drawing a circle outline (a step of 5 degrees: 72 segments) through a circle node under its
// transformation group; layers make them to show static collision circles. A registry-made circle has no
// node until Load makes one.
//
// Stored form: the game-object part, then the radius (float).
#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"

namespace Engine {
class Circle;
}

namespace Zantra {

class Circle : public GameObject {
public:
    static constexpr std::int32_t StepDegrees = 5;

    Circle() = default;
    explicit Circle(float radius);
    Circle(const Circle& source);
    Circle& operator=(const Circle&) = delete;
    ~Circle() override;

    Circle* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // The node's colour and opacity become the object's modulation colour and opacity.
    void ApplyColor(float dt) override;

    void SetRadius(float value);
    [[nodiscard]] float GetRadius() const { return radius; }
    [[nodiscard]] Engine::Circle* GetCircleNode() const { return circleNode.Get(); }

private:
    void MakeNode();

    Core::Ptr<Engine::Circle> circleNode;
    float radius = 0.0f;
};

}  // namespace Zantra
