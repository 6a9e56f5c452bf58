#pragma once
// Emits from one point in a random direction between two angles (degrees, counter-clockwise from +x).
//
// Stored form: the emitter part; point (2 floats); minimum angle, maximum angle (floats).
#include "framework/Zantra_ParticleEmitter.h"
#include "math/Math_Vector2D.h"

namespace Zantra {

class PointEmitter : public ParticleEmitter {
public:
    static constexpr float DefaultMaximumAngle = 360.0f;  // degrees: every direction

    PointEmitter();
    PointEmitter(const Math::Vector2D& point, float minimumAngle, float maximumAngle);

    PointEmitter* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction) override;

    void SetPoint(const Math::Vector2D& value) { point = value; }
    [[nodiscard]] const Math::Vector2D& GetPoint() const { return point; }
    void SetAngleRange(float minimum, float maximum)
    {
        minimumAngle = minimum;
        maximumAngle = maximum;
    }
    [[nodiscard]] float GetMinimumAngle() const { return minimumAngle; }
    [[nodiscard]] float GetMaximumAngle() const { return maximumAngle; }

protected:
    const char* GetScriptClassName() const override;

private:
    float minimumAngle = 0.0f;  // degrees
    float maximumAngle = 0.0f;  // degrees
    Math::Vector2D point;
};

}  // namespace Zantra
