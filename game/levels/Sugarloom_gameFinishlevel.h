#pragma once
// The ending ("gameFinish"): the picture of the ending the final switch chose ("victoryKing" for the king,
// "victoryExit" otherwise) over a black backdrop, with its own music. The cover "opacityScreen" clears in half
// a second; the player moves "cursor" with the mouse, and a click on "endButton" closes the cover and fades the
// music together over a second, then clears the stage progress and asks for the title menu. The button shows
// frame 0 while the cursor touches it and frame 1 otherwise (and always once clicked).
#include "game/levels/Sugarloom_ScreenLevel.h"

#include <cstdint>

class gameFinishlevel : public ScreenLevel {
public:
    gameFinishlevel();
    ~gameFinishlevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;

    // The picture an ending shows: the king's for ending 1, the exit's for any other (also before either).
    [[nodiscard]] static const char* PictureOf(std::int32_t ending);
};
