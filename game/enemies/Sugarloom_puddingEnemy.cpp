/*
 * Drives a pudding through sleep, surprise and chase. Update handles sleeping and waking and hands
 * the awake frames to RunAwake, which plays the surprise first, then pushes toward the shot that
 * FindTarget picks and counts the still time that ends in sleep. Show is the way awake code
 * changes animation, and it can be called every frame without restarting one. OnStart has to run
 * before Reset, since it records the start position.
 */
#include "game/enemies/Sugarloom_puddingEnemy.h"

#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_ConstantForce.h"

#include <cmath>
#include <string>
#include <string_view>

namespace {

// Begins with a separator because it is joined straight onto the game directory.
constexpr const char* BoingFile = "\\Resources\\Sounds\\boing.ogg";

// Calls visit for every object of that name in the current level, layer by layer, without copying the lists.
template <class Visit>
void ForEachNamed(const Zantra::Engines& from, std::string_view name, Visit visit)
{
    const Zantra::Game* game = from.game;
    const Zantra::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
    if (level == nullptr)
        return;
    for (std::uint32_t index = 0; index < level->GetLayersCount(); ++index) {
        const Zantra::Layer* layer = level->GetLayer(index);
        const std::vector<Core::Ptr<Zantra::GameObject>>* named =
            layer != nullptr ? layer->FindInNameIndex(name) : nullptr;
        if (named == nullptr)
            continue;
        // This walks the layer's own list, so visit must not add or remove objects of that name:
        // that could invalidate the iteration.
        for (const Core::Ptr<Zantra::GameObject>& object : *named)
            visit(*object);
    }
}

}  // namespace

puddingEnemy::puddingEnemy() = default;

puddingEnemy::puddingEnemy(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

// The members left out take their defaults from the class: asleep, timers at 0, and no sound until
// OnStart. Copying boing would leave two puddings sharing one sound object.
puddingEnemy::puddingEnemy(const puddingEnemy& source) : Zantra::Sprite(source), Resettable(source)
{}

puddingEnemy::~puddingEnemy() = default;

puddingEnemy* puddingEnemy::Clone() const
{
    return new puddingEnemy(*this);
}

const char* puddingEnemy::GetTypeName() const
{
    return "puddingEnemy";
}

std::size_t puddingEnemy::GetSize() const
{
    return sizeof(puddingEnemy);
}

void puddingEnemy::ListSoundFiles(std::vector<Core::String>& files)
{
    files.emplace_back((std::string(Zantra::Game::GetDirectory()) + BoingFile).c_str());
}

void puddingEnemy::OnStart()
{
    startX = GetPositionX();
    startY = GetPositionY();
    nearestDistance = 0.0f;
    awake = false;
    idleTime = 0.0f;
    speed = 0.0f;
    surprisePlayed = false;
    // Without a layer 1 the pudding still works but boing is not made, hence the null test in
    // Update.
    Zantra::Layer* layer = GetCurrentLayer(GetEngines(), 1);
    if (layer == nullptr)
        return;
    const std::string path = std::string(Zantra::Game::GetDirectory()) + BoingFile;
    boing = new Zantra::Sound(Core::String(path.c_str()), Zantra::Sound::NotPositioned,
                              soundManagerClass::SoundIntensity, false, 0.0f, false);
    boing->SetName(Core::String("sound1"));
    boing->SetPosition(0.0f, soundManagerClass::SoundY);
    boing->SetVolume(1.0f);
    boing->SetPitch(1.0f);
    boing->SetLifeTime(0.0f);
    layer->AddGameObject(boing.Get(), false, nullptr);
}

void puddingEnemy::Reset()
{
    idleTime = 0.0f;
    nearestDistance = 0.0f;
    speed = 0.0f;
    awake = false;
    surprisePlayed = false;
    SetOldPosition(Math::Vector2D(startX, startY));
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
}

void puddingEnemy::Show(std::int32_t animation)
{
    if (GetCurrentAnimationIndex() == animation)
        return;
    SetCurrentAnimationIndex(animation, false);
    // Switching keeps the playing state: an animation that ran to its end would otherwise stand still.
    Play(true);
}

void puddingEnemy::Update(float dt)
{
    const MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr || game->paused)
        return;
    // If no speed can be read it counts as 0, which RunAwake treats as standing still.
    if (!GetSpeed(speed))
        speed = 0.0f;
    if (GetCurrentAnimationIndex() == AnimationEating && IsEndOfAnimation())
        Show(AnimationAwake);
    const Zantra::CollisionData contacts = GetCollisionData();
    if (awake) {
        RunAwake(dt);
    } else {
        // Waking takes effect on the next frame: this branch is already chosen, so the surprise
        // starts with the next Update.
        SetCurrentAnimationIndex(AnimationAsleep, false);
        if (contacts.IsCollidedWithSprite(Names::ChocoShot, true) ||
            contacts.IsCollidedWithSprite(Names::Player, true)) {
            awake = true;
            idleTime = 0.0f;
        }
    }
    if (boing != nullptr && contacts.IsCollidedWithSprite(Names::Player, true))
        boing->Play(false);
}

void puddingEnemy::RunAwake(float dt)
{
    // Until the surprise has played to its end the pudding neither chases nor counts idle time.
    if (!surprisePlayed) {
        Show(AnimationSurprised);
        if (IsEndOfAnimation()) {
            surprisePlayed = true;
            Show(AnimationAwake);
        }
        return;
    }
    if (speed < StillSpeed)
        idleTime += dt;
    else
        idleTime = 0.0f;

    // Stays zero without a target, so the facing is then left alone. For an offset of (30, 40) the
    // direction is (0.6, 0.8), the flattened one (0.6, 0), and the scaled one (2.7, 0), which is
    // above 1 and faces right. A shot almost overhead on the right, with a direction x up to about
    // 0.22, does not turn it.
    Math::Vector2D chase(0.0f, 0.0f);
    if (const Zantra::GameObject* target = FindTarget()) {
        chase = target->GetPosition() - GetPosition();
        chase.Normalize();
        chase.y = 0.0f;
        chase.Scale(ChaseScale, 0.0f);
        Push(Physics2D::ConstantForce::Along(chase, ChaseForce), dt);
    }
    const Zantra::CollisionData contacts = GetCollisionData();
    // Has to come before the sleep test below, so that touching a shot keeps even a motionless
    // pudding awake.
    if (contacts.IsCollidedWithSprite(Names::ChocoShot, false))
        idleTime = 0.0f;
    if (contacts.IsMyCircleCollided(MouthId, ShotId)) {
        if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
            sounds->PlayMunching();
        Show(AnimationEating);
    }
    if (chase.x > FacingRightAbove)
        SetFlipHorizontal(true);
    else if (chase.x < 0.0f)
        SetFlipHorizontal(false);
    // Clearing surprisePlayed makes the next waking show the surprise again. The sleeping
    // animation follows in the next Update.
    if (idleTime > SleepSeconds) {
        awake = false;
        surprisePlayed = false;
        idleTime = 0.0f;
    }
}

const Zantra::GameObject* puddingEnemy::FindTarget()
{
    // Starts at the limit and shrinks with each nearer shot, so one comparison checks both range
    // and nearness. A shot at exactly 360 is not seen, and of two equally near shots the first
    // visited wins.
    nearestDistance = SightRange;
    const Zantra::GameObject* target = nullptr;
    const Math::Vector2D& at = GetPosition();
    ForEachNamed(GetEngines(), "_choco", [&](const Zantra::GameObject& shot) {
        const Math::Vector2D offset = shot.GetPosition() - at;
        // A distance is never shorter than its x part, so this only saves working out the length
        // of shots that would fail anyway.
        if (std::fabs(offset.x) > SightRange)
            return;
        const float length = offset.Length();
        if (length < nearestDistance) {
            nearestDistance = length;
            target = &shot;
        }
    });
    return target;
}
