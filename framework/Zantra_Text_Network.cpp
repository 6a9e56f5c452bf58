// The text's parts of network messages: its string, and in updates its HUD flag.

#include "framework/Zantra_Text.h"

#include "core/Core_File.h"
#include "engine/Engine_Text.h"

namespace Zantra {

namespace {

void WriteString(Core::File& file, const Core::String& text)
{
    file.WriteText(text.data(), text.size());
}

}  // namespace

void Text::NetworkSave(Core::File& file)
{
    GameObject::NetworkSave(file);
    WriteString(file, GetText());
}

bool Text::NetworkLoad(Core::File& file)
{
    NetworkSnapshotPart part;
    Core::String text = GetText();
    if (!ReadNetworkSnapshotPart(file, part) || !ReadNetworkString(file, text) || file.HasFailed())
        return false;
    ApplyNetworkSnapshotPart(part);
    SetString(text);
    return true;
}

void Text::NetworkSyncSend(Core::File& file)
{
    GameObject::NetworkSyncSend(file);
    WriteString(file, GetText());
    file.WriteBool(IsHUDObject());
}

bool Text::NetworkSyncReceive(Core::File& file)
{
    NetworkSyncPart part;
    Core::String text = GetText();
    std::uint8_t hud = 0;
    if (!ReadNetworkSyncPart(file, part) || !ReadNetworkString(file, text) || !file.ReadUInt8(hud) || file.HasFailed())
        return false;
    ApplyNetworkSyncPart(part);
    SetString(text);
    SetHUDObject(hud != 0);
    return true;
}

}  // namespace Zantra
