/*
 * Makes enemy shots and ends them on contact. Fire clones the master sprite, gives the clone the
 * name that Update looks for, and puts it into layer 1 with its velocity and lifetime. From then
 * on Update reads the clone's contacts each frame, using the live flag and hit count that OnStart
 * set.
 */
#include "game/enemies/Sugarloom_projectileClass.h"

#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "math/Math_Vector2D.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// What ends a shot at once. The master block "chocoBlock" is listed, not the player's dropped "_chocoBlock":
// a shot passes through the player's blocks.
constexpr std::string_view EndingNames[] = {Names::Player,        "levelObject",
                                            "chocoBlock",         "movingPlatformLevel3_2",
                                            "stationaryPlatform", "movingPlatformLevel3_3"};

}  // namespace

projectileClass::projectileClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

projectileClass::~projectileClass() = default;

projectileClass* projectileClass::Clone() const
{
    return new projectileClass(*this);
}

const char* projectileClass::GetTypeName() const
{
    return "projectileClass";
}

std::size_t projectileClass::GetSize() const
{
    return sizeof(projectileClass);
}

void projectileClass::OnStart()
{
    live = true;
    hitsLeft = StartHits;
}

void projectileClass::Update(float)
{
    // The name test keeps the master inert, since it is of this same class. The live test keeps
    // Destroy from being called again if Update still runs after it.
    if (!live || GetName().View() != "_poppingProjectile")
        return;
    // One pass over the sprites touched: an ending name ends it at once, a chocolate shot costs a hit.
    const Zantra::CollisionData contacts = GetCollisionData();
    const std::int32_t count = contacts.GetNumberOfCollidedSprites(true);
    // Collected over the whole pass, so two chocolate shots touching in one frame cost one hit,
    // not two.
    bool shotHit = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const Zantra::GameObject* touched = contacts.GetCollidedSprite(i, true);
        if (touched == nullptr)
            continue;
        const std::string_view name = touched->GetName().View();
        if (std::find(std::begin(EndingNames), std::end(EndingNames), name) != std::end(EndingNames)) {
            Destroy();
            live = false;
            return;
        }
        shotHit = shotHit || name == "_choco";
    }
    // The count drops only when shotHit is true, as && stops before it otherwise. With StartHits
    // at 1, the first hit takes it to 0 and ends the shot.
    if (shotHit && --hitsLeft <= 0) {
        Destroy();
        live = false;
    }
}

void projectileClass::Fire(const Zantra::Engines& from, const Math::Vector2D& direction, const Math::Vector2D& at,
                           float speed)
{
    const Zantra::Sprite* master = FindGameObject<Zantra::Sprite>(from, Names::ProjectileMaster);
    Zantra::Layer* layer = GetCurrentLayer(from, 1);
    if (master != nullptr && layer != nullptr) {
        // The clone is fully set up before the layer receives it, so it enters the level already
        // named, placed and moving.
        Core::Ptr<Zantra::GameObject> shot(master->Clone());
        shot->SetName(Core::String("_poppingProjectile"));
        shot->SetPosition(at);
        shot->SetLifeTime(ShotLifeTime);
        // Speed 20 along (0.6, 0.8) gives the velocity (12, 16); a direction longer than 1 would
        // make a faster shot.
        shot->SetVelocity(Math::Vector2D(speed * direction.x, speed * direction.y));
        layer->AddGameObject(shot.Get(), false, nullptr);
    }
    // Outside the condition above, so the sound is requested even when no shot could be made.
    soundManagerClass::PlayByName(from, "shootSound");
}
