#pragma once
// Emits from a random point of a circle outline, leaving outward.
//
// Stored form: the emitter part; centre (2 floats); radius (float).
#include "framework/Zantra_RoundEmitter.h"

namespace Zantra {

class CircleEmitter : public RoundEmitter {
public:
    CircleEmitter();
    CircleEmitter(const Math::Vector2D& center, float radius);

    CircleEmitter* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction) override;

    void SetCircle(const Math::Vector2D& newCenter, float newRadius) { SetCenterAndRadius(newCenter, newRadius); }

protected:
    const char* GetScriptClassName() const override;
};

}  // namespace Zantra
