// The enemies on the code-built stage with the real collision and physics engines, update by update at 1/60 s:
// the puddings, the lollipop, the popping enemies with their shots, the last stage's reinforcements, and the
// respawn's resets.

#include "EnemyScene.h"

#include "collision/Collision_DynamicObject.h"
#include "core/Core_ClassRegistry.h"
#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "game/Sugarloom_Names.h"
#include "game/enemies/Sugarloom_finalpoppingEnemy.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/enemies/Sugarloom_lollipopEnemy.h"
#include "game/enemies/Sugarloom_poppingEnemy.h"
#include "game/enemies/Sugarloom_projectileClass.h"
#include "game/enemies/Sugarloom_puddingEnemy.h"
#include "game/mechanisms/Sugarloom_platformExtendTrap.h"
#include "game/mechanisms/Sugarloom_platfromExtendVertical.h"
#include "input/Input_KeyCodes.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace PlayerTest;

constexpr std::uint32_t Stage3 = 6;  // the respawn resets lollipops and popping enemies from here

// Fixture shared by the tests below. Each test first calls Start with the names to leave out of
// the built stage and a callback that places its own objects, then drives the game with Step and
// StepUntil. The helpers here look through the running game, so they are for use after Start.
class Enemies : public EnemyScene {
protected:
    [[nodiscard]] Physics2D::PhysicsEngine& Physics() const { return *Game().GetPhysicsEngine(); }
    // Looks the body up by the object's current physics id. A lollipop gives up its body when it
    // lies down and has one again after the respawn, so callers ask anew for each check instead of
    // keeping the pointer across updates.
    [[nodiscard]] const Physics2D::RigidBody* Body(const Zantra::GameObject& object) const
    {
        return Physics().GetRigidBody(object.GetPhysicsId()).Get();
    }
    // Copied into a std::string so that comparing with a literal such as "Dead" compares the text
    // and not two pointers.
    [[nodiscard]] std::string State() const { return Player()->machine->GetCurrentStateName().c_str(); }
    // A master of the enemy shots without a collision object, in place of the stage's: its shots fly exactly as
    // fired, untouched by the enemy they leave.
    static StageSetup WithPlainShots(std::function<void(Zantra::Level&, Zantra::Layer&)> extra)
    {
        // The lambda captures extra by value, because it is stored in the returned setup and runs
        // after this function's parameter is gone. The stage's own master is left out by name, so
        // the one made here is the only object called "projectileMaster".
        return {{"projectileMaster"}, [extra](Zantra::Level& level, Zantra::Layer& layer) {
                    auto* master = new projectileClass({MakeAnimation("PROJECTILE", 1)});
                    master->SetName(Core::String("projectileMaster"));
                    master->SetPosition(-1100.0f, 400.0f);
                    master->SetVisible(false);
                    layer.AddGameObject(master, false, nullptr);
                    AddBody(*master, 1.0f, 0.0f);
                    // Runs last, so the test's own enemies are placed when the replacement master
                    // is already in the layer with its body.
                    extra(level, layer);
                }};
    }
};

float DegreesOf(const Math::Vector2D& v)
{
    // atan2 gives -180 to 180 degrees, and negative results are moved up a full turn: (0, -1)
    // gives -90 and so 270. The small margin below zero keeps a shot fired at 0 degrees, but
    // rounded to -0.001, from becoming 359.999 and failing a comparison with 0.
    const float degrees = std::atan2(v.y, v.x) * 57.29578f;
    return degrees < -0.01f ? degrees + 360.0f : degrees;
}

// ---- Puddings ----

// The pudding stands on a piece of scenery named "playerObject": touched without a break, as by a player
// standing against it, and with no player of its own to move.
TEST_F(Enemies, APuddingSleepsWhilePausedAndWakesWithItsBoingInTheFrameTheTouchCounts)
{
    puddingEnemy* pudding = nullptr;
    Start({{"playerObject"}, [&](Zantra::Level&, Zantra::Layer& layer) {
               PlaceScenery(layer, "playerObject", 1200.0f, 0.0f, 48);
               pudding = PlacePudding(layer, 1200.0f, 70.0f);
           }});
    // The pause has to begin before the first update, otherwise the pudding could wake on the
    // first contact. Thirty paused updates let the contact form, which the next assertion
    // confirms; without it, a sleeping pudding would prove nothing.
    Game().paused = true;
    Step(30);
    ASSERT_TRUE(pudding->GetCollisionData().IsCollidedWithSprite(Names::Player, true));
    EXPECT_FALSE(pudding->awake);
    ASSERT_NE(pudding->boing, nullptr);
    EXPECT_EQ(pudding->boing->GetName(), Core::String("sound1"));
    EXPECT_NE(pudding->boing->GetData(), nullptr) << "boing.ogg loaded";
    EXPECT_FALSE(pudding->boing->IsPlaying()) << "no sound while paused";

    Game().paused = false;
    // Exactly one update: the wake-up, the sound and the untouched idle clock must all show in the
    // first unpaused frame, not merely soon after.
    Step();
    EXPECT_TRUE(pudding->awake);
    EXPECT_TRUE(pudding->boing->IsPlaying()) << "the same frame";
    EXPECT_EQ(pudding->idleTime, 0.0f);
}

// Follows one pudding through a whole cycle: asleep, woken by a shot, surprised, awake, chasing,
// eating and asleep again. Each stage starts from the state the previous one left, so the order of
// the blocks matters.
TEST_F(Enemies, AnAwakePuddingChasesTheNearestShotInSightEatsItAndSleepsAfterThreeStillSeconds)
{
    puddingEnemy* pudding = nullptr;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) { pudding = PlacePudding(layer, 1200.0f); }});
    Step(5);
    EXPECT_EQ(pudding->GetCurrentAnimationIndex(), puddingEnemy::AnimationAsleep);
    // Read after five updates rather than taken from the placement, so that the shots below are
    // aimed at the height the pudding has by then.
    const float y = pudding->GetPositionY();
    Shot(1100.0f, y, 10.0f, 0.0f);
    // StepUntil gives the number of updates it took, and a result equal to the limit counts as a
    // failure. That is why the limit stands twice in this form of assertion throughout the file.
    ASSERT_LT(StepUntil([&] { return pudding->awake; }, 20), 20) << "a shot wakes it";
    EXPECT_EQ(CountNamed("_choco"), 0) << "and is gone";
    // Surprised once, then awake.
    Step();
    EXPECT_EQ(pudding->GetCurrentAnimationIndex(), puddingEnemy::AnimationSurprised);
    ASSERT_LT(StepUntil([&] { return pudding->surprisePlayed; }, 40), 40);
    EXPECT_EQ(pudding->GetCurrentAnimationIndex(), puddingEnemy::AnimationAwake);

    // 300 across but 400 away: not seen.
    const float x = pudding->GetPositionX();
    // The distance is the root of 300² + 265², about 400.3, so a check of the horizontal distance
    // alone would wrongly see this shot. With nothing in sight, nearestDistance reads exactly
    // SightRange.
    Shot(x - 300.0f, y + 265.0f);
    Step(15);
    EXPECT_EQ(pudding->nearestDistance, puddingEnemy::SightRange);
    EXPECT_NEAR(pudding->GetPositionX(), x, 0.5f);
    EXPECT_FALSE(pudding->GetFlipHorizontal());

    // One in sight: chased, facing it; not while paused.
    const Core::Ptr<Zantra::Sprite> bait = Shot(x + 150.0f, y);
    // The bait lies 150 to the right while the unseen shot lies to the left, so the flip shows
    // which of the two the pudding has chosen. Five updates also get it moving before the pause is
    // tested.
    Step(5);
    EXPECT_TRUE(pudding->GetFlipHorizontal()) << "facing right";
    Game().paused = true;
    const float pausedAt = pudding->GetPositionX();
    Step(10);
    Game().paused = false;
    EXPECT_NEAR(pudding->GetPositionX(), pausedAt, 0.5f) << "no push while paused";
    ASSERT_LT(StepUntil([&] { return pudding->GetCurrentAnimationIndex() == puddingEnemy::AnimationEating; }, 150),
              150);
    // The pudding must have covered over 50 of the 150 units itself. This rules out that it ate
    // the bait from where it stood.
    EXPECT_GT(pudding->GetPositionX(), x + 50.0f);
    EXPECT_TRUE(bait->IsDestroyRequested()) << "eaten";
    EXPECT_TRUE(Find<Zantra::Sound>("munchingSound")->IsPlaying());
    EXPECT_EQ(CountNamed("_choco"), 1) << "the shot out of sight stays";

    // Asleep once it has stood still for more than three seconds.
    int still = 0;
    // The condition also counts: it runs once per update and any frame at or above StillSpeed sets
    // the count back to 0, so at the end it holds the unbroken still frames. Three seconds are 180
    // frames; up to 182 are accepted because the limit must be exceeded and the time is summed in
    // floats.
    const int frames = StepUntil(
        [&] {
            still = pudding->speed < puddingEnemy::StillSpeed ? still + 1 : 0;
            return !pudding->awake;
        },
        400);
    ASSERT_LT(frames, 400);
    EXPECT_GE(still, 180);
    EXPECT_LE(still, 182);
    // With the flag cleared, the next wake-up can play the surprise again. The animation is
    // checked only after one more update, which it may need to follow the change of state.
    EXPECT_FALSE(pudding->surprisePlayed);
    Step();
    EXPECT_EQ(pudding->GetCurrentAnimationIndex(), puddingEnemy::AnimationAsleep);
}

// ---- Lollipops ----

// The lollipop stands sunk into the ground, its candy just under the player's feet: the player lands on it and
// lies on it, dead, for the whole fade.
TEST_F(Enemies, AStandingLollipopKillsThePlayerWhoTouchesItOnceNotInEveryFrameOfTheDeath)
{
    lollipopEnemy* lollipop = nullptr;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) { lollipop = PlaceLollipop(layer, StartX, -240.0f); }},
          Stage3);
    // The contact comes before the player has control, so the death is looked for only once
    // control is given, within five updates.
    ASSERT_LT(StepUntil([&] { return lollipop->GetCollisionData().IsCollidedWithSprite(Names::Player, true); }, 30),
              30);
    StepUntilControl();
    ASSERT_LT(StepUntil([this] { return State() == "Dead"; }, 5), 5);
    EXPECT_EQ(Player()->hitPoints, 2);
    int touching = 0;
    for (int frame = 0; frame < 15; ++frame) {
        Step();
        ASSERT_EQ(Game().GetCurrentLevelIndex(), Stage3) << "game over at frame " << frame;
        // The bool adds 1 for each touching frame. Only a full count of 15 makes the hit point
        // check meaningful: with 2 hit points left, a loss in each touching frame would have ended
        // the game and left the stage.
        touching += lollipop->GetCollisionData().IsCollidedWithSprite(Names::Player, true);
    }
    EXPECT_EQ(touching, 15) << "the dead player lies on it";
    EXPECT_EQ(Player()->hitPoints, 2) << "one death, one hit point";
    EXPECT_FALSE(lollipop->hit);
}

// It stands just clear of the floor, so that nothing but the nail holds it while it turns.
TEST_F(Enemies, AShotLollipopHangsOnANailFallsAndLiesStillPastTheLyingAngle)
{
    lollipopEnemy* lollipop = nullptr;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               lollipop = PlaceLollipop(layer, 2600.0f, LollipopOnFloorY + 20.0f);
           }});
    Step(2);
    // Counted before the shot, as the baseline for both the nail's arrival and its removal.
    const std::size_t joints = Physics().GetJoints().size();
    const Math::Vector2D standing = lollipop->GetPosition();
    // The shot comes from the left and strikes 95 above the centre, far over the pin, so the
    // lollipop topples clockwise. Its angle therefore falls from 0 into the negative, and it
    // counts as lying at or below LyingAngle.
    Shot(2450.0f, standing.y + 95.0f, 40.0f, 0.0f);  // at the candy
    ASSERT_LT(StepUntil([&] { return lollipop->hit; }, 30), 30);
    ASSERT_EQ(Physics().GetJoints().size(), joints + 1);
    // The joint count has just grown by one and the newest joint is taken from the end of the
    // list. The cast confirms that it is a nail and not some other joint.
    const auto* nail = dynamic_cast<const Physics2D::JointNail*>(Physics().GetJoints().back().Get());
    ASSERT_NE(nail, nullptr);
    EXPECT_EQ(nail->GetBody1(), Body(*lollipop));
    EXPECT_EQ(nail->GetBody2(), Physics().GetStaticBody()) << "held to the static world";
    EXPECT_NEAR(nail->GetWorldAnchor2().x, standing.x, 1.0f);
    EXPECT_NEAR(nail->GetWorldAnchor2().y, standing.y - lollipopEnemy::PinDrop, 1.0f);
    // A standing lollipop has mass and inertia 0, which makes it static. The hit has to give it
    // both, or it could not turn on the nail.
    EXPECT_EQ(Body(*lollipop)->GetMassProperties().GetMass(), lollipopEnemy::HitMass);
    EXPECT_EQ(Body(*lollipop)->GetMassProperties().GetInertia(), lollipopEnemy::HitInertia);
    EXPECT_EQ(lollipop->GetCurrentFrameIndex(), lollipopEnemy::FrameHit);

    // A physics id of 0 means that the body is gone. From then on the engine has nothing to move,
    // which is why the position and angle are compared exactly after twenty more updates.
    ASSERT_LT(StepUntil([&] { return lollipop->GetPhysicsId() == 0; }, 120), 120);
    EXPECT_LE(lollipop->GetRotationAngle(), lollipopEnemy::LyingAngle);
    EXPECT_EQ(lollipop->GetCurrentFrameIndex(), lollipopEnemy::FrameLying);
    EXPECT_EQ(Physics().GetJoints().size(), joints) << "the nail went with the body";
    const float angle = lollipop->GetRotationAngle();
    const Math::Vector2D lying = lollipop->GetPosition();
    Step(20);
    EXPECT_EQ(lollipop->GetRotationAngle(), angle);
    EXPECT_EQ(lollipop->GetPosition().x, lying.x);
    EXPECT_EQ(lollipop->GetPosition().y, lying.y);
}

// ---- Popping enemies and their shots ----

TEST_F(Enemies, APoppingEnemyLoopsItsIdleFramesOutOfRangeAndAimsAtThePlayerWithinRange)
{
    poppingEnemy* near = nullptr;
    poppingEnemy* far = nullptr;
    Start(WithPlainShots([&](Zantra::Level&, Zantra::Layer& layer) {
        near = PlacePoppingEnemy(layer, "poppingEnemy", 250.0f, 150.0f);
        far = PlacePoppingEnemy(layer, "poppingEnemy", 1500.0f, 150.0f);
    }));
    Math::Vector2D player;
    int highestFarFrame = 0;
    const int frames = StepUntil(
        [&] {
            // Sampled in every update, as the far enemy's highest frame would be missed by a
            // single look at the end. The player's position is overwritten each time too, so it
            // ends up as the one from the update in which the shot appeared.
            highestFarFrame = std::max(highestFarFrame, far->GetCurrentFrameIndex());
            player = Player()->GetPosition();
            return CountNamed("_poppingProjectile") > 0;
        },
        150);
    ASSERT_LT(frames, 150);
    EXPECT_LE(highestFarFrame, poppingEnemy::LastIdleFrame) << "out of range it never reaches its shot frame";
    ASSERT_EQ(CountNamed("_poppingProjectile"), 1);
    const auto* shot = Find<projectileClass>("_poppingProjectile");
    ASSERT_NE(shot, nullptr);
    Math::Vector2D toPlayer = player - near->GetPosition();
    toPlayer.Normalize();
    Math::Vector2D velocity;
    ASSERT_TRUE(shot->GetVelocity(velocity));
    EXPECT_NEAR(velocity.x, poppingEnemy::ProjectileSpeed * toPlayer.x, 0.01f);
    EXPECT_NEAR(velocity.y, poppingEnemy::ProjectileSpeed * toPlayer.y, 0.01f);
    // The shot has already flown for one update when it is first seen, so its start is the enemy's
    // position plus one frame of travel, converted from physics units to the stage's by
    // PhysicsScale.
    EXPECT_NEAR(shot->GetPositionX(), near->GetPositionX() + velocity.x * MyGame::PhysicsScale * FrameSeconds, 0.05f)
        << "fired from the enemy";
    EXPECT_EQ(shot->GetLifeTime(), projectileClass::ShotLifeTime);
    EXPECT_TRUE(Find<Zantra::Sound>("shootSound")->IsPlaying());
    EXPECT_FALSE(near->loaded);
    EXPECT_EQ(near->reloadTime, 0.0f);
    EXPECT_LE(near->GetCurrentFrameIndex(), 1) << "back to its first frame";
    EXPECT_EQ(near->hitPoints, poppingEnemy::StartHitPoints);
    EXPECT_FALSE(near->popping);
}

// The enemy stands far from the player, so that only shots can make it pop. Each round first
// asserts that it is not popping yet, which pins the pop to the last hit: after the fourth it has
// 1 hit point, after the fifth 0.
TEST_F(Enemies, APoppingEnemyLosesAHitPointPerShotAndPopsAtTheFifth)
{
    poppingEnemy* enemy = nullptr;
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               enemy = PlacePoppingEnemy(layer, "poppingEnemy", 1500.0f, 150.0f);
           }});
    Step(2);
    for (int hit = 1; hit <= poppingEnemy::StartHitPoints; ++hit) {
        SCOPED_TRACE(hit);
        ASSERT_FALSE(enemy->popping);
        // Held by a Core::Ptr and not a raw pointer, since it is still asked for its state after
        // its destruction was requested.
        const Core::Ptr<Zantra::Sprite> shot = Shot(1420.0f, 150.0f, 30.0f, 0.0f);
        ASSERT_LT(StepUntil([&] { return shot->IsDestroyRequested(); }, 20), 20);
        Step(2);
        EXPECT_EQ(enemy->hitPoints, poppingEnemy::StartHitPoints - hit);
    }
    EXPECT_TRUE(enemy->popping);
    EXPECT_EQ(enemy->GetCurrentAnimationIndex(), poppingEnemy::AnimationPopping);
}

// The burst is checked shot by shot while it happens. It relies on the plain master: with no
// collision object the shots do not end on the enemy they leave, so the number of shots in the
// level equals the number fired and can serve as an index.
TEST_F(Enemies, ThePlayerCloseByPopsItAtFullHpItBlinksFiresATurningBurstAndVanishes)
{
    poppingEnemy* enemy = nullptr;
    Start(WithPlainShots([&](Zantra::Level&, Zantra::Layer& layer) {
        enemy = PlacePoppingEnemy(layer, "poppingEnemy", 100.0f, 30.0f);
    }));
    Step();
    ASSERT_TRUE(enemy->popping);
    EXPECT_EQ(enemy->hitPoints, poppingEnemy::StartHitPoints);
    EXPECT_EQ(enemy->GetCurrentAnimationIndex(), poppingEnemy::AnimationPopping);
    float lowest = 1.0f;
    std::size_t seen = 0;
    // Runs 0.05 s, about three frames, past the end of the burst, so that a late shot would still
    // be caught by the bounds below and the enemy has had time to vanish.
    while (enemy->popTime <= poppingEnemy::BurstEnd + 0.05f) {
        Step();
        lowest = std::min(lowest, enemy->GetOpacity());
        if (enemy->popTime > 2.0f * poppingEnemy::BlinkSeconds && enemy->popTime < 1.1f) {
            EXPECT_NEAR(enemy->GetOpacity(), 1.0f, 0.1f) << "back after the blink";
        }
        const std::vector<Zantra::GameObject*> shots = Named("_poppingProjectile");
        ASSERT_LE(shots.size(), seen + 1) << "one burst shot a frame at most";
        if (shots.size() == seen)
            continue;
        EXPECT_GT(enemy->popTime, poppingEnemy::BurstStart);
        EXPECT_LT(enemy->popTime, poppingEnemy::BurstEnd);
        Math::Vector2D velocity;
        ASSERT_TRUE(shots.back()->GetVelocity(velocity));
        EXPECT_NEAR(velocity.Length(), poppingEnemy::ProjectileSpeed, 0.01f);
        // Before it is raised, seen is the zero-based number of the new shot: the first flies at 0
        // degrees, the next at one BurstTurn, and so on. The fmod matches the range of DegreesOf,
        // so a total of 390 is compared as 30.
        EXPECT_NEAR(DegreesOf(velocity), std::fmod(poppingEnemy::BurstTurn * static_cast<float>(seen), 360.0f), 0.1f)
            << "shot " << seen;
        ++seen;
    }
    EXPECT_LT(lowest, 0.05f) << "faded out in the blink";
    // Two counts are accepted because popTime is a sum of floats, and rounding can put the last
    // shot on either side of BurstEnd.
    EXPECT_GE(seen, 14u);
    EXPECT_LE(seen, 15u);
    EXPECT_EQ(enemy->burstCounter, static_cast<std::int32_t>(seen));
    EXPECT_FALSE(enemy->GetVisible());
    // The vanished enemy stays in the level so that the respawn can bring it back. Its collision
    // object must therefore be switched off through the group and both flags, or the unseen enemy
    // could still be hit.
    const Collision2D::DynamicObject* collision = enemy->GetCollisionObject();
    EXPECT_EQ(collision->GetZCollision(), poppingEnemy::GoneGroup);
    EXPECT_FALSE(collision->GetCanCollid(1));
    EXPECT_FALSE(collision->GetCanCollid(2));
    EXPECT_EQ(Find<poppingEnemy>("poppingEnemy"), enemy) << "gone from sight, still in the level";
}

// Each kind of object beside a shot of the popping enemies; only the listed names end it.
TEST_F(Enemies, AnEnemyShotEndsOnTheListedNamesAndOnAChocolateShotAndOnNothingElse)
{
    struct Row {
        const char* name;
        bool ends;
    };
    // The rows that must not end a shot differ from listed names by a prefix, a capital, an added
    // digit or another last digit. They would fail if names were matched loosely instead of whole
    // and case-sensitive.
    const Row rows[] = {
        {"levelObject", true},
        {"chocoBlock", true},
        {"movingPlatformLevel3_2", true},
        {"stationaryPlatform", true},
        {"movingPlatformLevel3_3", true},
        {"_chocoBlock", false},
        {"LevelObject", false},
        {"levelObject2", false},
        {"movingPlatformLevel3_1", false},
    };
    Start({{}, [&](Zantra::Level&, Zantra::Layer& layer) {
               for (std::size_t i = 0; i < std::size(rows); ++i)
                   PlaceScenery(layer, rows[i].name, 600.0f + 400.0f * static_cast<float>(i), 600.0f, 48);
               // A shot would end on this name, so the master is given the same touch to show that
               // it is exempt.
               PlaceScenery(layer, "levelObject", -1100.0f, 370.0f, 48);  // under the master
           }});
    Step(2);
    std::vector<Core::Ptr<projectileClass>> shots;
    auto fire = [&](float x, float y) {
        projectileClass::Fire(*game->GetEngines(), Math::Vector2D(1.0f, 0.0f), Math::Vector2D(x, y), 0.0f);
        // The newest object is the last in Named, so it is the shot just fired. The checks below
        // depend on the firing order: the nine rows take indices 0 to 8, the shot at the player 9
        // and the one beside the chocolate shot 10.
        shots.emplace_back(static_cast<projectileClass*>(Named("_poppingProjectile").back()));
    };
    // Each on its partner's outline: a shape wholly inside another touches nothing.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        fire(600.0f + 400.0f * static_cast<float>(i), 630.0f);
    fire(Player()->GetPositionX() + 26.0f, Player()->GetPositionY() - 33.0f);  // on its circle
    Shot(300.0f, 1000.0f);
    fire(312.0f, 1000.0f);
    Step(3);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(shots[i]->IsDestroyRequested(), rows[i].ends) << rows[i].name;
        EXPECT_EQ(shots[i]->live, !rows[i].ends) << rows[i].name;
    }
    EXPECT_TRUE(shots[std::size(rows)]->IsDestroyRequested()) << "the player";
    EXPECT_TRUE(shots[std::size(rows) + 1]->IsDestroyRequested()) << "a chocolate shot";
    EXPECT_EQ(shots[std::size(rows) + 1]->hitsLeft, 0);
    EXPECT_FALSE(Find<projectileClass>("projectileMaster")->IsDestroyRequested()) << "the master does nothing";
}

// The stage level's part, done by the test: the master cloned as a reinforcement.
TEST_F(Enemies, AReinforcementDropsAShotStraightDownEvery085SecondsButNotWhilePaused)
{
    finalpoppingEnemy* master = nullptr;
    Start(
        {{}, [&](Zantra::Level&, Zantra::Layer& layer) { master = PlaceReinforcementMaster(layer, -800.0f, 300.0f); }},
        FinalStage);
    Step();
    auto* reinforcement = static_cast<finalpoppingEnemy*>(master->Clone());
    reinforcement->SetName(Core::String("finalpoppingEnemy"));
    reinforcement->SetOldPosition(Math::Vector2D(1200.0f, 400.0f));
    reinforcement->SetVelocity(Math::Vector2D(20.0f, 0.0f));
    reinforcement->SetVisible(true);
    // Five seconds are 300 updates. The test runs at most 120 + 60 + 60 = 240 from here, so the
    // reinforcement cannot expire before the last drop.
    reinforcement->SetLifeTime(5.0f);
    PlayLayer().AddGameObject(reinforcement, false, nullptr);

    std::vector<int> drops;
    for (int frame = 1; drops.size() < 2 && frame <= 120; ++frame) {
        // Taken before the update, because the reinforcement keeps moving sideways and the drop is
        // compared with where it was when the update began.
        const float x = reinforcement->GetPositionX();
        const std::size_t before = Named("_poppingProjectile").size();
        Step();
        const std::vector<Zantra::GameObject*> shots = Named("_poppingProjectile");
        if (shots.size() == before)
            continue;
        ASSERT_EQ(shots.size(), before + 1);
        drops.push_back(frame);
        Math::Vector2D velocity;
        ASSERT_TRUE(shots.back()->GetVelocity(velocity));
        // Exactly 0: the drop must not take over the reinforcement's own sideways speed of 20.
        EXPECT_EQ(velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(velocity.y, -finalpoppingEnemy::ProjectileSpeed);
        EXPECT_NEAR(shots.back()->GetPositionX(), x, 0.01f) << "below the reinforcement";
    }
    ASSERT_EQ(drops.size(), 2u);
    // A drop once more than 0.85 s of 1/60 s frames, added up as floats, has passed; the clone's first frame
    // counts.
    int interval = 0;
    // On paper 0.85 s are exactly 51 frames, so rounding alone decides whether 51 or 52 are needed
    // to exceed it. Repeating the same float sum gives the right number without fixing it by hand.
    for (float time = 0.0f; !(time > finalpoppingEnemy::DropSeconds); time += FrameSeconds)
        ++interval;
    EXPECT_EQ(drops[0], interval);
    EXPECT_EQ(drops[1] - drops[0], interval);

    Game().paused = true;
    Step(60);
    EXPECT_EQ(Named("_poppingProjectile").size(), 2u);
    Game().paused = false;
    // The pause began directly after the second drop, with the clock just restarted. A full
    // interval must therefore still pass; a clock running on through the 60 paused updates would
    // drop at once.
    EXPECT_EQ(StepUntil([&] { return Named("_poppingProjectile").size() > 2; }, 60), interval)
        << "the clock stood still while paused";
    EXPECT_EQ(master->dropTime, 0.0f) << "the master drops nothing";
}

// ---- A level without their partners ----

// Every class as the class registry makes it (no animations, collision object or body), under the names that
// set its behaviour going, in a level without the player, the shots' masters and the sound manager: each skips
// what it cannot do and goes on with the rest.
TEST_F(Enemies, EveryClassMadeByItsRegisteredNameRunsInALevelWithoutItsPartners)
{
    struct Made {
        const char* className;
        const char* name;
    };
    const Made made[] = {
        {"puddingEnemy", "puddingEnemy"},           {"lollipopEnemy", "lollipopEnemy"},
        {"poppingEnemy", "poppingEnemyLevel3_4"},   {"finalpoppingEnemy", "finalpoppingEnemy"},
        {"projectileClass", "_poppingProjectile"},  {"gigaPudding", "gigaPudding"},
        {"finalDoorClass", "chocoDoorFinal"},       {"finishButton", "switchKing"},
        {"platformExtendTrap", "extendTrapLevel1"}, {"platfromExtendVertical", "platformLevel5_1"},
    };
    std::vector<Zantra::Sprite*> objects;
    Start({{"playerObject", "projectileMaster", "soundManager", "chocolate_bits"},
           [&](Zantra::Level&, Zantra::Layer& layer) {
               for (const Made& m : made) {
                   // The cast covers two failures at once: a class name that is not registered and
                   // an object that is not a sprite both give null.
                   auto* object = dynamic_cast<Zantra::Sprite*>(Core::CreateObjectByName(m.className));
                   ASSERT_NE(object, nullptr) << m.className;
                   object->SetName(Core::String(m.name));
                   layer.AddGameObject(object, false, nullptr);
                   objects.push_back(object);
               }
           }},
          Stage3);
    Step();
    // The indices follow the order of the rows in made, and the static casts trust it. A row
    // inserted in the middle shifts them all.
    auto* pudding = static_cast<puddingEnemy*>(objects[0]);
    auto* popping = static_cast<poppingEnemy*>(objects[2]);
    auto* boss = static_cast<gigaPudding*>(objects[5]);
    auto* vertical = static_cast<platfromExtendVertical*>(objects[9]);
    // The states are set by hand because nothing in this level would bring them about: there is no
    // shot to wake the pudding and no player to set off the others.
    pudding->awake = true;
    pudding->surprisePlayed = true;
    popping->hitPoints = 0;
    boss->active = true;
    static_cast<platformExtendTrap*>(objects[8])->StartExtend();
    vertical->StartExtend();
    Step(200);
    EXPECT_FALSE(popping->GetVisible()) << "popped";
    EXPECT_GT(popping->burstCounter, 0);
    // The one counted is the object the table itself adds under that name, so 1 means that the
    // burst created none.
    EXPECT_EQ(CountNamed("_poppingProjectile"), 1) << "no master, no shots";
    EXPECT_TRUE(boss->active);
    EXPECT_EQ(boss->GetPositionX(), 0.0f) << "no player to chase";
    EXPECT_EQ(vertical->steps, 196);
    EXPECT_EQ(Game().GetCurrentLevelIndex(), Stage3);
}

// ---- The respawn's resets ----

TEST_F(Enemies, TheRespawnReturnsEveryResettableEnemyToItsPlacedState)
{
    puddingEnemy* pudding = nullptr;
    lollipopEnemy* lollipop = nullptr;
    poppingEnemy* popping = nullptr;
    Start({{},
           [&](Zantra::Level&, Zantra::Layer& layer) {
               pudding = PlacePudding(layer, 1200.0f);
               lollipop = PlaceLollipop(layer, 2600.0f, LollipopOnFloorY + 20.0f);
               popping = PlacePoppingEnemy(layer, "poppingEnemy", 1800.0f, 150.0f);
           }},
          Stage3);
    struct Placed {
        Zantra::Sprite* object;
        Math::Vector2D position;
        float angle;
        std::int32_t animation;
        std::int32_t frame;
        std::uint8_t group;
    };
    // Recorded before the first update, so it holds the state as placed. The order is pudding,
    // lollipop, popping enemy, and the checks below use these indices.
    std::vector<Placed> placed;
    for (Zantra::Sprite* object : std::initializer_list<Zantra::Sprite*>{pudding, lollipop, popping}) {
        placed.push_back({object, object->GetPosition(), object->GetRotationAngle(), object->GetCurrentAnimationIndex(),
                          object->GetCurrentFrameIndex(), object->GetCollisionObject()->GetZCollision()});
    }
    Step(2);

    // Woken and chasing; knocked over; shot five times and popped.
    Shot(1100.0f, PuddingOnFloorY, 10.0f, 0.0f);
    // The first shot wakes the pudding; this one lies 300 to its right as bait, so that it really
    // leaves its place before the respawn.
    Shot(1500.0f, PuddingOnFloorY);
    Shot(2450.0f, lollipop->GetPositionY() + 95.0f, 40.0f, 0.0f);
    for (int i = 0; i < poppingEnemy::StartHitPoints; ++i) {
        Shot(1720.0f, 150.0f, 30.0f, 0.0f);
        Step(6);
    }
    ASSERT_TRUE(popping->popping);
    // This wait also gives the pudding time to travel and the lollipop time to fall, which the
    // following assertions need.
    ASSERT_LT(StepUntil([&] { return !popping->GetVisible(); }, 200), 200);
    ASSERT_TRUE(pudding->awake);
    ASSERT_GT(pudding->GetPositionX(), placed[0].position.x + 20.0f);
    ASSERT_EQ(lollipop->GetPhysicsId(), 0u) << "lying";
    // Counted once the lollipop is lying and its nail is gone, so an equal count afterwards shows
    // that the respawn leaves no joint behind.
    const std::size_t joints = Physics().GetJoints().size();

    const std::int32_t puddingAnimation = pudding->GetCurrentAnimationIndex();
    // Called directly, with no update before the checks, so they see what the reset itself does
    // and not what the enemies do next. The pudding's animation is the exception: it changes to
    // asleep only in the update that follows.
    Player()->Respawn();
    for (const Placed& before : placed) {
        SCOPED_TRACE(before.object->GetTypeName());
        EXPECT_EQ(before.object->GetPositionX(), before.position.x);
        EXPECT_EQ(before.object->GetPositionY(), before.position.y);
        EXPECT_EQ(before.object->GetRotationAngle(), before.angle);
        EXPECT_EQ(before.object->GetCollisionObject()->GetZCollision(), before.group);
        EXPECT_TRUE(before.object->GetVisible());
        Math::Vector2D velocity;
        ASSERT_TRUE(before.object->GetVelocity(velocity));
        EXPECT_EQ(velocity.x, 0.0f);
        EXPECT_EQ(velocity.y, 0.0f);
    }
    EXPECT_FALSE(pudding->awake);
    EXPECT_FALSE(pudding->surprisePlayed);
    EXPECT_EQ(pudding->idleTime, 0.0f);
    EXPECT_EQ(pudding->GetCurrentAnimationIndex(), puddingAnimation) << "the reset keeps its animation";

    EXPECT_FALSE(lollipop->hit);
    EXPECT_EQ(lollipop->GetCurrentFrameIndex(), placed[1].frame);
    // The lying lollipop had no body, so the reset has to give it one. This must be an assertion
    // that stops the test, because the next lines dereference the body.
    ASSERT_NE(lollipop->GetPhysicsId(), 0u);
    EXPECT_EQ(Body(*lollipop)->GetMassProperties().GetMass(), 0.0f) << "static again";
    EXPECT_EQ(Body(*lollipop)->GetMassProperties().GetInertia(), 0.0f);
    EXPECT_EQ(Physics().GetJoints().size(), joints);

    EXPECT_EQ(popping->GetCurrentAnimationIndex(), placed[2].animation);
    EXPECT_EQ(popping->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(popping->hitPoints, poppingEnemy::StartHitPoints);
    EXPECT_FALSE(popping->popping);
    EXPECT_FALSE(popping->loaded);
    EXPECT_EQ(popping->popTime, 0.0f);
    EXPECT_EQ(popping->burstCounter, 0);
    EXPECT_EQ(popping->GetOpacity(), 1.0f);
    EXPECT_TRUE(popping->GetCollisionObject()->GetCanCollid(1));
    EXPECT_TRUE(popping->GetCollisionObject()->GetCanCollid(2));
    EXPECT_EQ(CountNamed("_poppingProjectile"), 0);

    // In the next frame each starts from its place, its collision object with it.
    Step();
    for (const Placed& before : placed) {
        SCOPED_TRACE(before.object->GetTypeName());
        EXPECT_NEAR(before.object->GetCollisionObject()->GetPosition().x, before.object->GetPositionX(), 0.01f);
        EXPECT_NEAR(before.object->GetCollisionObject()->GetPosition().y, before.object->GetPositionY(), 0.01f);
    }
    EXPECT_EQ(pudding->GetCurrentAnimationIndex(), puddingEnemy::AnimationAsleep);
    // The pudding gets a tolerance because its body is moved by the physics engine again, while
    // the lollipop's static body must stay exactly in place.
    EXPECT_NEAR(pudding->GetPositionX(), placed[0].position.x, 0.5f);
    EXPECT_EQ(lollipop->GetPositionX(), placed[1].position.x);
    EXPECT_EQ(lollipop->GetRotationAngle(), 0.0f);
    EXPECT_FALSE(popping->popping);
}

}  // namespace
