#pragma once

// Modal message boxes with the engine's codes: a box is asked for by the sum of its buttons' result codes and an
// icon kind, and answers with the result code of the pressed button.
namespace PAL {

namespace MessageBoxResult {
constexpr int Abort = 0;
constexpr int Cancel = 2;
constexpr int Continue = 4;
constexpr int Ignore = 8;
constexpr int No = 16;
constexpr int OK = 32;  // also the answer for any other outcome
constexpr int Retry = 64;
constexpr int TryAgain = 128;
constexpr int Yes = 256;
}  // namespace MessageBoxResult

namespace MessageBoxRequest {
constexpr int OK = MessageBoxResult::OK;  // and any value not listed here
constexpr int OKCancel = MessageBoxResult::OK + MessageBoxResult::Cancel;
constexpr int RetryCancel = MessageBoxResult::Retry + MessageBoxResult::Cancel;
constexpr int AbortRetryIgnore = MessageBoxResult::Abort + MessageBoxResult::Retry + MessageBoxResult::Ignore;
constexpr int YesNo = MessageBoxResult::Yes + MessageBoxResult::No;
constexpr int YesNoCancel = MessageBoxResult::Yes + MessageBoxResult::No + MessageBoxResult::Cancel;
constexpr int CancelTryContinue = MessageBoxResult::Cancel + MessageBoxResult::TryAgain + MessageBoxResult::Continue;
}  // namespace MessageBoxRequest

namespace MessageBoxIconKind {
constexpr int Information = 1;
constexpr int Warning = 2;
constexpr int Error = 3;
constexpr int Question = 4;  // any other value shows no icon
}  // namespace MessageBoxIconKind

// Shows a modal box without an owner window through the installed backend and returns the result code of the
// pressed button. Without a backend the caption and text go to stderr and the answer is OK.
int ShowMessageBox(const char* caption, const char* text, int iconKind, int buttonRequest);

}  // namespace PAL
