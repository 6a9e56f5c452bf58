#pragma once
// A game object drawing one white line segment (z = 0) through a lines node under its transformation group;
// layers make them to show static collision segments. A registry-made line has no node until Load makes one.
//
// Stored form: the game-object part, then end A and end B (x, y floats each).
#include "core/Core_Ptr.h"
#include "framework/Zantra_GameObject.h"
#include "math/Math_Vector2D.h"

namespace Engine {
class Lines;
}

namespace Zantra {

class Line : public GameObject {
public:
    Line() = default;
    Line(const Math::Vector2D& a, const Math::Vector2D& b);
    Line(const Line& source);
    Line& operator=(const Line&) = delete;
    ~Line() override;

    Line* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // The node's colour and opacity become the object's modulation colour and opacity.
    void ApplyColor(float dt) override;

    void SetPointA(const Math::Vector2D& point);
    void SetPointB(const Math::Vector2D& point);
    [[nodiscard]] Math::Vector2D GetPointA() const;
    [[nodiscard]] Math::Vector2D GetPointB() const;
    [[nodiscard]] Engine::Lines* GetLinesNode() const { return linesNode.Get(); }

private:
    void MakeNode(const Math::Vector2D& a, const Math::Vector2D& b);

    Core::Ptr<Engine::Lines> linesNode;
};

}  // namespace Zantra
