/*
 * Turns content rows into live game objects and reads ahead the images and sounds those objects
 * will need. CreateContentObject refuses malformed rows, lets Create choose a maker by the row's
 * kind and class, and then hands the result to the layer, which decides whether it stays. The
 * prefetch and sound-list functions walk the same rows earlier and build their paths with the same
 * helper, so the names they read ahead match the names used at creation. ContentMayCollide is
 * asked before a collision object or rigid body is made, so a client in a network game gets the
 * same sprites without them.
 */
#include "game/content/Sugarloom_ObjectCreator.h"

#include "collision/Collision_DynamicObject.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "engine/Engine_Sprite.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_LineEmitter.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_MyGame.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/content/Sugarloom_CollisionActors.h"
#include "game/enemies/Sugarloom_puddingEnemy.h"
#include "game/levels/Sugarloom_ClassRegistrations.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using ContentRows::ObjectRow;

// The folder constants begin and end with a backslash because ResourcePath puts its parts together
// without adding separators.
constexpr const char* AnimationsFolder = "\\Resources\\Animations\\";
constexpr const char* AnimationExtension = ".png";
constexpr const char* FontsFolder = "\\Resources\\Fonts\\";
// The layer index that marks an object as part of the HUD; the sprite, text and particle makers
// compare against it.
constexpr std::uint32_t HudLayer = 0;

// The executable's directory followed by the parts, the first of which is an engine literal.
Core::String ResourcePath(std::initializer_list<std::string_view> parts)
{
    Core::String path(Zantra::Game::GetDirectory());
    // Each part is appended with its length, so a view need not end in a null character. An
    // animation named wall gives the directory, then \Resources\Animations\, wall and .png.
    for (const std::string_view part : parts)
        path.append(part.data(), part.size());
    return path;
}

Math::Vector2D ToVector(const ContentRows::Point& point)
{
    return Math::Vector2D(point.x, point.y);
}

Math::Color ToColor(const ContentRows::Colour& colour)
{
    return Math::Color(colour.red, colour.green, colour.blue, colour.alpha);
}

// ---- Images ahead ----

void PrefetchRowImages(const ObjectRow& row)
{
    // CreateContentObject refuses such a row too, so its images would be decoded for nothing.
    if (!row.wellFormed)
        return;
    if (row.kind == ContentRows::Kind::Sprite) {
        // The path must be put together exactly as in MakeAnimations, or the image read ahead is
        // not the one the animation asks for.
        for (const ContentRows::AnimationRow& animation : row.animations)
            Renderer::TextureCache::Prefetch(
                ResourcePath({AnimationsFolder, animation.name, AnimationExtension}).c_str(), true);
    } else if (row.kind == ContentRows::Kind::Text) {
        // A font's page lies in a folder of the font's own name, so the name appears twice in the
        // path. CreateText passes the same path without the extension.
        Renderer::TextureCache::Prefetch(ResourcePath({FontsFolder, row.font, "\\", row.font, ".png"}).c_str(), true,
                                         Renderer::LevelBuild::Ahead);
    } else if (row.kind == ContentRows::Kind::ParticleSystem && row.particles != nullptr) {
        // The row's texture already carries its folder and extension, so only the directory goes
        // in front.
        Renderer::TextureCache::Prefetch(ResourcePath({row.particles->texture}).c_str(), true);
    }
}

// ---- Sprites ----

AnimationList MakeAnimations(const ObjectRow& row)
{
    AnimationList animations;
    animations.reserve(static_cast<std::size_t>(row.animations.count));
    // One buffer serves all animations of the row; assign replaces its contents, so no delays
    // carry over from one animation to the next.
    std::vector<float> delays;
    for (const ContentRows::AnimationRow& animation : row.animations) {
        delays.assign(animation.delays.begin(), animation.delays.end());
        Core::Ptr<Zantra::SpriteAnimation> made(
            new Zantra::SpriteAnimation(ResourcePath({AnimationsFolder, animation.name, AnimationExtension}),
                                        animation.columns, animation.rows, delays));
        made->SetName(Core::String(animation.name));
        // The list keeps the row's order, and that order carries meaning: row.animationIndex
        // counts in it, and sprite animation a selects animation a of the collision actor.
        animations.push_back(made);
        delays.clear();
    }
    return animations;
}

// Called only for a row with a collision column and only where ContentMayCollide holds. The object
// is configured completely before the sprite receives it together with the layer's collision id.
void AddCollisionObject(const ObjectRow& row, Zantra::Sprite& sprite, const Zantra::Layer& layer)
{
    const ContentRows::CollisionColumn& column = row.collision;
    auto* object = new Collision2D::DynamicObject();
    // Entry point: the object creator serves the level factory, which builds for the running game and is no object of
    // it.
    const Zantra::Game* game = Zantra::Game::GetGame();
    (void)object->SetCollisionFrame(game != nullptr ? GetCollisionActor(*game, row.actor) : nullptr, 0, 0);
    object->SetCollisionType(column.type);
    object->SetCollisionThickness(column.thickness);
    object->SetBoundingRectangleCheckingTileMap(column.tileMapByRectangle);
    object->SetZCollision(column.group);
    // Only the first acceptCount entries of accepts are read. Groups are switched on here and none
    // is switched off, so the others keep the state a new object gives them.
    for (std::int32_t i = 0; i < column.acceptCount; ++i)
        object->SetCanCollid(column.accepts[i], true);
    object->SetUpdateOnIdle(column.updateOnIdle);
    (void)sprite.AddCollision(object, layer.GetCollisionId());
}

void ApplySpriteSettings(const ObjectRow& row, Zantra::Sprite& sprite)
{
    sprite.SetName(Core::String(row.name));
    // The index is stored even when no collision object was made, as on the client of a network
    // game.
    sprite.SetCollisionActorIndex(row.actor);
    sprite.SetOpacity(row.opacity);
    sprite.Play(row.playing);
    sprite.SetPosition(ToVector(row.position));
    sprite.SetCurrentAnimationIndex(row.animationIndex, false);
    sprite.SetCurrentFrameIndex(row.frameIndex, false);
    sprite.SetLoop(row.loop);
    sprite.SetAnimationSpeed(row.animationSpeed);
    sprite.SetFlipHorizontal(row.flipHorizontal);
    sprite.SetFlipVertical(row.flipVertical);
    sprite.SetLifeTime(row.lifeTime);
    sprite.SetVisible(row.visible);
    sprite.SetRotationAngle(row.rotation);
    sprite.SetScale(row.scale.x, row.scale.y);
    // For a sprite that gets a rigid body this centre is provisional, since AddRigidBody sets it
    // again.
    sprite.SetCenter(ToVector(row.centre));
    sprite.SetZOrder(row.zOrder);
}

// The body is made at the object's position and angle, so after the settings.
void AddRigidBody(const ObjectRow& row, Zantra::Sprite& sprite)
{
    const ContentRows::PhysicsColumn& column = row.physics;
    // Replaces the centre from the settings, so the sprite turns about the same point that the
    // mass properties below name as the centre of mass.
    sprite.SetCenter(ToVector(column.centreOfMass));
    const Physics2D::MassProperties properties(column.mass, column.inertia, ToVector(column.centreOfMass));
    (void)sprite.AddPhysicalProperties(properties, column.integrator);
    // Gravity is a force of this one body, with its own direction and magnitude; a row without it
    // gets a body that no force from here acts on.
    if (column.gravity) {
        (void)sprite.AddForce(Core::Ptr<Physics2D::Force>(
            new Physics2D::GravityForce(ToVector(column.gravityDirection), column.gravityMagnitude)));
    }
    (void)sprite.SetVelocity(ToVector(column.velocity));
    (void)sprite.SetAngularVelocity(column.angularVelocity);
}

Core::Ptr<Zantra::GameObject> CreateSprite(const ObjectRow& row, const GameClass& made, Zantra::Layer& layer,
                                           std::uint32_t layerIndex)
{
    // A class can be known to the game and still have no sprite maker; the row's kind and its
    // class have to agree.
    if (made.sprite == nullptr)
        return nullptr;
    Core::Ptr<Zantra::Sprite> sprite(made.sprite(MakeAnimations(row)));
    // The collision object goes on before the settings, so position, scale and the rest are
    // applied to a sprite that already has it.
    if (row.collision.present && ContentMayCollide())
        AddCollisionObject(row, *sprite, layer);
    ApplySpriteSettings(row, *sprite);
    // The HUD flag sits on the engine sprite inside, which may be absent, hence the null test.
    // Texts and particle systems take the flag themselves.
    if (layerIndex == HudLayer && sprite->GetSprite() != nullptr)
        sprite->GetSprite()->SetHudObject(true);
    // Has to stay behind ApplySpriteSettings: the body starts from the position and angle set
    // there, and the row's plain centre would otherwise overwrite the centre of mass.
    if (row.physics.present && ContentMayCollide())
        AddRigidBody(row, *sprite);
    return sprite;
}

// ---- Texts, sounds, particle systems ----

Core::Ptr<Zantra::GameObject> CreateText(const ObjectRow& row, const GameClass& made, std::uint32_t layerIndex)
{
    if (made.text == nullptr)
        return nullptr;
    Core::Ptr<Zantra::Text> text(
        made.text(Core::String(row.text), ResourcePath({FontsFolder, row.font, "\\", row.font})));
    text->SetName(Core::String(row.name));
    text->SetPosition(ToVector(row.position));
    text->SetLifeTime(row.lifeTime);
    text->SetVisible(row.visible);
    text->SetRotationAngle(row.rotation);
    text->SetScale(row.scale.x, row.scale.y);
    text->SetCenter(ToVector(row.centre));
    text->SetOpacity(row.opacity);
    text->SetZOrder(row.zOrder);
    if (layerIndex == HudLayer)
        text->SetHUDObject(true);
    return text;
}

// Needs no class entry: each sound row becomes a plain Zantra::Sound, and neither its class name
// nor the layer index plays a part.
Core::Ptr<Zantra::GameObject> CreateSound(const ObjectRow& row)
{
    // ListContentSounds builds the same path from soundFile, which lets a file read ahead be found
    // under the name used here.
    Core::Ptr<Zantra::Sound> sound(new Zantra::Sound(ResourcePath({row.soundFile}), row.positioningMode, row.intensity,
                                                     row.looping, row.loopPoint, row.forceStatic));
    sound->SetName(Core::String(row.name));
    sound->SetPosition(ToVector(row.position));
    sound->SetVolume(row.volume);
    sound->SetPitch(row.pitch);
    sound->SetLifeTime(row.lifeTime);
    return sound;
}

void ApplyParticleSettings(const ContentRows::ParticleColumn& column, Zantra::ParticleSystem& system)
{
    system.SetRecycleParticles(column.recycleParticles);
    system.SetEmissionRate(column.emissionRateMin, column.emissionRateMax);
    system.SetSrcBlendFactor(column.sourceBlend);
    system.SetDstBlendFactor(column.destinationBlend);
    system.SetColorRange(ToColor(column.startColourA), ToColor(column.startColourB));
    system.SetEndColorRange(ToColor(column.endColourA), ToColor(column.endColourB));
    system.SetLifeTimeRange(column.lifeTimeMin, column.lifeTimeMax);
    system.SetSpeedRange(column.speedMin, column.speedMax);
    system.SetDirectionMode(column.direction);
    system.SetScaleRange(ToVector(column.startScaleA), ToVector(column.startScaleB));
    system.SetEndScaleRange(ToVector(column.endScaleA), ToVector(column.endScaleB));
    system.SetUseLocalCoordinates(column.localCoordinates);
}

Core::Ptr<Zantra::GameObject> CreateParticleSystem(const ObjectRow& row, const GameClass& made,
                                                   std::uint32_t layerIndex)
{
    // The particle column is a pointer that a row may leave null, so it is tested together with
    // the maker before it is dereferenced below.
    if (made.particleSystem == nullptr || row.particles == nullptr)
        return nullptr;
    const ContentRows::ParticleColumn& column = *row.particles;
    // This local reference keeps the emitter alive until the function returns, and so throughout
    // the AssignEmitter call, which gets the raw pointer.
    Core::Ptr<Zantra::ParticleEmitter> emitter(
        new Zantra::LineEmitter(ToVector(column.emitterA), ToVector(column.emitterB)));
    Core::Ptr<Zantra::ParticleSystem> system(made.particleSystem(ResourcePath({column.texture}), column.maxParticles,
                                                                 column.boundingSize, ToVector(column.gravity)));
    system->AssignEmitter(emitter.Get());
    system->SetName(Core::String(row.name));
    system->SetLifeTime(row.lifeTime);
    system->SetZOrder(row.zOrder);
    system->SetPosition(ToVector(row.position));
    system->SetRotationAngle(row.rotation);
    system->SetScale(row.scale.x, row.scale.y);
    system->SetCenter(ToVector(row.centre));
    system->SetVisible(row.visible);
    ApplyParticleSettings(column, *system);
    // Follows the placement and the particle settings, so the warm-up works on the system the row
    // describes; moved further up, it would run with the constructor's values.
    system->WarmUp(column.warmUp);
    if (layerIndex == HudLayer)
        system->SetHUDObject(true);
    return system;
}

Core::Ptr<Zantra::GameObject> Create(const ObjectRow& row, Zantra::Layer& layer, std::uint32_t layerIndex)
{
    // Sounds leave before the class lookup, so a sound row whose class name is unknown still makes
    // its sound.
    if (row.kind == ContentRows::Kind::Sound)
        return CreateSound(row);
    const GameClass* made = FindGameClass(row.className);
    if (made == nullptr)
        return nullptr;
    switch (row.kind) {
    case ContentRows::Kind::Sprite:
        return CreateSprite(row, *made, layer, layerIndex);
    case ContentRows::Kind::Text:
        return CreateText(row, *made, layerIndex);
    case ContentRows::Kind::ParticleSystem:
        return CreateParticleSystem(row, *made, layerIndex);
    // Already handled above; the case is listed so that the switch names each kind, and it falls
    // through to the null result.
    case ContentRows::Kind::Sound:
        break;
    }
    return nullptr;
}

}  // namespace

bool ContentMayCollide()
{
    // Entry point: asked while rows are turned into objects, before any of them stands in a level.
    const MyGame* game = MyGame::GetInstance();
    // A missing game and a missing network engine both count as no network game, so the answer is
    // true in either case. Only a network game that this machine does not serve gives false.
    const Zantra::NetworkEngine* network = game != nullptr ? game->GetNetworkEngine() : nullptr;
    if (network == nullptr || !network->IsNetworkGame())
        return true;
    return network->IsServer();
}

void PrefetchContentImages(ContentRows::List<ContentRows::ObjectRow> rows)
{
    for (const ObjectRow& row : rows)
        PrefetchRowImages(row);
}

void ListContentSounds(ContentRows::List<ContentRows::ObjectRow> rows, std::vector<Core::String>& files)
{
    std::vector<Core::String> listed;
    for (const ObjectRow& row : rows) {
        if (!row.wellFormed)
            continue;
        // The view makes the comparisons below work on characters and not on pointers.
        const std::string_view className = row.className;
        // The kind is tested first, so a sound row contributes its own file whatever its class is
        // called. The two classes named below load effects that no row mentions; another class of
        // that sort needs its own branch here.
        if (row.kind == ContentRows::Kind::Sound)
            listed.push_back(ResourcePath({row.soundFile}));
        else if (className == "soundManagerClass")
            soundManagerClass::ListSoundFiles(listed);
        else if (className == "puddingEnemy")
            puddingEnemy::ListSoundFiles(listed);
    }
    // The search covers what files held before the call as well as what this loop has just added,
    // so repeats within listed drop out too. With B in files and A, B, A listed, files ends as B,
    // A.
    for (Core::String& file : listed)
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(std::move(file));
}

Zantra::GameObject* CreateContentObject(const ContentRows::ObjectRow& row, Zantra::Layer& layer,
                                        std::uint32_t layerIndex)
{
    if (!row.wellFormed)
        return nullptr;
    // This reference keeps the object alive while the layer decides about it, so the Holds test
    // below still has a valid pointer to ask about.
    const Core::Ptr<Zantra::GameObject> object = Create(row, layer, layerIndex);
    if (object == nullptr)
        return nullptr;
    // No result of the call is used; whether the object was accepted is read from the layer
    // afterwards. The raw pointer returned is good only while the layer keeps the object.
    layer.AddGameObject(object.Get(), false, nullptr);
    // A refused object is released with the last reference here.
    return layer.Holds(object.Get()) ? object.Get() : nullptr;
}
