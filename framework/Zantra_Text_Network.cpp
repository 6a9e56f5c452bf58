// The text's parts of network messages: its string, and in updates its HUD flag.

#include "framework/Zantra_Text.h"

#include "core/Core_File.h"
#include "engine/Engine_Text.h"

namespace Zantra {

namespace {

// Passes the size along with the bytes, so the length doesn't have to be found from a terminator.
void WriteString(Core::File& file, const Core::String& text)
{
    file.WriteText(text.data(), text.size());
}

}  // namespace

void Text::NetworkSave(Core::File& file)
{
    // The base part goes first and the string follows it. NetworkLoad has to consume them in the
    // same order.
    GameObject::NetworkSave(file);
    WriteString(file, GetText());
}

bool Text::NetworkLoad(Core::File& file)
{
    // Reading goes into a local copy, so a message that fails partway leaves the shown text as it
    // was.
    Core::String text = GetText();
    if (!ReceiveNetworkSnapshot(file, [&] { return ReadNetworkString(file, text) && !file.HasFailed(); }))
        return false;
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
    Core::String text = GetText();
    std::uint8_t hud = 0;
    // The string is read before the flag, as NetworkSyncSend writes them. The && stops at the
    // first failed read, and neither value is applied unless the whole update was accepted.
    if (!ReceiveNetworkUpdate(
            file, [&] { return ReadNetworkString(file, text) && file.ReadUInt8(hud) && !file.HasFailed(); }))
        return false;
    SetString(text);
    SetHUDObject(hud != 0);
    return true;
}

}  // namespace Zantra
