#pragma once
// Emits from a random point of a rectangle's outline, leaving outward from the side it lies on. Corners
// c0 = (x, y), c1 = (x + width, y), c2 = (x + width, y + height), c3 = (x, y + height); the side is drawn with
// RandomInt(3), so the sides c1-c2 and c2-c3 come twice as often as c0-c1 and c3-c0.
//
// Stored form: the emitter part; c0, c1, c2, c3 (2 floats each).
#include "framework/Zantra_RectangleShapeEmitter.h"

namespace Zantra {

class RectangleEmitter : public RectangleShapeEmitter {
public:
    RectangleEmitter();
    RectangleEmitter(float x, float y, float width, float height);

    RectangleEmitter* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction) override;

protected:
    const char* GetScriptClassName() const override;
};

}  // namespace Zantra
