#pragma once
// Emits from a random point of a circle outline, leaving outward.
//
// Stored form: the emitter part; centre (2 floats); radius (float).
#include "framework/Zantra_ParticleEmitter.h"
#include "math/Math_Vector2D.h"

namespace Zantra {

class CircleEmitter : public ParticleEmitter {
public:
    static constexpr float DefaultRadius = 100.0f;

    CircleEmitter();
    CircleEmitter(const Math::Vector2D& center, float radius);

    CircleEmitter* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction) override;

    void SetCircle(const Math::Vector2D& newCenter, float newRadius)
    {
        center = newCenter;
        radius = newRadius;
    }
    [[nodiscard]] const Math::Vector2D& GetCenter() const { return center; }
    [[nodiscard]] float GetRadius() const { return radius; }

protected:
    const char* GetScriptClassName() const override;

private:
    Math::Vector2D center;
    float radius = 0.0f;
};

}  // namespace Zantra
