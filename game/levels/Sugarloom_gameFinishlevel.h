#pragma once
// The ending ("gameFinish"): the picture of the ending the final switch chose ("victoryKing" for the king,
// "victoryExit" otherwise) over a black backdrop, with its own music. The cover "opacityScreen" clears in half
// a second; the player moves "cursor" with the mouse, and a click on "endButton" closes the cover and fades the
// music together over a second, then clears the stage progress and asks for the title menu. The button shows
// frame 0 while the cursor touches it and frame 1 otherwise (and always once clicked).
#include "core/Core_Ptr.h"
#include "framework/Zantra_Level.h"

namespace Zantra {
class Sound;
}

class gameFinishlevel : public Zantra::Level {
public:
    gameFinishlevel();
    ~gameFinishlevel() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void OnEnd() override {}
    void Update(float dt) override;

    // The picture an ending shows: the king's for ending 1, the exit's for any other (also before either).
    [[nodiscard]] static const char* PictureOf(std::int32_t ending);

    [[nodiscard]] bool IsLeaving() const { return leaving; }

private:
    float fadeLevel = 0.0f;
    bool leaving = false;
    float musicVolume = 1.0f;
    Core::Ptr<Zantra::Sound> music;  // "sound1"; layer 1 owns it too
};
