// The failure report and the message box, through the test backend, which records boxes and exits.

#include "window/PAL_FailureReport.h"
#include "window/PAL_LastError.h"
#include "window/PAL_MessageBox.h"
#include "window/PAL_TestBackend.h"
#include "window/PAL_Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Button = PAL::MessageBoxButton;

// GoogleTest builds a new fixture for each test, so the lists of boxes and exit statuses start
// empty. Installing the backend in SetUp puts it in place before the test body makes its first PAL
// call.
class FailureReport : public ::testing::Test {
protected:
    void SetUp() override { backend.Install(); }
    PAL::TestBackend backend;
};

TEST_F(FailureReport, ShowsTheExactTextWithTheLineAfterTheCallerAndExitsWithTheCode)
{
    // The call is announced first and the error set second, because BeginWin32Call clears the
    // code. The line passed is the caller's own, 669, and the report prints the one after it, 670.
    PAL::BeginWin32Call("wglMakeCurrent", "Renderer::DummyRenderContext::DummyRenderContext", 669,
                        "Renderer_AdapterInformation");
    PAL::SetLastError(1400, "Invalid window handle.");
    PAL::ReportWin32Failure(true);

    ASSERT_EQ(backend.GetMessageBoxes().size(), 1u);
    const PAL::TestBackend::MessageBoxRecord& box = backend.GetMessageBoxes()[0];
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.text, "The \"wglMakeCurrent\" function failed with error 1400: Invalid window handle.\n"
                        "Enclosing Function: Renderer::DummyRenderContext::DummyRenderContext\n"
                        "File: Renderer_AdapterInformation\n"
                        "Line: 670");
    EXPECT_EQ(box.icon, PAL::MessageBoxIcon::Error);
    EXPECT_EQ(box.buttons, std::vector<Button>{Button::OK});
    // The status keeps the low byte of the code: 1400 is 5 * 256 + 120, so the recorded exit is
    // 120.
    EXPECT_EQ(backend.GetExitStatuses(), std::vector<int>{1400 & 0xFF});
}

TEST_F(FailureReport, CutsTheTextAt511Characters)
{
    // 400 characters are just enough: 88 come before the name and 25 after it, 513 in all. The cut
    // therefore drops the last two and the text ends in "Line:".
    const std::string longName(400, 'f');
    PAL::BeginWin32Call("DestroyWindow", longName.c_str(), 1, "PAL_Window");
    PAL::SetLastError(5, "Access is denied.");
    PAL::ReportWin32Failure(true);

    ASSERT_EQ(backend.GetMessageBoxes().size(), 1u);
    const std::string full = "The \"DestroyWindow\" function failed with error 5: Access is denied.\n"
                             "Enclosing Function: " +
                             longName + "\nFile: PAL_Window\nLine: 2";
    // Without this check a shorter text would make substr return it whole, and the test would pass
    // with no cut made.
    ASSERT_GT(full.size(), 511u);
    EXPECT_EQ(backend.GetMessageBoxes()[0].text, full.substr(0, 511));
}

TEST_F(FailureReport, IgnoresASuccessAndAFailureThatLeftNoCode)
{
    PAL::BeginWin32Call("DestroyWindow", "PAL::Window::Destory", 10, "PAL_Window");
    PAL::ReportWin32Failure(true);  // no code: the program goes on
    PAL::SetLastError(87, "The parameter is incorrect.");
    // The argument says whether the call failed; with false, even a pending code 87 is not
    // reported.
    PAL::ReportWin32Failure(false);
    // Set again so that the next step depends on BeginWin32Call alone to clear the code, whatever
    // the report above did with it.
    PAL::SetLastError(87, "The parameter is incorrect.");
    PAL::BeginWin32Call("DestroyWindow", "PAL::Window::Destory", 10, "PAL_Window");  // clears the code
    PAL::ReportWin32Failure(true);
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
    EXPECT_TRUE(backend.GetExitStatuses().empty());
}

TEST(FailureReportExitStatus, MapsEveryCodeIntoOneTo255)
{
    // The low byte is the status, except that a low byte of zero becomes 1, since a zero exit
    // status would read as success. So 256 and 0x10000 give 1, while -1 has the low byte 0xFF and
    // gives 255.
    const std::pair<int, int> cases[] = {{5, 5}, {255, 255}, {256, 1}, {1400, 120}, {0x10000, 1}, {-1, 255}, {0, 1}};
    for (auto [code, status] : cases)
        EXPECT_EQ(PAL::ExitStatusForError(code), status) << code;
}

TEST_F(FailureReport, AWindowThatFailsToBeDestroyedIsReportedWithItsCallSite)
{
    {
        PAL::Window window(640, 480);
        // Armed after construction, so the failure waits for the destroy call made when the window
        // leaves this scope. The checks must follow the closing brace.
        backend.FailNext(PAL::TestBackend::Call::DestroyWindow, 1400, "Invalid window handle.");
    }
    ASSERT_EQ(backend.GetMessageBoxes().size(), 1u);
    const std::string& text = backend.GetMessageBoxes()[0].text;
    // rfind with position 0 tests for a prefix. The line number is left out of the comparison
    // because it moves with edits to the window's source.
    EXPECT_EQ(text.rfind("The \"DestroyWindow\" function failed with error 1400: Invalid window handle.\n"
                         "Enclosing Function: PAL::Window::Destory\nFile: PAL_Window\nLine: ",
                         0),
              0u)
        << text;
    EXPECT_EQ(backend.GetExitStatuses(), std::vector<int>{120});
}

TEST_F(FailureReport, MessageBoxShowsTheRequestedButtonsAndAnswersWithTheirCodes)
{
    struct Case {
        int request;
        std::vector<Button> buttons;
        std::vector<int> codes;  // the answer for pressing each button in turn
    };
    // A request is the sum of its buttons' codes: 274 is 256 + 16 + 2 for Yes, No and Cancel.
    // Abort adds nothing to 72 (64 + 8) and answers 0. Requests that match no set, such as 0 and
    // 33, fall back to a lone OK.
    const Case cases[] = {
        {34, {Button::OK, Button::Cancel}, {32, 2}},
        {66, {Button::Retry, Button::Cancel}, {64, 2}},
        {72, {Button::Abort, Button::Retry, Button::Ignore}, {0, 64, 8}},
        {272, {Button::Yes, Button::No}, {256, 16}},
        {274, {Button::Yes, Button::No, Button::Cancel}, {256, 16, 2}},
        {134, {Button::Cancel, Button::TryAgain, Button::Continue}, {2, 128, 4}},
        {32, {Button::OK}, {32}},
        {0, {Button::OK}, {32}},
        {33, {Button::OK}, {32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        for (size_t pressed = 0; pressed < c.buttons.size(); ++pressed) {
            // The index counts from the left of the expected list and must be set before the box
            // is shown, as ShowMessageBox returns the answer at once.
            backend.AnswerMessageBox(int(pressed));
            EXPECT_EQ(PAL::ShowMessageBox("Caption", "Text", 0, c.request), c.codes[pressed]);
            EXPECT_EQ(backend.GetMessageBoxes().back().buttons, c.buttons);
        }
    }
    backend.AnswerMessageBox(-1);  // dismissed without a button
    // A dismissed box answers 32, the OK code, although request 272 shows only Yes and No.
    EXPECT_EQ(PAL::ShowMessageBox("Caption", "Text", 0, 272), 32);
}

TEST_F(FailureReport, MessageBoxIconKinds)
{
    // Kinds outside 1 to 4 show no icon; 0 and 5 check both edges of that range.
    const std::pair<int, PAL::MessageBoxIcon> cases[] = {
        {1, PAL::MessageBoxIcon::Information}, {2, PAL::MessageBoxIcon::Warning}, {3, PAL::MessageBoxIcon::Error},
        {4, PAL::MessageBoxIcon::Question},    {0, PAL::MessageBoxIcon::None},    {5, PAL::MessageBoxIcon::None}};
    for (auto [kind, icon] : cases) {
        PAL::ShowMessageBox("Script Error", "text", kind, 32);
        EXPECT_EQ(backend.GetMessageBoxes().back().icon, icon) << kind;
        EXPECT_EQ(backend.GetMessageBoxes().back().caption, "Script Error");
    }
}

}  // namespace
