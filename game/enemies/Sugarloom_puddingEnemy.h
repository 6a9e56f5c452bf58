#pragma once
// The pudding "puddingEnemy" that sleeps on the ground of the stages. A chocolate shot or the player wakes it; it
// shows its surprise once, then pushes itself sideways toward the nearest shot in sight, eats the shots that
// reach its mouth (its circle with user id 10 touching a shot's circle, user id 2), and falls asleep again after
// SleepSeconds of standing nearly still without touching a shot. Every touch of the player plays its own boing.
// What it does to the player is the contact rules' and the player's business. Nothing runs while the game is
// paused. The player's respawn puts it back asleep where it was placed.
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_Resettable.h"

#include <cstdint>
#include <vector>

namespace Zantra {
class Sound;
class SpriteAnimation;
}  // namespace Zantra

class puddingEnemy : public Zantra::Sprite, public Resettable {
public:
    static constexpr float ChaseScale = 4.5f;    // on the chase direction's x before the facing test
    static constexpr float SightRange = 360.0f;  // shots beyond it, across or in distance, are not seen
    static constexpr float ChaseForce = 50.0f;   // the push toward a shot, for one frame
    static constexpr float StillSpeed = 1.0f;    // slower than this counts as standing still
    static constexpr float SleepSeconds = 3.0f;  // still for longer than this: asleep
    static constexpr float FacingRightAbove = 1.0f;
    // User ids: its mouth, and the chocolate shot it eats.
    static constexpr std::int32_t MouthId = 10;
    static constexpr std::int32_t ShotId = 2;
    // Animations; 1 is the content's dead pudding, not used here.
    static constexpr std::int32_t AnimationAwake = 0;
    static constexpr std::int32_t AnimationAsleep = 2;
    static constexpr std::int32_t AnimationSurprised = 3;
    static constexpr std::int32_t AnimationEating = 4;

    puddingEnemy();
    explicit puddingEnemy(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // The sprite part only: the copy makes its own sound when it starts.
    puddingEnemy(const puddingEnemy& source);
    puddingEnemy& operator=(const puddingEnemy&) = delete;
    ~puddingEnemy() override;

    puddingEnemy* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // Sets the fields, records the start position and makes the pudding's boing "sound1" in layer 1.
    // The file OnStart loads (its full path), for reading it ahead.
    static void ListSoundFiles(std::vector<Core::String>& files);

    void OnStart() override;
    void Update(float dt) override;
    // Asleep and at rest at its start position (no sweep from where it stood); its animation is left as it is.
    void Reset() override;

    float startX = 0.0f;
    float startY = 0.0f;
    float nearestDistance = 0.0f;  // of this frame's shot search
    bool awake = false;
    float idleTime = 0.0f;  // seconds nearly still while awake
    float speed = 0.0f;     // of its body, this frame
    bool surprisePlayed = false;
    Core::Ptr<Zantra::Sound> boing;  // an object of layer 1, which owns it too

private:
    void RunAwake(float dt);
    // The nearest "_choco" within SightRange across and in distance; null when there is none.
    [[nodiscard]] const Zantra::GameObject* FindTarget();
    // Starts an animation from its first frame, and plays it.
    void Show(std::int32_t animation);
};
