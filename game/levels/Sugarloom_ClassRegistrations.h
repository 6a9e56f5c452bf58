#pragma once
// The classes the game makes by name: its own classes (each also in the class registry, so that the object
// stream and scripts make it by the same name) and the framework classes its level content names.
//
// A row says how level content constructs an object of its class: a level from nothing, a camera from its field
// of view, a sprite from its animation list, a text from its text and font path, a particle system from its
// texture, particle count, bounding size and particle gravity. Exactly one maker of a row is set; it answers
// null for a kind the class is not.
#include "core/Core_ClassRegistry.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Math {
class Vector2D;
}
namespace Zantra {
class Camera;
class Level;
class ParticleSystem;
class Sprite;
class SpriteAnimation;
class Text;
}  // namespace Zantra

using AnimationList = std::vector<Core::Ptr<Zantra::SpriteAnimation>>;

struct GameClass {
    using LevelMaker = Zantra::Level* (*)();
    using CameraMaker = Zantra::Camera* (*)(float fieldOfView);
    using SpriteMaker = Zantra::Sprite* (*)(const AnimationList& animations);
    using TextMaker = Zantra::Text* (*)(const Core::String& text, const Core::String& fontPath);
    using ParticleSystemMaker = Zantra::ParticleSystem* (*)(const Core::String& texturePath, std::int32_t maxParticles,
                                                            float boundingSize, const Math::Vector2D& gravity);

    const char* name;
    // Registered under name at start-up; null for the framework's classes, which the framework registers.
    Core::ObjectFactory registryFactory;
    LevelMaker level;
    CameraMaker camera;
    SpriteMaker sprite;
    TextMaker text;
    ParticleSystemMaker particleSystem;
};

// The class named exactly (byte-wise, case-sensitive) `name`: a game class, then a framework class; null when the
// game knows no such class.
[[nodiscard]] const GameClass* FindGameClass(std::string_view name);

// The game's own classes and the framework classes its content names, for checks over the tables.
struct GameClassList {
    const GameClass* rows;
    std::size_t count;
    [[nodiscard]] const GameClass* begin() const { return rows; }
    [[nodiscard]] const GameClass* end() const { return rows + count; }
};
[[nodiscard]] GameClassList GetGameClasses();
[[nodiscard]] GameClassList GetFrameworkClasses();

// ---- Rows ----
// MakeGameClass<T>(name) fills the maker of T's kind with T's constructor of that kind.

template <class T>
Zantra::Level* MakeLevelOf()
{
    return new T();
}

template <class T>
Zantra::Camera* MakeCameraOf(float fieldOfView)
{
    return new T(fieldOfView);
}

template <class T>
Zantra::Sprite* MakeSpriteOf(const AnimationList& animations)
{
    return new T(animations);
}

template <class T>
Zantra::Text* MakeTextOf(const Core::String& text, const Core::String& fontPath)
{
    return new T(text, fontPath);
}

template <class T>
Zantra::ParticleSystem* MakeParticleSystemOf(const Core::String& texturePath, std::int32_t maxParticles,
                                             float boundingSize, const Math::Vector2D& gravity)
{
    return new T(texturePath, maxParticles, boundingSize, gravity);
}

template <class T>
Core::Object* MakeDefaultOf()
{
    return new T();
}

// The kinds are tested from the most derived framework class up: every kind but the level is a game object.
// Instantiated where the framework classes are complete.
template <class T>
constexpr GameClass MakeGameClass(const char* name, bool registered)
{
    GameClass row{name, registered ? &MakeDefaultOf<T> : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    if constexpr (std::is_base_of_v<Zantra::Level, T>)
        row.level = &MakeLevelOf<T>;
    else if constexpr (std::is_base_of_v<Zantra::Camera, T>)
        row.camera = &MakeCameraOf<T>;
    else if constexpr (std::is_base_of_v<Zantra::Sprite, T>)
        row.sprite = &MakeSpriteOf<T>;
    else if constexpr (std::is_base_of_v<Zantra::Text, T>)
        row.text = &MakeTextOf<T>;
    else
        row.particleSystem = &MakeParticleSystemOf<T>;
    return row;
}
