#pragma once

// The OpenGL 1.x renderer: fixed-function pipeline, client-side arrays, GLU for projection helpers.
//
// It keeps one current-state object per state kind: the values last applied, read by the getters and by the
// techniques that save and restore states. The initial states record what the renderer takes the OpenGL state
// to be until the first setter of each kind runs; they are not applied. Every setter issues its OpenGL calls
// on every call: nothing is skipped for unchanged values.
//
// Construction order: settings, defaults, current states, line stipple, then the platform side (full screen at
// start, pixel format, context, extension lists, multitexture and swap-control probes, vsync), the fixed
// OpenGL state, the matrices, the viewport and last the texture cache.

#include "core/Core_Ptr.h"
#include "renderer/Renderer_ExtensionNames.h"
#include "renderer/Renderer_IRenderer.h"
#include "window/PAL_Backend.h"

#include <vector>

namespace Renderer {

class RasterCommand;
class RenderingContext;
class TexturingState;

class OGLRenderer : public IRenderer {
public:
    explicit OGLRenderer(const RendererSettings& settings);
    ~OGLRenderer() override;
    OGLRenderer(const OGLRenderer&) = delete;
    OGLRenderer& operator=(const OGLRenderer&) = delete;

    void SetMaterial(const Material& state) override;
    void SetNormalizeNormalsState(const NormalizeNormalsState& state) override;
    void SetLightingState(const LightingState& state) override;
    void SetTextureUnit7State(const TextureUnit7State& state) override;
    void SetTextureUnit6State(const TextureUnit6State& state) override;
    void SetTextureUnit5State(const TextureUnit5State& state) override;
    void SetTextureUnit4State(const TextureUnit4State& state) override;
    void SetTextureUnit3State(const TextureUnit3State& state) override;
    void SetTextureUnit2State(const TextureUnit2State& state) override;
    void SetTextureUnit1State(const TextureUnit1State& state) override;
    void SetTextureUnit0State(const TextureUnit0State& state) override;
    void SetLineState(const LineState& state) override;
    void SetPointState(const PointState& state) override;
    void SetDitheringState(const DitheringState& state) override;
    void SetTriangleOffsetState(const TriangleOffsetState& state) override;
    void SetStencilBufferState(const StencilBufferState& state) override;
    void SetDepthBufferState(const DepthBufferState& state) override;
    void SetShadingState(const ShadingState& state) override;
    void SetFillingState(const FillingState& state) override;
    void SetFogState(const FogState& state) override;
    void SetCullingState(const CullingState& state) override;
    void SetAlphaTestingState(const AlphaTestingState& state) override;
    void SetAlphaBlendingState(const AlphaBlendingState& state) override;
    void SetScissorState(const ScissorState& state) override;
    void SetColorMaskState(const ColorMaskState& state) override;

    void GetMaterial(Material& state) const override;
    void GetNormalizeNormalsState(NormalizeNormalsState& state) const override;
    void GetLightingState(LightingState& state) const override;
    void GetTextureUnit7State(TextureUnit7State& state) const override;
    void GetTextureUnit6State(TextureUnit6State& state) const override;
    void GetTextureUnit5State(TextureUnit5State& state) const override;
    void GetTextureUnit4State(TextureUnit4State& state) const override;
    void GetTextureUnit3State(TextureUnit3State& state) const override;
    void GetTextureUnit2State(TextureUnit2State& state) const override;
    void GetTextureUnit1State(TextureUnit1State& state) const override;
    void GetTextureUnit0State(TextureUnit0State& state) const override;
    void GetLineState(LineState& state) const override;
    void GetPointState(PointState& state) const override;
    void GetDitheringState(DitheringState& state) const override;
    void GetTriangleOffsetState(TriangleOffsetState& state) const override;
    void GetStencilBufferState(StencilBufferState& state) const override;
    void GetDepthBufferState(DepthBufferState& state) const override;
    void GetShadingState(ShadingState& state) const override;
    void GetFillingState(FillingState& state) const override;
    void GetFogState(FogState& state) const override;
    void GetCullingState(CullingState& state) const override;
    void GetAlphaTestingState(AlphaTestingState& state) const override;
    void GetAlphaBlendingState(AlphaBlendingState& state) const override;
    void GetScissorState(ScissorState& state) const override;
    void GetColorMaskState(ColorMaskState& state) const override;

    void SetTexture(int32_t unit, ITexture* texture) override;
    Core::Ptr<ITexture> GetTexture(int32_t unit) const override;
    void SetLight(int32_t index, Light* light) override;
    Core::Ptr<Light> GetLight(int32_t index) const override;
    void SetTextureGenPlane(const Math::Vector4D& plane) override;
    void SetColor(const Math::Color& color) override;
    Math::Color GetColor() const override;

    void SetVertexArray(const float* vertices) override;
    void SetNormalArray(const float* normals) override;
    void SetColorArray(const float* colors) override;
    void SetSecondaryColorArray(const float* colors) override;
    void SetTexCoordArray(int32_t unit, const float* coords) override;
    void SetIndexArray32(const uint32_t* indices) override;
    void SetIndexArray16(const uint16_t* indices) override;

    void SetPrimitiveType(int32_t code) override;
    int32_t GetPrimitiveType() const override;
    void DrawRange(int32_t first, int32_t last) override;
    void Draw(int32_t count) override;
    void DrawPrimitives(int32_t type, int32_t firstVertex, int32_t primitiveCount) override;
    void DrawIndexedPrimitives(int32_t type, int32_t firstIndex, int32_t primitiveCount) override;
    void SetVertexBuffer(int32_t slot, IBuffer* buffer) override;
    void SetIndexBuffer(IBuffer* buffer) override;

    void DrawSurface(Surface* surface, int32_t x, int32_t y, int32_t sourceLeft, int32_t sourceTop, int32_t width,
                     int32_t height, bool mirrorHorizontally, bool mirrorVertically) override;
    void DrawRect(float x1, float y1, float x2, float y2) override;

    void SetLineStipple(bool enabled) override;
    bool GetLineStipple() const override;
    void SetLineStipplePattern(uint16_t pattern) override;
    uint16_t GetLineStipplePattern() const override;
    void SetLineStippleFactor(int32_t factor) override;
    int32_t GetLineStippleFactor() const override;

    void Present() override;

    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float nearDepth, float farDepth) override;
    ViewportRecord GetViewport() const override;

    void SetWorldMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetWorldMatrix() const override;
    void SetViewMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetViewMatrix() const override;
    void SetProjectionMatrix(const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetProjectionMatrix() const override;
    void SetTextureMatrix(int32_t unit, const Math::Matrix4x4& matrix) override;
    Math::Matrix4x4 GetTextureMatrix(int32_t unit) const override;

    bool Project(Math::Vector3D& windowPoint, const Math::Vector3D& point) const override;
    bool Unproject(Math::Vector3D& point, const Math::Vector3D& windowPoint) const override;

    void ClearColorBuffer(const Math::Color& color) override;
    void ClearDepthBuffer(float depth) override;
    void ClearStencilBuffer(int32_t value) override;
    void ClearBuffers(const Math::Color& color, float depth, int32_t stencil) override;
    bool GetClearedDepth(float& depth) const override;

    bool ReadPixels(uint8_t* destination, std::size_t destinationBytes) override;

    void SetSettings(const RendererSettings& settings) override;
    RendererSettings GetSettings() const override;
    OptionRecord GetOptionRecord() const override;

    void ToggleFullscreen() override;
    void SetVSyncEnabled(bool enabled) override;
    bool IsVSyncEnabled() const override;

    // What the probes found; the extension names in driver order.
    [[nodiscard]] bool IsMultitextureAvailable() const { return multitexture; }
    [[nodiscard]] int32_t GetTextureUnitCount() const { return textureUnitCount; }
    [[nodiscard]] bool IsSwapControlAvailable() const { return swapControl; }
    [[nodiscard]] int32_t GetActiveTextureUnit() const { return activeTextureUnit; }
    [[nodiscard]] const ExtensionNames& GetGLExtensions() const { return glExtensions; }
    [[nodiscard]] const ExtensionNames& GetGLUExtensions() const { return gluExtensions; }
    [[nodiscard]] const ExtensionNames& GetWGLExtensions() const { return wglExtensions; }
    [[nodiscard]] bool HasGLExtension(const char* name) const;
    [[nodiscard]] std::size_t GetRasterCommandCount() const { return rasterCommands.size(); }

    // Fills the extension lists from the strings and runs the probes on them: for drivers and tests that
    // report a given set.
    void SetExtensionStrings(const char* gl, const char* glu, const char* windowSystem);

private:
    // Platform side (display mode, pixel format, context, extensions, vsync).
    void SetupFullScreenAtStart();
    void SetupPixelFormat();
    void CreateContext();
    void FillGLExtensions();
    void FillGLUExtensions();
    void FillWGLExtensions();
    void ProbeExtensions();
    void SetVSync();
    void ReleaseContext();
    [[nodiscard]] PAL::DisplayMode RequestedDisplayMode() const;
    [[nodiscard]] bool TestRequestedDisplayMode();
    // True when the display is in the asked-for state afterwards.
    bool SwitchDisplay(bool fullScreen);

    void CreateCurrentStates();
    void SetupFixedState();
    void LoadModelView();
    void SelectTextureUnit(int32_t unit);
    void ApplyTextureUnit(const TexturingState& state);
    void SetTextureUnitState(int32_t unit, const TexturingState& state);
    void GetTextureUnitState(int32_t unit, TexturingState& state) const;
    void DrawElements(uint32_t mode, int32_t count, const void* indices, bool sixteenBit);
    void ResetDrawCounters();
    // Before anything is drawn: every bound texture stores the levels its minification filter can read, and a draw
    // that may write depth ends what GetClearedDepth knows. False when the window is gone: nothing is drawn.
    [[nodiscard]] bool PrepareDraw();
    // Asked at a frame's first draw, clear or read-back, and again at its swap: whether the window is still there.
    // The GL driver asks the window system for the window's size there, and a destroyed window's size never comes;
    // a lost window is drawn to no more.
    [[nodiscard]] bool IsWindowDrawable();
    // Records a clear of the depth buffer to the value (clamped as GL clamps it), unless depth writes are off.
    void NoteDepthClear(float depth);
    void FlushRasterCommands();

    RendererSettings settings;
    bool multitexture = false;
    int32_t textureUnitCount = 1;
    bool swapControl = false;
    Core::Ptr<ITexture> textures[MaxTextureUnits];

    Math::Matrix4x4 worldMatrix;
    Math::Matrix4x4 viewMatrix;
    Math::Matrix4x4 modelViewMatrix;  // always view × world
    Math::Matrix4x4 projectionMatrix;
    Math::Matrix4x4 textureMatrices[MaxTextureMatrices];
    ViewportRecord viewport;
    int32_t activeTextureUnit = 0;

    Core::Ptr<IBuffer> vertexBuffers[MaxVertexBuffers];
    Core::Ptr<IBuffer> indexBuffer;
    const float* vertexArray = nullptr;
    const float* colorArray = nullptr;
    const float* secondaryColorArray = nullptr;
    const float* texCoordArray = nullptr;
    const float* normalArray = nullptr;
    const void* indexArray = nullptr;
    bool indices16 = false;
    int32_t drawCount = 0, drawFirst = 0, drawLast = 0;  // during one draw only
    // What the last depth clear left, while no draw with depth writes has followed: the value, and the scissor box
    // it was limited to (or the whole buffer).
    struct DepthClearRecord {
        bool known = false;
        bool whole = false;
        int32_t x = 0, y = 0, width = 0, height = 0;
        float depth = 1.0f;
    };
    DepthClearRecord depthClear;
    bool windowAsked = false;  // in this frame
    bool windowLost = false;
    int32_t primitiveType = PrimitiveTriangles;
    Math::Color color{0.0f, 0.0f, 0.0f, 1.0f};
    Core::Ptr<Light> lights[MaxLights];
    std::vector<Core::Ptr<RasterCommand>> rasterCommands;
    Math::Vector4D textureGenPlane;

    Core::Ptr<Material> material;
    Core::Ptr<ColorMaskState> colorMaskState;
    Core::Ptr<ScissorState> scissorState;
    Core::Ptr<AlphaBlendingState> alphaBlendingState;
    Core::Ptr<AlphaTestingState> alphaTestingState;
    Core::Ptr<CullingState> cullingState;
    Core::Ptr<FogState> fogState;
    Core::Ptr<FillingState> fillingState;
    Core::Ptr<ShadingState> shadingState;
    Core::Ptr<DepthBufferState> depthBufferState;
    Core::Ptr<StencilBufferState> stencilBufferState;
    Core::Ptr<TriangleOffsetState> triangleOffsetState;
    Core::Ptr<DitheringState> ditheringState;
    Core::Ptr<PointState> pointState;
    Core::Ptr<LineState> lineState;
    Core::Ptr<TexturingState> textureUnitStates[MaxTextureMatrices];
    Core::Ptr<LightingState> lightingState;
    Core::Ptr<NormalizeNormalsState> normalizeNormalsState;

    int32_t savedWindowX = 0, savedWindowY = 0;  // kept while in full screen
    bool lineStipple = false;
    uint16_t lineStipplePattern = 0xAAAA;
    int32_t lineStippleFactor = 1;
    ExtensionNames glExtensions;
    ExtensionNames gluExtensions;
    ExtensionNames wglExtensions;  // the window system's names
    Core::Ptr<RenderingContext> context;
};

}  // namespace Renderer
