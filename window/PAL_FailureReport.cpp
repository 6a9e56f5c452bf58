/*
 * Turns a failed system call into an error box and the end of the process. BeginWin32Call must run
 * just before the guarded call, because it both fills the shared record and clears the last error.
 * ReportWin32Failure then reads that error, formats it with the record and exits with a status
 * derived from the code.
 */
#include "window/PAL_FailureReport.h"

#include "window/PAL_Backend.h"
#include "window/PAL_LastError.h"
#include "window/PAL_MessageBox.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int PendingTextCapacity = PAL::FailureTextCapacity;  // a longer field is past the cut anyway
constexpr const char* FailureCaption = "Error";
constexpr const char* FailureFormat =
    "The \"%s\" function failed with error %d: %s\nEnclosing Function: %s\nFile: %s\nLine: %d";

// The one pending-call record, overwritten by every BeginWin32Call. Copies, so callers may pass any text.
struct PendingCall {
    char callName[PendingTextCapacity + 1] = {};
    char enclosingFunction[PendingTextCapacity + 1] = {};
    char file[PendingTextCapacity + 1] = {};
    int line = 0;
};

PendingCall pending;

// A null text becomes an empty string, and one over 511 characters is cut.
void CopyText(char (&destination)[PendingTextCapacity + 1], const char* text)
{
    std::snprintf(destination, sizeof(destination), "%s", text != nullptr ? text : "");
}

}  // namespace

void PAL::BeginWin32Call(const char* callName, const char* enclosingFunction, int line, const char* file)
{
    CopyText(pending.callName, callName);
    CopyText(pending.enclosingFunction, enclosingFunction);
    CopyText(pending.file, file);
    pending.line = line + 1;
    ClearLastError();
}

int PAL::FormatFailureText(int errorCode, const char* errorText, char* out, int outCapacity)
{
    if (out == nullptr || outCapacity <= 0)
        return 0;
    const int capacity = outCapacity < FailureTextCapacity + 1 ? outCapacity : FailureTextCapacity + 1;
    // snprintf cuts the text to the capacity; its result is the length the whole text would have had.
    const int wanted =
        std::snprintf(out, static_cast<size_t>(capacity), FailureFormat, pending.callName, errorCode,
                      errorText != nullptr ? errorText : "", pending.enclosingFunction, pending.file, pending.line);
    if (wanted < 0) {
        out[0] = '\0';
        return 0;
    }
    // With a capacity of 512, a wanted length of 600 returns 511, the characters really stored.
    return wanted < capacity ? wanted : capacity - 1;
}

int PAL::ExitStatusForError(int errorCode)
{
    constexpr int ExitStatusMask = 0xFF;
    // 1400 (0x578) gives 120; 256 has a zero low byte and gives 1.
    const int status = errorCode & ExitStatusMask;
    return status != 0 ? status : 1;
}

void PAL::ReportWin32Failure(bool failed)
{
    if (!failed)
        return;
    // The code is kept in a local, since showing the box can set the last error anew.
    const int code = GetLastErrorCode();
    if (code == ErrorCode::None)
        return;
    char text[FailureTextCapacity + 1];
    FormatFailureText(code, GetLastErrorText(), text, sizeof(text));
    ShowMessageBox(FailureCaption, text, MessageBoxIconKind::Error, MessageBoxRequest::OK);
    const int status = ExitStatusForError(code);
    // If the backend's ExitProcess returns, control goes back to the caller.
    if (Backend* backend = GetBackend())
        backend->ExitProcess(status);
    else
        std::_Exit(status);
}
