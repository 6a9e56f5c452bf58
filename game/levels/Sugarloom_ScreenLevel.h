#pragma once
// What the eight screen levels (title, settings, game over, stage-clear map, credits, splash, story, ending)
// share, as StageLevel does for the stages. A screen describes itself in a ScreenRow and a table of buttons;
// the level then
//
//   starts the screen:  stretches the backdrops to the view, switches the GUI's arrow cursor off where the
//                       screen draws its own, and starts the music ("sound1", looping);
//   and offers the steps of a frame, which the default Update runs in this order:
//     MoveCursor        the cursor sprite follows the mouse
//     RunButtons        each button shows its hovered or resting frame; a pressed one acts (the press judged where
//                       the pointer is now, the hover where the last collision step saw the cursor)
//     ClearCover        the fade in: the cover's opacity falls by the clearing rate until it is clear
//     Leave             the leave: the cover closes over a second as the music fades out; once covered, the
//                       stage progress is cleared where the screen does so, and the next level is asked for
//   besides             FadeMusicIn, the music rising from silence over a second while the screen stays
//
// A screen whose frame runs in another order, or does more, overrides Update and calls the steps itself. The
// level reaches its game, input, GUI root and sprites through its record of engines (GetEngines). Every lookup
// may come back empty (a content gap): the step that uses it is then skipped.
#include "core/Core_Ptr.h"
#include "framework/Zantra_Level.h"
#include "game/Sugarloom_ScreenSupport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Zantra {
class Sound;
class Sprite;
}  // namespace Zantra

class ScreenLevel : public Zantra::Level {
public:
    // How a button is pressed: a fresh click of the left button, or the left button held (so a press made
    // elsewhere and dragged onto the button counts).
    using Press = ScreenSupport::Press;

    // One button: the frame it shows while the cursor touches it and otherwise (the sheets differ), how it is
    // pressed, and what it does (a number of the screen's own, handed to OnButton).
    struct ButtonRow {
        const char* name;
        int action;
        std::int32_t hoveredFrame;
        std::int32_t restingFrame;
        Press press;
    };

    // What tells the screens apart in the shared steps. A null file, an empty name or a zero rate leaves that
    // step out.
    struct ScreenRow {
        const char* musicFile = nullptr;     // below the executable's directory
        std::string_view backdrops[2] = {};  // stretched to the view at the start
        std::string_view cursor;             // the sprite that follows the mouse
        bool hidesGuiArrow = false;          // the GUI's own arrow is switched off at the start
        const ButtonRow* buttons = nullptr;  // in the order they are handled
        std::size_t buttonCount = 0;
        bool buttonsLiveWhileLeaving = false;    // hovering and pressing go on during the leave
        std::string_view cover;                  // the sprite whose opacity shows the fades
        float coverClearingPerSecond = 0.0f;     // the fade in of the cover
        bool fadesMusicIn = false;               // the music rises from silence over a second
        bool fadesMusicOut = false;              // the music falls with the closing cover
        bool preparesNextLevel = false;          // the next level's files are read ahead from the leave's start
        bool requestsAfterCoveredFrame = false;  // the covered screen shows for a frame before the request
        bool clearsProgress = false;             // the stage progress is cleared before the request
        std::string_view nextLevel;              // where the leave leads (NextLevel may choose otherwise)
    };

    ~ScreenLevel() override;

    void OnStart() override;
    void OnEnd() override {}
    void Update(float dt) override;

    [[nodiscard]] bool IsLeaving() const { return leaving; }

protected:
    explicit ScreenLevel(const ScreenRow& row);

    // The sprite of that name in the current level of the screen's game; null when there is none.
    [[nodiscard]] Zantra::Sprite* Find(std::string_view name) const;

    // The frame's steps (see the top of this file).
    Zantra::Sprite* MoveCursor();
    void RunButtons(const Zantra::Sprite* cursor);
    void ClearCover(float dt);
    void FadeMusicIn(float dt);
    void Leave(float dt);

    // Starts the leave (the cover closes from clear); nothing while leaving already.
    void BeginLeave();
    // One frame of the closing cover (and the music's fade where the screen fades it); true in the frame in
    // which the next level is due.
    [[nodiscard]] bool FadeOut(float dt);
    // Sets the cover's opacity, where the screen has a cover.
    void SetCoverOpacity(float opacity);

    // Whether a button hovers and presses now: while the screen is not leaving, unless its buttons stay live.
    [[nodiscard]] virtual bool IsButtonLive(const ButtonRow& row) const;
    // A live button under the cursor, every frame it is there (button null when its sprite is missing), and a
    // live button pressed where the pointer is now; pressed in the frame it is pressed. The default starts the
    // leave on a press.
    virtual void OnButton(const ButtonRow& row, Zantra::Sprite* button, bool pressed);
    // Where the leave leads; empty for nowhere.
    [[nodiscard]] virtual std::string_view NextLevel() const;
    // The leave is done: the progress is cleared where the screen does so, and the next level asked for.
    virtual void OnCovered();

    ScreenRow screen;
    bool leaving = false;
    float fadeLevel = 0.0f;          // the opacity the closing cover shows
    float musicVolume = 1.0f;        // the volume the music fades hand over
    Core::Ptr<Zantra::Sound> music;  // "sound1"; layer 1 owns it too
};
