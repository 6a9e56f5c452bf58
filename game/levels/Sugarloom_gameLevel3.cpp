/*
 * Hands StageLevel the row for stage 3; with spawnsKey false, the two zeros after it are no key
 * position.
 */
#include "game/levels/Sugarloom_gameLevel3.h"

namespace {

constexpr StageLevel::StageRow Stage = {"\\Resources\\Sounds\\Bgm_thirdlevel.ogg", false, 0.0f, 0.0f, false};

}  // namespace

gameLevel3::gameLevel3() : StageLevel(Stage)
{}

gameLevel3::~gameLevel3() = default;

const char* gameLevel3::GetTypeName() const
{
    return "gameLevel3";
}

std::size_t gameLevel3::GetSize() const
{
    return sizeof(gameLevel3);
}
