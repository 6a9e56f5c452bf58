#pragma once
// The rows of the levels' content: one row per object a layer builder places, in creation order, as plain data
// with no engine type, so that the media tool reads the same rows (sheet names, grids, frame counts) that the
// game builds its levels from. The one object creator (Sugarloom_ObjectCreator.h) turns a row into its object.
//
// A row names its kind, its class by registered name and every setting the creator applies; a setting a row
// does not change keeps the default below, and the creator still applies it. Rows are written as a kind's
// maker followed by the settings that differ:
//
//   SpriteRow(Names::Cursor, "Zantra::Sprite", CursorAnimations, {-40, -132}).Z(1).Actor(11).Idle()
//
// A name the game's classes look up comes from the names header (game/Sugarloom_Names.h), so the row and the
// lookup spell it once.
//
// Sprite defaults: playing and looping on animation 0, frame 0, speed 1, no flip; a collision object of type 0
// (bounding rectangle) with thickness 4, tile maps tested by the bounding rectangle, group 0, accepting group
// 0, not updated on idle; no rigid body. Every kind: opacity 1, lifetime 0 (unlimited), visible, rotation 0,
// scale (1, 1), centre (0, 0), z-order 0.
//
// Paths are the engine's literals: relative to the executable's directory, with backslash separators.
#include "game/Sugarloom_Names.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace ContentRows {

// Accepted collision groups a row can hold; the game's rows list at most four.
constexpr std::int32_t MaxAcceptedGroups = 8;

constexpr const char* DefaultClass = "Zantra::Sprite";
constexpr const char* DefaultTextClass = "Zantra::Text";
constexpr const char* DefaultFont = "DefaultFont";
constexpr const char* ParticleTexture = "\\Resources\\ParticleSystems\\Particle_Texture.png";

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

struct Colour {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

// A read-only view of a constant array.
template <class T>
struct List {
    const T* items = nullptr;
    std::int32_t count = 0;

    constexpr List() = default;
    template <std::size_t N>
    constexpr List(const T (&array)[N]) : items(array), count(static_cast<std::int32_t>(N))
    {}

    [[nodiscard]] constexpr const T* begin() const { return items; }
    [[nodiscard]] constexpr const T* end() const { return items + count; }
    [[nodiscard]] constexpr bool empty() const { return count == 0; }
    [[nodiscard]] constexpr const T& operator[](std::int32_t index) const { return items[index]; }
};

// One animation of a sprite. Its name is also its sheet's file name: "\Resources\Animations\" + name + ".png",
// cut into columns x rows equal cells. It has one frame per delay (seconds), which may be fewer than the cells;
// frame i is cell (i mod columns, i div columns).
struct AnimationRow {
    const char* name = "";
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    List<float> delays;
};

enum class Kind : std::uint8_t { Sprite, Text, Sound, ParticleSystem };

struct CollisionColumn {
    bool present = true;
    std::uint8_t type = 0;  // 0 bounding rectangle only, 1 the actor's segments and circles
    float thickness = 4.0f;
    bool tileMapByRectangle = true;
    std::uint8_t group = 0;
    // In the order given: the calls are made in this order.
    std::uint8_t accepts[MaxAcceptedGroups] = {0};
    std::int32_t acceptCount = 1;
    bool updateOnIdle = false;
};

struct PhysicsColumn {
    bool present = false;
    float mass = 0.0f;  // 0 makes a body nothing moves
    float inertia = 0.0f;
    Point centreOfMass;
    std::int32_t integrator = 0;  // 0 Euler, 1 Heun, 2 fourth-order Runge-Kutta, 3 none
    bool gravity = false;
    Point gravityDirection{0.0f, -1.0f};
    float gravityMagnitude = 0.0f;
    Point velocity;
    float angularVelocity = 0.0f;  // degrees per second
};

// A particle system: how it is built and its particle settings. The defaults are the game's one effect, the
// hidden "jump" template of every stage.
struct ParticleColumn {
    const char* texture = ParticleTexture;
    std::int32_t maxParticles = 40;
    float boundingSize = 256.0f;
    Point gravity;  // of the particles
    // A line emitter from A to B.
    Point emitterA;
    Point emitterB{32.0f, 0.0f};
    bool recycleParticles = true;
    float emissionRateMin = 100.0f;  // particles per second
    float emissionRateMax = 100.0f;
    std::int32_t sourceBlend = 6;       // source alpha
    std::int32_t destinationBlend = 7;  // one minus source alpha
    Colour startColourA{1.0f, 0.2f, 0.2f, 1.0f};
    Colour startColourB{1.0f, 0.0f, 0.0f, 1.0f};
    Colour endColourA{1.0f, 1.0f, 1.0f, 0.0f};
    Colour endColourB{1.0f, 1.0f, 1.0f, 0.0f};
    float lifeTimeMin = 1.0f;  // seconds
    float lifeTimeMax = 1.0f;
    float speedMin = 4.0f;
    float speedMax = 16.0f;
    std::int32_t direction = 0;  // 0 turns each particle to its direction of motion
    Point startScaleA{0.1f, 0.1f};
    Point startScaleB{0.1f, 0.1f};
    Point endScaleA{1.0f, 1.0f};
    Point endScaleB{1.0f, 1.0f};
    bool localCoordinates = true;
    float warmUp = 0.0f;  // seconds
};

// A maker's name argument: a literal, or a name of the names header. The header's views are whole literals, so the
// byte after one is its terminator and the row keeps its characters as a C string; a view ending elsewhere gives a
// null name, which the content digest pins.
struct RowName {
    constexpr RowName(const char* literal) : text(literal) {}
    constexpr RowName(std::string_view name) : text(name.data()[name.size()] == '\0' ? name.data() : nullptr) {}

    const char* text;
};

struct ObjectRow {
    Kind kind = Kind::Sprite;
    const char* name = "";
    const char* className = DefaultClass;
    Point position;
    float zOrder = 0.0f;
    float opacity = 1.0f;
    float lifeTime = 0.0f;
    bool visible = true;
    float rotation = 0.0f;  // degrees
    Point scale{1.0f, 1.0f};
    Point centre;

    // Sprites.
    List<AnimationRow> animations;
    std::int32_t actor = -1;  // collision actor index, also set without a collision object
    CollisionColumn collision;
    PhysicsColumn physics;
    bool playing = true;
    bool loop = true;
    std::int32_t animationIndex = 0;
    std::int32_t frameIndex = 0;
    float animationSpeed = 1.0f;
    bool flipHorizontal = false;
    bool flipVertical = false;

    // Texts.
    const char* text = "";
    const char* font = DefaultFont;

    // Sounds.
    const char* soundFile = "";
    std::int32_t positioningMode = 0;
    float intensity = 10.0f;
    bool looping = false;
    float loopPoint = 0.0f;
    bool forceStatic = false;
    float volume = 1.0f;
    float pitch = 1.0f;

    // Particle systems.
    const ParticleColumn* particles = nullptr;

    // False when a setting was given more than the row holds; the creator makes nothing of such a row.
    bool wellFormed = true;

    // ---- Settings ----
    // The same object placed elsewhere: rows that differ between levels only in place.
    [[nodiscard]] constexpr ObjectRow At(float x, float y) const
    {
        ObjectRow row = *this;
        row.position = {x, y};
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Z(float value) const
    {
        ObjectRow row = *this;
        row.zOrder = value;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Opacity(float value) const
    {
        ObjectRow row = *this;
        row.opacity = value;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow LifeTime(float seconds) const
    {
        ObjectRow row = *this;
        row.lifeTime = seconds;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Hidden() const
    {
        ObjectRow row = *this;
        row.visible = false;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Rotation(float degrees) const
    {
        ObjectRow row = *this;
        row.rotation = degrees;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Scale(float x, float y) const
    {
        ObjectRow row = *this;
        row.scale = {x, y};
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Centre(float x, float y) const
    {
        ObjectRow row = *this;
        row.centre = {x, y};
        return row;
    }

    // Sprites: playback.
    [[nodiscard]] constexpr ObjectRow Playing(bool value) const
    {
        ObjectRow row = *this;
        row.playing = value;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Loop(bool value) const
    {
        ObjectRow row = *this;
        row.loop = value;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Animation(std::int32_t index) const
    {
        ObjectRow row = *this;
        row.animationIndex = index;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Frame(std::int32_t index) const
    {
        ObjectRow row = *this;
        row.frameIndex = index;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Speed(float value) const
    {
        ObjectRow row = *this;
        row.animationSpeed = value;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow FlipHorizontal() const
    {
        ObjectRow row = *this;
        row.flipHorizontal = true;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow FlipVertical() const
    {
        ObjectRow row = *this;
        row.flipVertical = true;
        return row;
    }

    // Sprites: the collision object.
    [[nodiscard]] constexpr ObjectRow Actor(std::int32_t index) const
    {
        ObjectRow row = *this;
        row.actor = index;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow NoCollision() const
    {
        ObjectRow row = *this;
        row.collision.present = false;
        return row;
    }
    // Type 1: the actor's segments and circles.
    [[nodiscard]] constexpr ObjectRow Shapes() const
    {
        ObjectRow row = *this;
        row.collision.type = 1;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Thickness(float value) const
    {
        ObjectRow row = *this;
        row.collision.thickness = value;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow TileMapByHotSpots() const
    {
        ObjectRow row = *this;
        row.collision.tileMapByRectangle = false;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Group(std::uint8_t value) const
    {
        ObjectRow row = *this;
        row.collision.group = value;
        return row;
    }
    // The accepted groups in calling order; {} accepts none.
    [[nodiscard]] constexpr ObjectRow Accepts(std::initializer_list<std::uint8_t> groups) const
    {
        ObjectRow row = *this;
        row.collision.acceptCount = 0;
        for (const std::uint8_t group : groups) {
            if (row.collision.acceptCount == MaxAcceptedGroups) {
                row.wellFormed = false;
                break;
            }
            row.collision.accepts[row.collision.acceptCount++] = group;
        }
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Idle() const
    {
        ObjectRow row = *this;
        row.collision.updateOnIdle = true;
        return row;
    }

    // Sprites: the rigid body.
    [[nodiscard]] constexpr ObjectRow Mass(float value) const
    {
        ObjectRow row = *this;
        row.physics.present = true;
        row.physics.mass = value;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Inertia(float value) const
    {
        ObjectRow row = *this;
        row.physics.inertia = value;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow CentreOfMass(float x, float y) const
    {
        ObjectRow row = *this;
        row.physics.centreOfMass = {x, y};
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Integrator(std::int32_t kind) const
    {
        ObjectRow row = *this;
        row.physics.integrator = kind;
        return row;
    }
    // A gravity force of that magnitude along -y.
    [[nodiscard]] constexpr ObjectRow Gravity(float magnitude) const
    {
        ObjectRow row = *this;
        row.physics.gravity = true;
        row.physics.gravityMagnitude = magnitude;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Velocity(float x, float y) const
    {
        ObjectRow row = *this;
        row.physics.velocity = {x, y};
        return row;
    }
    [[nodiscard]] constexpr ObjectRow AngularVelocity(float degreesPerSecond) const
    {
        ObjectRow row = *this;
        row.physics.angularVelocity = degreesPerSecond;
        return row;
    }

    // Texts.
    [[nodiscard]] constexpr ObjectRow WithText(const char* initialText) const
    {
        ObjectRow row = *this;
        row.text = initialText;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Font(const char* fontName) const
    {
        ObjectRow row = *this;
        row.font = fontName;
        return row;
    }

    // Sounds.
    [[nodiscard]] constexpr ObjectRow Volume(float value) const
    {
        ObjectRow row = *this;
        row.volume = value;
        return row;
    }
    [[nodiscard]] constexpr ObjectRow Pitch(float value) const
    {
        ObjectRow row = *this;
        row.pitch = value;
        return row;
    }
};

// ---- The kinds ----

// A sprite of class className (Zantra::Sprite or a game class derived from it) from its animations in order.
constexpr ObjectRow SpriteRow(RowName name, const char* className, List<AnimationRow> animations, Point position)
{
    ObjectRow row;
    row.kind = Kind::Sprite;
    row.name = name.text;
    row.className = className;
    row.animations = animations;
    row.position = position;
    return row;
}

// A text of class className (Zantra::Text or a game class derived from it) in the bitmap font
// "\Resources\Fonts\" + font + "\" + font.
constexpr ObjectRow TextRow(RowName name, const char* className, const char* text, Point position)
{
    ObjectRow row;
    row.kind = Kind::Text;
    row.name = name.text;
    row.className = className;
    row.text = text;
    row.position = position;
    return row;
}

// A Zantra::Sound of the file (an engine literal such as "\Resources\Sounds\Sfx_click.wav"), not playing.
constexpr ObjectRow SoundRow(RowName name, const char* file, Point position)
{
    ObjectRow row;
    row.kind = Kind::Sound;
    row.name = name.text;
    row.className = "Zantra::Sound";
    row.soundFile = file;
    row.position = position;
    return row;
}

// A particle system of class className with a line emitter and the settings of `particles`, which must outlive
// the row (a constant).
constexpr ObjectRow ParticleSystemRow(RowName name, const char* className, const ParticleColumn& particles,
                                      Point position)
{
    ObjectRow row;
    row.kind = Kind::ParticleSystem;
    row.name = name.text;
    row.className = className;
    row.particles = &particles;
    row.position = position;
    return row;
}

}  // namespace ContentRows
