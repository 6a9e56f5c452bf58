/*
 * Drives a platform as a small state machine: `active` says it has been started, `outbound` and
 * `returning` give the leg, and the path flags pick rows of the velocity table. Update handles the
 * player first, then flips the leg at an end, advances the phase and sets the velocity, so a turn
 * takes effect in the frame that detects it. Contact starts are tested last, so a platform started
 * there gets its first velocity on the next Update.
 */
#include "game/mechanisms/Sugarloom_movingPlatformClass.h"

#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_Names.h"
#include "game/player/Sugarloom_playerClass.h"
#include "input/Internal_Keyboard.h"

#include <cmath>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view MirroredPlatform = "movingPlatformLevel3_2";
constexpr std::string_view FastPlatform = "movingPlatformLevel3_3";
constexpr float S = movingPlatformClass::Speed;
constexpr float A = movingPlatformClass::WaveAmplitude;

// One path kind: a test for whether it applies, and the velocity for each leg given sin(phase).
// The straight row also applies to mirrored platforms and to diagonal ones without a wave, whose
// own rows further down replace it. At phase pi/2 a wave going out gets (2, 5) and a mirrored one
// (-2, 5).
struct VelocityRow {
    bool (*applies)(const movingPlatformClass& platform);
    Math::Vector2D (*outbound)(float sine);
    Math::Vector2D (*returning)(float sine);
};

// Applied in this order; a later row that applies overrides an earlier one.
constexpr VelocityRow VelocityRows[] = {
    {[](const movingPlatformClass& p) { return !p.wave; }, [](float) { return Math::Vector2D(S, 0.0f); },
     [](float) { return Math::Vector2D(-S, 0.0f); }},
    {[](const movingPlatformClass& p) { return p.wave; }, [](float sine) { return Math::Vector2D(S, A * sine); },
     [](float sine) { return Math::Vector2D(-S, A * sine); }},
    {[](const movingPlatformClass& p) { return p.diagonal; }, [](float) { return Math::Vector2D(S, S); },
     [](float) { return Math::Vector2D(-S, -S); }},
    {[](const movingPlatformClass& p) { return p.mirrored; }, [](float sine) { return Math::Vector2D(-S, A * sine); },
     [](float sine) { return Math::Vector2D(S, A * sine); }},
};

}  // namespace

movingPlatformClass::movingPlatformClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

movingPlatformClass::~movingPlatformClass() = default;

movingPlatformClass* movingPlatformClass::Clone() const
{
    return new movingPlatformClass(*this);
}

const char* movingPlatformClass::GetTypeName() const
{
    return "movingPlatformClass";
}

std::size_t movingPlatformClass::GetSize() const
{
    return sizeof(movingPlatformClass);
}

void movingPlatformClass::OnStart()
{
    // The start is cut to whole units towards zero: a platform placed at x = 100.7 measures its
    // path from 100 and returns to that point.
    startX = static_cast<std::int32_t>(GetPositionX());
    startY = static_cast<std::int32_t>(GetPositionY());
    distance = 0;
    phase = 0.0f;
    active = outbound = returning = wave = diagonal = mirrored = carrying = false;
}

// The three starts set their own path flag and clear none, so they expect a platform fresh from
// OnStart: after StartWave, this call would keep the wave path.
void movingPlatformClass::StartHorizontal(std::int32_t length)
{
    distance = length;
    active = outbound = true;
}

void movingPlatformClass::StartWave(std::int32_t length)
{
    distance = length;
    wave = active = outbound = true;
}

void movingPlatformClass::StartDiagonal(std::int32_t length)
{
    distance = length;
    diagonal = active = outbound = true;
}

Math::Vector2D movingPlatformClass::PathVelocity() const
{
    const float sine = std::sin(phase);
    Math::Vector2D velocity(0.0f, 0.0f);
    for (const VelocityRow& row : VelocityRows) {
        if (!row.applies(*this))
            continue;
        // `outbound` is tested first because both legs can be set: before a start the distance is
        // 0, so TestEnds can already have marked the platform as returning.
        if (outbound)
            velocity = row.outbound(sine);
        else if (returning)
            velocity = row.returning(sine);
    }
    return velocity;
}

void movingPlatformClass::Update(float dt)
{
    CarryPlayer();
    TestEnds();
    // The phase also runs before the start, so a wave begins at whatever point of the sine has
    // been reached by then.
    phase += dt * (GetName().View() == FastPlatform ? FastPhaseRate : PhaseRate);
    if (active && (outbound || returning))
        SetVelocity(PathVelocity());
    if (!active)
        StartByContact();
}

void movingPlatformClass::CarryPlayer()
{
    playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player);
    if (player == nullptr)
        return;
    // `carrying` limits Mount to one call per ride. Losing contact does not clear it; a jump or
    // the player's death does.
    if (!carrying && GetCollisionData().IsCollidedWithSprite(Names::Player, true)) {
        carrying = true;
        Mount(player);
    }
    const Input::Keyboard* keys = GetEngines().keyboard;
    const MyGame* game = MyGame::Of(GetEngines());
    const bool dead = player->machine != nullptr && player->machine->GetCurrentStateName() == Core::String("Dead");
    const bool jumped = keys != nullptr && game != nullptr && keys->IsTriggered(game->jumpKey);
    // This does not ask whether this platform is carrying. When a touch and a jump fall in the
    // same frame, the player is mounted and let go again at once.
    if (dead || jumped) {
        UnMount(player);
        carrying = false;
    }
}

void movingPlatformClass::TestEnds()
{
    const float x = GetPositionX();
    const bool leftward = GetName().View() == MirroredPlatform;
    const auto start = static_cast<float>(startX);
    const auto length = static_cast<float>(distance);
    const bool farEnd = leftward ? x <= start - length : x >= start + length;
    // Going right from 100 with distance 250, the platform turns at 350; the mirrored one going
    // left from 1000 turns at 750. The start end counts only while returning, since a platform
    // setting out still stands on it.
    const bool startEnd = !farEnd && (leftward ? x >= start : x <= start);
    if (farEnd) {
        // On an active platform Update replaces this zero with the new leg's velocity in the same
        // frame.
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        returning = true;
        outbound = false;
    } else if (startEnd && returning) {
        returning = false;
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        outbound = true;
    }
}

void movingPlatformClass::StartByContact()
{
    const std::string_view name = GetName().View();
    if (name == MirroredPlatform) {
        // The leader's `active` stays set once it has started, so the follower cannot miss the
        // moment. It starts in the same frame if the leader updates first, otherwise one frame
        // later.
        const movingPlatformClass* leader = FindGameObject<movingPlatformClass>(GetEngines(), "movingPlatformLevel3_1");
        if (leader != nullptr && leader->active) {
            mirrored = active = outbound = true;
            distance = TouchDistance;
        }
        return;
    }
    const bool waves = name == "movingPlatformLevel3_1" || name == FastPlatform;
    if (!waves && name != "movingPlatformLevel1_4")
        return;
    if (!GetCollisionData().IsCollidedWithSprite(Names::Player, true))
        return;
    wave = waves;
    active = outbound = true;
    distance = name == FastPlatform ? LongTouchDistance : TouchDistance;
}
