// Render states through the real renderer: constructor values and changed values reach OpenGL, and Capture
// followed by Apply puts a kind back as it was.

#include "tests/renderer/RendererTestSupport.h"
#include "tests/renderer/SolidTexture.h"
#include "tests/renderer/StateKinds.h"

#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_Technique.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace Renderer;
template <class T>
using Ptr = Core::Ptr<T>;

bool Enabled(GLenum capability)
{
    return glIsEnabled(capability) == GL_TRUE;
}

// For names that return a single value. One that returns more, such as GL_SCISSOR_BOX with four,
// would write past the variable and needs an array. A query that OpenGL rejects leaves 0.
GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

float Float(GLenum name)
{
    GLfloat value = 0.0f;
    glGetFloatv(name, &value);
    return value;
}

// The name must be one that yields four components, since all four are read into the colour.
Math::Color Color4(GLenum name)
{
    GLfloat v[4] = {};
    glGetFloatv(name, v);
    return Math::Color(v[0], v[1], v[2], v[3]);
}

// Reads the front face only, so a difference on the back face would not show.
Math::Color MaterialColor(GLenum name)
{
    GLfloat v[4] = {};
    glGetMaterialfv(GL_FRONT, name, v);
    return Math::Color(v[0], v[1], v[2], v[3]);
}

// One kind: a state with constructor values, the same kind changed, and what OpenGL shows for either.
struct ApplyCase {
    // Added to the trace of each failure, because all kinds run inside one test.
    const char* name;
    // Each call builds a new object, so changing or capturing into one leaves the others alone.
    std::function<Ptr<State>(bool changed)> make;  // constructor values, or changed
    // Only queries OpenGL and never looks at the state object, so it holds whichever object was
    // applied last.
    std::function<void(bool changed)> expectGL;
};

// T cannot be deduced from a lambda, so each case names its state type. That type is also what the
// auto& parameter of a generic lambda becomes.
template <class T>
std::function<Ptr<State>(bool)> Changed(std::function<void(T&)> change)
{
    // The change is captured by value, because the returned function outlives this call and runs
    // several times.
    return [change](bool changed) {
        Ptr<T> state(new T());
        if (changed)
            change(*state);
        return Ptr<State>(state);
    };
}

// Each case pairs changed values with the values expected for both settings. The changed colours
// are made of halves, quarters and eighths, which a float holds exactly, so they can be compared
// for equality. A new case should pick values that differ from the constructor's, or a state that
// is never sent would pass.
std::vector<ApplyCase> ApplyCases()
{
    return {
        {"material", Changed<Material>([](Material& m) {
             m.ambient = Math::Color(0.5f, 0.25f, 0.125f, 1.0f);
             m.diffuse = Math::Color(0.75f, 0.5f, 0.25f, 1.0f);
             m.shininess = 32.0f;
         }),
         [](bool changed) {
             EXPECT_EQ(MaterialColor(GL_AMBIENT),
                       changed ? Math::Color(0.5f, 0.25f, 0.125f, 1.0f) : Math::Color(0.2f, 0.2f, 0.2f, 1.0f));
             EXPECT_EQ(MaterialColor(GL_DIFFUSE),
                       changed ? Math::Color(0.75f, 0.5f, 0.25f, 1.0f) : Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
             GLfloat shininess = -1.0f;
             glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
             EXPECT_EQ(shininess, changed ? 32.0f : 0.0f);
         }},
        {"normalize normals", Changed<NormalizeNormalsState>([](auto& s) { s.enabled = true; }),
         [](bool changed) { EXPECT_EQ(Enabled(GL_NORMALIZE), changed); }},
        {"lighting", Changed<LightingState>([](auto& s) {
             s.ambient = Math::Color(0.5f, 0.5f, 0.5f, 1.0f);
             s.localViewer = false;
             s.enabled = true;
         }),
         [](bool changed) {
             EXPECT_EQ(Enabled(GL_LIGHTING), changed);
             // Runs opposite to the lighting switch: the local viewer is on after construction and
             // the change turns it off.
             EXPECT_EQ(Integer(GL_LIGHT_MODEL_LOCAL_VIEWER) != 0, !changed);
             EXPECT_EQ(Color4(GL_LIGHT_MODEL_AMBIENT),
                       changed ? Math::Color(0.5f, 0.5f, 0.5f, 1.0f) : Math::Color(0.2f, 0.2f, 0.2f, 1.0f));
         }},
        {"line", Changed<LineState>([](auto& s) { s.width = 3.0f; }),
         [](bool changed) { EXPECT_EQ(Float(GL_LINE_WIDTH), changed ? 3.0f : 1.0f); }},
        {"point", Changed<PointState>([](auto& s) { s.size = 4.0f; }),
         [](bool changed) { EXPECT_EQ(Float(GL_POINT_SIZE), changed ? 4.0f : 1.0f); }},
        {"dithering", Changed<DitheringState>([](auto& s) { s.enabled = false; }),
         [](bool changed) { EXPECT_EQ(Enabled(GL_DITHER), !changed); }},
        {"triangle offset", Changed<TriangleOffsetState>([](auto& s) {
             s.factor = 1.5f;
             s.units = 2.0f;
             s.enabled = true;
         }),
         [](bool changed) {
             EXPECT_EQ(Enabled(GL_POLYGON_OFFSET_FILL), changed);
             EXPECT_EQ(Float(GL_POLYGON_OFFSET_FACTOR), changed ? 1.5f : 0.0f);
             EXPECT_EQ(Float(GL_POLYGON_OFFSET_UNITS), changed ? 2.0f : 0.0f);
         }},
        {"stencil", Changed<StencilBufferState>([](auto& s) {
             s.comparison = ComparisonGreaterEqual;
             // The three operations all differ, so passing them to OpenGL in the wrong order would
             // fail one of the checks.
             s.failOperation = StencilZero;
             s.depthFailOperation = StencilReplace;
             s.depthPassOperation = StencilInvert;
             s.reference = 3;
             // The two masks have no bit in common, so swapping the compare mask and the write
             // mask would show.
             s.mask = 0x0Fu;
             s.writeMask = 0xF0u;
             s.enabled = true;
         }),
         [](bool changed) {
             EXPECT_EQ(Enabled(GL_STENCIL_TEST), changed);
             EXPECT_EQ(Integer(GL_STENCIL_FUNC), changed ? GL_GEQUAL : GL_ALWAYS);
             EXPECT_EQ(Integer(GL_STENCIL_FAIL), changed ? GL_ZERO : GL_KEEP);
             EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_FAIL), changed ? GL_REPLACE : GL_KEEP);
             EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_PASS), changed ? GL_INVERT : GL_KEEP);
             EXPECT_EQ(Integer(GL_STENCIL_REF), changed ? 3 : 0);
             // Only the low eight bits count. A mask of all ones comes back as -1 in a GLint, and
             // -1 & 0xFF is 0xFF.
             EXPECT_EQ(Integer(GL_STENCIL_VALUE_MASK) & 0xFF, changed ? 0x0F : 0xFF);
             EXPECT_EQ(Integer(GL_STENCIL_WRITEMASK) & 0xFF, changed ? 0xF0 : 0xFF);
         }},
        {"depth", Changed<DepthBufferState>([](auto& s) {
             s.comparison = ComparisonNotEqual;
             s.test = false;
             s.write = false;
         }),
         [](bool changed) {
             EXPECT_EQ(Enabled(GL_DEPTH_TEST), !changed);
             EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK) != 0, !changed);
             // The function is expected to change even though the same change turns the test off,
             // so Apply must send it regardless of the switch.
             EXPECT_EQ(Integer(GL_DEPTH_FUNC), changed ? GL_NOTEQUAL : GL_LESS);
         }},
        {"shading", Changed<ShadingState>([](auto& s) { s.mode = ShadingFlat; }),
         [](bool changed) { EXPECT_EQ(Integer(GL_SHADE_MODEL), changed ? GL_FLAT : GL_SMOOTH); }},
        {"filling", Changed<FillingState>([](auto& s) { s.mode = FillingLines; }),
         [](bool changed) {
             // OpenGL returns two values for this name, front and back, so the single-value helper
             // cannot be used.
             GLint modes[2] = {};
             glGetIntegerv(GL_POLYGON_MODE, modes);
             EXPECT_EQ(modes[0], changed ? GL_LINE : GL_FILL);
             EXPECT_EQ(modes[1], changed ? GL_LINE : GL_FILL);
         }},
        {"fog", Changed<FogState>([](auto& s) {
             s.mode = FogExponential;
             s.color = Math::Color(0.5f, 0.25f, 0.0f, 1.0f);
             s.start = 2.0f;
             s.end = 50.0f;
             s.density = 0.5f;
             s.enabled = true;
         }),
         [](bool changed) {
             EXPECT_EQ(Enabled(GL_FOG), changed);
             EXPECT_EQ(Integer(GL_FOG_MODE), changed ? GL_EXP : GL_LINEAR);
             EXPECT_EQ(Color4(GL_FOG_COLOR), changed ? Math::Color(0.5f, 0.25f, 0.0f, 1.0f) : Math::Color(1, 1, 1, 1));
             // Start and end are checked although GL_EXP fog uses only the density, so all the
             // parameters must be sent whatever the mode.
             EXPECT_EQ(Float(GL_FOG_START), changed ? 2.0f : 0.0f);
             EXPECT_EQ(Float(GL_FOG_END), changed ? 50.0f : 100.0f);
             EXPECT_EQ(Float(GL_FOG_DENSITY), changed ? 0.5f : 0.0f);
         }},
        {"culling", Changed<CullingState>([](auto& s) {
             s.face = CullFront;
             s.enabled = false;
         }),
         [](bool changed) {
             EXPECT_EQ(Enabled(GL_CULL_FACE), !changed);
             // As with depth, the face must reach OpenGL while culling itself is disabled.
             EXPECT_EQ(Integer(GL_CULL_FACE_MODE), changed ? GL_FRONT : GL_BACK);
         }},
        {"alpha testing", Changed<AlphaTestingState>([](auto& s) {
             s.comparison = ComparisonNotEqual;
             s.reference = 0.5f;
             s.enabled = true;
         }),
         [](bool changed) {
             EXPECT_EQ(Enabled(GL_ALPHA_TEST), changed);
             EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), changed ? GL_NOTEQUAL : GL_ALWAYS);
             EXPECT_EQ(Float(GL_ALPHA_TEST_REF), changed ? 0.5f : 0.0f);
         }},
        {"alpha blending", Changed<AlphaBlendingState>([](auto& s) {
             s.source = BlendDestinationColor;
             s.destination = BlendOne;
             s.enabled = true;
         }),
         [](bool changed) {
             EXPECT_EQ(Enabled(GL_BLEND), changed);
             EXPECT_EQ(Integer(GL_BLEND_SRC), changed ? GL_DST_COLOR : GL_SRC_ALPHA);
             EXPECT_EQ(Integer(GL_BLEND_DST), changed ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
         }},
        {"scissor", Changed<ScissorState>([](auto& s) {
             s.x = 1;
             s.y = 2;
             s.width = 30;
             s.height = 40;
             s.enabled = true;
         }),
         [](bool changed) {
             EXPECT_EQ(Enabled(GL_SCISSOR_TEST), changed);
             GLint box[4] = {};
             glGetIntegerv(GL_SCISSOR_BOX, box);
             // After construction the test is disabled, yet the box must still read 0, 0, 640,
             // 480. It is therefore sent independently of the switch.
             EXPECT_EQ(box[0], changed ? 1 : 0);
             EXPECT_EQ(box[1], changed ? 2 : 0);
             EXPECT_EQ(box[2], changed ? 30 : 640);
             EXPECT_EQ(box[3], changed ? 40 : 480);
         }},
        {"colour mask", Changed<ColorMaskState>([](auto& s) {
             s.green = false;
             s.alpha = false;
         }),
         [](bool changed) {
             GLboolean mask[4] = {};
             glGetBooleanv(GL_COLOR_WRITEMASK, mask);
             // Red and blue stay on while green and alpha go off, so channels sent in the wrong
             // order would be noticed.
             EXPECT_EQ(mask[0], GL_TRUE);
             EXPECT_EQ(mask[1], changed ? GL_FALSE : GL_TRUE);
             EXPECT_EQ(mask[2], GL_TRUE);
             EXPECT_EQ(mask[3], changed ? GL_FALSE : GL_TRUE);
         }},
        {"current colour", Changed<CurrentColorState>([](auto& s) { s.color = Math::Color(0.5f, 0.25f, 0.75f, 1.0f); }),
         [](bool changed) {
             EXPECT_EQ(Color4(GL_CURRENT_COLOR),
                       changed ? Math::Color(0.5f, 0.25f, 0.75f, 1.0f) : Math::Color(1, 1, 1, 1));
         }},
    };
}

// Adds nothing to the base fixture, which supplies the renderer, but gives these tests a suite
// name of their own.
class StatesApply : public RendererTest::RendererFixture {};

TEST_F(StatesApply, ConstructorAndChangedValuesReachOpenGLAndCaptureRestoresThem)
{
    for (const ApplyCase& c : ApplyCases()) {
        SCOPED_TRACE(c.name);
        // The changed values go first. Starting with the constructor values could pass merely
        // because OpenGL already held them.
        c.make(true)->Apply(*renderer);
        c.expectGL(true);

        // Capture into a fresh object: it now holds the changed values.
        const Ptr<State> captured = c.make(false);
        captured->Capture(*renderer);

        // Overwrites the changed values, so that the last check can succeed only through what was
        // captured. This also shows that constructor values are really sent and not skipped.
        c.make(false)->Apply(*renderer);
        c.expectGL(false);

        // Each round ends with the changed values still set in OpenGL. A case must therefore not
        // count on finding another kind at its constructor values.
        captured->Apply(*renderer);
        c.expectGL(true);
    }
}

// Reads the texture bound to the active unit, so the unit under test has to be made active first.
// In the test below Apply does that.
GLint TextureParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

TEST_F(StatesApply, EachTextureUnitStateSetsItsOwnUnit)
{
    Ptr<ITexture> texture(new RendererTest::SolidTexture(255, 0, 0));
    std::vector<Ptr<State>> kinds = RendererTest::AllStateKinds();
    // Without multitexture every unit state works on unit 0; with it, on its own unit.
    GLint units = 1;
    if (HasExtension("GL_ARB_multitexture"))
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (const Ptr<State>& kind : kinds) {
        // The list holds every kind of state, and the cast gives null for those that do not belong
        // to a texture unit.
        auto* unitState = dynamic_cast<TexturingState*>(kind.Get());
        // Units count from 0, so with a limit of 1 only unit 0 is tested and unit 1 is already
        // skipped.
        if (unitState == nullptr || unitState->GetUnit() >= units)
            continue;
        SCOPED_TRACE(unitState->GetUnit());
        // Filter and wrap modes belong to the texture object and not to the unit, so the texture
        // is set before the state is applied. The same texture serves each round and comes back
        // with the linear and clamp modes of the round before, which the constructor values then
        // have to replace.
        renderer->SetTexture(unitState->GetUnit(), texture.Get());

        unitState->Apply(*renderer);  // constructor values: decal, nearest, repeat, disabled
        // The queries that follow all read the active unit. If this fails, their results describe
        // some other unit.
        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + unitState->GetUnit());
        EXPECT_FALSE(Enabled(GL_TEXTURE_2D));
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_DECAL);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);

        unitState->environmentMode = TextureEnvironmentModulate;
        unitState->filter = TextureFilterLinear;
        unitState->wrapS = TextureWrapClampToEdge;
        unitState->wrapT = TextureWrapClampToEdge;
        unitState->enabled = true;
        // Applies the same object again, so the edited fields must be sent anew even though this
        // state was applied a moment ago.
        unitState->Apply(*renderer);
        EXPECT_TRUE(Enabled(GL_TEXTURE_2D));
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_MODULATE);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(TextureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

        // Capture reads back this unit's kind, not another's.
        Ptr<TexturingState> captured(unitState->Clone());
        // The clone starts with the edited values. Resetting it ensures that modulate, clamp and
        // enabled can only come from Capture, while the clone still has to address the same unit.
        captured->SetDefaults();
        captured->Capture(*renderer);
        EXPECT_EQ(captured->environmentMode, TextureEnvironmentModulate);
        EXPECT_EQ(captured->wrapT, TextureWrapClampToEdge);
        EXPECT_TRUE(captured->enabled);
        // Clears the unit before the next round, so that the texture is not left set on a unit
        // that is already done.
        renderer->SetTexture(unitState->GetUnit(), nullptr);
    }
}

// --- Techniques around a pass ---

Ptr<Pass> BlendingDepthPass()
{
    Ptr<Pass> pass(new Pass());
    Ptr<AlphaBlendingState> blending(new AlphaBlendingState());
    blending->source = BlendSourceAlpha;
    blending->destination = BlendOne;
    blending->enabled = true;
    pass->AddState(blending);
    // The comparison keeps its constructor value, which the depth case above shows as GL_LESS. The
    // pass therefore changes the depth function too, although only the two switches are set here.
    Ptr<DepthBufferState> depth(new DepthBufferState());
    depth->test = false;
    depth->write = false;
    pass->AddState(depth);
    return pass;
}

TEST_F(StatesApply, RestoreStatesPutsBackExactlyTheKindsThePassTouches)
{
    // These values differ from the pass and from the constructor: source one and destination zero,
    // against source alpha and one in the pass. A restore that merely applied defaults would fail.
    AlphaBlendingState before;
    before.source = BlendOne;
    before.destination = BlendZero;
    before.enabled = false;
    before.Apply(*renderer);
    DepthBufferState depthBefore;
    // Less-or-equal is neither the constructor value nor what the pass sends, so finding it again
    // proves that it was saved.
    depthBefore.comparison = ComparisonLessEqual;
    depthBefore.Apply(*renderer);

    Technique technique;
    technique.AddPass(BlendingDepthPass());
    // The order matters. The kinds to restore are worked out from the passes, so the pass is added
    // first. Saving needs those kinds, and it must precede the pass's Apply or it would record the
    // pass's own values.
    technique.BuildRestoreStates();
    technique.SaveStates();
    technique.GetPass(0)->Apply();
    // Confirms that the pass took effect. Without this, the checks after the restore could pass
    // with nothing having changed.
    EXPECT_TRUE(Enabled(GL_BLEND));
    EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE);
    EXPECT_FALSE(Enabled(GL_DEPTH_TEST));

    // A kind outside the technique, changed between save and restore, stays as it is now.
    LineState line;
    line.width = 5.0f;
    line.Apply(*renderer);

    technique.RestoreStates();
    EXPECT_FALSE(Enabled(GL_BLEND));
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(Integer(GL_BLEND_DST), GL_ZERO);
    EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    // A restore that covered all kinds would have put back the width from before the pass. The 5
    // survives because no pass in the technique has a line state.
    EXPECT_EQ(Float(GL_LINE_WIDTH), 5.0f);

    // Reads the same result through Capture, which has to turn the OpenGL values back into the
    // renderer's own blend factors.
    AlphaBlendingState now;
    now.Capture(*renderer);
    EXPECT_EQ(now.source, BlendOne);
    EXPECT_EQ(now.destination, BlendZero);
    EXPECT_FALSE(now.enabled);
}

// Uses no fixture, because the fixture would create a renderer.
TEST(StatesWithoutRenderer, PassAndTechniqueDoNothingWithoutARenderer)
{
    // Stops at once if an earlier test left a renderer behind, since the calls below would then
    // act on it.
    ASSERT_EQ(GetRenderer(), nullptr);
    Technique technique;
    technique.AddPass(BlendingDepthPass());
    technique.BuildRestoreStates();
    technique.SaveStates();
    technique.GetPass(0)->Apply();
    technique.RestoreStates();
    // The restore states are built even without a renderer: one for blending and one for depth,
    // matching the two kinds in the pass. Saving and restoring do not alter the count.
    EXPECT_EQ(technique.GetRestoreStateCount(), 2);
}

}  // namespace
