/*
 * Creates, binds and deletes an OpenGL context through the platform backend. Each of those calls
 * sits between BeginWin32Call, which names the operation, and ReportWin32Failure, which receives
 * whether it failed. The context must be bound before its extension data is loaded, and unbound
 * before it is deleted.
 */
#include "renderer/Renderer_RenderingContext.h"

#include "renderer/Renderer_IRenderer.h"
#include "window/PAL_FailureReport.h"
#include "window/PAL_LastError.h"
#include "window/PAL_Window.h"

namespace {

constexpr const char* SourceFile = "Renderer_AdapterInformation";
constexpr const char* ConstructorName = "Renderer::RenderingContext::RenderingContext";
constexpr const char* MakeCurrentName = "Renderer::RenderingContext::MakeCurrent";
constexpr const char* DestructorName = "Renderer::RenderingContext::~RenderingContext";

PAL::WindowHandle HandleOf(const PAL::Window* window)
{
    return window != nullptr ? window->GetHandle() : nullptr;
}

}  // namespace

Renderer::RenderingContext::RenderingContext(PAL::Window* window)
    : window(window), pixelFormat(window != nullptr ? window->GetPixelFormat() : 0)
{
    PAL::Backend* backend = PAL::GetBackend();
    PAL::BeginWin32Call("wglCreateContext", ConstructorName, __LINE__, SourceFile);
    if (backend != nullptr && window != nullptr)
        context = backend->CreateGLContext(window->GetHandle());
    else
        PAL::SetLastError(PAL::ErrorCode::ContextCreation, "No backend or window to create a context on");
    // A missing backend or window also arrives here with a null context, after setting its own
    // error.
    PAL::ReportWin32Failure(context == nullptr);
}

Renderer::RenderingContext::~RenderingContext()
{
    PAL::Backend* backend = PAL::GetBackend();
    if (backend != nullptr && context != nullptr) {
        // Unbinds only when this context is the current one, so another context's binding stays
        // untouched.
        if (backend->GetCurrentGLContext() == context) {
            PAL::BeginWin32Call("wglMakeCurrent", DestructorName, __LINE__, SourceFile);
            PAL::ReportWin32Failure(!backend->MakeGLContextCurrent(nullptr, nullptr));
        }
        PAL::BeginWin32Call("wglDeleteContext", DestructorName, __LINE__, SourceFile);
        PAL::ReportWin32Failure(!backend->DeleteGLContext(context));
    }
    extensions.Clear();
}

bool Renderer::RenderingContext::MakeCurrent(PAL::Window* newWindow)
{
    PAL::Backend* backend = PAL::GetBackend();
    // Returns before any reported call, so this failure leaves no report.
    if (backend == nullptr || context == nullptr)
        return false;
    if (newWindow != nullptr) {
        if (backend->GetCurrentGLContext() == context) {
            PAL::BeginWin32Call("wglMakeCurrent", MakeCurrentName, __LINE__, SourceFile);
            PAL::ReportWin32Failure(!backend->MakeGLContextCurrent(nullptr, nullptr));
        }
        // The new window is kept even if the bind below fails, so a later call with null tries it
        // again.
        window = newWindow;
    }
    PAL::BeginWin32Call("wglMakeCurrent", MakeCurrentName, __LINE__, SourceFile);
    const bool bound = backend->MakeGLContextCurrent(HandleOf(window), context);
    PAL::ReportWin32Failure(!bound);
    if (!bound)
        return false;
    // Both steps query the current context, so they wait for a successful bind; they repeat on
    // each one.
    LoadExtensionFunctions();
    extensions.Fill();
    return true;
}
