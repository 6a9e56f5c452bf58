// Renderer::OGLRenderer: the state setters and getters, texture binding and texture-unit application, lights
// and the current colour. A setter stores the values first, then issues its OpenGL calls unconditionally.

#include "renderer/Internal_OGLRenderer.h"

#include "renderer/Internal_GLExtensions.h"
#include "renderer/Renderer_AlphaBlendingState.h"
#include "renderer/Renderer_AlphaTestingState.h"
#include "renderer/Renderer_CodeTables.h"
#include "renderer/Renderer_ColorMaskState.h"
#include "renderer/Renderer_CullingState.h"
#include "renderer/Renderer_DepthBufferState.h"
#include "renderer/Renderer_DirectionalLight.h"
#include "renderer/Renderer_DitheringState.h"
#include "renderer/Renderer_FillingState.h"
#include "renderer/Renderer_FogState.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_LightParameters.h"
#include "renderer/Renderer_LightingState.h"
#include "renderer/Renderer_LineState.h"
#include "renderer/Renderer_Material.h"
#include "renderer/Renderer_NormalizeNormalsState.h"
#include "renderer/Renderer_PointLight.h"
#include "renderer/Renderer_PointState.h"
#include "renderer/Renderer_ScissorState.h"
#include "renderer/Renderer_ShadingState.h"
#include "renderer/Renderer_SpotLight.h"
#include "renderer/Renderer_StencilBufferState.h"
#include "renderer/Renderer_TextureUnit0State.h"
#include "renderer/Renderer_TextureUnit1State.h"
#include "renderer/Renderer_TextureUnit2State.h"
#include "renderer/Renderer_TextureUnit3State.h"
#include "renderer/Renderer_TextureUnit4State.h"
#include "renderer/Renderer_TextureUnit5State.h"
#include "renderer/Renderer_TextureUnit6State.h"
#include "renderer/Renderer_TextureUnit7State.h"
#include "renderer/Renderer_TriangleOffsetState.h"

#include <GL/gl.h>

namespace {

// The array is wrapped in a struct because C++ can't return a bare array by value. The caller must
// keep the result in a local while it passes v to OpenGL; the call reads the four floats before it
// returns, so the local needn't live longer.
struct Float4 {
    GLfloat v[4];
};

// Copies component by component into the r, g, b, a order that the glLightfv, glMaterialfv and
// glFogfv colour parameters expect, so nothing here depends on how Math::Color is laid out in
// memory.
Float4 ToFloats(const Math::Color& c)
{
    return Float4{{c.r, c.g, c.b, c.a}};
}

void Switch(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Eye planes of two-dimensional coordinate generation: S, T, R and Q take x, y, z and w of the eye position.
constexpr GLfloat EyePlanes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// A point light's spot cut-off: no cone.
constexpr GLfloat NoSpotCutOff = 180.0f;

// Flattens a light object into one plain record so that ApplyLight needs no knowledge of the light
// classes. The class is found by dynamic_cast; fields that a kind doesn't have keep the defaults
// of LightParameters.
Renderer::LightParameters ConvertLight(const Renderer::Light& light, bool& known)
{
    Renderer::LightParameters p;
    known = true;
    p.ambient = light.ambient;
    p.diffuse = light.diffuse;
    p.specular = light.specular;
    p.enabled = light.enabled;
    if (auto* directional = dynamic_cast<const Renderer::DirectionalLight*>(&light)) {
        p.kind = Renderer::LightParameters::KindDirectional;
        p.direction = directional->direction;
    } else if (auto* point = dynamic_cast<const Renderer::PointLight*>(&light)) {
        p.kind = Renderer::LightParameters::KindPoint;
        p.position = point->position;
        p.constantAttenuation = point->constantAttenuation;
        p.linearAttenuation = point->linearAttenuation;
        p.quadraticAttenuation = point->quadraticAttenuation;
    } else if (auto* spot = dynamic_cast<const Renderer::SpotLight*>(&light)) {
        p.kind = Renderer::LightParameters::KindSpot;
        p.position = spot->position;
        p.direction = spot->direction;
        p.exponent = spot->exponent;
        p.cutOff = spot->cutOff;
        p.constantAttenuation = spot->constantAttenuation;
        p.linearAttenuation = spot->linearAttenuation;
        p.quadraticAttenuation = spot->quadraticAttenuation;
    } else {
        // A light of some other class: the caller must test this flag, because the record then
        // holds only the common fields and no kind chosen here.
        known = false;
    }
    return p;
}

// Sends the whole record even when the light is switched off. Position and spot direction are
// transformed by the modelview matrix loaded at the moment of the call and kept in eye space;
// OpenGL doesn't transform them again when the matrix changes later, so the wanted matrix must be
// loaded before a light is set.
void ApplyLight(GLenum light, const Renderer::LightParameters& p)
{
    Switch(light, p.enabled);
    const Float4 ambient = ToFloats(p.ambient), diffuse = ToFloats(p.diffuse), specular = ToFloats(p.specular);
    glLightfv(light, GL_AMBIENT, ambient.v);
    glLightfv(light, GL_DIFFUSE, diffuse.v);
    glLightfv(light, GL_SPECULAR, specular.v);
    if (p.kind == Renderer::LightParameters::KindDirectional) {
        // w 0: a direction towards the light, so the negated direction of travel.
        const GLfloat position[4] = {-p.direction.x, -p.direction.y, -p.direction.z, 0.0f};
        glLightfv(light, GL_POSITION, position);
        // OpenGL applies no distance attenuation to a light whose position has w 0, so the three
        // factors aren't sent.
        return;
    }
    // w 1 marks a real position, which makes distance and therefore the attenuation factors count.
    const GLfloat position[4] = {p.position.x, p.position.y, p.position.z, 1.0f};
    glLightfv(light, GL_POSITION, position);
    if (p.kind == Renderer::LightParameters::KindPoint) {
        // The same OpenGL light may have held a spot light before, and its cone would otherwise
        // stay in force. Direction and exponent can keep their old values as far as the cone test
        // goes, since 180 turns it off.
        glLightf(light, GL_SPOT_CUTOFF, NoSpotCutOff);
    } else if (p.kind == Renderer::LightParameters::KindSpot) {
        const GLfloat direction[3] = {p.direction.x, p.direction.y, p.direction.z};
        // OpenGL takes the angle between the cone's axis and its edge, in degrees: 30 gives a cone
        // 60 degrees wide. Apart from the special value 180, only 0 to 90 is accepted.
        glLightf(light, GL_SPOT_CUTOFF, p.cutOff);
        glLightfv(light, GL_SPOT_DIRECTION, direction);
        glLightf(light, GL_SPOT_EXPONENT, p.exponent);
    }
    // Point and spot lights are divided by constant + linear × d + quadratic × d². With factors 1,
    // 0.5 and 0, a light at distance 2 arrives at 1 / (1 + 1), half its strength.
    glLightf(light, GL_CONSTANT_ATTENUATION, p.constantAttenuation);
    glLightf(light, GL_LINEAR_ATTENUATION, p.linearAttenuation);
    glLightf(light, GL_QUADRATIC_ATTENUATION, p.quadraticAttenuation);
}

}  // namespace

// ---- Fixed-function states ------------------------------------------------------------------------------

void Renderer::OGLRenderer::SetMaterial(const Material& state)
{
    *material = state;
    const Float4 ambient = ToFloats(state.ambient), diffuse = ToFloats(state.diffuse);
    const Float4 specular = ToFloats(state.specular), emission = ToFloats(state.emission);
    // Both faces get the same values, so a polygon seen from behind has no material of its own.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.v);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission.v);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, state.shininess);
}

void Renderer::OGLRenderer::SetNormalizeNormalsState(const NormalizeNormalsState& state)
{
    *normalizeNormalsState = state;
    // A modelview matrix with scaling changes the length of transformed normals, and lighting
    // computed from them comes out too bright or too dark unless they are brought back to unit
    // length.
    Switch(GL_NORMALIZE, state.enabled);
}

void Renderer::OGLRenderer::SetLightingState(const LightingState& state)
{
    *lightingState = state;
    Switch(GL_LIGHTING, state.enabled);
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, state.localViewer ? 1.0f : 0.0f);
    const Float4 ambient = ToFloats(state.ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.v);
}

void Renderer::OGLRenderer::SetLineState(const LineState& state)
{
    *lineState = state;
    glLineWidth(state.width);
}

void Renderer::OGLRenderer::SetPointState(const PointState& state)
{
    *pointState = state;
    glPointSize(state.size);
}

void Renderer::OGLRenderer::SetDitheringState(const DitheringState& state)
{
    *ditheringState = state;
    Switch(GL_DITHER, state.enabled);
}

void Renderer::OGLRenderer::SetTriangleOffsetState(const TriangleOffsetState& state)
{
    *triangleOffsetState = state;
    // The offset applies to filled polygons only; when SetFillingState has chosen lines or points,
    // the factor and units below have no effect.
    Switch(GL_POLYGON_OFFSET_FILL, state.enabled);
    glPolygonOffset(state.factor, state.units);
}

void Renderer::OGLRenderer::SetStencilBufferState(const StencilBufferState& state)
{
    *stencilBufferState = state;
    Switch(GL_STENCIL_TEST, state.enabled);
    // The write mask limits clears of the stencil buffer as well as the stencil operations of
    // draws.
    glStencilMask(state.writeMask);
    // The mask is applied to both the reference and the stored value before they are compared.
    // With mask 0x0F, reference 0x13 and stored value 0x23 both become 0x03, so an equality test
    // passes.
    glStencilFunc(GetComparisonFunction(state.comparison), state.reference, state.mask);
    // The order is fixed by OpenGL: stencil test failed, stencil passed but depth failed, both
    // passed.
    glStencilOp(GetStencilOperation(state.failOperation), GetStencilOperation(state.depthFailOperation),
                GetStencilOperation(state.depthPassOperation));
}

void Renderer::OGLRenderer::SetDepthBufferState(const DepthBufferState& state)
{
    *depthBufferState = state;
    Switch(GL_DEPTH_TEST, state.test);
    // The mask also governs clears of the depth buffer. A draw writes depth only while the test is
    // on too: with test off and write on, the buffer stays unchanged by drawing.
    glDepthMask(state.write ? GL_TRUE : GL_FALSE);
    glDepthFunc(GetComparisonFunction(state.comparison));
}

void Renderer::OGLRenderer::SetShadingState(const ShadingState& state)
{
    *shadingState = state;
    glShadeModel(GetShadeModel(state.mode));
}

void Renderer::OGLRenderer::SetFillingState(const FillingState& state)
{
    *fillingState = state;
    glPolygonMode(GL_FRONT_AND_BACK, GetPolygonMode(state.mode));
}

void Renderer::OGLRenderer::SetFogState(const FogState& state)
{
    *fogState = state;
    Switch(GL_FOG, state.enabled);
    // All parameters are sent whatever the mode, though linear fog reads only start and end and
    // the exponential modes only density. Linear example: start 10, end 50, distance 20 leaves (50
    // - 20) / (50 - 10) = 0.75 of the fragment's colour.
    glFogi(GL_FOG_MODE, static_cast<GLint>(GetFogMode(state.mode)));
    const Float4 fogColor = ToFloats(state.color);
    glFogfv(GL_FOG_COLOR, fogColor.v);
    glFogf(GL_FOG_DENSITY, state.density);
    glFogf(GL_FOG_START, state.start);
    glFogf(GL_FOG_END, state.end);
}

void Renderer::OGLRenderer::SetCullingState(const CullingState& state)
{
    *cullingState = state;
    Switch(GL_CULL_FACE, state.enabled);
    glCullFace(GetCullFace(state.face));
}

void Renderer::OGLRenderer::SetAlphaTestingState(const AlphaTestingState& state)
{
    *alphaTestingState = state;
    Switch(GL_ALPHA_TEST, state.enabled);
    // A fragment is kept when its alpha compares true against the reference, with the fragment on
    // the left side: "greater" with 0.5 keeps alpha 0.6 and drops 0.4.
    glAlphaFunc(GetComparisonFunction(state.comparison), state.reference);
}

void Renderer::OGLRenderer::SetAlphaBlendingState(const AlphaBlendingState& state)
{
    *alphaBlendingState = state;
    Switch(GL_BLEND, state.enabled);
    // The result is source colour × first factor + stored colour × second factor. With source
    // alpha and one minus source alpha, an alpha of 0.25 gives a quarter of the new colour and
    // three quarters of the old.
    glBlendFunc(GetBlendFactor(state.source), GetBlendFactor(state.destination));
}

void Renderer::OGLRenderer::SetScissorState(const ScissorState& state)
{
    *scissorState = state;
    Switch(GL_SCISSOR_TEST, state.enabled);
    // The box is in window pixels with its origin at the lower left corner. While the test is on
    // it limits clears as well as drawing.
    glScissor(state.x, state.y, state.width, state.height);
}

void Renderer::OGLRenderer::SetColorMaskState(const ColorMaskState& state)
{
    *colorMaskState = state;
    // The mask holds for colour clears too: a channel switched off here keeps its contents through
    // them.
    glColorMask(state.red ? GL_TRUE : GL_FALSE, state.green ? GL_TRUE : GL_FALSE, state.blue ? GL_TRUE : GL_FALSE,
                state.alpha ? GL_TRUE : GL_FALSE);
}

// This getter and the ones after it copy the stored object and never query OpenGL, so values
// changed by direct OpenGL calls elsewhere don't show up here.
void Renderer::OGLRenderer::GetMaterial(Material& state) const
{
    state = *material;
}
void Renderer::OGLRenderer::GetNormalizeNormalsState(NormalizeNormalsState& state) const
{
    state = *normalizeNormalsState;
}
void Renderer::OGLRenderer::GetLightingState(LightingState& state) const
{
    state = *lightingState;
}
void Renderer::OGLRenderer::GetLineState(LineState& state) const
{
    state = *lineState;
}
void Renderer::OGLRenderer::GetPointState(PointState& state) const
{
    state = *pointState;
}
void Renderer::OGLRenderer::GetDitheringState(DitheringState& state) const
{
    state = *ditheringState;
}
void Renderer::OGLRenderer::GetTriangleOffsetState(TriangleOffsetState& state) const
{
    state = *triangleOffsetState;
}
void Renderer::OGLRenderer::GetStencilBufferState(StencilBufferState& state) const
{
    state = *stencilBufferState;
}
void Renderer::OGLRenderer::GetDepthBufferState(DepthBufferState& state) const
{
    state = *depthBufferState;
}
void Renderer::OGLRenderer::GetShadingState(ShadingState& state) const
{
    state = *shadingState;
}
void Renderer::OGLRenderer::GetFillingState(FillingState& state) const
{
    state = *fillingState;
}
void Renderer::OGLRenderer::GetFogState(FogState& state) const
{
    state = *fogState;
}
void Renderer::OGLRenderer::GetCullingState(CullingState& state) const
{
    state = *cullingState;
}
void Renderer::OGLRenderer::GetAlphaTestingState(AlphaTestingState& state) const
{
    state = *alphaTestingState;
}
void Renderer::OGLRenderer::GetAlphaBlendingState(AlphaBlendingState& state) const
{
    state = *alphaBlendingState;
}
void Renderer::OGLRenderer::GetScissorState(ScissorState& state) const
{
    state = *scissorState;
}
void Renderer::OGLRenderer::GetColorMaskState(ColorMaskState& state) const
{
    state = *colorMaskState;
}

// ---- Texture units --------------------------------------------------------------------------------------

void Renderer::OGLRenderer::SetTextureUnit0State(const TextureUnit0State& state)
{
    // The eight setters differ only in the unit number; each passes its state on as the common
    // base TexturingState.
    SetTextureUnitState(0, state);
}
void Renderer::OGLRenderer::SetTextureUnit1State(const TextureUnit1State& state)
{
    SetTextureUnitState(1, state);
}
void Renderer::OGLRenderer::SetTextureUnit2State(const TextureUnit2State& state)
{
    SetTextureUnitState(2, state);
}
void Renderer::OGLRenderer::SetTextureUnit3State(const TextureUnit3State& state)
{
    SetTextureUnitState(3, state);
}
void Renderer::OGLRenderer::SetTextureUnit4State(const TextureUnit4State& state)
{
    SetTextureUnitState(4, state);
}
void Renderer::OGLRenderer::SetTextureUnit5State(const TextureUnit5State& state)
{
    SetTextureUnitState(5, state);
}
void Renderer::OGLRenderer::SetTextureUnit6State(const TextureUnit6State& state)
{
    SetTextureUnitState(6, state);
}
void Renderer::OGLRenderer::SetTextureUnit7State(const TextureUnit7State& state)
{
    SetTextureUnitState(7, state);
}
void Renderer::OGLRenderer::GetTextureUnit0State(TextureUnit0State& state) const
{
    // The getter fills the TexturingState part of the caller's object, through a base reference.
    GetTextureUnitState(0, state);
}
void Renderer::OGLRenderer::GetTextureUnit1State(TextureUnit1State& state) const
{
    GetTextureUnitState(1, state);
}
void Renderer::OGLRenderer::GetTextureUnit2State(TextureUnit2State& state) const
{
    GetTextureUnitState(2, state);
}
void Renderer::OGLRenderer::GetTextureUnit3State(TextureUnit3State& state) const
{
    GetTextureUnitState(3, state);
}
void Renderer::OGLRenderer::GetTextureUnit4State(TextureUnit4State& state) const
{
    GetTextureUnitState(4, state);
}
void Renderer::OGLRenderer::GetTextureUnit5State(TextureUnit5State& state) const
{
    GetTextureUnitState(5, state);
}
void Renderer::OGLRenderer::GetTextureUnit6State(TextureUnit6State& state) const
{
    GetTextureUnitState(6, state);
}
void Renderer::OGLRenderer::GetTextureUnit7State(TextureUnit7State& state) const
{
    GetTextureUnitState(7, state);
}

// The unit isn't checked: callers pass the constants 0 to 7, and textureUnitStates must have room
// for them. Selecting has to come before applying, because ApplyTextureUnit works on whichever
// unit is active.
void Renderer::OGLRenderer::SetTextureUnitState(int32_t unit, const TexturingState& state)
{
    static_cast<TexturingState&>(*textureUnitStates[unit]) = state;
    SelectTextureUnit(unit);
    ApplyTextureUnit(state);
}

void Renderer::OGLRenderer::GetTextureUnitState(int32_t unit, TexturingState& state) const
{
    state = *textureUnitStates[unit];
}

// Later texture calls go to the unit chosen here. The number is recorded only after it passes the
// bounds, because ApplyTextureUnit uses activeTextureUnit directly as an index into textures.
void Renderer::OGLRenderer::SelectTextureUnit(int32_t unit)
{
    const GLExtensionFunctions& functions = GetGLExtensionFunctions();
    if (multitexture && unit >= 0 && unit < textureUnitCount && unit < MaxTextureUnits &&
        functions.activeTexture != nullptr) {
        activeTextureUnit = unit;
        functions.activeTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    } else {
        activeTextureUnit = 0;
    }
}

// Applies a state to the active unit and the texture bound there. Filters and wraps belong to the
// bound texture object, while environment, enabling and coordinate generation belong to the unit.
// The texture must therefore be set before its unit state; with no texture in the slot, nothing is
// sent.
void Renderer::OGLRenderer::ApplyTextureUnit(const TexturingState& state)
{
    ITexture* texture = textures[activeTextureUnit].Get();
    if (texture == nullptr)
        return;
    // The target follows the state, not the texture, whereas SetTexture binds by the texture's
    // type. The two must agree for the parameters below to reach the texture in the slot.
    const GLenum target = state.oneDimensional ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    // Levels are used only if the texture has them and the state doesn't restrict it to the base:
    // a mipmapped texture with baseLevelOnly set gets the same kind of filter as one without
    // levels.
    const bool mipmapped = texture->IsMipmapped() && !state.baseLevelOnly;
    const GLenum minification = GetMinificationFilter(state.filter, mipmapped);
    Switch(target, state.enabled);
    // Stored in the texture object: if one texture is bound on two units with different filters,
    // the state applied last decides for both.
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GetMagnificationFilter(state.filter)));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minification));
    // GL_NEAREST and GL_LINEAR read the base level alone; the other minification filters need
    // further levels. The texture is told which case holds, so that the levels can be in place
    // before a draw.
    if (target == GL_TEXTURE_2D && texture->GetType() == TextureType2D)
        texture->NoteMinificationFilter(minification != GL_NEAREST && minification != GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE,
              static_cast<GLint>(GetTextureEnvironmentMode(state.environmentMode)));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(GetTextureWrap(state.wrapS)));
    if (!state.oneDimensional)
        glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(GetTextureWrap(state.wrapT)));

    if (state.oneDimensional) {
        // One coordinate is generated, S, as a·x + b·y + c·z + d·w of the untransformed vertex.
        // Plane (0, 0.5, 0, 1) and vertex (2, 4, 6) with w 1 give S = 2 + 1 = 3.
        Switch(GL_TEXTURE_GEN_S, state.generateCoordinates);
        if (state.generateCoordinates) {
            const GLfloat plane[4] = {textureGenPlane.a, textureGenPlane.b, textureGenPlane.c, textureGenPlane.d};
            glTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        }
        return;
    }
    static constexpr GLenum Capabilities[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    static constexpr GLenum Coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
    // All four are switched in both directions, so that generation left on by an earlier state
    // ends here.
    for (int i = 0; i < 4; ++i)
        Switch(Capabilities[i], state.generateCoordinates);
    if (!state.generateCoordinates)
        return;
    for (int i = 0; i < 4; ++i) {
        // OpenGL multiplies an eye plane by the inverse of the modelview matrix current at this
        // call, so the generated coordinates depend on the matrix loaded when the state is
        // applied, not only on the one used for drawing.
        glTexGenfv(Coordinates[i], GL_EYE_PLANE, EyePlanes[i]);
        glTexGeni(Coordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    }
}

void Renderer::OGLRenderer::SetTexture(int32_t unit, ITexture* texture)
{
    if (unit < 0 || unit >= MaxTextureUnits)
        return;
    // A bind goes to the active unit, so the selection must precede it.
    SelectTextureUnit(unit);
    textures[unit] = texture;
    if (texture != nullptr) {
        glBindTexture(texture->GetType() == TextureType2D ? GL_TEXTURE_2D : GL_TEXTURE_1D, texture->GetHandle());
    } else {
        // Both targets are unbound, as the kind of the texture that was in the slot isn't looked
        // up.
        glBindTexture(GL_TEXTURE_1D, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

Core::Ptr<Renderer::ITexture> Renderer::OGLRenderer::GetTexture(int32_t unit) const
{
    // A null result means either a unit out of range or an empty slot.
    if (unit < 0 || unit >= MaxTextureUnits)
        return nullptr;
    return textures[unit];
}

void Renderer::OGLRenderer::SetTextureGenPlane(const Math::Vector4D& plane)
{
    // Only stored. It reaches OpenGL the next time a one-dimensional unit state with coordinate
    // generation is applied, so set the plane before that state.
    textureGenPlane = plane;
}

// ---- Lights and colour ----------------------------------------------------------------------------------

void Renderer::OGLRenderer::SetLight(int32_t index, Light* light)
{
    if (index < 0 || index >= MaxLights)
        return;
    lights[index] = light;
    // The light names are consecutive, so index 3 gives GL_LIGHT3.
    const GLenum glLight = GL_LIGHT0 + static_cast<GLenum>(index);
    // An empty slot must still be sent, or the previous light would go on shining.
    if (light == nullptr) {
        static const LightParameters off;  // constructor defaults, switched off
        ApplyLight(glLight, off);
        return;
    }
    bool known = false;
    const LightParameters parameters = ConvertLight(*light, known);
    // A light of an unrecognized class is kept in the slot and returned by GetLight, but no OpenGL
    // call is made for it.
    if (known)
        ApplyLight(glLight, parameters);
}

Core::Ptr<Renderer::Light> Renderer::OGLRenderer::GetLight(int32_t index) const
{
    if (index < 0 || index >= MaxLights)
        return nullptr;
    return lights[index];
}

void Renderer::OGLRenderer::SetColor(const Math::Color& newColor)
{
    color = newColor;
    glColor4f(color.r, color.g, color.b, color.a);
}

// Returns the value last given to SetColor. A draw with a colour array can leave OpenGL's own
// current colour undefined, which doesn't affect this copy.
Math::Color Renderer::OGLRenderer::GetColor() const
{
    return color;
}
