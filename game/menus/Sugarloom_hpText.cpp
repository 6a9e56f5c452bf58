/*
 * Looks the player up by name in each update and rewrites the text from its hit points, so no
 * pointer to the player is kept between frames.
 */
#include "game/menus/Sugarloom_hpText.h"

#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/player/Sugarloom_playerClass.h"

#include <cstdio>

hpText::~hpText() = default;

hpText* hpText::Clone() const
{
    return new hpText(*this);
}

const char* hpText::GetTypeName() const
{
    return "hpText";
}

std::size_t hpText::GetSize() const
{
    return sizeof(hpText);
}

void hpText::Update(float)
{
    const playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player);
    if (player == nullptr)
        return;
    // The longest 32-bit value, -2147483648, needs 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%i", player->hitPoints);
    SetText(Core::String(text));
}
