// The sprite's part of network updates: what the sender's animation shows.

#include "framework/Zantra_Sprite.h"

#include "core/Core_File.h"
#include "engine/Engine_Sprite.h"

namespace Zantra {

void Sprite::NetworkSyncSend(Core::File& file)
{
    GameObject::NetworkSyncSend(file);
    const Core::String animationName = sprite != nullptr ? sprite->GetCurrentAnimationName() : Core::String();
    file.WriteText(animationName.data(), animationName.size());
    file.WriteInt32(GetCurrentAnimationIndex());
    file.WriteInt32(GetCurrentFrameIndex());
    file.WriteBool(GetFlipHorizontal());
    file.WriteBool(GetFlipVertical());
    file.WriteBool(sprite != nullptr && sprite->IsHudObject());
}

bool Sprite::NetworkSyncReceive(Core::File& file)
{
    NetworkSyncPart part;
    Core::String animationName;
    std::int32_t animationIndex = 0, frameIndex = 0;
    std::uint8_t flipHorizontal = 0, flipVertical = 0, hud = 0;
    // The whole message is read before any of it is applied.
    if (!ReadNetworkSyncPart(file, part) || !ReadNetworkString(file, animationName) ||
        !file.ReadInt32(animationIndex) || !file.ReadInt32(frameIndex) || !file.ReadUInt8(flipHorizontal) ||
        !file.ReadUInt8(flipVertical) || !file.ReadUInt8(hud) || file.HasFailed())
        return false;
    // Clients do not animate synchronised sprites themselves.
    if (sprite != nullptr)
        sprite->Play(false);
    ApplyNetworkSyncPart(part);
    if (sprite == nullptr)
        return true;
    if (!animationName.empty() && animationName != sprite->GetCurrentAnimationName())
        sprite->SetCurrentAnimationByName(animationName, false);
    // Indices outside the sprite's animations and frames are ignored by the engine sprite.
    SetCurrentAnimationIndex(animationIndex, false);
    SetCurrentFrameIndex(frameIndex, false);
    SetFlipHorizontal(flipHorizontal != 0);
    SetFlipVertical(flipVertical != 0);
    sprite->SetHudObject(hud != 0);
    return true;
}

}  // namespace Zantra
