/*
 * Polls the key counter by name on each update and rewrites the text from its count, so nothing
 * has to notify the display when the count changes.
 */
#include "game/menus/Sugarloom_chocoKeyAmount.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"

#include <cstdio>

chocoKeyAmount::chocoKeyAmount(const Core::String& text, const Core::String& fontPath) : Zantra::Text(text, fontPath)
{}

chocoKeyAmount::~chocoKeyAmount() = default;

chocoKeyAmount* chocoKeyAmount::Clone() const
{
    return new chocoKeyAmount(*this);
}

const char* chocoKeyAmount::GetTypeName() const
{
    return "chocoKeyAmount";
}

std::size_t chocoKeyAmount::GetSize() const
{
    return sizeof(chocoKeyAmount);
}

void chocoKeyAmount::Update(float)
{
    const chocoKeyClass* keys = FindGameObject<chocoKeyClass>(GetEngines(), Names::ChocoKeyMaster);
    if (keys == nullptr)
        return;
    // The longest 32-bit value fits: "x -2147483648" takes 13 characters and the terminator, 14 of
    // the 24 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "x %i", keys->GetKeyCount());
    SetText(Core::String(text));
}
