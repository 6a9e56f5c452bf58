#pragma once
// A game on the test backend for the framework tests: a level factory with a fixed level count and a game made
// with the game's own settings, destroyed at the end of each test.
#include "core/Core_Ptr.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_LevelFactory.h"
#include "window/PAL_TestBackend.h"

#include <gtest/gtest.h>

namespace FrameworkTest {

class CountingFactory : public Zantra::LevelFactory {
public:
    explicit CountingFactory(std::uint32_t count) : count(count) {}
    std::uint32_t GetLevelsCount() const override { return count; }
    Zantra::Level* CreateLevel(std::uint32_t) override { return nullptr; }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String&, std::uint32_t&) const override { return false; }

private:
    std::uint32_t count;
};

Engine::ApplicationSettings GameSettings();

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    PAL::TestBackend backend;
    Core::Ptr<Zantra::Game> game;
};

}  // namespace FrameworkTest
