/*
 * Hands StageLevel the row it runs stage 2 from: the music file, a first key at (325, 20), no
 * ducking.
 */
#include "game/levels/Sugarloom_gameLevel2.h"

namespace {

constexpr StageLevel::StageRow Stage = {"\\Resources\\Sounds\\Bgm_secondlevel.ogg", true, 325.0f, 20.0f, false};

}  // namespace

gameLevel2::gameLevel2() : StageLevel(Stage)
{}

gameLevel2::~gameLevel2() = default;

const char* gameLevel2::GetTypeName() const
{
    return "gameLevel2";
}

std::size_t gameLevel2::GetSize() const
{
    return sizeof(gameLevel2);
}
