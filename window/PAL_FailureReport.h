#pragma once

// The failure report for system calls the program cannot go on without. The call is bracketed:
//
//     PAL::BeginWin32Call("DestroyWindow", "PAL::Window::Destory", __LINE__, "PAL_Window");
//     PAL::ReportWin32Failure(!backend->DestroyWindow(handle));
//
// A failed call that left a non-zero last error (PAL_LastError.h) shows an "Error" box naming the call, the
// error and where it was made, then ends the process with the error as its exit status.
namespace PAL {

// Longest report text, terminator excluded; a longer text is cut.
constexpr int FailureTextCapacity = 511;

// Records the call (the line is stored plus one) and clears the thread's last error.
void BeginWin32Call(const char* callName, const char* enclosingFunction, int line, const char* file);

// After the guarded call: when failed and the last error code is non-zero, shows the report and exits.
// A failure that left code 0 is ignored and the program continues.
void ReportWin32Failure(bool failed);

// The report text for the recorded call and the given error, cut to FailureTextCapacity characters.
// Returns the length written.
int FormatFailureText(int errorCode, const char* errorText, char* out, int outCapacity);

// Exit statuses are 8 bits: the code's low byte, or 1 when that is 0, so that a failure never reads as success.
[[nodiscard]] int ExitStatusForError(int errorCode);

}  // namespace PAL
