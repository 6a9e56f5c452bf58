#pragma once

// Scenes of boxes on a floor for the physics tests and the benchmark. Contacts come from known geometry:
// the corners of each box against the floor line and against the faces of the boxes next to it, found the
// way the game's bridge finds them after collision detection (one contact per corner, the other body's
// face normal, the depth as penetration, the bodies' current positions as reference positions).

#include "core/Core_Ptr.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace PhysicsTestScenes {

constexpr float GameScale = 15.0f;            // the game's physics scale
constexpr std::uint32_t GameAccuracy = 150;   // the game's solver sweeps
constexpr float FrameSeconds = 1.0f / 60.0f;  // one frame at the game's rate
constexpr float Gravity = 9.8f;               // magnitude of the levels' gravity force
constexpr float ContactMargin = 0.05f;        // world units: a corner this close counts as touching
constexpr float DefaultRestitution = 0.3f;    // the game's contact filter defaults
constexpr float DefaultFriction = 0.5f;

struct Box {
    std::uint32_t id = 0;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
};

// A floor line at floorY and boxes with gravity; Step runs the engine's two passes with contacts from the
// geometry between them.
class BoxWorld {
public:
    explicit BoxWorld(float floor = 0.0f) : floorY(floor)
    {
        Physics2D::Settings::ResetToDefaults();
        engine = new Physics2D::PhysicsEngine();
        Physics2D::PhysicsEngine::SetScale(GameScale);
        engine->SetAccuracy(GameAccuracy);
        engine->SetContactCallback(&AddContacts);
        engine->SetContactCallbackData(this);
    }

    // A box of the given half sizes centred at centre, with a gravity force; returns its id.
    std::uint32_t AddBox(const Math::Vector2D& centre, float halfWidth, float halfHeight, float mass, float inertia)
    {
        Core::Ptr<Physics2D::RigidBody> body(new Physics2D::RigidBody(
            Physics2D::MassProperties(mass, inertia, Math::Vector2D()), 0, nullptr, nullptr, nullptr));
        body->SetPosition(centre);
        body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), Gravity));
        const std::uint32_t id = engine->AddRigidBody(body);
        boxes.push_back(Box{id, halfWidth, halfHeight});
        return id;
    }

    // N boxes side by side resting on the floor.
    void AddRow(int count, float halfSize, float gap)
    {
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(i) * (2.0f * halfSize + gap);
            AddBox(Math::Vector2D(x, floorY + halfSize), halfSize, halfSize, 1.0f, 0.0f);
        }
    }

    // A pyramid of rows boxes at the bottom, one fewer per row above.
    void AddPyramid(int rows, float halfSize)
    {
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < rows - row; ++i) {
                const float x = (static_cast<float>(i) + 0.5f * static_cast<float>(row)) * 2.0f * halfSize;
                const float y = floorY + halfSize + static_cast<float>(row) * 2.0f * halfSize;
                AddBox(Math::Vector2D(x, y), halfSize, halfSize, 1.0f, 0.0f);
            }
        }
    }

    void Step(float dt = FrameSeconds)
    {
        engine->Update(dt);
        engine->PostCollisionUpdate(dt);
    }

    [[nodiscard]] Physics2D::RigidBody* Body(std::size_t index) const
    {
        return engine->GetRigidBody(boxes[index].id).Get();
    }

    // Kinetic plus potential energy of every box (unit: mass x world units^2 / s^2, scale included).
    [[nodiscard]] double Energy() const
    {
        double energy = 0.0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Physics2D::RigidBody* body = Body(i);
            const double mass = body->GetMassProperties().GetMass();
            const Math::Vector2D& v = body->GetVelocity();
            energy += 0.5 * mass * (static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
            energy += mass * Gravity * GameScale * (body->GetPosition().y - floorY);
        }
        return energy;
    }

    // Contacts of this frame: box corners against the floor, then between boxes whose spans along x
    // overlap (a sweep over the boxes sorted by their left edge).
    static void AddContacts(Physics2D::PhysicsEngine* engine, void* data)
    {
        BoxWorld& world = *static_cast<BoxWorld*>(data);
        world.contactsAdded = 0;
        for (std::size_t i = 0; i < world.boxes.size(); ++i)
            world.AddFloorContacts(*engine, i);
        world.order.clear();
        for (std::size_t i = 0; i < world.boxes.size(); ++i)
            world.order.push_back(Span{world.Body(i)->GetPosition().x - world.Reach(i),
                                       world.Body(i)->GetPosition().x + world.Reach(i), i});
        std::sort(world.order.begin(), world.order.end(),
                  [](const Span& a, const Span& b) { return a.left < b.left || (a.left == b.left && a.box < b.box); });
        for (std::size_t a = 0; a < world.order.size(); ++a) {
            for (std::size_t b = a + 1; b < world.order.size() && world.order[b].left <= world.order[a].right; ++b) {
                world.AddBoxContacts(*engine, world.order[a].box, world.order[b].box);
                world.AddBoxContacts(*engine, world.order[b].box, world.order[a].box);
            }
        }
    }

    Core::Ptr<Physics2D::PhysicsEngine> engine;
    std::vector<Box> boxes;
    float floorY = 0.0f;
    float restitution = DefaultRestitution;
    float friction = DefaultFriction;
    std::size_t contactsAdded = 0;

private:
    struct Span {
        float left, right;
        std::size_t box;
    };
    std::vector<Span> order;  // kept between frames: no allocation once it has grown

    // Half the diagonal: no corner of the box reaches further from its centre, however it turns.
    [[nodiscard]] float Reach(std::size_t index) const
    {
        return std::sqrt(boxes[index].halfWidth * boxes[index].halfWidth +
                         boxes[index].halfHeight * boxes[index].halfHeight);
    }

    void Corners(std::size_t index, Math::Vector2D out[4]) const
    {
        const Physics2D::RigidBody* body = Body(index);
        const float w = boxes[index].halfWidth;
        const float h = boxes[index].halfHeight;
        const Math::Vector2D local[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
        for (int k = 0; k < 4; ++k)
            out[k] = body->GetMatrix() * local[k];
    }

    void AddFloorContacts(Physics2D::PhysicsEngine& target, std::size_t index)
    {
        Math::Vector2D corners[4];
        Corners(index, corners);
        const Physics2D::RigidBody* body = Body(index);
        for (const Math::Vector2D& corner : corners) {
            const float depth = floorY - corner.y;
            if (depth < -ContactMargin)
                continue;
            target.AddContact(boxes[index].id, 0,
                              new Physics2D::Contact(corner, Math::Vector2D(0.0f, 1.0f), body->GetPosition(),
                                                     Math::Vector2D(), depth, restitution, friction, false));
            ++contactsAdded;
        }
    }

    // Corners of box upper inside the upper half of box lower push upper out along lower's up axis.
    void AddBoxContacts(Physics2D::PhysicsEngine& target, std::size_t upper, std::size_t lower)
    {
        const Physics2D::RigidBody* top = Body(upper);
        const Physics2D::RigidBody* bottom = Body(lower);
        if (top->GetPosition().y <= bottom->GetPosition().y)
            return;
        Math::Vector2D corners[4];
        Corners(upper, corners);
        const float w = boxes[lower].halfWidth;
        const float h = boxes[lower].halfHeight;
        const Math::Matrix3x3& rotation = bottom->GetRotationMatrix();
        const Math::Vector2D up(rotation.Ma01, rotation.Ma11);
        for (const Math::Vector2D& corner : corners) {
            const Math::Vector2D local = bottom->GetInverseMatrix() * corner;
            if (std::fabs(local.x) > w || local.y < 0.0f || local.y > h + ContactMargin)
                continue;
            target.AddContact(boxes[upper].id, boxes[lower].id,
                              new Physics2D::Contact(corner, up, top->GetPosition(), bottom->GetPosition(), h - local.y,
                                                     restitution, friction, true));
            ++contactsAdded;
        }
    }
};

}  // namespace PhysicsTestScenes
