#pragma once
// STAND-IN for the game's level factory until the game's own one exists: it knows one level, "empty", which
// holds nothing and clears the window to black every frame.
#include "framework/Zantra_LevelFactory.h"

class StandInLevelFactory : public Zantra::LevelFactory {
public:
    [[nodiscard]] std::uint32_t GetLevelsCount() const override;
    [[nodiscard]] Zantra::Level* CreateLevel(std::uint32_t index) override;
    void ResetLevelGlobals() override {}
    [[nodiscard]] bool GetLevelIndex(const Core::String& name, std::uint32_t& index) const override;
};
