#pragma once
// The stage's mechanisms for their tests, set up on the player's code-built stage (PlayerStage.h) as the level
// content sets them up: the same collision actors, shape tests, groups and bodies.
//
// Switches stand at some height with nothing under them; a toucher is a still block (actor 50, no body) whose
// left side crosses a switch's trigger face, or whose bottom edge crosses only the switch's right side segment:
//
//        block            block
//     |________        __|______
//   __|__ trigger         _ _|_ right side
//  |_____|             |_____|
#include "PlayerScene.h"

#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class Layer;
}
class chocoDoorClass;
class movingPlatformClass;
class switchSprite;

namespace MechanismTest {

using Animations = std::vector<Core::Ptr<Zantra::SpriteAnimation>>;

// Names the object, places it and adds it to the layer.
template <class T>
T* Put(Zantra::Layer& layer, T* object, const char* name, float x, float y)
{
    object->SetName(Core::String(name));
    object->SetPosition(x, y);
    layer.AddGameObject(object, false, nullptr);
    return object;
}

switchSprite* PutSwitch(Zantra::Layer& layer, const char* name, float x, float y);
// A still block named name on the trigger face of the switch standing at (x, y), or on its right side only; in
// the blocks' collision group unless told otherwise.
Zantra::Sprite* PutOnTrigger(Zantra::Layer& layer, const char* name, float x, float y, std::uint8_t group = 3);
Zantra::Sprite* PutOnSide(Zantra::Layer& layer, const char* name, float x, float y);
chocoDoorClass* PutDoor(Zantra::Layer& layer, const char* name, float x, float y);
// A platform with the content's body: mass 1, no gravity.
movingPlatformClass* PutPlatform(Zantra::Layer& layer, const char* name, float x, float y);

// Every "_chocoKey" in the level standing at x.
[[nodiscard]] int KeysAt(float x);

}  // namespace MechanismTest
