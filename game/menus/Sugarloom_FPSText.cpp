/*
 * Formats the game's current frame rate into a local buffer on each update and hands it to the
 * text as a new string; without a game the text keeps its last value.
 */
#include "game/menus/Sugarloom_FPSText.h"

#include "framework/Zantra_Game.h"

#include <cstdio>

FPSText::~FPSText() = default;

FPSText* FPSText::Clone() const
{
    return new FPSText(*this);
}

const char* FPSText::GetTypeName() const
{
    return "FPSText";
}

std::size_t FPSText::GetSize() const
{
    return sizeof(FPSText);
}

void FPSText::Update(float)
{
    const Zantra::Game* game = GetEngines().game;
    if (game == nullptr)
        return;
    // A rate of 1e308 takes 309 digits before the point.
    char text[400];
    std::snprintf(text, sizeof text, "%.16lf", game->GetCurrentFrameRate());
    SetText(Core::String(text));
}
