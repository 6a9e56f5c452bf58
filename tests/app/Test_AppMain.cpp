// The engine's main function with a test game: the loop runs until the window is closed or the game quits, then
// Shutdown runs once and the game is released once. This file supplies the game's creation entry.

#include "app/Engine_Main.h"
#include "app/Engine_RenderingApplication.h"
#include "core/Core_Startup.h"
#include "window/PAL_Messages.h"
#include "window/PAL_TestBackend.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PAL::TestBackend* backend = nullptr;
bool createGame = true;
int closeAtFrame = 0;  // the frame in which the user closes the window
int cancelCloses = 0;  // close requests the game refuses
int quitAtFrame = 0;   // the frame in which the game quits by itself
int frames = 0, shutdowns = 0, destructions = 0, closeRequests = 0;

class MainGame : public Engine::RenderingApplication {
public:
    explicit MainGame(const Engine::ApplicationSettings& settings) : Engine::RenderingApplication(settings)
    {
        if (cancelCloses > 0)
            GetWindow().SetCloseCallback(&MainGame::OnClose);
    }
    ~MainGame() override { ++destructions; }

    void Frame() override
    {
        ++frames;
        if (frames == closeAtFrame)
            backend->PushClose(GetWindow().GetHandle());
        if (frames == quitAtFrame)
            Engine::QuitApplication();
    }
    void Shutdown() override { ++shutdowns; }

private:
    static void OnClose(PAL::Window*, bool* cancel)
    {
        ++closeRequests;
        if (cancelCloses > 0) {
            --cancelCloses;
            *cancel = true;
        }
    }
};

class AppMain : public ::testing::Test {
protected:
    void SetUp() override
    {
        testBackend.Install();
        backend = &testBackend;
        createGame = true;
        closeAtFrame = quitAtFrame = cancelCloses = 0;
        frames = shutdowns = destructions = closeRequests = 0;
    }
    void TearDown() override { backend = nullptr; }

    PAL::TestBackend testBackend;
};

TEST_F(AppMain, ClosingTheWindowEndsTheLoopThenShutdownAndReleaseRunOnce)
{
    closeAtFrame = 3;
    EXPECT_EQ(Engine::Main(nullptr), 0);
    EXPECT_EQ(frames, 3);  // the close is seen by the pump before the fourth frame
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(destructions, 1);
    EXPECT_EQ(testBackend.GetWindowCount(), 0);
    EXPECT_EQ(testBackend.GetContextCount(), 0);
    EXPECT_EQ(Core::Startup::GetCount(), 0);
    EXPECT_TRUE(testBackend.GetMessageBoxes().empty());
}

TEST_F(AppMain, ACancelledCloseKeepsTheLoopGoingUntilTheGameQuits)
{
    closeAtFrame = 2;
    cancelCloses = 1;
    quitAtFrame = 5;
    EXPECT_EQ(Engine::Main(nullptr), 0);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(destructions, 1);
}

TEST_F(AppMain, NoGameEndsWithAnErrorStatus)
{
    createGame = false;
    EXPECT_EQ(Engine::Main(nullptr), Engine::NoGameExitCode);
    EXPECT_NE(Engine::NoGameExitCode, 0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(Core::Startup::GetCount(), 0);
}

}  // namespace

void CreateGameInstance(Core::Ptr<Engine::Application>& game, const char*)
{
    if (!createGame)
        return;
    Engine::ApplicationSettings settings;
    settings.width = 1024;
    settings.height = 768;
    settings.refreshRate = 60;
    settings.fullScreen = true;
    settings.verticalSync = true;
    game = new MainGame(settings);
}
