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

// The sender's script values sit between the object's part and the text's: with them, the object's part is
// applied before the rest is read, since the script reads its values itself.
bool Text::NetworkLoad(Core::File& file)
{
    NetworkSnapshotPart part;
    Core::String text = GetText();
    if (!ReadNetworkSnapshotPart(file, part))
        return false;
    const bool scripted = part.scriptEnabled && part.scriptLoaded;
    if (!scripted && (!ReadNetworkString(file, text) || file.HasFailed()))
        return false;
    ApplyNetworkSnapshotPart(part);
    if (scripted) {
        ReceiveNetworkScriptData(file, "NetworkLoad", true, true);
        if (!ReadNetworkString(file, text) || file.HasFailed())
            return false;
    }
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
    const auto readOwn = [&] { return ReadNetworkString(file, text) && file.ReadUInt8(hud) && !file.HasFailed(); };
    if (!ReadNetworkSyncPart(file, part))
        return false;
    const bool scripted = part.scriptEnabled && part.scriptLoaded;
    if (!scripted && !readOwn())
        return false;
    ApplyNetworkSyncPart(part);
    if (scripted) {
        ReceiveNetworkScriptData(file, "NetworkSyncReceive", true, false);
        if (!readOwn())
            return false;
    }
    SetString(text);
    SetHUDObject(hud != 0);
    return true;
}

}  // namespace Zantra
