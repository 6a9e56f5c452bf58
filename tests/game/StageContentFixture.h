#pragma once
// A stage's play layer built through the game's level factory, for the stage-content tests: the layer's content
// objects by creation index, and each sprite checked against its row of the stage's tables.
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
    [[nodiscard]] Zantra::GameObject* At(int index) const { return layer1[static_cast<std::size_t>(index - 1)]; }
    // The sprite stands, looks, collides and weighs as the row gives it.
    void ExpectSprite(const Zantra::Sprite& sprite, const SpriteCase& c) const;

    std::vector<Zantra::GameObject*> layer1;
};

}  // namespace GameTest
