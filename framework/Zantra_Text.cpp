/*
 * Wraps an engine text node that hangs under the game object's group. The string, the font and the
 * HUD flag live in that node alone, so getters and Save read them from it and the setters write to
 * it. Save and Load use the same field order after the base class's part, and Load leaves the node
 * alone until its own reads have succeeded. The font is stored by file name and its path is
 * rebuilt on loading.
 */
#include "framework/Zantra_Text.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ScriptUserdata.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_ResourceMap.h"
#include "engine/Engine_Text.h"
#include "engine/Engine_TransformationGroup.h"
#include "platform/PAL_Paths.h"

namespace Zantra {

CORE_REGISTER_CLASS(Text, "Zantra::Text");

namespace {

// The part after the last separator of either kind, so that a native path saves its file name too.
Core::String FileNamePart(const Core::String& path)
{
    // Either separator counts, so "Fonts/Arial\Arial" gives "Arial". A path without one is
    // returned whole, and a path ending in one gives an empty name.
    const std::size_t cut = path.find_last_of("\\/");
    return cut == Core::String::npos ? path : Core::String(path.substr(cut + 1));
}

}  // namespace

Text::Text() : Text(Core::String(), Core::String())
{}

// The node is made in the initialiser list because SetFontPath writes to it at once. The base
// class's group then gets it as a child, while textNode keeps a reference for the setters.
Text::Text(const Core::String& text, const Core::String& fontPath) : textNode(new Engine::Text(text, false))
{
    SetFontPath(fontPath);
    GetNode()->AddChild(Core::Ptr<Engine::Node>(textNode.Get()));
}

// The node is cloned rather than shared, so later changes to one text don't show in the other. The
// clone hook comes last, when the copy already has its node attached.
Text::Text(const Text& source) : GameObject(source), textNode(source.textNode->Clone())
{
    GetNode()->AddChild(Core::Ptr<Engine::Node>(textNode.Get()));
    CallCloneHook(const_cast<Text&>(source));
}

Text::~Text() = default;

Text* Text::Clone() const
{
    return new Text(*this);
}

const char* Text::GetTypeName() const
{
    return "Zantra::Text";
}

std::size_t Text::GetSize() const
{
    return sizeof(Text);
}

void Text::SetFontPath(const Core::String& fontPath)
{
    // Shared through the game's resource map; without a game (tools, tests) the font is the text's own.
    Engine::ResourceMap* resources = GetEngines().resources;
    textNode->SetFont(resources != nullptr ? resources->GetFont(fontPath.c_str())
                                           : Core::Ptr<Engine::BitmapFont>(new Engine::BitmapFont(fontPath.c_str())));
}

void Text::SetString(const Core::String& text)
{
    textNode->SetText(text);
}

const Core::String& Text::GetText() const
{
    return textNode->GetText();
}

void Text::SetHUDObject(bool hud)
{
    textNode->SetHudObject(hud);
}

bool Text::IsHUDObject() const
{
    return textNode->IsHudObject();
}

// The time step is unused. Both values are overwritten on each call, so a colour set directly on
// the node lasts only until the next one.
void Text::ApplyColor(float)
{
    textNode->colour = GetModulationColor();
    textNode->opacity = GetOpacity();
}

void Text::Save(Core::File& file)
{
    GameObject::Save(file);
    file << textNode->GetText();
    const Core::Ptr<Engine::BitmapFont>& font = textNode->GetFont();
    // A text without a font writes an empty name, so the field is present in either case and Load
    // can read it unconditionally.
    file << (font != nullptr ? FileNamePart(font->GetName()) : Core::String());
    file.WriteBool(textNode->IsHudObject());
}

bool Text::Load(Core::File& file)
{
    if (!GameObject::Load(file))
        return false;
    Core::String text, fontName;
    file >> text;
    file >> fontName;
    std::uint8_t hud = 0;
    file.ReadUInt8(hud);
    // One check covers the three reads above. On failure the node keeps its string, font and flag,
    // though the base part has already been loaded.
    if (file.HasFailed())
        return false;
    textNode->SetText(text);
    // An empty name asks for the default font. A name such as "Arial" becomes
    // "\Resources\Fonts\Arial\Arial" under the executable's directory, the folder and the file
    // sharing the name. A name that fails the check leaves the node with no font.
    if (fontName.empty())
        SetFontPath(Core::String());
    else if (PAL::IsSafeName(fontName.View()))
        SetFontPath(Core::String(PAL::GetExecutableDirectory()) + Core::String("\\Resources\\Fonts\\") + fontName +
                    Core::String("\\") + fontName);
    else
        textNode->SetFont(Core::Ptr<Engine::BitmapFont>());
    SetVisible(GetVisible());
    textNode->SetHudObject(hud != 0);
    return true;
}

}  // namespace Zantra

int Zantra::Text::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "Text");
}
