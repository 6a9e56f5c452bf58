#pragma once

// The platform layer's last error: a code and a text for the calling thread, as the system's last-error value
// is on Windows. Every platform call that fails sets a non-zero code and a text (SDL and GL report only text,
// so the layer supplies the codes below); the failure report reads them after a guarded call.
namespace PAL {

namespace ErrorCode {
constexpr int None = 0;
constexpr int NoBackend = 10;      // no platform backend is installed
constexpr int PlatformStart = 11;  // the windowing system could not be started
constexpr int WindowCreation = 12;
constexpr int WindowOperation = 13;  // a call on an existing window failed
constexpr int UnknownWindow = 14;    // a null or destroyed window handle
constexpr int PixelFormat = 15;      // a pixel format the window was not created with
constexpr int ContextCreation = 16;
constexpr int ContextBinding = 17;
constexpr int ContextDeletion = 18;
constexpr int SwapInterval = 19;
constexpr int DisplayMode = 20;
constexpr int MessageBox = 21;
constexpr int WindowSystemLost = 22;  // a window or the display connection went away under the program
}  // namespace ErrorCode

// Longest text kept, terminator excluded; a longer text is cut.
constexpr int LastErrorTextCapacity = 511;

void SetLastError(int code, const char* text);
// Code 0 and an empty text.
void ClearLastError();
[[nodiscard]] int GetLastErrorCode();
// Never null; "" when no text was given.
[[nodiscard]] const char* GetLastErrorText();

}  // namespace PAL
