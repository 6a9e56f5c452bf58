#pragma once
// What the circle and disk emitters share: a centre and a radius, and their stored form.
//
// Stored form: the emitter part; centre (2 floats); radius (float).
#include "core/Core_File.h"
#include "framework/Zantra_ParticleEmitter.h"
#include "math/Math_Vector2D.h"

namespace Zantra {

class RoundEmitter : public ParticleEmitter {
public:
    static constexpr float DefaultRadius = 100.0f;

    void Save(Core::File& file) override
    {
        ParticleEmitter::Save(file);
        center.Save(file);
        file.WriteFloat(radius);
    }

    bool Load(Core::File& file) override
    {
        if (!ParticleEmitter::Load(file))
            return false;
        Math::Vector2D readCenter;
        float readRadius = 0.0f;
        readCenter.Load(file);
        if (!file.ReadFloat(readRadius))
            return false;
        center = readCenter;
        radius = readRadius;
        return true;
    }

    [[nodiscard]] const Math::Vector2D& GetCenter() const { return center; }
    [[nodiscard]] float GetRadius() const { return radius; }

protected:
    RoundEmitter(const Math::Vector2D& center, float radius) : center(center), radius(radius) {}

    void SetCenterAndRadius(const Math::Vector2D& newCenter, float newRadius)
    {
        center = newCenter;
        radius = newRadius;
    }

    Math::Vector2D center;
    float radius = 0.0f;
};

}  // namespace Zantra
