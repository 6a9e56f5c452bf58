/*
 * Builds a small playable stage in code, so that tests need no level content. MakeStageFactory
 * wraps a StageSetup in a factory that the game asks for levels; the chosen index goes to
 * BuildStage, and the other valid indices get empty layers. BuildStage creates the collision
 * actors and three layers, then has a Builder fill them with the texts, the hidden masters, the
 * floor and the player's surroundings, leaving out whatever the setup omits. The helpers for
 * animations, collision and bodies serve the Builder and other test stages alike, and expect a
 * running game, since they reach it through Zantra::Game.
 */
#include "PlayerStage.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LineEmitter.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "game/Sugarloom_MasterPS.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/content/Sugarloom_CollisionActors.h"
#include "game/enemies/Sugarloom_projectileClass.h"
#include "game/mechanisms/Sugarloom_checkpointFlag.h"
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"
#include "game/menus/Sugarloom_FPSText.h"
#include "game/menus/Sugarloom_hpText.h"
#include "game/player/Sugarloom_chocoBlock.h"
#include "game/player/Sugarloom_chocoClass.h"
#include "game/player/Sugarloom_playerCamera.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"

#include <string>
#include <utility>
#include <vector>

namespace PlayerTest {

namespace {

using Animations = std::vector<Core::Ptr<Zantra::SpriteAnimation>>;

constexpr float FloorEnd = 8000.0f;
// Starting at -2000, a width of 10000 ends at 8000, which is FloorEnd. Moving the floor's end
// means changing this too, or the grid and the floor no longer cover the same stretch.
constexpr int GridWidth = 10000;  // from x -2000

// A name's position is its level's index. CreateLevel names levels from this table and
// GetLevelIndex searches it, so the order has to follow the level indices of MyGame.
const char* const LevelNames[MyGame::LevelCount] = {
    "mainMenu",   "gameOverLvl", "gameWinLvl", "settingsMenu", "gameLevel1", "gameLevel2",  "gameLevel3",
    "gameLevel4", "gameLevel5",  "splash",     "storyLevel",   "gameFinish", "creditsLevel"};

Core::Ptr<Zantra::SpriteAnimation> Animation(const char* name, std::int32_t frames)
{
    return MakeAnimation(name, frames);
}

class StageFactory : public Zantra::LevelFactory {
public:
    StageFactory(std::uint32_t stage, StageSetup setup) : stage(stage), setup(std::move(setup)) {}
    std::uint32_t GetLevelsCount() const override { return MyGame::LevelCount; }
    // An index past the table yields null. The stage is built afresh from the kept setup on each
    // call, so building the level again gives the same objects, apart from what the extra callback
    // does differently.
    Zantra::Level* CreateLevel(std::uint32_t index) override
    {
        if (index >= MyGame::LevelCount)
            return nullptr;
        auto* level = new Zantra::Level();
        level->SetName(Core::String(LevelNames[index]));
        if (index == stage) {
            BuildStage(*level, setup);
        } else {
            // As many layers as BuildStage adds, so layer indices 0 to 2 exist on these levels
            // too.
            for (int i = 0; i < 3; ++i)
                level->AddLayer(new Zantra::Layer(0.0f));
        }
        return level;
    }
    void PrepareLevel(std::uint32_t index) override
    {
        if (setup.prepared)
            setup.prepared(index);
    }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String& name, std::uint32_t& index) const override
    {
        // An unknown name returns false and leaves index as the caller had it.
        for (std::uint32_t i = 0; i < MyGame::LevelCount; ++i) {
            if (name == Core::String(LevelNames[i])) {
                index = i;
                return true;
            }
        }
        return false;
    }

private:
    std::uint32_t stage;
    StageSetup setup;
};

// Holds only references, so the setup and the layers must outlive it; BuildStage keeps them alive
// for the whole of its use.
struct Builder {
    const StageSetup& setup;
    Zantra::Layer& hud;
    Zantra::Layer& play;
    Zantra::Layer& back;

    // Omission goes by the object's exact name, and each object is checked on its own: leaving out
    // "playerObject" still places "playerGun".
    [[nodiscard]] bool Wanted(const char* name) const { return setup.omit.count(name) == 0; }

    // Comes before AddCollision for the same object, because that call takes the position set here
    // as the old position too.
    template <class T>
    T* Place(Zantra::Layer& layer, T* object, const char* name, float x, float y)
    {
        object->SetName(Core::String(name));
        object->SetPosition(x, y);
        layer.AddGameObject(object, false, nullptr);
        return object;
    }

    void Hud()
    {
        const Core::String font(
            (std::string(Zantra::Game::GetDirectory()) + "\\Resources\\Fonts\\DefaultFont\\DefaultFont").c_str());
        if (Wanted("opacityScreen"))
            Place(hud, new Zantra::Sprite(Animations{Animation("opacity", 1)}), "opacityScreen", 0.0f, 0.0f);
        if (Wanted("presentationMode"))
            Place(hud, new Zantra::Sprite(Animations{Animation("Animation3", 1)}), "presentationMode", 480.0f, 360.0f);
        if (Wanted("hpText"))
            Place(hud, new hpText(Core::String("0\n"), font), "hpText", -209.0f, 308.0f);
        if (Wanted("stateText"))
            Place(hud, new hpText(Core::String("MyText"), font), "stateText", -20.0f, -287.0f);
        if (Wanted("velocity"))
            Place(hud, new Zantra::Text(Core::String("velocity"), font), "velocity", 0.0f, 0.0f);
        if (Wanted("FPS"))
            Place(hud, new FPSText(Core::String("FPS"), font), "FPS", 0.0f, 0.0f);
    }

    // Places the objects that start out invisible. Those with collision stand in a row at height
    // 400, 200 units apart from x -1500 to -700, away from the player's part of the stage.
    void Masters()
    {
        if (Wanted("chocolate_bits")) {
            auto* bits = Place(play, new chocoClass(Animations{Animation("chocolateBits", 3)}), "chocolate_bits",
                               -1500.0f, 400.0f);
            // Group 2 leaves group 1 out of its list, and the player in group 1 leaves out group
            // 2, so the bits and the player refuse each other whichever is listed first. The block
            // below, in group 3, accepts the player and is accepted in turn.
            AddCollision(*bits, play, 44, 1, 2, {0, 2, 3}, true);
            AddBody(*bits, 0.5f, 0.0f);
            bits->SetVisible(false);
        }
        if (Wanted("chocoBlock")) {
            auto* block =
                Place(play, new chocoBlock(Animations{Animation("chocoBlock", 1)}), "chocoBlock", -1300.0f, 400.0f);
            AddCollision(*block, play, 50, 1, 3, {0, 1, 2, 3}, true);
            AddBody(*block, 0.5f, 0.0f);
            block->SetVisible(false);
        }
        if (Wanted("projectileMaster")) {
            auto* shot = Place(play, new projectileClass(Animations{Animation("PROJECTILE", 1)}), "projectileMaster",
                               -1100.0f, 400.0f);
            AddCollision(*shot, play, 53, 1, 0, {0, 1, 2}, true);
            AddBody(*shot, 1.0f, 0.0f);
            shot->SetVisible(false);
        }
        if (Wanted("chocoKeyMaster")) {
            auto* keys =
                Place(play, new chocoKeyClass(Animations{Animation("chocoKey", 1)}), "chocoKeyMaster", -900.0f, 400.0f);
            AddCollision(*keys, play, 49, 0, 1, {0, 1}, true);
            AddBody(*keys, 1.0f, 0.0f);
            keys->SetVisible(false);
        }
        if (Wanted("soundManager")) {
            auto* sounds = Place(play, new soundManagerClass(Animations{Animation("soundManager", 1)}), "soundManager",
                                 -700.0f, 400.0f);
            AddCollision(*sounds, play, 65, 0, 0, {0}, false);
            sounds->SetVisible(false);
        }
        if (Wanted("jump")) {
            const std::string texture =
                std::string(Zantra::Game::GetDirectory()) + "\\Resources\\ParticleSystems\\Particle_Texture.png";
            auto* jump = new MasterPS(Core::String(texture.c_str()), 40, 256.0f, Math::Vector2D(0.0f, 0.0f));
            jump->AssignEmitter(new Zantra::LineEmitter(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(32.0f, 0.0f)));
            jump->SetEmissionRate(100.0f, 100.0f);
            // Both ends of the range are equal, so every particle lives equally long.
            jump->SetLifeTimeRange(0.1f, 0.1f);
            jump->SetVisible(false);
            Place(play, jump, "jump", -1500.0f, 0.0f);
        }
    }

    void Stage()
    {
        // Three pieces sharing their end points make one floor without gaps from -2000 to
        // FloorEnd. The piece between HazardLeft and HazardRight differs only in its last
        // argument, 3 instead of 1.
        play.AddStaticLineSegment(Math::Vector2D(-2000.0f, FloorY), Math::Vector2D(HazardLeft, FloorY), 0, 1);
        play.AddStaticLineSegment(Math::Vector2D(HazardLeft, FloorY), Math::Vector2D(HazardRight, FloorY), 0, 3);
        play.AddStaticLineSegment(Math::Vector2D(HazardRight, FloorY), Math::Vector2D(FloorEnd, FloorY), 0, 1);
        // The player first: a pair is tested when the collision object listed first accepts the other's group,
        // and the flag accepts only scenery.
        if (Wanted("playerObject")) {
            auto* player = Place(play,
                                 new playerClass(Animations{Animation("playerIdle", 1), Animation("playerWalk", 4),
                                                            Animation("playerJump", 1)}),
                                 "playerObject", setup.playerX, StartY);
            AddCollision(*player, play, 46, 1, 1, {0, 1, 3}, true, 19.0f);
            AddBody(*player, 0.7f, 10.0f);
        }
        if (Wanted("playerGun")) {
            auto* gun = Place(play, new Zantra::Sprite(Animations{Animation("playerGun", 1)}), "playerGun",
                              setup.playerX, StartY);
            // The gun starts at the player's own position and gets collision but no body, so no
            // gravity force is attached to it.
            AddCollision(*gun, play, 66, 0, 2, {0}, true);
        }
        if (Wanted("winBox")) {
            auto* box = Place(play, new Zantra::Sprite(Animations{Animation("winBox", 1)}), "winBox", WinBoxX, -50.0f);
            AddCollision(*box, play, 51, 1, 0, {0, 1, 2}, true);
        }
        if (Wanted("checkpointFlag")) {
            auto* flag = Place(
                play,
                new checkpointFlag(Animations{Animation("checkpointInactive", 1), Animation("checkpointActive", 6)}),
                "checkpointFlag", FlagX, FlagY);
            AddCollision(*flag, play, 64, 0, 0, {0}, false);
        }
        if (Wanted("spikes")) {
            auto* spikes =
                Place(play, new Zantra::Sprite(Animations{Animation("spikes", 1)}), "spikes", SpikesX, FloorY + 4.0f);
            AddCollision(*spikes, play, 68, 1, 0, {1, 2, 3}, true);
            // Zero gravity means AddBody attaches no force, so nothing here pulls the spikes down.
            AddBody(*spikes, 0.0f, 0.0f);
        }
        // The camera goes on the back layer, not the play layer. PlayerScene::PointAtWorld looks
        // it up by this name and counts from x 0 when it is omitted.
        if (Wanted("playerCamera"))
            Place(back, new playerCamera(45.0f), "playerCamera", CameraX, 0.0f);
    }
};

}  // namespace

// Gives the sprite a collision object made from one of the game's collision actors, which
// BuildAllCollisionActors must have created before. The object is fully set up before it is handed
// to the sprite. Only the listed groups are switched on; the others keep the object's default. The
// layer supplies the collision id, so it has to be the layer that the sprite was placed on.
void AddCollision(Zantra::Sprite& sprite, Zantra::Layer& layer, std::int32_t actor, std::int32_t type,
                  std::uint8_t group, std::initializer_list<std::uint8_t> accepts, bool idle, float thickness)
{
    auto* dynamic = new Collision2D::DynamicObject();
    dynamic->SetCollisionFrame(GetCollisionActor(*Zantra::Game::GetGame(), actor), 0, 0);
    dynamic->SetCollisionType(type);
    dynamic->SetCollisionThickness(thickness);
    dynamic->SetBoundingRectangleCheckingTileMap(true);
    dynamic->SetZCollision(group);
    for (std::uint8_t accepted : accepts)
        dynamic->SetCanCollid(accepted, true);
    dynamic->SetUpdateOnIdle(idle);
    sprite.AddCollision(dynamic, layer.GetCollisionId());
    // Registered where the sprite stands, with no sweep from the collision object's origin.
    sprite.SetOldPosition(sprite.GetPosition());
    sprite.SetCollisionActorIndex(actor);
}

Core::Ptr<Zantra::SpriteAnimation> MakeAnimation(const char* name, std::int32_t frames, float delay)
{
    // Four frames with a delay of 0.1 become the list 0.1, 0.1, 0.1, 0.1. The count must not be
    // negative, since the cast would turn it into an enormous size.
    return MakeAnimation(name, std::vector<float>(static_cast<std::size_t>(frames), delay));
}

// The number of delays is the number of frames, so the two cannot disagree. The bare name serves
// both as the file's name and as the animation's own.
Core::Ptr<Zantra::SpriteAnimation> MakeAnimation(const char* name, const std::vector<float>& delays)
{
    const std::string path = std::string(Zantra::Game::GetDirectory()) + "\\Resources\\Animations\\" + name + ".png";
    Core::Ptr<Zantra::SpriteAnimation> animation(
        new Zantra::SpriteAnimation(Core::String(path.c_str()), static_cast<std::int32_t>(delays.size()), 1, delays));
    animation->SetName(Core::String(name));
    return animation;
}

// A gravity of zero or less attaches no force: the player, with 0.7 and 10, is pulled down, while
// the chocolate bits, with 0.5 and 0, are not. The velocity is set to zero so that the body starts
// at rest.
void AddBody(Zantra::Sprite& sprite, float mass, float gravity)
{
    sprite.AddPhysicalProperties(Physics2D::MassProperties(mass, 0.0f, Math::Vector2D()), 0);
    if (gravity > 0.0f)
        sprite.AddForce(Core::Ptr<Physics2D::Force>(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), gravity)));
    sprite.SetVelocity(Math::Vector2D(0.0f, 0.0f));
}

void BuildStage(Zantra::Level& level, const StageSetup& setup)
{
    // The actors come first because AddCollision looks them up for every colliding object placed
    // below.
    BuildAllCollisionActors(*Zantra::Game::GetGame());
    Core::Ptr<Zantra::Layer> hud(new Zantra::Layer(0.0f));
    Core::Ptr<Zantra::Layer> play(new Zantra::Layer(0.0f));
    Core::Ptr<Zantra::Layer> back(new Zantra::Layer(-0.5f));
    // The order of these calls fixes the layer indices: 0 for the texts, 1 for play, 2 for the
    // camera's layer.
    level.AddLayer(hud.Get());
    level.AddLayer(play.Get());
    level.AddLayer(back.Get());
    // The play layer gets its collision grid before the Builder runs, since AddCollision asks that
    // layer for its collision id.
    play->SetCollisionProperties(Math::Vector2D(-2000.0f, -1000.0f), GridWidth, 2000, 200);
    Builder builder{setup, *hud, *play, *back};
    builder.Hud();
    builder.Masters();
    builder.Stage();
    // Runs last, so a test's additions can find the stage's objects already on their layers and
    // are themselves added after them.
    if (setup.extra)
        setup.extra(level, *play);
}

// The factory takes over the setup, so the caller's own copy may change or go away afterwards. The
// result is a bare pointer, meant to be handed to the game.
Zantra::LevelFactory* MakeStageFactory(std::uint32_t stage, StageSetup setup)
{
    return new StageFactory(stage, std::move(setup));
}

}  // namespace PlayerTest
