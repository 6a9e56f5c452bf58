/*
 * Makes a small window and an OpenGL context so that driver queries have something current to work
 * on. The constructor remembers what was current, sets the format, creates the context, makes it
 * current and loads the extension functions; the destructor undoes this in reverse. Each system
 * call is announced with BeginWin32Call and its outcome passed to ReportWin32Failure, so the two
 * must stay paired.
 */
#include "renderer/Renderer_DummyRenderContext.h"

#include "renderer/Renderer_DisplayModes.h"
#include "renderer/Renderer_IRenderer.h"
#include "window/PAL_FailureReport.h"
#include "window/PAL_LastError.h"
#include "window/PAL_PixelFormat.h"

namespace {

constexpr const char* SourceFile = "Renderer_AdapterInformation";
constexpr const char* ConstructorName = "Renderer::DummyRenderContext::DummyRenderContext";
constexpr const char* DestructorName = "Renderer::DummyRenderContext::~DummyRenderContext";

}  // namespace

// The base class needs the pixel format before this body runs, which is why ChoosePixelFormat is
// static and touches no member.
Renderer::DummyRenderContext::DummyRenderContext() : PAL::Window(Size, Size, ChoosePixelFormat())
{
    PAL::Backend* backend = PAL::GetBackend();
    if (backend == nullptr)
        return;
    // Must be read before the new context becomes current, or the destructor would restore the
    // wrong one.
    previousWindow = backend->GetCurrentGLWindow();
    previousContext = backend->GetCurrentGLContext();

    PAL::BeginWin32Call("SetPixelFormat", ConstructorName, __LINE__, SourceFile);
    PAL::ReportWin32Failure(!SetPixelFormat(GetCreationPixelFormat()));

    PAL::BeginWin32Call("wglCreateContext", ConstructorName, __LINE__, SourceFile);
    if (GetHandle() != nullptr)
        context = backend->CreateGLContext(GetHandle());
    else
        PAL::SetLastError(PAL::ErrorCode::UnknownWindow, "The dummy window was not created");
    PAL::ReportWin32Failure(context == nullptr);

    PAL::BeginWin32Call("wglMakeCurrent", ConstructorName, __LINE__, SourceFile);
    const bool current = context != nullptr && backend->MakeGLContextCurrent(GetHandle(), context);
    // A null context was already reported above, so only a failed switch counts here.
    PAL::ReportWin32Failure(context != nullptr && !current);
    if (current)
        LoadExtensionFunctions();
}

Renderer::DummyRenderContext::~DummyRenderContext()
{
    PAL::Backend* backend = PAL::GetBackend();
    // Without a context nothing was made current, so there is nothing to restore.
    if (backend == nullptr || context == nullptr)
        return;
    // Another context, or none, is made current first so that the dummy one is not deleted while
    // in use.
    PAL::BeginWin32Call("wglMakeCurrent", DestructorName, __LINE__, SourceFile);
    if (previousContext != nullptr)
        PAL::ReportWin32Failure(!backend->MakeGLContextCurrent(previousWindow, previousContext));
    else
        PAL::ReportWin32Failure(!backend->MakeGLContextCurrent(nullptr, nullptr));
    PAL::BeginWin32Call("wglDeleteContext", DestructorName, __LINE__, SourceFile);
    PAL::ReportWin32Failure(!backend->DeleteGLContext(context));
    context = nullptr;
}

int Renderer::DummyRenderContext::ChoosePixelFormat()
{
    PAL::PixelFormat descriptor;
    descriptor.colorBits = DisplayModes::GetCurrentDisplayMode().bitsPerPixel;
    descriptor.depthBits = DepthBits;
    descriptor.stencilBits = StencilBits;
    descriptor.doubleBuffer = true;
    PAL::BeginWin32Call("ChoosePixelFormat", ConstructorName, __LINE__, SourceFile);
    const int index = PAL::ChoosePixelFormat(descriptor);
    // Index 0 means no match; it is reported but still returned to the window's constructor.
    if (index == 0)
        PAL::SetLastError(PAL::ErrorCode::PixelFormat, "No pixel format matches the descriptor");
    PAL::ReportWin32Failure(index == 0);
    return index;
}
