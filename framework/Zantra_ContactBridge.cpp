#include "framework/Zantra_ContactBridge.h"

#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "core/Core_HandleTable.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_Sprite.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_RigidBody.h"

#include <vector>

namespace Zantra {

namespace {

// One process-wide byte, as saved games store it.
bool oneWayCollision = false;

std::size_t At(std::int32_t index)
{
    return static_cast<std::size_t>(index);
}

// The sprite of a game object, or null; contacts are only made between sprites.
Sprite* AsSprite(GameObject* object)
{
    return dynamic_cast<Sprite*>(object);
}

class Bridge {
public:
    Bridge(Game& game, Physics2D::PhysicsEngine& physics, Collision2D::CollisionEngine& collision,
           ContactBridge& contacts)
        : game(game), physics(physics), collision(collision), contacts(contacts)
    {}

    void AddContactsOf(Sprite& a, std::uint32_t bodyId)
    {
        bodyA = bodyId;
        const Collision2D::CollisionResults* results = collision.GetCollisionResults(a.GetCollisionId());
        if (results == nullptr)
            return;
        for (std::int32_t i = 0; i < results->currentSpriteContactsNumber; ++i)
            AddSpriteContact(a, results->spriteContacts[At(i)]);
        for (std::int32_t i = 0; i < results->currentLineSegmentContactsNumber; ++i)
            AddStaticPoints(a, results->lineSegmentContacts[At(i)]);
        for (std::int32_t i = 0; i < results->currentCircleContactsNumber; ++i)
            AddStaticPoints(a, results->circleContacts[At(i)]);
    }

private:
    // Where b was when it met a: its own record of the pair when it has one (the last), else its position.
    Math::Vector2D ReferenceOf(Sprite& b, const Sprite& a) const
    {
        Math::Vector2D reference = b.GetPosition();
        const Collision2D::CollisionResults* results = collision.GetCollisionResults(b.GetCollisionId());
        for (std::int32_t j = 0; results != nullptr && j < results->currentSpriteContactsNumber; ++j) {
            const Collision2D::DGEO_C& back = results->spriteContacts[At(j)];
            if (back.owner == &a)
                reference = back.contactPosition;
        }
        return reference;
    }

    void AddSpriteContact(Sprite& a, const Collision2D::DGEO_C& entry)
    {
        Sprite* b = AsSprite(GameObject::FromCollisionOwner(entry.owner));
        const Math::Vector2D referenceA = entry.contactPosition;
        const Math::Vector2D referenceB = b != nullptr ? ReferenceOf(*b, a) : Math::Vector2D();
        for (std::int32_t s = 0; s < entry.currentLineSegmentsNumber; ++s)
            AddPairPoints(a, b, entry.lineSegments[At(s)], referenceA, referenceB);
        for (std::int32_t c = 0; c < entry.currentCirclesNumber; ++c)
            AddPairPoints(a, b, entry.circles[At(c)], referenceA, referenceB);
    }

    void AddPairPoints(Sprite& a, Sprite* b, const Collision2D::ShapeContact& record, const Math::Vector2D& referenceA,
                       const Math::Vector2D& referenceB)
    {
        for (std::int32_t k = 0; k < PointCount(record); ++k) {
            float restitution = ContactBridge::DefaultRestitution;
            float friction = ContactBridge::DefaultFriction;
            oneWayCollision = false;
            if (!game.FilterContact(&a, b, &restitution, &friction))
                continue;
            // A partner without a body is body 0, the static body: a one-body contact.
            const std::uint32_t bodyB = oneWayCollision || b == nullptr ? 0 : b->GetPhysicsId();
            physics.AddContact(bodyA, bodyB,
                               contacts.MakeContact(record.contactPoint[k], record.normal[k], referenceA, referenceB,
                                                    record.penetrationDistance, restitution, friction, true));
        }
    }

    // Static geometry always gives one-body contacts, whatever the filter does with the one-way flag.
    void AddStaticPoints(Sprite& a, const Collision2D::ShapeContact& record)
    {
        for (std::int32_t k = 0; k < PointCount(record); ++k) {
            float restitution = ContactBridge::DefaultRestitution;
            float friction = ContactBridge::DefaultFriction;
            oneWayCollision = false;
            if (!game.FilterContact(&a, nullptr, &restitution, &friction))
                continue;
            physics.AddContact(bodyA, 0,
                               contacts.MakeContact(record.contactPoint[k], record.normal[k], record.contactPosition,
                                                    Math::Vector2D(0.0f, 0.0f), record.penetrationDistance, restitution,
                                                    friction, false));
        }
    }

    // A record never offers more points than it holds, whatever its count says.
    static std::int32_t PointCount(const Collision2D::ShapeContact& record)
    {
        const std::int32_t count = record.numberOfIntersectedPoints;
        return count < 0
                   ? 0
                   : (count > Collision2D::ShapeContact::MaxPoints ? Collision2D::ShapeContact::MaxPoints : count);
    }

    Game& game;
    Physics2D::PhysicsEngine& physics;
    Collision2D::CollisionEngine& collision;
    ContactBridge& contacts;
    std::uint32_t bodyA = 0;  // the id of the body whose sprite's contacts are being added
};

}  // namespace

void ContactBridge::GameContactCallback(Physics2D::PhysicsEngine* engine, void* data)
{
    auto* game = static_cast<Game*>(data);
    if (engine == nullptr || game == nullptr || game->GetCollisionEngine() == nullptr)
        return;
    ContactBridge& contacts = game->GetContactBridge();
    contacts.BeginPass();
    Bridge bridge(*game, *engine, *game->GetCollisionEngine(), contacts);
    // Contacts go into the engine's lists, never into the body table walked here.
    const std::vector<Core::Ptr<Physics2D::RigidBody>>& bodies = engine->GetBodyTable();
    for (std::size_t slot = 0; slot < bodies.size(); ++slot) {
        const Physics2D::RigidBody* body = bodies[slot].Get();
        if (body == nullptr || body->GetData() == nullptr)
            continue;
        // A game object's body carries the object as its owner data; slot i holds body i + 1.
        Sprite* a = AsSprite(static_cast<GameObject*>(body->GetData()));
        if (a != nullptr)
            bridge.AddContactsOf(*a, static_cast<std::uint32_t>(slot + 1));
    }
}

ContactBridge::ContactBridge() = default;

ContactBridge::~ContactBridge() = default;

const Core::Ptr<Physics2D::Contact>& ContactBridge::MakeContact(const Math::Vector2D& point,
                                                                const Math::Vector2D& normal,
                                                                const Math::Vector2D& reference1,
                                                                const Math::Vector2D& reference2, float penetration,
                                                                float restitution, float friction, bool flag)
{
    const Physics2D::Contact fresh(point, normal, reference1, reference2, penetration, restitution, friction, flag);
    while (next < pool.size()) {
        const Core::Ptr<Physics2D::Contact>& pooled = pool[next++];
        if (pooled->GetReferenceCount() != 1)
            continue;
        // Made again, it is another contact: what scripts held of the old one resolves to nothing.
        Core::HandleTable::Invalidate(*pooled);
        *pooled = fresh;
        return pooled;
    }
    pool.emplace_back(new Physics2D::Contact(fresh));
    next = pool.size();
    return pool.back();
}

void ContactBridge::BeginPass()
{
    // A free contact would otherwise keep the bodies of its last pass alive until it is made again.
    for (const Core::Ptr<Physics2D::Contact>& pooled : pool) {
        if (pooled->GetReferenceCount() == 1 && pooled->GetBody1() != nullptr) {
            pooled->SetBody1(nullptr);
            pooled->SetBody2(nullptr);
        }
    }
    next = 0;
}

void ContactBridge::Clear()
{
    pool.clear();
    next = 0;
}

void ContactBridge::SetOneWayCollision(bool oneWay)
{
    oneWayCollision = oneWay;
}

bool ContactBridge::GetOneWayCollision()
{
    return oneWayCollision;
}

}  // namespace Zantra
