#include "game/Sugarloom_StandInLevelFactory.h"

#include "framework/Zantra_Level.h"

namespace {

constexpr const char* LevelName = "empty";

}  // namespace

std::uint32_t StandInLevelFactory::GetLevelsCount() const
{
    return 1;
}

Zantra::Level* StandInLevelFactory::CreateLevel(std::uint32_t index)
{
    if (index >= GetLevelsCount())
        return nullptr;
    auto* level = new Zantra::Level();
    level->SetName(Core::String(LevelName));
    // Nothing is drawn, so the window is cleared rather than left with whatever the back buffer held.
    level->SetClearBackBuffer(true);
    level->SetClearColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    return level;
}

bool StandInLevelFactory::GetLevelIndex(const Core::String& name, std::uint32_t& index) const
{
    if (name != Core::String(LevelName))
        return false;
    index = 0;
    return true;
}
