#pragma once

#include "math/Math_Color.h"
#include "renderer/Renderer_State.h"

namespace Renderer {

// Fixed-function material of both faces.
class Material : public State {
public:
    // The SetDefaults values: grey ambient, black diffuse, specular and emission, shininess 0.
    Material();
    Material(const Math::Color& ambient, const Math::Color& diffuse, const Math::Color& specular,
             const Math::Color& emission, float shininess);

    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;
    Material* Clone() const override;

    Math::Color ambient;
    Math::Color diffuse;
    Math::Color specular;
    Math::Color emission;
    float shininess = 0.0f;  // specular exponent, 0 to 128
};

}  // namespace Renderer
