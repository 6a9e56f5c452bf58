// The program's entry point: starts the SDL backend and runs the engine. The command line is accepted and not
// passed on.

#include "app/Engine_Main.h"
#include "window/PAL_FailureReport.h"
#include "window/PAL_LastError.h"
#include "window/PAL_SdlBackend.h"

int main(int, char**)
{
    PAL::SdlBackend backend;
    PAL::BeginWin32Call("SDL_Init", "main", __LINE__, "PAL_Entry");
    PAL::ReportWin32Failure(!backend.Start());
    const int status = Engine::Main(nullptr);
    // A game whose window or display went away ended without being asked to.
    return backend.IsWindowSystemLost() ? PAL::ExitStatusForError(PAL::ErrorCode::WindowSystemLost) : status;
}
