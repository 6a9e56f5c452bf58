/*
 * Hands StageLevel the row it runs stage 1 from: the music file, a first key at (1555, 179),
 * ducking on.
 */
#include "game/levels/Sugarloom_gameLevel1.h"

namespace {

constexpr StageLevel::StageRow Stage = {"\\Resources\\Sounds\\Bgm_firstlevel.ogg", true, 1555.0f, 179.0f, true};

}  // namespace

gameLevel1::gameLevel1() : StageLevel(Stage)
{}

gameLevel1::~gameLevel1() = default;

const char* gameLevel1::GetTypeName() const
{
    return "gameLevel1";
}

std::size_t gameLevel1::GetSize() const
{
    return sizeof(gameLevel1);
}
