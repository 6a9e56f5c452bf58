/*
 * Turns a message box request given as plain ints into typed buttons and an icon for the installed
 * backend, then turns the button it answers with back into an int result. The request selects a
 * constant button set, whose buttons and count go to the backend together. Unknown ints are not
 * refused: they give a lone OK button or no icon.
 */
#include "window/PAL_MessageBox.h"

#include "window/PAL_Backend.h"

#include <cstdio>

namespace {

using PAL::MessageBoxButton;

constexpr int MaxButtons = 3;

struct ButtonSet {
    int request;
    // A set of two leaves the third array entry zero-filled, so readers must stop at this count.
    int count;
    MessageBoxButton buttons[MaxButtons];  // in the order the box shows them
};

constexpr ButtonSet ButtonSets[] = {
    {PAL::MessageBoxRequest::OKCancel, 2, {MessageBoxButton::OK, MessageBoxButton::Cancel}},
    {PAL::MessageBoxRequest::RetryCancel, 2, {MessageBoxButton::Retry, MessageBoxButton::Cancel}},
    {PAL::MessageBoxRequest::AbortRetryIgnore,
     3,
     {MessageBoxButton::Abort, MessageBoxButton::Retry, MessageBoxButton::Ignore}},
    {PAL::MessageBoxRequest::YesNo, 2, {MessageBoxButton::Yes, MessageBoxButton::No}},
    {PAL::MessageBoxRequest::YesNoCancel, 3, {MessageBoxButton::Yes, MessageBoxButton::No, MessageBoxButton::Cancel}},
    {PAL::MessageBoxRequest::CancelTryContinue,
     3,
     {MessageBoxButton::Cancel, MessageBoxButton::TryAgain, MessageBoxButton::Continue}},
};
// Kept out of the table because it is also the fallback for a request no row matches.
constexpr ButtonSet OKOnly = {PAL::MessageBoxRequest::OK, 1, {MessageBoxButton::OK}};

const ButtonSet& FindButtonSet(int request)
{
    for (const ButtonSet& set : ButtonSets) {
        if (set.request == request)
            return set;
    }
    return OKOnly;
}

PAL::MessageBoxIcon IconFor(int iconKind)
{
    switch (iconKind) {
    case PAL::MessageBoxIconKind::Information:
        return PAL::MessageBoxIcon::Information;
    case PAL::MessageBoxIconKind::Warning:
        return PAL::MessageBoxIcon::Warning;
    case PAL::MessageBoxIconKind::Error:
        return PAL::MessageBoxIcon::Error;
    case PAL::MessageBoxIconKind::Question:
        return PAL::MessageBoxIcon::Question;
    default:
        return PAL::MessageBoxIcon::None;
    }
}

int ResultCode(MessageBoxButton button)
{
    switch (button) {
    case MessageBoxButton::Abort:
        return PAL::MessageBoxResult::Abort;
    case MessageBoxButton::Cancel:
        return PAL::MessageBoxResult::Cancel;
    case MessageBoxButton::Continue:
        return PAL::MessageBoxResult::Continue;
    case MessageBoxButton::Ignore:
        return PAL::MessageBoxResult::Ignore;
    case MessageBoxButton::No:
        return PAL::MessageBoxResult::No;
    case MessageBoxButton::Retry:
        return PAL::MessageBoxResult::Retry;
    case MessageBoxButton::TryAgain:
        return PAL::MessageBoxResult::TryAgain;
    case MessageBoxButton::Yes:
        return PAL::MessageBoxResult::Yes;
    case MessageBoxButton::OK:
        // Shares the return below, which also covers a value outside the enumeration.
        break;
    }
    return PAL::MessageBoxResult::OK;
}

}  // namespace

int PAL::ShowMessageBox(const char* caption, const char* text, int iconKind, int buttonRequest)
{
    // Null becomes an empty string here, before either path uses it; fprintf's %s needs a real
    // string.
    caption = caption != nullptr ? caption : "";
    text = text != nullptr ? text : "";
    Backend* backend = GetBackend();
    // With no backend nobody can be asked, so the caller gets OK whatever buttons it requested,
    // even for YesNo.
    if (backend == nullptr) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return MessageBoxResult::OK;
    }
    const ButtonSet& set = FindButtonSet(buttonRequest);
    // For RetryCancel the backend receives Retry, Cancel and a count of 2; an answer of Retry
    // returns MessageBoxResult::Retry.
    return ResultCode(backend->ShowMessageBox(caption, text, IconFor(iconKind), set.buttons, set.count));
}
