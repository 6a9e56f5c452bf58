/*
 * Hands StageLevel the row for stage 4, which differs from stage 3's in the music file alone: no
 * key, no ducking.
 */
#include "game/levels/Sugarloom_gameLevel4.h"

namespace {

constexpr StageLevel::StageRow Stage = {"\\Resources\\Sounds\\Bgm_fourthlevel.ogg", false, 0.0f, 0.0f, false};

}  // namespace

gameLevel4::gameLevel4() : StageLevel(Stage)
{}

gameLevel4::~gameLevel4() = default;

const char* gameLevel4::GetTypeName() const
{
    return "gameLevel4";
}

std::size_t gameLevel4::GetSize() const
{
    return sizeof(gameLevel4);
}
