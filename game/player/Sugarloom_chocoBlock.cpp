/*
 * Supplies what is needed to copy and identify a block; Clone goes through the defaulted copy
 * constructor, so a clone takes over the source's state.
 */
#include "game/player/Sugarloom_chocoBlock.h"

chocoBlock::chocoBlock(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations) : Zantra::Sprite(animations)
{}

chocoBlock::~chocoBlock() = default;

chocoBlock* chocoBlock::Clone() const
{
    return new chocoBlock(*this);
}

const char* chocoBlock::GetTypeName() const
{
    return "chocoBlock";
}

std::size_t chocoBlock::GetSize() const
{
    return sizeof(chocoBlock);
}
