// The sprite's part of network updates: what the sender's animation shows.

#include "framework/Zantra_Sprite.h"

#include "core/Core_File.h"
#include "engine/Engine_Sprite.h"

namespace Zantra {

// Writes the game object's part first, then the animation name, both indices, both flips and the
// HUD flag. ReadSpriteSyncPart reads these fields in the same order, so the two must change
// together.
void Sprite::NetworkSyncSend(Core::File& file)
{
    GameObject::NetworkSyncSend(file);
    // Without an engine sprite the name goes out empty, which the receiver takes as no animation
    // to select by name.
    const Core::String animationName = sprite != nullptr ? sprite->GetCurrentAnimationName() : Core::String();
    file.WriteText(animationName.data(), animationName.size());
    file.WriteInt32(GetCurrentAnimationIndex());
    file.WriteInt32(GetCurrentFrameIndex());
    file.WriteBool(GetFlipHorizontal());
    file.WriteBool(GetFlipVertical());
    file.WriteBool(sprite != nullptr && sprite->IsHudObject());
}

namespace {

// Flags are kept as the raw bytes read; a value other than 0 counts as true when applied.
struct SpriteSyncPart {
    Core::String animationName;
    std::int32_t animationIndex = 0;
    std::int32_t frameIndex = 0;
    std::uint8_t flipHorizontal = 0;
    std::uint8_t flipVertical = 0;
    std::uint8_t hud = 0;
};

// The chain stops at the first failed read, leaving later fields at their defaults.
bool ReadSpriteSyncPart(Core::File& file, SpriteSyncPart& own)
{
    return GameObject::ReadNetworkString(file, own.animationName) && file.ReadInt32(own.animationIndex) &&
           file.ReadInt32(own.frameIndex) && file.ReadUInt8(own.flipHorizontal) && file.ReadUInt8(own.flipVertical) &&
           file.ReadUInt8(own.hud) && !file.HasFailed();
}

}  // namespace

bool Sprite::NetworkSyncReceive(Core::File& file)
{
    // Read into a local, so a refused update returns before this method sets anything on the
    // sprite.
    SpriteSyncPart own;
    if (!ReceiveNetworkUpdate(file, [&file, &own] { return ReadSpriteSyncPart(file, own); }))
        return false;
    if (sprite == nullptr)
        return true;
    // Clients do not animate synchronised sprites themselves.
    sprite->Play(false);
    if (!own.animationName.empty() && own.animationName != sprite->GetCurrentAnimationName())
        sprite->SetCurrentAnimationByName(own.animationName, false);
    // Indices outside the sprite's animations and frames are ignored by the engine sprite.
    SetCurrentAnimationIndex(own.animationIndex, false);
    // Follows the animation index, because a frame index counts within its animation.
    SetCurrentFrameIndex(own.frameIndex, false);
    SetFlipHorizontal(own.flipHorizontal != 0);
    SetFlipVertical(own.flipVertical != 0);
    sprite->SetHudObject(own.hud != 0);
    return true;
}

}  // namespace Zantra
