/*
 * Moves a door once, up or down, after a switch call or a key contact starts it. Open, Drop and
 * OpenWithKey each set opened together with one direction flag, and Update carries out the motion
 * over the following frames. Because opened is cleared only in OnStart, the first trigger wins and
 * the others return early.
 */
#include "game/mechanisms/Sugarloom_chocoDoorClass.h"

#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"

chocoDoorClass::chocoDoorClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

chocoDoorClass::~chocoDoorClass() = default;

chocoDoorClass* chocoDoorClass::Clone() const
{
    return new chocoDoorClass(*this);
}

const char* chocoDoorClass::GetTypeName() const
{
    return "chocoDoorClass";
}

std::size_t chocoDoorClass::GetSize() const
{
    return sizeof(chocoDoorClass);
}

void chocoDoorClass::OnStart()
{
    startX = GetPositionX();
    startY = GetPositionY();
    travelled = 0.0f;
    opened = rising = sinking = false;
}

void chocoDoorClass::Open()
{
    if (opened)
        return;
    if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
        sounds->PlayDoorWithdraw();
    opened = rising = true;
}

void chocoDoorClass::Drop()
{
    if (opened)
        return;
    if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
        sounds->PlayWallDrop();
    opened = sinking = true;
}

void chocoDoorClass::Update(float dt)
{
    // A long frame overshoots by at most dt x Speed.
    if (rising) {
        // With dt 0.1 a step is 7.5 units: 33 steps give 247.5, the 34th gives 255, and the frame
        // after that only clears rising.
        if (travelled < RiseDistance) {
            travelled += dt * Speed;
            SetPosition(startX, startY + travelled);
        } else {
            rising = false;
        }
    }
    if (sinking) {
        if (travelled < DropDistance) {
            travelled += dt * Speed;
            SetPosition(startX, startY - travelled);
        } else {
            sinking = false;
        }
    }
    // Checked after the motion, so a door opened by a key here first moves in the next frame.
    OpenWithKey();
}

void chocoDoorClass::OpenWithKey()
{
    if (opened || !GetCollisionData().IsCollidedWithSprite(Names::ThoughtBubble, false))
        return;
    chocoKeyClass* keys = FindGameObject<chocoKeyClass>(GetEngines(), Names::ChocoKeyMaster);
    if (keys == nullptr || keys->GetKeyCount() < 1)
        return;
    if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
        sounds->PlayDoorWithdraw();
    // Setting opened stops a contact that lasts several frames from spending a second key; the key
    // is taken only once all earlier checks have passed.
    opened = rising = true;
    keys->UseKey();
}
