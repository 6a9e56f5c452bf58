#pragma once
// What the rectangle outline and filled rectangle emitters share: the corners and their stored form.
//
// Stored form: the emitter part; c0, c1, c2, c3 (2 floats each).
#include "framework/Zantra_EmitterShapes.h"
#include "framework/Zantra_ParticleEmitter.h"

namespace Zantra {

class RectangleShapeEmitter : public ParticleEmitter {
public:
    static constexpr float DefaultSide = 100.0f;

    void Save(Core::File& file) override
    {
        ParticleEmitter::Save(file);
        SaveCorners(file, corners);
    }

    bool Load(Core::File& file) override
    {
        if (!ParticleEmitter::Load(file))
            return false;
        return LoadCorners(file, corners);
    }

    [[nodiscard]] const RectangleCorners& GetCorners() const { return corners; }

protected:
    RectangleShapeEmitter(float x, float y, float width, float height)
        : corners(MakeRectangleCorners(x, y, width, height))
    {}

    RectangleCorners corners;
};

}  // namespace Zantra
