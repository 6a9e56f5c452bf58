// The levels' rows and the play layers' sheet list, pinned by value: a digest of every field of every row (the
// strings, animations, delays and particle settings they point to read by content, never by address) per layer
// and of the sheet list and its sets. Reshaping the tables (shared row makers, one sheet list) keeps each digest;
// a changed row, a reordered layer or a recut sheet changes one.

#include "game/content/tables/Sugarloom_ContentSheets.h"
#include "game/content/tables/Sugarloom_LevelContent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

using ContentRows::AnimationRow;
using ContentRows::ObjectRow;

// FNV-1a over the values fed in, each with its size, so that adjacent fields cannot run together.
class Digest {
public:
    // Hashing the raw bytes needs a trivially copyable type without padding, since padding bytes
    // have no defined value; that is why structs are fed field by field. Floats count by their
    // bits, so 0.0f and -0.0f digest differently although they compare equal. Type sizes and byte
    // order also enter the result, so the pinned numbers hold only for targets that share them.
    template <class T>
    void Value(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        Bytes(bytes, sizeof(T));
    }
    void Text(const char* text)
    {
        // A null text feeds a single false, while an empty one feeds true and a length of 0, so
        // the two stay distinct. The length in front separates neighbours: "ab" then "c" feeds 2
        // and 1, "a" then "bc" feeds 1 and 2.
        const bool present = text != nullptr;
        Value(present);
        if (present) {
            const std::string_view view(text);
            Value(view.size());
            Bytes(reinterpret_cast<const unsigned char*>(view.data()), view.size());
        }
    }
    void Point(const ContentRows::Point& point)
    {
        Value(point.x);
        Value(point.y);
    }
    void Colour(const ContentRows::Colour& colour)
    {
        Value(colour.red);
        Value(colour.green);
        Value(colour.blue);
        Value(colour.alpha);
    }
    void Animation(const AnimationRow& animation)
    {
        Text(animation.name);
        Value(animation.columns);
        Value(animation.rows);
        // The count goes in before the delays, so moving a delay from the end of one animation to
        // the next one changes the digest.
        Value(animation.delays.count);
        for (const float delay : animation.delays)
            Value(delay);
    }
    void Animations(ContentRows::List<AnimationRow> animations)
    {
        Value(animations.count);
        for (const AnimationRow& animation : animations)
            Animation(animation);
    }
    void Particles(const ContentRows::ParticleColumn* particles)
    {
        // The presence flag is fed for null as well, so a row without particles still leaves a
        // mark before the fields that follow.
        Value(particles != nullptr);
        if (particles == nullptr)
            return;
        const ContentRows::ParticleColumn& p = *particles;
        Text(p.texture);
        Value(p.maxParticles);
        Value(p.boundingSize);
        Point(p.gravity);
        Point(p.emitterA);
        Point(p.emitterB);
        Value(p.recycleParticles);
        Value(p.emissionRateMin);
        Value(p.emissionRateMax);
        Value(p.sourceBlend);
        Value(p.destinationBlend);
        Colour(p.startColourA);
        Colour(p.startColourB);
        Colour(p.endColourA);
        Colour(p.endColourB);
        Value(p.lifeTimeMin);
        Value(p.lifeTimeMax);
        Value(p.speedMin);
        Value(p.speedMax);
        Value(p.direction);
        Point(p.startScaleA);
        Point(p.startScaleB);
        Point(p.endScaleA);
        Point(p.endScaleB);
        Value(p.localCoordinates);
        Value(p.warmUp);
    }
    // The order of these calls is part of the result. Adding, removing or moving one changes the
    // digest of layers that have rows, even when the content is the same, and their pinned values
    // must then be taken anew. A new field of ObjectRow is not covered until it is fed here.
    void Row(const ObjectRow& row)
    {
        Value(row.kind);
        Text(row.name);
        Text(row.className);
        Point(row.position);
        Value(row.zOrder);
        Value(row.opacity);
        Value(row.lifeTime);
        Value(row.visible);
        Value(row.rotation);
        Point(row.scale);
        Point(row.centre);
        Animations(row.animations);
        Value(row.actor);
        const ContentRows::CollisionColumn& c = row.collision;
        Value(c.present);
        Value(c.type);
        Value(c.thickness);
        Value(c.tileMapByRectangle);
        Value(c.group);
        // The count is fed as it stands, but the loop stops at the array's capacity as well, so an
        // oversized count cannot read past the end. Entries beyond the count are ignored. A list
        // of groups 1 and 2 feeds 2, 1, 2.
        Value(c.acceptCount);
        for (std::int32_t i = 0; i < c.acceptCount && i < ContentRows::MaxAcceptedGroups; ++i)
            Value(c.accepts[i]);
        Value(c.updateOnIdle);
        const ContentRows::PhysicsColumn& b = row.physics;
        Value(b.present);
        Value(b.mass);
        Value(b.inertia);
        Point(b.centreOfMass);
        Value(b.integrator);
        Value(b.gravity);
        Point(b.gravityDirection);
        Value(b.gravityMagnitude);
        Point(b.velocity);
        Value(b.angularVelocity);
        Value(row.playing);
        Value(row.loop);
        Value(row.animationIndex);
        Value(row.frameIndex);
        Value(row.animationSpeed);
        Value(row.flipHorizontal);
        Value(row.flipVertical);
        Text(row.text);
        Text(row.font);
        Text(row.soundFile);
        Value(row.positioningMode);
        Value(row.intensity);
        Value(row.looping);
        Value(row.loopPoint);
        Value(row.forceStatic);
        Value(row.volume);
        Value(row.pitch);
        Particles(row.particles);
        Value(row.wellFormed);
    }
    [[nodiscard]] std::uint64_t Get() const { return hash; }

private:
    void Bytes(const unsigned char* bytes, std::size_t size)
    {
        // The xor comes before the multiplication, which is what makes this FNV-1a rather than
        // FNV-1. The product wraps modulo 2^64, which is well defined for an unsigned type. A size
        // of 0 leaves the hash untouched, so only the length fed by Text records an empty string.
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 0x100000001b3ull;
        }
    }

    // The hash accumulates over all calls and has no reset, so each layer or sheet list needs a
    // Digest of its own.
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

// The row count goes first. A layer without rows feeds nothing but a zero, so all empty layers
// share one digest.
std::uint64_t LayerDigest(LevelContent::Rows rows)
{
    Digest digest;
    digest.Value(rows.count);
    for (const ObjectRow& row : rows)
        digest.Row(row);
    return digest.Get();
}

std::uint64_t SheetsDigest(ContentRows::List<AnimationRow> sheets)
{
    Digest digest;
    // Animations feeds the count itself, so it is not fed separately here as it is for rows.
    digest.Animations(sheets);
    return digest.Get();
}

// Each layer's digest, layer 0 first, of the levels in index order.
constexpr std::uint64_t LayerDigests[LevelTable::LevelCount][LevelTable::LayerCount] = {
    {0x4d25767f9dce13f5ull, 0x4c486d48f743e0d5ull, 0x4d25767f9dce13f5ull},
    {0x6ed9f93e5b2b0269ull, 0x4d25767f9dce13f5ull, 0x4d25767f9dce13f5ull},
    {0x4d25767f9dce13f5ull, 0xfd2a26d6dcf08b01ull, 0x4d25767f9dce13f5ull},
    {0x4d25767f9dce13f5ull, 0x6a5dcf2720d92bb4ull, 0x4d25767f9dce13f5ull},
    {0xa70cb2b6ec8643e7ull, 0x0cd2896172bc68b6ull, 0x4d25767f9dce13f5ull},
    {0xe3562ff4b555a026ull, 0x084667b197856093ull, 0x4d25767f9dce13f5ull},
    {0x13cb015c44568bbdull, 0x4e56932fead233e5ull, 0x4d25767f9dce13f5ull},
    {0x26f2ed022dcf64f9ull, 0xeb5777f246a916adull, 0x4d25767f9dce13f5ull},
    {0xddb94625b9398a7eull, 0xc3e7027e66c1a48dull, 0x4d25767f9dce13f5ull},
    {0x81e0fa9745f22c2eull, 0x4d25767f9dce13f5ull, 0x4d25767f9dce13f5ull},
    {0x4d25767f9dce13f5ull, 0x0e525aadce808e98ull, 0x4d25767f9dce13f5ull},
    {0x4d25767f9dce13f5ull, 0x568d6f202b21c917ull, 0x4d25767f9dce13f5ull},
    {0x4d25767f9dce13f5ull, 0xf56c06f75cdcdfb5ull, 0x4d25767f9dce13f5ull},
};

TEST(ContentDigest, EveryLayersRowsKeepTheirPinnedValues)
{
    for (std::uint32_t level = 0; level < LevelTable::LevelCount; ++level) {
        for (std::uint32_t layer = 0; layer < LevelTable::LayerCount; ++layer) {
            // A mismatch tells which layer changed but not which row or field, because the whole
            // layer folds into one number. The message adds the indices, and EXPECT lets the
            // remaining layers run, so one edit shows every layer it reached.
            EXPECT_EQ(LayerDigest(LevelContent::Layers[level][layer]), LayerDigests[level][layer])
                << "level " << level << " layer " << layer;
        }
    }
}

TEST(ContentDigest, ThePlayLayersSheetListAndItsSetsKeepTheirPinnedValues)
{
    namespace Cat = Sheets;
    // The full list and each set are pinned separately, so a failure in the list alone points to a
    // sheet outside the sets or to a changed order.
    EXPECT_EQ(SheetsDigest(Cat::PlayLayerSheets), 0x5dabc4ed57eaceeaull);
    EXPECT_EQ(SheetsDigest(Cat::PlayerSet), 0xa06d80d2b60f07abull);
    EXPECT_EQ(SheetsDigest(Cat::PuddingSet), 0xaebaa6f72c1761a7ull);
    EXPECT_EQ(SheetsDigest(Cat::ShortPuddingSet), 0x88ff7a92c4172341ull);
    EXPECT_EQ(SheetsDigest(Cat::CheckpointSet), 0xecd03597afec65e9ull);
    EXPECT_EQ(SheetsDigest(Cat::PoppingSet), 0x25a41e198876c827ull);
    EXPECT_EQ(SheetsDigest(Cat::ThoughtBubbleSet), 0xfbc1a3b8b7b8b7feull);
}

// The digest reads values: a row differing in one accepted group, or pointing at an equal copy of its
// animation, digests differently and alike respectively.
TEST(ContentDigest, ReadsValuesNotAddresses)
{
    static constexpr float Delay[] = {1.0f};
    static constexpr AnimationRow Look[] = {{"floor", 1, 1, Delay}};
    // The same content as Look in a second array, so the rows built on them hold different
    // pointers. If a pointer were hashed instead of what it points to, the first comparison below
    // would fail.
    static constexpr AnimationRow SameLook[] = {{"floor", 1, 1, Delay}};
    const ObjectRow row = ContentRows::SpriteRow("levelObject", "Zantra::Sprite", Look, {1, 2}).Accepts({1, 2});
    const ObjectRow rows[] = {row};
    const ObjectRow copies[] = {
        ContentRows::SpriteRow("levelObject", "Zantra::Sprite", SameLook, {1, 2}).Accepts({1, 2})};
    // Accepts is called on a const row, so it yields a changed row and leaves both this row and
    // the copy in rows as they were.
    const ObjectRow others[] = {row.Accepts({1, 2, 3})};
    EXPECT_EQ(LayerDigest(rows), LayerDigest(copies));
    EXPECT_NE(LayerDigest(rows), LayerDigest(others));
}

}  // namespace
