#pragma once
// A teleporter's inlet ("inblock1", "inbits2" ...; its outlet is the plain sprite "outblock1", "outbits2" ...).
// When the level starts it lays a chain of pipe segments from itself to the outlet, cloned from "pipeMaster":
// a vertical run from the inlet up or down to the outlet's height, then a horizontal run to the outlet.
// It swallows the objects of its kind that touch it ("_chocoBlock" for "block", "_choco" for "bits") one at a
// time, takes them out of play, hands them to the first segment, and, when the last segment gives one back,
// ejects it at the outlet. Its whoosh sounds play in turn, 1 to 6.
//
// A name that does not parse, a missing outlet or template, or a template without width lays no chain, and a
// teleporter without a chain swallows nothing.
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_ObjectRef.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}
class pipeClass;

class teleportClass : public Zantra::Sprite {
public:
    static constexpr std::int32_t WhooshCount = 6;
    static constexpr float LaunchSpeed = 20.0f;  // of an ejected shot, along the outlet's angle
    static constexpr float EjectedMass = 0.5f;
    static constexpr float EjectedGravity = 50.0f;
    static constexpr float ShotLifeTime = 5.0f;         // seconds after ejection
    static constexpr std::uint8_t InTransitGroup = 99;  // a collision group no one accepts
    static constexpr std::uint8_t ShotGroup = 2;
    static constexpr std::uint8_t BlockGroup = 3;
    // A run longer than this lays no chain: the stages' longest is a few dozen segments.
    static constexpr std::int32_t MaxRunSegments = 1000;

    // What a teleporter's name says: "in" (any two characters), the kind, one decimal digit.
    struct Name {
        std::string_view kind;      // "block", "bits" or "player"
        std::string_view accepted;  // the objects it swallows: "_chocoBlock", "_choco" or "playerObject"
        char digit = '0';
        std::string outlet;  // "out" + kind + digit
    };
    // One segment of a chain, in the order the chain is laid: from the outlet along the horizontal run, then
    // from the corner along the vertical run to the inlet.
    struct PipePlace {
        Math::Vector2D position;
        bool vertical = false;  // turned by 90 degrees
    };

    teleportClass() = default;
    explicit teleportClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // The sprite only: the copy lays its own chain when it starts.
    teleportClass(const teleportClass& source);
    teleportClass& operator=(const teleportClass&) = delete;
    ~teleportClass() override;

    teleportClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // Lays the pipe chain.
    void OnStart() override;
    // Swallows one touching object when the first segment is free.
    void Update(float dt) override;
    // Ejects the object at the outlet: shown, falling, a shot launched along the outlet's angle.
    void Deliver(Zantra::GameObject& object);

    // Nothing for a name without a trailing digit, shorter than "in" + digit, or of an unknown kind.
    [[nodiscard]] static std::optional<Name> ParseName(std::string_view name);
    // The chain between inlet and outlet for segments width units long: (|dx| / width + 1) horizontal and
    // (|dy| / width + 1) vertical segments, the distances truncated first. Empty when width is not positive,
    // a coordinate is not finite, or a run would pass MaxRunSegments.
    [[nodiscard]] static std::vector<PipePlace> LayOutChain(const Math::Vector2D& inlet, const Math::Vector2D& outlet,
                                                            std::int32_t width);

    [[nodiscard]] pipeClass* GetFirstSegment() const { return firstSegment.Get(); }
    [[nodiscard]] std::string_view GetAcceptedName() const { return acceptedName; }

    Math::Vector2D outletPosition;
    Math::Vector2D launchVelocity;
    std::int32_t soundIndex = 1;  // the whoosh played next, 1 to WhooshCount

private:
    void TakeOutOfPlay(Zantra::GameObject& object);

    std::string_view acceptedName;  // a literal of ParseName's table; empty: swallows nothing
    ObjectRef<pipeClass> firstSegment;
    ObjectRef<Zantra::Sprite> outlet;
};
