// Linked into the test programs that open windows (zan_test ... HOLD_DISPLAY). Each test starts and stops its own
// SDL backend; this keeps SDL's video part and its OpenGL library loaded from the first test to the last, so the
// display connection, the driver's screen and SDL's probe of the GL extensions (a context of its own) are made once
// per program instead of once per test. Before each test the event queue and the keyboard state are cleared, as a
// fresh start of SDL would leave them. Without a display it does nothing.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DisplayHold : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Runs after the test main has set the driver environment.
        if (std::getenv("DISPLAY") == nullptr || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        video = true;
        library = SDL_GL_LoadLibrary(nullptr) == 0;
    }

    void TearDown() override
    {
        if (library)
            SDL_GL_UnloadLibrary();
        if (video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
        library = video = false;
    }

private:
    bool video = false;
    bool library = false;
};

class FreshInput : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_ResetKeyboard();
    }
};

const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new DisplayHold);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshInput);
    return true;
}();

}  // namespace
