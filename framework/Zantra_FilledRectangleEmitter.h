#pragma once
// Emits from a random point inside the axis-aligned rectangle c0..c2, leaving outward from a side drawn as
// the outline emitter draws it (RandomInt(3): the sides c1-c2 and c2-c3 twice as often).
//
// Stored form: the emitter part; c0, c1, c2, c3 (2 floats each).
#include "framework/Zantra_RectangleShapeEmitter.h"

namespace Zantra {

class FilledRectangleEmitter : public RectangleShapeEmitter {
public:
    FilledRectangleEmitter();
    FilledRectangleEmitter(float x, float y, float width, float height);

    FilledRectangleEmitter* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction) override;

protected:
    const char* GetScriptClassName() const override;
};

}  // namespace Zantra
