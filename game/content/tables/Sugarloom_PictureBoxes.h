#pragma once
// Boxes inside sheet pictures that the media tool writes words into and that the game's layout keeps clear of what
// is drawn over the picture: the tool fits each word's ink inside its box, and the layout checks place the boxes on
// the screen.
//
// A box is in its picture's pixels as the tool draws them: origin at the cell's centre, y down, before the row's
// scale.

namespace PictureBoxes {

struct Box {
    float left;
    float top;
    float right;
    float bottom;
};

// The puzzle board "question": its heading, across the top of the chalkboard.
inline constexpr Box PuzzleHeading{-280.0f, -94.0f, 280.0f, -62.0f};

// The volume slider "volslider": the quiet and the loud mark, above the ends of the groove and above the knob,
// which slides on the slider's middle line reaching 32 pixels up and down.
inline constexpr Box QuietMark{-132.0f, -49.0f, -110.0f, -35.0f};
inline constexpr Box LoudMark{110.0f, -49.0f, 132.0f, -35.0f};

// The HUD panel "HUD": the chocolate plates the stage writes its two counters over, the hit points (beside the
// plate's own "x") and the keys held.
inline constexpr Box HitPointsPlate{62.0f, -89.0f, 146.0f, -37.0f};
inline constexpr Box KeysPlate{62.0f, -23.0f, 150.0f, 19.0f};

}  // namespace PictureBoxes
