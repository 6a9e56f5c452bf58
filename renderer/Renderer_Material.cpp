/*
 * Moves a material to and from a renderer as one object, with the constructor's default colours
 * doubling as the values SetDefaults restores.
 */
#include "renderer/Renderer_Material.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

namespace {
constexpr Math::Color DefaultAmbient{0.2f, 0.2f, 0.2f, 1.0f};
constexpr Math::Color OpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

// Delegates to the full constructor, so SetDefaults follows a change made here.
Material::Material() : Material(DefaultAmbient, OpaqueBlack, OpaqueBlack, OpaqueBlack, 0.0f)
{}

// Values are stored as given; a shininess outside the range is not clamped here.
Material::Material(const Math::Color& ambient, const Math::Color& diffuse, const Math::Color& specular,
                   const Math::Color& emission, float shininess)
    : ambient(ambient), diffuse(diffuse), specular(specular), emission(emission), shininess(shininess)
{}

void Material::Apply(IRenderer& renderer) const
{
    renderer.SetMaterial(*this);
}

void Material::Capture(IRenderer& renderer)
{
    renderer.GetMaterial(*this);
}

void Material::SetDefaults()
{
    *this = Material();
}

Material* Material::Clone() const
{
    return new Material(*this);
}

}  // namespace Renderer
