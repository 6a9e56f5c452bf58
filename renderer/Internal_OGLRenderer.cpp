/*
 * Drives fixed-function OpenGL while keeping its own record of the matrices, viewport, arrays and
 * states, so that much can be answered or restored without asking GL. Construction goes from
 * display mode to pixel format to context, and only then reads extensions and sets GL state, as
 * each step rests on the ones before. Draws pass through PrepareDraw, which refuses a lost window,
 * forgets a noted depth clear that the draw may overwrite and readies the textures. Surface draws
 * are queued instead and run by Present just before the swap.
 */
#include "renderer/Internal_OGLRenderer.h"

#include "renderer/Internal_GLExtensions.h"
#include "renderer/Renderer_AdapterInformation.h"
#include "renderer/Renderer_AlphaBlendingState.h"
#include "renderer/Renderer_AlphaTestingState.h"
#include "renderer/Renderer_CodeTables.h"
#include "renderer/Renderer_ColorMaskState.h"
#include "renderer/Renderer_CullingState.h"
#include "renderer/Renderer_DepthBufferState.h"
#include "renderer/Renderer_DitheringState.h"
#include "renderer/Renderer_DrawSurfaceCommand.h"
#include "renderer/Renderer_FillingState.h"
#include "renderer/Renderer_FogState.h"
#include "renderer/Renderer_IBuffer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_Light.h"
#include "renderer/Renderer_LightingState.h"
#include "renderer/Renderer_LineState.h"
#include "renderer/Renderer_Material.h"
#include "renderer/Renderer_NormalizeNormalsState.h"
#include "renderer/Renderer_PointState.h"
#include "renderer/Renderer_RasterCommand.h"
#include "renderer/Renderer_RenderingContext.h"
#include "renderer/Renderer_ScissorState.h"
#include "renderer/Renderer_ShadingState.h"
#include "renderer/Renderer_StencilBufferState.h"
#include "renderer/Renderer_Surface.h"
#include "renderer/Renderer_TextureCache.h"
#include "renderer/Renderer_TextureUnit0State.h"
#include "renderer/Renderer_TextureUnit1State.h"
#include "renderer/Renderer_TextureUnit2State.h"
#include "renderer/Renderer_TextureUnit3State.h"
#include "renderer/Renderer_TextureUnit4State.h"
#include "renderer/Renderer_TextureUnit5State.h"
#include "renderer/Renderer_TextureUnit6State.h"
#include "renderer/Renderer_TextureUnit7State.h"
#include "renderer/Renderer_TriangleOffsetState.h"
#include "window/PAL_FailureReport.h"
#include "window/PAL_Window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>
#include <limits>

namespace {

constexpr const char* SourceFile = "Internal_OGLRenderer";

// The process's renderer; a plain record, not a reference: the creator's reference keeps it alive.
Renderer::OGLRenderer* processRenderer = nullptr;

// The names that tell the renderer it may set the swap interval: the OpenGL list's Windows name, or the
// window system's names for the same control.
constexpr const char* GLSwapControlExtension = "WGL_EXT_swap_control";
constexpr const char* WindowSystemSwapControlExtensions[] = {"GLX_EXT_swap_control", "GLX_MESA_swap_control",
                                                             "GLX_SGI_swap_control"};

// Leaves the given mode as GL's current matrix mode, so code that follows must set its own. The
// elements go to GL untransposed, which means they are read column by column. For GL_TEXTURE the
// matrix lands in the active unit, so the unit must be selected first.
void LoadMatrix(GLenum mode, const Math::Matrix4x4& matrix)
{
    glMatrixMode(mode);
    glLoadMatrixf(matrix.m);
}

// GLU's projection functions take double matrices; the element order stays the same.
void ToDoubles(const Math::Matrix4x4& matrix, GLdouble out[16])
{
    for (int i = 0; i < 16; ++i)
        out[i] = matrix.m[i];
}

// A draw reads every enabled array, so one without data has to be off before the next draw.
void SetClientArray(GLenum array, bool on)
{
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
}

}  // namespace

// ---- Process-wide functions -----------------------------------------------------------------------------

Core::Ptr<Renderer::IRenderer> Renderer::CreateRenderer(const RendererSettings& settings)
{
    Core::Ptr<OGLRenderer> renderer(new OGLRenderer(settings));
    // Recorded only once the constructor has returned, so code reached during construction does
    // not find this renderer through GetRenderer. A second creation replaces the record.
    processRenderer = renderer.Get();
    return renderer;
}

// Empty before the first creation and again once the recorded renderer is destroyed.
Core::Ptr<Renderer::IRenderer> Renderer::GetRenderer()
{
    return processRenderer;
}

// Looks in the GL list only, not in the GLU or window system lists. Without a renderer the answer
// is false.
bool Renderer::HasExtension(const char* name)
{
    return processRenderer != nullptr && processRenderer->HasGLExtension(name);
}

// ---- Construction and destruction -----------------------------------------------------------------------

Renderer::OGLRenderer::OGLRenderer(const RendererSettings& initial) : settings(initial)
{
    viewport = ViewportRecord{0, 0, settings.width, settings.height, 0.0f, 1.0f};
    CreateCurrentStates();

    // Goes first because it may turn settings.fullScreen off, and the pixel format is chosen from
    // the settings as they then stand.
    SetupFullScreenAtStart();
    SetupPixelFormat();
    // The extension strings, the swap interval and the GL state below all belong to the current
    // context, so nothing of them can move above this call.
    CreateContext();
    FillGLExtensions();
    FillGLUExtensions();
    FillWGLExtensions();
    // Reads the lists filled just above and sets swapControl, without which SetVSync does nothing.
    ProbeExtensions();
    SetVSync();

    SetupFixedState();
    worldMatrix.SetIdentity();
    LoadModelView();
    viewMatrix.SetIdentity();
    LoadModelView();
    projectionMatrix.SetIdentity();
    LoadMatrix(GL_PROJECTION, projectionMatrix);
    textureMatrices[0].SetIdentity();
    // GL keeps one texture matrix per unit, so unit 0 has to be active for the load that follows.
    SelectTextureUnit(0);
    LoadMatrix(GL_TEXTURE, textureMatrices[0]);
    SelectTextureUnit(0);
    SetViewport(0, 0, settings.width, settings.height, 0.0f, 1.0f);
    // Last, with the context current and the extensions known.
    TextureCache::Create();
}

// The record is cleared only if it names this renderer, so destroying an older one leaves a newer
// one reachable. The texture cache goes while the context still exists, and the display returns to
// its desktop mode only after this renderer has let go of the context.
Renderer::OGLRenderer::~OGLRenderer()
{
    // First, so that nothing reached from here finds a renderer that is going away.
    if (processRenderer == this)
        processRenderer = nullptr;
    TextureCache::Destroy();
    ReleaseContext();
    if (settings.fullScreen)
        SwitchDisplay(false);
}

// PrepareDraw, NoteDepthClear and GetClearedDepth use the depth and scissor states without a null
// check, so these have to exist before the first draw or clear.
void Renderer::OGLRenderer::CreateCurrentStates()
{
    // The initial material has a lighter diffuse colour than Material's own defaults.
    material = new Material(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                            Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    colorMaskState = new ColorMaskState();
    scissorState = new ScissorState();
    alphaBlendingState = new AlphaBlendingState();
    alphaTestingState = new AlphaTestingState();
    cullingState = new CullingState();
    fogState = new FogState();
    fillingState = new FillingState();
    shadingState = new ShadingState();
    depthBufferState = new DepthBufferState();
    stencilBufferState = new StencilBufferState();
    triangleOffsetState = new TriangleOffsetState();
    ditheringState = new DitheringState();
    pointState = new PointState();
    lineState = new LineState();
    textureUnitStates[0] = new TextureUnit0State();
    textureUnitStates[1] = new TextureUnit1State();
    textureUnitStates[2] = new TextureUnit2State();
    textureUnitStates[3] = new TextureUnit3State();
    textureUnitStates[4] = new TextureUnit4State();
    textureUnitStates[5] = new TextureUnit5State();
    textureUnitStates[6] = new TextureUnit6State();
    textureUnitStates[7] = new TextureUnit7State();
    lightingState = new LightingState();
    normalizeNormalsState = new NormalizeNormalsState();
}

void Renderer::OGLRenderer::SetupFixedState()
{
    // Back faces are lit with their normals reversed instead of sharing the front's colour.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    // The specular part is added after texturing, so a dark texture does not swallow highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glHint(GL_FOG_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    // Smoothing works through alpha coverage, so its effect shows only while blending is on.
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
}

// ---- Display mode, pixel format, context, extensions and vsync -------------------------------------------

PAL::DisplayMode Renderer::OGLRenderer::RequestedDisplayMode() const
{
    return PAL::DisplayMode{settings.width, settings.height, settings.colorBits, settings.refreshRate};
}

// Besides testing, this hands the wanted mode to the adapter. SwitchDisplay passes no mode of its
// own, so a switch to full screen has to be preceded by this call. Without an adapter or a window
// the answer is false.
bool Renderer::OGLRenderer::TestRequestedDisplayMode()
{
    Core::Ptr<Adapter> adapter = Adapter::GetInstance();
    if (!adapter || settings.window == nullptr)
        return false;
    adapter->SetRequestedDisplayMode(RequestedDisplayMode());
    return adapter->TestDisplayMode();
}

// Success is read back from the adapter after the attempt. Without an adapter the display counts
// as windowed: leaving full screen then succeeds and entering it fails.
bool Renderer::OGLRenderer::SwitchDisplay(bool fullScreen)
{
    Core::Ptr<Adapter> adapter = Adapter::GetInstance();
    if (!adapter)
        return !fullScreen;
    adapter->SetFullScreen(fullScreen, settings.window != nullptr ? settings.window->GetHandle() : nullptr);
    return adapter->IsFullScreen() == fullScreen;
}

void Renderer::OGLRenderer::SetupFullScreenAtStart()
{
    if (!settings.fullScreen)
        return;
    // A refused mode keeps the window, and so does a switch the system refuses after the test passed.
    settings.fullScreen = TestRequestedDisplayMode() && SwitchDisplay(true);
}

void Renderer::OGLRenderer::SetupPixelFormat()
{
    if (settings.window == nullptr || !Adapter::GetInstance())
        return;
    // The window's GL attributes were fixed when it was made; a different answer leaves it with those.
    static_cast<void>(settings.window->SetPixelFormat(ChooseWindowPixelFormat(settings)));
}

void Renderer::OGLRenderer::CreateContext()
{
    if (settings.window == nullptr)
        return;
    context = new RenderingContext(settings.window);
    // Making it current also fetches the extension entry points.
    context->MakeCurrent(nullptr);
}

void Renderer::OGLRenderer::ReleaseContext()
{
    context.Reset();
}

// GL gives all names in one string only in contexts that keep the old interface, which the
// fixed-function calls here need as well.
void Renderer::OGLRenderer::FillGLExtensions()
{
    glExtensions.clear();
    SplitExtensionNames(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), glExtensions,
                        UncutExtensionNameLength);
}

void Renderer::OGLRenderer::FillGLUExtensions()
{
    gluExtensions.clear();
    SplitExtensionNames(reinterpret_cast<const char*>(gluGetString(GLU_EXTENSIONS)), gluExtensions,
                        UncutExtensionNameLength);
}

void Renderer::OGLRenderer::FillWGLExtensions()
{
    wglExtensions.clear();
    if (context == nullptr)
        return;
    FillWindowSystemExtensions(wglExtensions, "Renderer::OGLRenderer::FillWGLExtensions", SourceFile,
                               UncutExtensionNameLength);
}

// Has to run again whenever the extension lists change, since the multitexture, unit count and
// swap control answers are kept from here on.
void Renderer::OGLRenderer::ProbeExtensions()
{
    multitexture = HasGLExtension("GL_ARB_multitexture");
    textureUnitCount = 1;
    if (multitexture) {
        // Starts at 1 so that a query that writes nothing still leaves a usable count. An answer
        // of 4 gives four units; 0 or less gives one.
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        textureUnitCount = units > 0 ? units : 1;
    }
    // One name is enough, but each is sought in its own list: the WGL name among the GL
    // extensions, the GLX names among the window system's.
    swapControl = HasGLExtension(GLSwapControlExtension);
    for (const char* name : WindowSystemSwapControlExtensions)
        swapControl = swapControl || HasExtensionName(wglExtensions, name);
}

// Replaces all three lists with the given strings and derives the capabilities anew. The unit
// count still comes from GL if the strings name multitexture, and the swap interval is not set
// again.
void Renderer::OGLRenderer::SetExtensionStrings(const char* gl, const char* glu, const char* windowSystem)
{
    glExtensions.clear();
    gluExtensions.clear();
    wglExtensions.clear();
    SplitExtensionNames(gl, glExtensions, UncutExtensionNameLength);
    SplitExtensionNames(glu, gluExtensions, UncutExtensionNameLength);
    SplitExtensionNames(windowSystem, wglExtensions, UncutExtensionNameLength);
    ProbeExtensions();
}

bool Renderer::OGLRenderer::HasGLExtension(const char* name) const
{
    return HasExtensionName(glExtensions, name);
}

// Applies settings.vsync to the window system. Without swap control or a backend the setting is
// kept but has no effect.
void Renderer::OGLRenderer::SetVSync()
{
    PAL::Backend* backend = PAL::GetBackend();
    if (!swapControl || backend == nullptr)
        return;
    // Names the call before it is made, so that a failure reported on the next line is tied to it.
    // The report takes true for failure, hence the negation.
    PAL::BeginWin32Call("wglSwapIntervalEXT", "Renderer::OGLRenderer::SetVSync", __LINE__, SourceFile);
    PAL::ReportWin32Failure(!backend->SetSwapInterval(settings.vsync ? 1 : 0));
}

// The wish is stored even where it cannot be applied, so IsVSyncEnabled tells what was asked for,
// not what the driver does.
void Renderer::OGLRenderer::SetVSyncEnabled(bool enabled)
{
    settings.vsync = enabled;
    SetVSync();
}

bool Renderer::OGLRenderer::IsVSyncEnabled() const
{
    return settings.vsync;
}

// Switches between window and full screen. settings.fullScreen changes only at the end of each
// branch, so a refused switch leaves the flag as it was, and the swap interval is set again on
// every path that has a window.
void Renderer::OGLRenderer::ToggleFullscreen()
{
    PAL::Window* window = settings.window;
    if (window == nullptr)
        return;
    if (!settings.fullScreen) {
        if (!TestRequestedDisplayMode()) {
            SetVSync();
            return;
        }
        // Waits for GL to complete all earlier commands, so no drawing is under way while the
        // window is hidden and the display mode changes.
        glFinish();
        // Has to be read before the window moves to the corner; the way back uses it. A window at
        // (100, 50) goes to (0, 0) and later returns to (100, 50).
        window->GetPosition(&savedWindowX, &savedWindowY);
        window->SetVisible(false);
        if (!SwitchDisplay(true)) {
            // The system refused the switch the test allowed: stay in the window as it was.
            window->SetVisible(true);
            SetVSync();
            return;
        }
        // The border goes before the size is set, so that the client size is applied to the window
        // in its final style.
        window->SetBorder(false);
        window->SetPosition(0, 0);
        window->SetClientSize(settings.width, settings.height);
        window->SetVisible(true);
        window->SetTopMost(true);
        settings.fullScreen = true;
    } else {
        glFinish();
        // The display goes back first, so that the size and position below are applied on the
        // desktop. The result is not looked at: the window gets its border and place back either
        // way.
        SwitchDisplay(false);
        window->SetBorder(true);
        window->SetClientSize(settings.width, settings.height);
        window->SetPosition(savedWindowX, savedWindowY);
        window->SetVisible(true);
        window->SetTopMost(false);
        settings.fullScreen = false;
    }
    SetVSync();
}

// Changes the record only: the display mode, swap interval and viewport stay as they are. Later
// calls read the new values, though: ToggleFullscreen picks its direction from fullScreen, and
// ReadPixels takes its size from width and height.
void Renderer::OGLRenderer::SetSettings(const RendererSettings& newSettings)
{
    settings = newSettings;
}

Renderer::RendererSettings Renderer::OGLRenderer::GetSettings() const
{
    return settings;
}

Renderer::OptionRecord Renderer::OGLRenderer::GetOptionRecord() const
{
    return OptionRecord{};
}

// ---- Frame ----------------------------------------------------------------------------------------------

void Renderer::OGLRenderer::DrawSurface(Surface* surface, int32_t x, int32_t y, int32_t sourceLeft, int32_t sourceTop,
                                        int32_t width, int32_t height, bool mirrorHorizontally, bool mirrorVertically)
{
    // Nothing is drawn yet. The surface appears when the queue is flushed, over whatever the frame
    // has drawn by then, and surfaces queued later cover earlier ones.
    rasterCommands.emplace_back(new DrawSurfaceCommand(surface, x, y, sourceLeft, sourceTop, width, height,
                                                       mirrorHorizontally, mirrorVertically));
}

// Draws the queued commands in pixel coordinates with depth off, then puts the matrices and the
// depth state back. If the window cannot be drawn to, the queue is dropped, not saved for a later
// frame.
void Renderer::OGLRenderer::FlushRasterCommands()
{
    if (rasterCommands.empty())
        return;
    if (!PrepareDraw()) {  // pixel rectangles are textured too while a unit is on
        rasterCommands.clear();
        return;
    }
    // The matrices are saved on GL's own stacks, not in the recorded members, which therefore
    // still match GL after the pops.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit becomes one pixel, counted from the viewport's lower left corner. In a viewport of
    // 800 by 600 the point (400, 300) falls in the centre.
    gluOrtho2D(0.0, viewport.width, 0.0, viewport.height);

    // With test and writes off, the rectangles cover the scene whatever its depth and leave the
    // depth buffer alone.
    DepthBufferState kept;
    GetDepthBufferState(kept);
    DepthBufferState off;
    off.comparison = ComparisonLess;
    off.test = false;
    off.write = false;
    SetDepthBufferState(off);
    // Taken out first: a command may queue another, which then waits for the next frame.
    std::vector<Core::Ptr<RasterCommand>> commands;
    commands.swap(rasterCommands);
    for (const Core::Ptr<RasterCommand>& command : commands)
        command->Execute(*this);
    SetDepthBufferState(kept);

    // Each stack is popped under its own mode. A command must leave both stacks as deep as it
    // found them, or these pops restore the wrong matrix. The mode ends as GL_MODELVIEW.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void Renderer::OGLRenderer::Present()
{
    // Has to come before the swap, or the queued surfaces would miss this frame.
    FlushRasterCommands();
    depthClear.known = false;  // the buffers after a swap are not promised
    // Asked afresh: a window destroyed after the frame's first draw may have met the driver's size request since,
    // and the driver's swap to it then copies from buffers of a size it never received.
    windowAsked = false;
    PAL::Backend* backend = PAL::GetBackend();
    if (backend != nullptr && settings.window != nullptr && IsWindowDrawable())
        backend->SwapBuffers(settings.window->GetHandle());
    // The answer holds for one frame; the next frame's first draw or clear asks again.
    windowAsked = false;
}

// Asks the backend at most once between two resets by Present, so the many draws of a frame share
// one answer. A lost window stays lost: once windowLost is set, the backend is not asked again.
// Without a backend or a window the answer is true.
bool Renderer::OGLRenderer::IsWindowDrawable()
{
    if (!windowAsked && !windowLost) {
        windowAsked = true;
        PAL::Backend* backend = PAL::GetBackend();
        windowLost =
            backend != nullptr && settings.window != nullptr && backend->IsWindowLost(settings.window->GetHandle());
    }
    return !windowLost;
}

// ---- Viewport and matrices ------------------------------------------------------------------------------

void Renderer::OGLRenderer::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float nearDepth,
                                        float farDepth)
{
    // Kept as given, for Project, Unproject and the pixel projection of the raster commands. GL
    // limits the depth range to 0 to 1, so its own values can differ from these.
    viewport = ViewportRecord{x, y, width, height, nearDepth, farDepth};
    glViewport(x, y, width, height);
    glDepthRange(nearDepth, farDepth);
}

Renderer::ViewportRecord Renderer::OGLRenderer::GetViewport() const
{
    // Filled from the record first, so that a query that writes nothing still gives sensible
    // values; otherwise GL's own values win.
    GLint rectangle[4] = {viewport.x, viewport.y, viewport.width, viewport.height};
    GLfloat range[2] = {viewport.nearDepth, viewport.farDepth};
    glGetIntegerv(GL_VIEWPORT, rectangle);
    glGetFloatv(GL_DEPTH_RANGE, range);
    return ViewportRecord{rectangle[0], rectangle[1], rectangle[2], rectangle[3], range[0], range[1]};
}

// The world matrix stands on the right, so it acts on a vertex first and the view matrix after it.
// Both setters must end here, as Project and Unproject use the stored product and would otherwise
// disagree with what GL draws.
void Renderer::OGLRenderer::LoadModelView()
{
    modelViewMatrix = viewMatrix * worldMatrix;
    LoadMatrix(GL_MODELVIEW, modelViewMatrix);
}

void Renderer::OGLRenderer::SetWorldMatrix(const Math::Matrix4x4& matrix)
{
    worldMatrix = matrix;
    LoadModelView();
}

Math::Matrix4x4 Renderer::OGLRenderer::GetWorldMatrix() const
{
    return worldMatrix;
}

void Renderer::OGLRenderer::SetViewMatrix(const Math::Matrix4x4& matrix)
{
    viewMatrix = matrix;
    LoadModelView();
}

Math::Matrix4x4 Renderer::OGLRenderer::GetViewMatrix() const
{
    return viewMatrix;
}

void Renderer::OGLRenderer::SetProjectionMatrix(const Math::Matrix4x4& matrix)
{
    projectionMatrix = matrix;
    LoadMatrix(GL_PROJECTION, projectionMatrix);
}

Math::Matrix4x4 Renderer::OGLRenderer::GetProjectionMatrix() const
{
    return projectionMatrix;
}

// A unit out of range is ignored. The chosen unit stays the active one afterwards.
void Renderer::OGLRenderer::SetTextureMatrix(int32_t unit, const Math::Matrix4x4& matrix)
{
    if (unit < 0 || unit >= MaxTextureMatrices)
        return;
    SelectTextureUnit(unit);
    textureMatrices[unit] = matrix;
    LoadMatrix(GL_TEXTURE, matrix);
}

// A unit out of range gives a default-constructed matrix.
Math::Matrix4x4 Renderer::OGLRenderer::GetTextureMatrix(int32_t unit) const
{
    if (unit < 0 || unit >= MaxTextureMatrices)
        return Math::Matrix4x4();
    return textureMatrices[unit];
}

// Works from the recorded matrices and viewport, with no question to GL. With identity matrices
// and a viewport of 800 by 600 at the origin, the point (0, 0, 0) gives (400, 300, 0.5), y counted
// from the bottom. The viewport's depth range plays no part. On failure windowPoint is left
// untouched.
bool Renderer::OGLRenderer::Project(Math::Vector3D& windowPoint, const Math::Vector3D& point) const
{
    GLdouble modelView[16], projection[16];
    ToDoubles(modelViewMatrix, modelView);
    ToDoubles(projectionMatrix, projection);
    const GLint rectangle[4] = {viewport.x, viewport.y, viewport.width, viewport.height};
    GLdouble x = 0, y = 0, z = 0;
    if (gluProject(point.x, point.y, point.z, modelView, projection, rectangle, &x, &y, &z) != GL_TRUE)
        return false;
    windowPoint = Math::Vector3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

// The inverse of Project: with the same matrices and viewport, (400, 300, 0.5) gives (0, 0, 0)
// again. It fails, leaving point untouched, when the combined matrix has no inverse.
bool Renderer::OGLRenderer::Unproject(Math::Vector3D& point, const Math::Vector3D& windowPoint) const
{
    GLdouble modelView[16], projection[16];
    ToDoubles(modelViewMatrix, modelView);
    ToDoubles(projectionMatrix, projection);
    const GLint rectangle[4] = {viewport.x, viewport.y, viewport.width, viewport.height};
    GLdouble x = 0, y = 0, z = 0;
    if (gluUnProject(windowPoint.x, windowPoint.y, windowPoint.z, modelView, projection, rectangle, &x, &y, &z) !=
        GL_TRUE)
        return false;
    point = Math::Vector3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

// ---- Client arrays, buffers and draws -------------------------------------------------------------------

void Renderer::OGLRenderer::SetVertexArray(const float* vertices)
{
    // Only the address is kept and GL reads the floats at each draw, so the memory must outlive
    // the draws that use it. Null turns the array off, and Draw and DrawRange then do nothing.
    vertexArray = vertices;
    SetClientArray(GL_VERTEX_ARRAY, vertices != nullptr);
    // A stride of 0 means tightly packed: with three floats a vertex, vertex 2 starts at float 6.
    if (vertices != nullptr)
        glVertexPointer(3, GL_FLOAT, 0, vertices);
}

void Renderer::OGLRenderer::SetNormalArray(const float* normals)
{
    normalArray = normals;
    SetClientArray(GL_NORMAL_ARRAY, normals != nullptr);
    if (normals != nullptr)
        glNormalPointer(GL_FLOAT, 0, normals);
}

// Takes four floats a vertex, alpha included, where the secondary colours have three.
void Renderer::OGLRenderer::SetColorArray(const float* colors)
{
    colorArray = colors;
    SetClientArray(GL_COLOR_ARRAY, colors != nullptr);
    if (colors != nullptr)
        glColorPointer(4, GL_FLOAT, 0, colors);
}

void Renderer::OGLRenderer::SetSecondaryColorArray(const float* colors)
{
    const GLExtensionFunctions& functions = GetGLExtensionFunctions();
    // Without the extension the array cannot be used; keeping it off keeps draws from reading it.
    const bool available = HasGLExtension("GL_EXT_secondary_color") && functions.secondaryColorPointerEXT != nullptr;
    // Recorded even where GL cannot use it, so the member alone does not prove that the array is
    // on.
    secondaryColorArray = colors;
    if (!available)
        return;
    SetClientArray(GL_SECONDARY_COLOR_ARRAY, colors != nullptr);
    if (colors != nullptr)
        functions.secondaryColorPointerEXT(3, GL_FLOAT, 0, colors);
}

void Renderer::OGLRenderer::SetTexCoordArray(int32_t unit, const float* coords)
{
    const GLExtensionFunctions& functions = GetGLExtensionFunctions();
    // Coordinate arrays belong to GL's client-active unit, which is separate from the active unit
    // that texture matrices go to. It has to be chosen before the enable and the pointer below,
    // and it stays chosen afterwards.
    if (multitexture && functions.clientActiveTexture != nullptr && unit >= 0 && unit < textureUnitCount)
        functions.clientActiveTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    // One member serves all units, so it holds the array set last, whichever unit that was for.
    texCoordArray = coords;
    SetClientArray(GL_TEXTURE_COORD_ARRAY, coords != nullptr);
    if (coords != nullptr)
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
}

// The pointer is untyped, so the width flag must change together with it; draws use the flag to
// step through the memory. Null makes Draw and DrawRange take the vertices in order.
void Renderer::OGLRenderer::SetIndexArray32(const uint32_t* indices)
{
    indexArray = indices;
    indices16 = false;
}

void Renderer::OGLRenderer::SetIndexArray16(const uint16_t* indices)
{
    indexArray = indices;
    indices16 = true;
}

// The code is not checked here. Draw and DrawRange translate it, and draw nothing if it has no GL
// mode.
void Renderer::OGLRenderer::SetPrimitiveType(int32_t code)
{
    primitiveType = code;
}

int32_t Renderer::OGLRenderer::GetPrimitiveType() const
{
    return primitiveType;
}

// Must run before every GL draw, and on false the draw has to be left out.
bool Renderer::OGLRenderer::PrepareDraw()
{
    if (!IsWindowDrawable())
        return false;
    // The depth state is recorded as applied; before the first apply the record says test and writes on, which
    // only makes this more cautious than GL.
    if (depthBufferState->test && depthBufferState->write)
        depthClear.known = false;
    // A texture may have put off work until it is first drawn, such as building its remaining
    // mipmap levels, so each one set gets its chance before GL samples it.
    for (const Core::Ptr<ITexture>& texture : textures)
        if (texture)
            texture->PrepareToSample();
    return true;
}

// The counters describe a draw only while it runs; Draw and DrawRange end here even when they drew
// nothing.
void Renderer::OGLRenderer::ResetDrawCounters()
{
    drawCount = 0;
    drawFirst = 0;
    drawLast = 0;
}

void Renderer::OGLRenderer::DrawElements(uint32_t mode, int32_t count, const void* indices, bool sixteenBit)
{
    if (PrepareDraw())
        glDrawElements(mode, count, sixteenBit ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, indices);
}

// The count is of vertices, or of indices when an index array is set, not of primitives. Without
// vertices, with a count of 0 or less, or with an unknown primitive type, nothing is drawn.
void Renderer::OGLRenderer::Draw(int32_t count)
{
    drawCount = count;
    uint32_t mode = 0;
    if (vertexArray != nullptr && count > 0 && GetPrimitiveMode(primitiveType, mode)) {
        if (indexArray != nullptr) {
            DrawElements(mode, count, indexArray, indices16);
        } else if (PrepareDraw()) {
            glDrawArrays(mode, 0, count);
        }
    }
    ResetDrawCounters();
}

void Renderer::OGLRenderer::DrawRange(int32_t first, int32_t last)
{
    // Both ends are included, so 4 to 9 is 6 elements. The sum is done in 64 bits because 0 to
    // 2147483647 makes 2147483648, one more than GL's count can hold; the check below refuses it.
    const int64_t count = int64_t(last) - first + 1;
    drawFirst = first;
    drawLast = last;
    uint32_t mode = 0;
    if (vertexArray != nullptr && first >= 0 && count > 0 && count <= std::numeric_limits<int32_t>::max() &&
        GetPrimitiveMode(primitiveType, mode)) {
        drawCount = static_cast<int32_t>(count);
        if (indexArray != nullptr) {
            const std::size_t width = indices16 ? sizeof(uint16_t) : sizeof(uint32_t);
            const auto* base = static_cast<const uint8_t*>(indexArray);
            // The start is a byte offset: first = 4 begins at byte 8 with 16-bit indices and at
            // byte 16 with 32-bit ones.
            DrawElements(mode, drawCount, base + std::size_t(first) * width, indices16);
        } else if (PrepareDraw()) {
            // Without indices, first names a vertex rather than a place in the index array.
            glDrawArrays(mode, first, drawCount);
        }
    }
    ResetDrawCounters();
}

// Takes its type as an argument and leaves the one set by SetPrimitiveType alone. Unlike Draw it
// does not look at vertexArray, so the vertex data must have been set up beforehand.
void Renderer::OGLRenderer::DrawPrimitives(int32_t type, int32_t firstVertex, int32_t primitiveCount)
{
    uint32_t mode = 0;
    // The count comes in 64 bits, so a large number of primitives is caught by the limit below
    // instead of wrapping around.
    const int64_t vertices = GetPrimitiveVertexCount(type, primitiveCount);
    if (!GetPrimitiveMode(type, mode) || primitiveCount <= 0 || firstVertex < 0 ||
        vertices > std::numeric_limits<int32_t>::max())
        return;
    if (PrepareDraw())
        glDrawArrays(mode, firstVertex, static_cast<GLsizei>(vertices));
}

// Takes its indices from the buffer given to SetIndexBuffer, never from indexArray, and draws
// nothing without one.
void Renderer::OGLRenderer::DrawIndexedPrimitives(int32_t type, int32_t firstIndex, int32_t primitiveCount)
{
    uint32_t mode = 0;
    const int64_t vertices = GetPrimitiveVertexCount(type, primitiveCount);
    if (!indexBuffer || !GetPrimitiveMode(type, mode) || primitiveCount <= 0 || firstIndex < 0 ||
        vertices > std::numeric_limits<int32_t>::max())
        return;
    // A width code of 0 means 16-bit indices; other codes are read as 32-bit. With 32-bit indices,
    // firstIndex = 3 starts at byte 12.
    const bool sixteenBit = indexBuffer->GetIndexWidth() == 0;
    const auto* base = static_cast<const uint8_t*>(indexBuffer->GetIndexData());
    const std::size_t width = sixteenBit ? sizeof(uint16_t) : sizeof(uint32_t);
    DrawElements(mode, static_cast<int32_t>(vertices), base + std::size_t(firstIndex) * width, sixteenBit);
}

void Renderer::OGLRenderer::SetVertexBuffer(int32_t slot, IBuffer* buffer)
{
    if (slot < 0 || slot >= MaxVertexBuffers)
        return;
    // The old buffer is unbound before the new one is bound, so that its Unbind cannot undo the
    // new binding, and while the slot still refers to it. Null just leaves the slot empty.
    if (vertexBuffers[slot])
        vertexBuffers[slot]->Unbind();
    vertexBuffers[slot] = buffer;
    if (buffer != nullptr)
        buffer->Bind();
}

void Renderer::OGLRenderer::SetIndexBuffer(IBuffer* buffer)
{
    // Same order as for vertex buffers: unbind the old one while it is still held, then bind the
    // new.
    if (indexBuffer)
        indexBuffer->Unbind();
    indexBuffer = buffer;
    if (buffer != nullptr)
        buffer->Bind();
}

// The corners lie in the plane z = 0 and go through the current matrices, so they are pixels only
// if the matrices make them so.
void Renderer::OGLRenderer::DrawRect(float x1, float y1, float x2, float y2)
{
    if (PrepareDraw())
        glRectf(x1, y1, x2, y2);
}

void Renderer::OGLRenderer::SetLineStipple(bool enabled)
{
    lineStipple = enabled;
    if (enabled)
        glEnable(GL_LINE_STIPPLE);
    else
        glDisable(GL_LINE_STIPPLE);
}

bool Renderer::OGLRenderer::GetLineStipple() const
{
    return lineStipple;
}

// GL takes factor and pattern in one call, so each of the two setters sends the other's recorded
// value along. The lowest bit comes first and each bit lasts factor pixels: 0x00FF with a factor
// of 2 draws 16 pixels, then skips 16.
void Renderer::OGLRenderer::SetLineStipplePattern(uint16_t pattern)
{
    lineStipplePattern = pattern;
    glLineStipple(lineStippleFactor, lineStipplePattern);
}

uint16_t Renderer::OGLRenderer::GetLineStipplePattern() const
{
    return lineStipplePattern;
}

void Renderer::OGLRenderer::SetLineStippleFactor(int32_t factor)
{
    // Recorded as given, while GL limits the factor to 1 to 256.
    lineStippleFactor = factor;
    glLineStipple(lineStippleFactor, lineStipplePattern);
}

int32_t Renderer::OGLRenderer::GetLineStippleFactor() const
{
    return lineStippleFactor;
}

// ---- Clears and read-back -------------------------------------------------------------------------------

void Renderer::OGLRenderer::ClearColorBuffer(const Math::Color& clearColor)
{
    if (!IsWindowDrawable())
        return;
    // The clear obeys the scissor box and the colour mask, so it need not reach the whole window.
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::OGLRenderer::ClearDepthBuffer(float depth)
{
    if (!IsWindowDrawable())
        return;
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Follows the clear itself, so a clear skipped for a lost window is not noted.
    NoteDepthClear(depth);
}

void Renderer::OGLRenderer::ClearStencilBuffer(int32_t value)
{
    if (!IsWindowDrawable())
        return;
    glClearStencil(value);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void Renderer::OGLRenderer::ClearBuffers(const Math::Color& clearColor, float depth, int32_t stencil)
{
    if (!IsWindowDrawable())
        return;
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClearDepth(depth);
    glClearStencil(stencil);
    // One call for all three buffers lets the driver clear depth and stencil together, which they
    // often need as they tend to share storage.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    NoteDepthClear(depth);
}

// Notes which depth the buffer now holds, and where, for GetClearedDepth. With depth writes off
// the clear changed nothing, so an earlier note stays valid.
void Renderer::OGLRenderer::NoteDepthClear(float depth)
{
    // The depth mask holds clears back as it does draws; the record and GL's mask are set together.
    if (!depthBufferState->write)
        return;
    if (!(depth >= 0.0f))
        depth = 0.0f;  // NaN included
    // GL limits the clear value in the same way: a clear to 1.5 stores 1, and that is noted.
    depthClear.depth = depth > 1.0f ? 1.0f : depth;
    depthClear.known = true;
    // With scissoring off the clear reached the whole buffer, and the box noted below is not
    // looked at.
    depthClear.whole = !scissorState->enabled;
    depthClear.x = scissorState->x;
    depthClear.y = scissorState->y;
    depthClear.width = scissorState->width;
    depthClear.height = scissorState->height;
}

// Answers only while the depth under coming draws is sure to be the cleared value: no
// depth-writing draw and no swap since the clear, and no way to draw outside the cleared area. On
// false, depth is left untouched.
bool Renderer::OGLRenderer::GetClearedDepth(float& depth) const
{
    if (!depthClear.known)
        return false;
    if (!depthClear.whole) {
        // Draws must stay inside the cleared box: scissoring on, its box within the cleared one.
        const ScissorState& s = *scissorState;
        // Summed in 64 bits, as x plus width can pass the 32-bit limit. If the box cleared was 100
        // by 50 at (10, 10), its far corner is (110, 60): a scissor box of 90 by 40 at (20, 20)
        // just fits, and one of 91 by 40 is refused.
        const int64_t right = int64_t(s.x) + s.width;
        const int64_t top = int64_t(s.y) + s.height;
        if (!s.enabled || s.width < 0 || s.height < 0 || s.x < depthClear.x || s.y < depthClear.y ||
            right > int64_t(depthClear.x) + depthClear.width || top > int64_t(depthClear.y) + depthClear.height)
            return false;
    }
    depth = depthClear.depth;
    return true;
}

// Copies the back buffer as packed RGB rows, the bottom row first, at the size in the settings
// rather than the viewport's. Surfaces still queued are not in it, since the queue is not flushed
// here, and after a swap the contents are no longer defined, so the call belongs before Present.
bool Renderer::OGLRenderer::ReadPixels(uint8_t* destination, std::size_t destinationBytes)
{
    constexpr uint64_t BytesPerPixel = 3;
    if (destination == nullptr || settings.width <= 0 || settings.height <= 0)
        return false;
    // Widened before multiplying, so large sizes do not overflow. At 800 by 600 the buffer needs
    // 1,440,000 bytes; a smaller one is refused before anything is written.
    const uint64_t needed = uint64_t(settings.width) * uint64_t(settings.height) * BytesPerPixel;
    if (destinationBytes < needed || !IsWindowDrawable())
        return false;
    // Rows packed: the default alignment of 4 would pad rows whose byte width is not a multiple of 4.
    GLint alignment = 4;
    // The caller's alignment is fetched so that it can be put back after the read. With an
    // alignment of 4, a row of 801 pixels (2403 bytes) would take 2404 and the image would outgrow
    // the size checked above.
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, settings.width, settings.height, GL_RGB, GL_UNSIGNED_BYTE, destination);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return true;
}
