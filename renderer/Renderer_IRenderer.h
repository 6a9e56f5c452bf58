#pragma once

// The one drawing interface of the engine. Every node, the render queue, effects, viewports and the GUI draw
// through it; Renderer::OGLRenderer is its implementation. Exactly one renderer exists per process: the
// application makes it with CreateRenderer, everybody else reaches it with GetRenderer.
//
// Render settings travel as small integer codes (Renderer_RenderCodes.h): blend factors, comparisons, stencil
// operations, fog, fill, shading and texture codes, and the primitive types below. A state setter copies the
// given state's values into the renderer's current state of that kind and issues its OpenGL calls every time;
// a getter copies the current values out and touches no OpenGL state.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "math/Math_Color.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector3D.h"
#include "math/Math_Vector4D.h"
#include "renderer/Renderer_PixelFormatInfo.h"

#include <cstddef>
#include <cstdint>

namespace PAL {
class Window;
}

namespace Renderer {

class IBuffer;
class ITexture;
class Light;
class Surface;

class Material;
class NormalizeNormalsState;
class LightingState;
class TextureUnit0State;
class TextureUnit1State;
class TextureUnit2State;
class TextureUnit3State;
class TextureUnit4State;
class TextureUnit5State;
class TextureUnit6State;
class TextureUnit7State;
class LineState;
class PointState;
class DitheringState;
class TriangleOffsetState;
class StencilBufferState;
class DepthBufferState;
class ShadingState;
class FillingState;
class FogState;
class CullingState;
class AlphaTestingState;
class AlphaBlendingState;
class ScissorState;
class ColorMaskState;

// Primitive type codes of SetPrimitiveType, DrawPrimitives and DrawIndexedPrimitives; 3 and every other code
// draw nothing.
constexpr int32_t PrimitivePoints = 0;
constexpr int32_t PrimitiveLines = 1;
constexpr int32_t PrimitiveLineStrip = 2;
constexpr int32_t PrimitiveTriangles = 4;
constexpr int32_t PrimitiveTriangleStrip = 5;
constexpr int32_t PrimitiveTriangleFan = 6;

// Texture units a renderer can hold textures for; units 0 .. 7 have texture matrices and unit-state kinds.
constexpr int32_t MaxTextureUnits = 32;
constexpr int32_t MaxTextureMatrices = 8;
constexpr int32_t MaxLights = 8;
constexpr int32_t MaxVertexBuffers = 16;

// What the application gives the renderer.
struct RendererSettings {
    // Colour depth and refresh rate from the display's current mode; samples 0, depth 24, stencil 8, no
    // window, both flags off.
    RendererSettings(int32_t width, int32_t height);

    int32_t width = 0, height = 0;  // client size in pixels
    int32_t refreshRate = 0;        // Hz
    int32_t samples = 0;            // multisample count; 0 = none
    int32_t colorBits = 0;
    int32_t depthBits = 24;
    int32_t stencilBits = 8;
    PAL::Window* window = nullptr;
    bool fullScreen = false;
    bool vsync = false;
};

// The pixel format the renderer asks the adapter for its window: the settings' colour, depth and stencil bits
// and samples, sample buffers when samples are asked for, swap by exchange. The application creates the window
// with the same request, since a window's format is fixed when it is made.
[[nodiscard]] PixelFormatRequest GetWindowPixelFormatRequest(const RendererSettings& settings);
// The window's pixel format: the adapter's answer to that request; the default format when the adapter finds
// none or none exists, so the window keeps the format it was made with.
[[nodiscard]] int ChooseWindowPixelFormat(const RendererSettings& settings);

// The viewport rectangle in window pixels (origin bottom left) and its depth range.
struct ViewportRecord {
    int32_t x = 0, y = 0, width = 0, height = 0;
    float nearDepth = 0.0f, farDepth = 1.0f;
};

// Capabilities the renderer reports for options it does not offer: always {false, 1, false}.
struct OptionRecord {
    bool antialiasing = false;
    int32_t sampleCount = 1;
    bool anisotropicFiltering = false;
};

class IRenderer : public Core::Object {
public:
    ~IRenderer() override;

    // State setters: copy the values into the current state of the kind and apply them (every call).
    virtual void SetMaterial(const Material& state) = 0;
    virtual void SetNormalizeNormalsState(const NormalizeNormalsState& state) = 0;
    virtual void SetLightingState(const LightingState& state) = 0;
    virtual void SetTextureUnit7State(const TextureUnit7State& state) = 0;
    virtual void SetTextureUnit6State(const TextureUnit6State& state) = 0;
    virtual void SetTextureUnit5State(const TextureUnit5State& state) = 0;
    virtual void SetTextureUnit4State(const TextureUnit4State& state) = 0;
    virtual void SetTextureUnit3State(const TextureUnit3State& state) = 0;
    virtual void SetTextureUnit2State(const TextureUnit2State& state) = 0;
    virtual void SetTextureUnit1State(const TextureUnit1State& state) = 0;
    virtual void SetTextureUnit0State(const TextureUnit0State& state) = 0;
    virtual void SetLineState(const LineState& state) = 0;
    virtual void SetPointState(const PointState& state) = 0;
    virtual void SetDitheringState(const DitheringState& state) = 0;
    virtual void SetTriangleOffsetState(const TriangleOffsetState& state) = 0;
    virtual void SetStencilBufferState(const StencilBufferState& state) = 0;
    virtual void SetDepthBufferState(const DepthBufferState& state) = 0;
    virtual void SetShadingState(const ShadingState& state) = 0;
    virtual void SetFillingState(const FillingState& state) = 0;
    virtual void SetFogState(const FogState& state) = 0;
    virtual void SetCullingState(const CullingState& state) = 0;
    virtual void SetAlphaTestingState(const AlphaTestingState& state) = 0;
    virtual void SetAlphaBlendingState(const AlphaBlendingState& state) = 0;
    virtual void SetScissorState(const ScissorState& state) = 0;
    virtual void SetColorMaskState(const ColorMaskState& state) = 0;

    // State getters: fill the caller's state with the current values; no OpenGL call.
    virtual void GetMaterial(Material& state) const = 0;
    virtual void GetNormalizeNormalsState(NormalizeNormalsState& state) const = 0;
    virtual void GetLightingState(LightingState& state) const = 0;
    virtual void GetTextureUnit7State(TextureUnit7State& state) const = 0;
    virtual void GetTextureUnit6State(TextureUnit6State& state) const = 0;
    virtual void GetTextureUnit5State(TextureUnit5State& state) const = 0;
    virtual void GetTextureUnit4State(TextureUnit4State& state) const = 0;
    virtual void GetTextureUnit3State(TextureUnit3State& state) const = 0;
    virtual void GetTextureUnit2State(TextureUnit2State& state) const = 0;
    virtual void GetTextureUnit1State(TextureUnit1State& state) const = 0;
    virtual void GetTextureUnit0State(TextureUnit0State& state) const = 0;
    virtual void GetLineState(LineState& state) const = 0;
    virtual void GetPointState(PointState& state) const = 0;
    virtual void GetDitheringState(DitheringState& state) const = 0;
    virtual void GetTriangleOffsetState(TriangleOffsetState& state) const = 0;
    virtual void GetStencilBufferState(StencilBufferState& state) const = 0;
    virtual void GetDepthBufferState(DepthBufferState& state) const = 0;
    virtual void GetShadingState(ShadingState& state) const = 0;
    virtual void GetFillingState(FillingState& state) const = 0;
    virtual void GetFogState(FogState& state) const = 0;
    virtual void GetCullingState(CullingState& state) const = 0;
    virtual void GetAlphaTestingState(AlphaTestingState& state) const = 0;
    virtual void GetAlphaBlendingState(AlphaBlendingState& state) const = 0;
    virtual void GetScissorState(ScissorState& state) const = 0;
    virtual void GetColorMaskState(ColorMaskState& state) const = 0;

    // Textures by unit (0 .. 31; another unit is ignored). A null texture unbinds both the 1D and 2D targets.
    virtual void SetTexture(int32_t unit, ITexture* texture) = 0;
    [[nodiscard]] virtual Core::Ptr<ITexture> GetTexture(int32_t unit) const = 0;
    // Lights 0 .. 7; null switches the OpenGL light off with default parameters.
    virtual void SetLight(int32_t index, Light* light) = 0;
    [[nodiscard]] virtual Core::Ptr<Light> GetLight(int32_t index) const = 0;
    // The object plane of one-dimensional units that generate coordinates.
    virtual void SetTextureGenPlane(const Math::Vector4D& plane) = 0;
    virtual void SetColor(const Math::Color& color) = 0;
    [[nodiscard]] virtual Math::Color GetColor() const = 0;

    // Client arrays (not owned; they must stay valid until replaced or drawn). Null disables the array.
    virtual void SetVertexArray(const float* vertices) = 0;                // 3 floats per vertex
    virtual void SetNormalArray(const float* normals) = 0;                 // 3 floats per normal
    virtual void SetColorArray(const float* colors) = 0;                   // 4 floats per colour
    virtual void SetSecondaryColorArray(const float* colors) = 0;          // 3 floats per colour
    virtual void SetTexCoordArray(int32_t unit, const float* coords) = 0;  // 2 floats per coordinate
    virtual void SetIndexArray32(const uint32_t* indices) = 0;
    virtual void SetIndexArray16(const uint16_t* indices) = 0;

    virtual void SetPrimitiveType(int32_t code) = 0;
    [[nodiscard]] virtual int32_t GetPrimitiveType() const = 0;
    // Elements first .. last inclusive of the current arrays.
    virtual void DrawRange(int32_t first, int32_t last) = 0;
    // The first count elements of the current arrays.
    virtual void Draw(int32_t count) = 0;
    // Non-indexed draw of primitiveCount primitives of the type from the vertex firstVertex.
    virtual void DrawPrimitives(int32_t type, int32_t firstVertex, int32_t primitiveCount) = 0;
    // Indexed draw from the index buffer; nothing without one.
    virtual void DrawIndexedPrimitives(int32_t type, int32_t firstIndex, int32_t primitiveCount) = 0;
    virtual void SetVertexBuffer(int32_t slot, IBuffer* buffer) = 0;
    virtual void SetIndexBuffer(IBuffer* buffer) = 0;

    // Queues the surface's source rectangle to be drawn at (x, y) window pixels when the frame is presented.
    virtual void DrawSurface(Surface* surface, int32_t x, int32_t y, int32_t sourceLeft, int32_t sourceTop,
                             int32_t width, int32_t height, bool mirrorHorizontally, bool mirrorVertically) = 0;
    // A filled rectangle in the current state.
    virtual void DrawRect(float x1, float y1, float x2, float y2) = 0;

    virtual void SetLineStipple(bool enabled) = 0;
    [[nodiscard]] virtual bool GetLineStipple() const = 0;
    virtual void SetLineStipplePattern(uint16_t pattern) = 0;
    [[nodiscard]] virtual uint16_t GetLineStipplePattern() const = 0;
    virtual void SetLineStippleFactor(int32_t factor) = 0;
    [[nodiscard]] virtual int32_t GetLineStippleFactor() const = 0;

    // Runs the queued raster commands, then swaps the buffers.
    virtual void Present() = 0;

    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float nearDepth, float farDepth) = 0;
    // Read back from OpenGL, not from the kept copy.
    [[nodiscard]] virtual ViewportRecord GetViewport() const = 0;

    // The model-view matrix is always view × world.
    virtual void SetWorldMatrix(const Math::Matrix4x4& matrix) = 0;
    [[nodiscard]] virtual Math::Matrix4x4 GetWorldMatrix() const = 0;
    virtual void SetViewMatrix(const Math::Matrix4x4& matrix) = 0;
    [[nodiscard]] virtual Math::Matrix4x4 GetViewMatrix() const = 0;
    virtual void SetProjectionMatrix(const Math::Matrix4x4& matrix) = 0;
    [[nodiscard]] virtual Math::Matrix4x4 GetProjectionMatrix() const = 0;
    // Units 0 .. 7; another unit is ignored (and reads the identity).
    virtual void SetTextureMatrix(int32_t unit, const Math::Matrix4x4& matrix) = 0;
    [[nodiscard]] virtual Math::Matrix4x4 GetTextureMatrix(int32_t unit) const = 0;

    // Object point to window point and back with the kept matrices and viewport; false leaves out untouched.
    virtual bool Project(Math::Vector3D& windowPoint, const Math::Vector3D& point) const = 0;
    virtual bool Unproject(Math::Vector3D& point, const Math::Vector3D& windowPoint) const = 0;

    virtual void ClearColorBuffer(const Math::Color& color) = 0;
    virtual void ClearDepthBuffer(float depth) = 0;
    virtual void ClearStencilBuffer(int32_t value) = 0;
    virtual void ClearBuffers(const Math::Color& color, float depth, int32_t stencil) = 0;
    // True when every pixel a draw can reach now (the scissor box while scissoring is on, else the whole buffer)
    // still holds the depth its last clear wrote, no draw having run with depth writes on since; depth receives
    // that value. False when that is not known.
    [[nodiscard]] virtual bool GetClearedDepth(float& depth) const = 0;

    // The back buffer, settings width × height pixels of 3 bytes (R, G, B), rows bottom first and packed.
    // False (nothing written) when the buffer holds fewer than width × height × 3 bytes.
    [[nodiscard]] virtual bool ReadPixels(uint8_t* destination, std::size_t destinationBytes) = 0;

    // Replaces the kept settings; nothing is re-applied.
    virtual void SetSettings(const RendererSettings& settings) = 0;
    [[nodiscard]] virtual RendererSettings GetSettings() const = 0;
    [[nodiscard]] virtual OptionRecord GetOptionRecord() const = 0;

    virtual void ToggleFullscreen() = 0;
    virtual void SetVSyncEnabled(bool enabled) = 0;
    [[nodiscard]] virtual bool IsVSyncEnabled() const = 0;
};

// Makes the process's renderer and records it; the caller's reference keeps it alive.
Core::Ptr<IRenderer> CreateRenderer(const RendererSettings& settings);
// The process's renderer; null before CreateRenderer and after the renderer is destroyed.
[[nodiscard]] Core::Ptr<IRenderer> GetRenderer();

// True when the renderer's OpenGL extension list holds exactly this name; false without a renderer.
[[nodiscard]] bool HasExtension(const char* name);
// Fetches the extension entry points for the current context (Internal_GLExtensions.h).
void LoadExtensionFunctions();

}  // namespace Renderer
