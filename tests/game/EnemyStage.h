#pragma once
// The enemies, the boss and the last stage's doors, switches and platforms, placed on the code-built stage
// (PlayerStage.h) as the stage content places them: the same animations (frame counts, delays, playing and
// looping), collision actors and settings, and bodies.
#include "PlayerStage.h"

#include <cstdint>

class finalDoorClass;
class finalpoppingEnemy;
class finishButton;
class gigaPudding;
class lollipopEnemy;
class platfromExtendVertical;
class poppingEnemy;
class puddingEnemy;

namespace Zantra {
class Layer;
class Sprite;
}  // namespace Zantra

namespace PlayerTest {

// Centre heights at which an object stands on the stage's floor.
constexpr float PuddingOnFloorY = FloorY + 38.0f;
constexpr float LollipopOnFloorY = FloorY + 148.0f;
constexpr float DoorOnFloorY = FloorY + 171.0f;
constexpr float SwitchOnFloorY = FloorY + 10.0f;

// Asleep on the floor, with its five animations (mass 5 under gravity 9.8).
puddingEnemy* PlacePudding(Zantra::Layer& layer, float x, float y = PuddingOnFloorY);
// Standing on the floor, its one animation stopped (a static body).
lollipopEnemy* PlaceLollipop(Zantra::Layer& layer, float x, float y = LollipopOnFloorY);
// Flying, its eleven-frame animation looping (a static body). Content's enemies accept groups 0, 1 and 2.
poppingEnemy* PlacePoppingEnemy(Zantra::Layer& layer, const char* name, float x, float y);
// The last stage's hidden reinforcement master "poppingEnemy": in group 9, accepting no group.
finalpoppingEnemy* PlaceReinforcementMaster(Zantra::Layer& layer, float x, float y);
// The boss, standing, flipped and inactive (mass 1, no gravity, thick collision in group 3).
gigaPudding* PlaceBoss(Zantra::Layer& layer, float x, float y);
// "chocoDoor" or "chocoDoorFinal" on the floor, its animation stopped (a static body).
finalDoorClass* PlaceFinalDoor(Zantra::Layer& layer, const char* name, float x, float y = DoorOnFloorY);
// "switchKing" or "switchExit" on the floor, on frame 0.
finishButton* PlaceFinishButton(Zantra::Layer& layer, const char* name, float x, float y = SwitchOnFloorY);
// A plain sprite with a collision object of that actor and no body.
Zantra::Sprite* PlaceScenery(Zantra::Layer& layer, const char* name, float x, float y, std::int32_t actor);
// A last-stage platform of floor actor 48 (a static body).
platfromExtendVertical* PlaceVerticalPlatform(Zantra::Layer& layer, const char* name, float x, float y);

}  // namespace PlayerTest
