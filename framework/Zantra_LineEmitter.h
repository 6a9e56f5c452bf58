#pragma once
// Emits from a random point of the segment A-B, leaving along its normal (B - A turned a quarter
// counter-clockwise, normalised; a segment shorter than 0.0005 gives its unnormalised difference).
//
// Stored form: the emitter part; A, B (2 floats each).
#include "framework/Zantra_ParticleEmitter.h"
#include "math/Math_Vector2D.h"

namespace Zantra {

class LineEmitter : public ParticleEmitter {
public:
    LineEmitter();
    LineEmitter(const Math::Vector2D& endA, const Math::Vector2D& endB);

    LineEmitter* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Vector2D& position, Math::Vector2D& direction) override;

    void SetEnds(const Math::Vector2D& a, const Math::Vector2D& b)
    {
        endA = a;
        endB = b;
    }
    [[nodiscard]] const Math::Vector2D& GetEndA() const { return endA; }
    [[nodiscard]] const Math::Vector2D& GetEndB() const { return endB; }

protected:
    const char* GetScriptClassName() const override;

private:
    Math::Vector2D endA;
    Math::Vector2D endB;
};

}  // namespace Zantra
