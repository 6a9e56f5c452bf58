#pragma once
// A stage's play layer built through the game's level factory, for the stage-content tests: the layer's content
// objects by creation index, and each object checked against its row of the stage's tables: where it stands, how its
// look plays, its collision object and its body; and, on a network client, that it has neither.
#include "LevelFactoryFixture.h"

#include "math/Math_Vector2D.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace Zantra {
class Sprite;
}

namespace GameTest {

constexpr float NoBody = -1.0f;

// Where an object stands and how it shows.
struct Placement {
    Math::Vector2D position;
    Math::Vector2D scale{1.0f, 1.0f};
    float rotation = 0.0f;
    float z = 0.0f;
    bool visible = true;
    float opacity = 1.0f;
    Math::Vector2D centre{0.0f, 0.0f};  // the sprite's, which becomes the body's mass centre
};

// How a sprite's look plays: from frame 0 of its current animation.
struct Playback {
    bool playing;
    bool loop;
    bool flipped = false;  // horizontally
    std::int32_t animation = 0;
};

// A sprite's collision actor and the collision object the content gives it.
struct CollisionCase {
    std::int32_t actor;
    std::uint8_t type;
    float thickness;
    std::uint8_t group;
    std::set<int> accepts;
    bool idle;
    bool collides = true;  // false: the sprite names its actor but has no collision object
};

// A sprite of the play layer as the stage's tables give it.
struct SpriteCase {
    int index;
    Math::Vector2D position;
    Math::Vector2D scale;
    float rotation;
    float z;
    std::int32_t actor;
    std::int32_t animations;  // the first is the actor's first
    std::uint8_t type;
    float thickness;
    std::uint8_t group;
    std::set<int> accepts;
    bool idle;
    bool playing;
    bool loop;
    bool flipped;  // horizontally
    float mass;    // NoBody without a rigid body
    float gravity;
    Math::Vector2D centre{0.0f, 0.0f};  // the sprite's, which becomes the body's mass centre
};

class StageContentTest : public LevelFactoryTest {
protected:
    // Builds the stage and takes its play layer's content (without the music and the spawned key), which must hold
    // `count` objects.
    void BuildStage(std::uint32_t stage, std::size_t count);
    // The object of creation index `index` (1-based).
    [[nodiscard]] Zantra::GameObject* At(int index) const { return layer1.at(static_cast<std::size_t>(index - 1)); }
    [[nodiscard]] Zantra::Sprite* SpriteAt(int index) const;
    // The sprite stands, looks, collides and weighs as the row gives it.
    void ExpectSprite(const Zantra::Sprite& sprite, const SpriteCase& c) const;

    void ExpectPlacement(const Zantra::GameObject& object, const Placement& c) const;
    void ExpectPlayback(const Zantra::Sprite& sprite, const Playback& c) const;
    // The actor index, and the collision object with its settings and its entry in the play layer.
    void ExpectCollision(const Zantra::Sprite& sprite, const CollisionCase& c) const;
    // A body of that mass (none with NoBody) at rest, without inertia, with its mass centre there and a downward
    // gravity force of that magnitude (none with 0).
    void ExpectBody(const Zantra::GameObject& object, float mass, float gravity,
                    Math::Vector2D centre = Math::Vector2D(0.0f, 0.0f)) const;
    // A network client's object: no collision object, no body.
    void ExpectNoCollisionOrBody(const Zantra::GameObject& object) const;
    // The groups 0..254 the object's collision object accepts, ascending.
    [[nodiscard]] static std::vector<int> AcceptedGroups(const Zantra::GameObject& object);

    std::vector<Zantra::GameObject*> layer1;
};

}  // namespace GameTest
