// The pause freeze and the jump effect of MyGame.
//
// Frozen, in record order: "playerObject" (the first found), every "_choco", "puddingEnemy", "_chocoBlock",
// "_poppingProjectile", "poppingEnemy", "finalpoppingEnemy" (each name layer by layer, each layer in order of
// addition), then the first "gigaPudding". Every other object keeps moving, or holds itself still by reading
// the pause flag.
#include "game/Sugarloom_MyGame.h"

#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_ParticleEmitter.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_MasterPS.h"
#include "game/Sugarloom_Names.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_RigidBody.h"

namespace {

struct FrozenGroup {
    std::string_view name;
    MyGame::FrozenKind kind;
};

constexpr FrozenGroup Groups[] = {
    {"_choco", MyGame::FrozenKind::Expiring},        {"puddingEnemy", MyGame::FrozenKind::Character},
    {"_chocoBlock", MyGame::FrozenKind::Expiring},   {"_poppingProjectile", MyGame::FrozenKind::Expiring},
    {"poppingEnemy", MyGame::FrozenKind::Character}, {"finalpoppingEnemy", MyGame::FrozenKind::Character},
};

Physics2D::RigidBody* BodyOf(const Zantra::GameObject& object)
{
    const Physics2D::PhysicsEngine* physics = object.GetEngines().physics;
    return physics != nullptr && object.GetPhysicsId() != 0 ? physics->GetRigidBody(object.GetPhysicsId()).Get()
                                                            : nullptr;
}

// Still in the level it was frozen in: not removed, not released.
bool InPlay(const Zantra::GameObject& object)
{
    return object.GetLayer() != nullptr && !object.IsDestroyRequested() && !object.IsReleased();
}

}  // namespace

void MyGame::FreezeObjects()
{
    if (frozenHeld)
        return;
    frozen.clear();
    auto add = [this](Zantra::GameObject* object, FrozenKind kind) {
        FrozenRecord record;
        record.object = object;
        record.kind = kind;
        frozen.push_back(record);
    };
    if (Zantra::Sprite* player = FindGameObject<Zantra::Sprite>(this, Names::Player))
        add(player, FrozenKind::Player);
    std::vector<Zantra::GameObject*> named;
    for (const FrozenGroup& group : Groups) {
        GetGameObjectsByName(this, group.name, named);
        for (Zantra::GameObject* object : named)
            add(object, group.kind);
    }
    if (Zantra::Sprite* boss = FindGameObject<Zantra::Sprite>(this, Names::Boss))
        add(boss, FrozenKind::Character);
    for (std::size_t i = 0; i < frozen.size(); ++i)
        FreezeObject(*frozen[i].object, i);
    frozenGeneration = GetLevelGeneration();
    frozenHeld = true;
}

void MyGame::FreezeObject(Zantra::GameObject& object, std::size_t index)
{
    if (index >= frozen.size())
        return;
    FrozenRecord& record = frozen[index];
    if (Physics2D::RigidBody* body = BodyOf(object)) {
        record.hasBody = true;
        record.velocity = body->GetVelocity();
        record.massProperties = body->GetMassProperties();
        Physics2D::MassProperties still = record.massProperties;
        still.SetMass(0.0f);
        body->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        body->SetMassProperties(still);
    }
    if (auto* sprite = dynamic_cast<Zantra::Sprite*>(&object))
        sprite->Pause();
    record.lifeTime = object.GetLifeTime();
    record.age = object.GetAge();
    object.SetLifeTime(0.0f);
}

void MyGame::UnfreezeObjects()
{
    if (!frozenHeld)
        return;
    const bool sameLevel = frozenGeneration == GetLevelGeneration();
    for (FrozenRecord& record : frozen) {
        Zantra::GameObject& object = *record.object;
        if (!sameLevel || !InPlay(object))
            continue;
        if (Physics2D::RigidBody* body = BodyOf(object); body != nullptr && record.hasBody) {
            body->SetVelocity(record.velocity);
            body->SetMassProperties(record.massProperties);
        }
        // An object's age stands still while its lifetime is unlimited, so an unchanged age gets its lifetime
        // back as it was; one aged meanwhile (given a lifetime by someone else) keeps the time it had left.
        if (record.lifeTime <= 0.0f)
            object.SetLifeTime(0.0f);
        else if (object.GetAge() == record.age)
            object.SetLifeTime(record.lifeTime);
        else
            object.SetLifeTime(object.GetAge() + (record.lifeTime - record.age));
        if (record.kind != FrozenKind::Expiring) {
            if (auto* sprite = dynamic_cast<Zantra::Sprite*>(&object))
                sprite->Play(true);
        }
    }
    frozen.clear();
    frozenHeld = false;
}

void MyGame::SpawnJumpEffect(const Math::Vector2D& point)
{
    const MasterPS* master = FindGameObject<MasterPS>(this, Names::JumpEffect);
    Zantra::Layer* layer = GetCurrentLayer(this, 1);
    if (master == nullptr || layer == nullptr)
        return;
    Core::Ptr<MasterPS> effect(master->Clone());
    if (const Zantra::ParticleEmitter* emitter = master->GetEmitter())
        effect->AssignEmitter(emitter->Clone());
    effect->SetVisible(true);
    effect->SetOldPosition(point);
    effect->SetPosition(point);
    effect->SetRecycleParticles(false);
    effect->SetDestroyIfNotRecycling(true);
    layer->AddGameObject(effect.Get(), false, nullptr);
}
