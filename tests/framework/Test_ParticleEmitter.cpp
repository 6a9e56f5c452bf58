// Particle emitters: the shapes' positions, directions and distributions on the engine's generator, the
// random helpers they draw with, and the emitters' stored form.

#include "StreamHelpers.h"

#include "framework/Zantra_CircleEmitter.h"
#include "framework/Zantra_DiskEmitter.h"
#include "framework/Zantra_FilledRectangleEmitter.h"
#include "framework/Zantra_LineEmitter.h"
#include "framework/Zantra_ParticleEmitter.h"
#include "framework/Zantra_PointEmitter.h"
#include "framework/Zantra_Random.h"
#include "framework/Zantra_RectangleEmitter.h"
#include "platform/PAL_Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace {

// Sample size for the statistical checks. Their margins were set against this number, so they have
// to be worked out again if it changes.
constexpr int Draws = 4000;
// Allowance for directions computed from angles, where the float cosine of 90 degrees comes out
// close to 0 but not exactly 0.
constexpr float Tolerance = 1e-4f;

class Emitters : public ::testing::Test {
protected:
    // The generator is shared by the whole process. Seeding it before each test makes the draws
    // the same on every run and independent of the test order, so a statistical check either holds
    // or fails for good.
    void SetUp() override { PAL::SeedRandom(2026); }
};

TEST_F(Emitters, RandomIntRoundsHalvesDownAndKeepsTheSign)
{
    // Counts the results 0, -1, -2 and -3 under the indexes 0 to 3.
    std::array<int, 4> seen{};
    for (int i = 0; i < Draws; ++i) {
        const int value = Zantra::RandomInt(-3);
        // The range is asserted, not just expected, because the value becomes an array index two
        // lines further on; a bad one has to end the test first.
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 0);
        ++seen[static_cast<std::size_t>(-value)];
    }
    for (int count : seen)
        EXPECT_GT(count, 0);
    EXPECT_EQ(Zantra::RandomInt(0), 0);
    // Extreme arguments stay in range rather than overflowing.
    for (int i = 0; i < 100; ++i) {
        // The smallest int is written as a difference because 2147483648 does not fit an int, so
        // negating that literal would start from a wider type.
        EXPECT_LE(Zantra::RandomInt(-2147483647 - 1), 0);
        EXPECT_GE(Zantra::RandomInt(2147483647), 0);
    }
}

TEST_F(Emitters, RandomFloatSpansItsBoundsAndRepeatsForASeed)
{
    // Both start beyond the other end of the range, so the first draw replaces them.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < Draws; ++i) {
        const float value = Zantra::RandomFloat(-2.0f, 6.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_GE(low, -2.0f);
    EXPECT_LE(high, 6.0f);
    // The outer 0.1 at either end is 1/80 of the span of 8, so about 50 of the 4000 draws should
    // fall there.
    EXPECT_LT(low, -1.9f);
    EXPECT_GT(high, 5.9f);

    PAL::SeedRandom(5);
    const int32_t raw = PAL::Random();
    // Seeding again with the same number makes RandomFloat start from the value just read as raw.
    // The mapping is linear over 0 to 32767: raw 0 gives 10 and raw 32767 gives 20.
    PAL::SeedRandom(5);
    EXPECT_FLOAT_EQ(Zantra::RandomFloat(10.0f, 20.0f), 10.0f + 10.0f * static_cast<float>(raw) / 32767.0f);
}

TEST_F(Emitters, PointWithOneAngleAlwaysLeavesThatWay)
{
    // Equal angles leave no range to draw from, and 90 degrees points along positive y.
    Zantra::PointEmitter emitter(Math::Vector2D(3.0f, -4.0f), 90.0f, 90.0f);
    for (int i = 0; i < 10; ++i) {
        Math::Vector2D position, direction;
        emitter.GetPositionAndDirection(0.016f, position, direction);
        EXPECT_EQ(position, Math::Vector2D(3.0f, -4.0f));
        EXPECT_NEAR(direction.x, 0.0f, Tolerance);
        EXPECT_NEAR(direction.y, 1.0f, Tolerance);
    }
}

TEST_F(Emitters, LineEmitsAlongTheSegmentTowardItsNormal)
{
    // The segment runs along x, so its normal has no x part, and y stays exactly 0 because both
    // ends have it.
    Zantra::LineEmitter emitter(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(10.0f, 0.0f));
    for (int i = 0; i < 200; ++i) {
        Math::Vector2D position, direction;
        emitter.GetPositionAndDirection(0.0f, position, direction);
        EXPECT_GE(position.x, 0.0f);
        EXPECT_LE(position.x, 10.0f);
        EXPECT_EQ(position.y, 0.0f);
        EXPECT_NEAR(direction.x, 0.0f, Tolerance);
        EXPECT_NEAR(direction.y, 1.0f, Tolerance);
    }
}

TEST_F(Emitters, CircleEmitsOnTheOutlineAndDiskInsideBothOutward)
{
    const Math::Vector2D center(5.0f, 7.0f);
    Zantra::CircleEmitter circle(center, 20.0f);
    Zantra::DiskEmitter disk(center, 20.0f);
    float nearest = 1e9f;
    for (int i = 0; i < 500; ++i) {
        Math::Vector2D position, direction;
        circle.GetPositionAndDirection(0.0f, position, direction);
        EXPECT_NEAR((position - center).Length(), 20.0f, 1e-3f);
        EXPECT_NEAR(direction.Length(), 1.0f, Tolerance);
        // Going 20 from the centre along the direction must land on the emitted point. A direction
        // pointing inward would miss it by 40.
        EXPECT_NEAR((center + direction * 20.0f - position).Length(), 0.0f, 1e-3f);

        disk.GetPositionAndDirection(0.0f, position, direction);
        const float distance = (position - center).Length();
        EXPECT_LE(distance, 20.0f + 1e-3f);
        nearest = std::min(nearest, distance);
        // The disk's point is checked at its own distance, not at the radius. At the centre itself
        // the check holds for whatever direction is given.
        EXPECT_NEAR((center + direction * distance - position).Length(), 0.0f, 1e-3f);
    }
    // Shows that the disk fills its inside. The circle of radius 2 is 1/100 of the area, so even
    // an even spread would put about 5 of the 500 points there.
    EXPECT_LT(nearest, 2.0f);
}

TEST_F(Emitters, RectangleOutlinePrefersTheMiddleSidesTwoToOne)
{
    Zantra::RectangleEmitter emitter(0.0f, 0.0f, 100.0f, 50.0f);
    std::array<int, 4> sides{};  // bottom, right, top, left
    for (int i = 0; i < Draws; ++i) {
        Math::Vector2D position, direction;
        emitter.GetPositionAndDirection(0.0f, position, direction);
        // Direction and coordinate must match together. A corner lies on two sides, and the
        // direction decides which one it counts for. Exact comparison works because these values
        // are taken over and not computed from angles.
        if (direction == Math::Vector2D(0.0f, -1.0f) && position.y == 0.0f)
            ++sides[0];
        else if (direction == Math::Vector2D(1.0f, 0.0f) && position.x == 100.0f)
            ++sides[1];
        else if (direction == Math::Vector2D(0.0f, 1.0f) && position.y == 50.0f)
            ++sides[2];
        else if (direction == Math::Vector2D(-1.0f, 0.0f) && position.x == 0.0f)
            ++sides[3];
        else
            ADD_FAILURE() << "off the outline: " << position.x << ", " << position.y;
    }
    // Expected shares 1/6, 1/3, 1/3, 1/6 of 4000.
    for (std::size_t side : {0u, 3u})
        EXPECT_NEAR(sides[side], Draws / 6, 120);
    // The shares are those of a number from 0 to 3 rounded to a whole: the ends 0 and 3 catch half
    // an interval each, 1 and 2 a full one. An even split of 1000 per side would fail both checks,
    // which allow 546 to 786 and 1183 to 1483.
    for (std::size_t side : {1u, 2u})
        EXPECT_NEAR(sides[side], Draws / 3, 150);
}

TEST_F(Emitters, FilledRectangleEmitsInsideItsCorners)
{
    // The last two arguments are width and height, so x runs from 50 to 60. Read as a second
    // corner they would give 10.
    Zantra::FilledRectangleEmitter emitter(50.0f, 20.0f, 10.0f, 10.0f);
    for (int i = 0; i < 500; ++i) {
        Math::Vector2D position, direction;
        emitter.GetPositionAndDirection(0.0f, position, direction);
        EXPECT_GE(position.x, 50.0f);
        EXPECT_LE(position.x, 60.0f);
        EXPECT_GE(position.y, 20.0f);
        EXPECT_LE(position.y, 30.0f);
        // Only the length is checked, since a filled rectangle has no side to set the direction.
        EXPECT_NEAR(direction.Length(), 1.0f, Tolerance);
    }
}

TEST_F(Emitters, BaseEmitterWithoutAScriptLeavesItsOutputsAlone)
{
    Core::Ptr<Zantra::ParticleEmitter> emitter(new Zantra::ParticleEmitter());
    // Filled with known values, because without a script the call writes neither output. Callers
    // have to initialise both themselves.
    Math::Vector2D position(1.0f, 2.0f), direction(3.0f, 4.0f);
    emitter->Update(0.5f);
    emitter->GetPositionAndDirection(0.5f, position, direction);
    EXPECT_EQ(position, Math::Vector2D(1.0f, 2.0f));
    EXPECT_EQ(direction, Math::Vector2D(3.0f, 4.0f));
    // No script engine is running here, so a script cannot be attached.
    emitter->SetScriptFile(Core::String("emitter.lua"));
    EXPECT_FALSE(emitter->RunScript());
}

// Every shape, stored and read back and cloned, gives the same draws from the same seed as the original.
struct ShapeCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // Returns a new object that the caller must put into a Core::Ptr at once.
    std::function<Zantra::ParticleEmitter*()> make;
};

// GoogleTest finds this by its name and argument type. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const ShapeCase& shape, std::ostream* out)
{
    *out << shape.name;
}

// Does not derive from Emitters and so gets no seed in its set-up; the test seeds before each draw
// instead.
class EmitterShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(EmitterShapes, StoredAndClonedShapesEmitAsTheOriginal)
{
    Core::Ptr<Zantra::ParticleEmitter> original(GetParam().make());
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(original.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    // Only a view of the object: read remains the owner and has to live as long as loaded is used.
    auto* loaded = dynamic_cast<Zantra::ParticleEmitter*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->GetTypeName(), original->GetTypeName());
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
    Core::Ptr<Zantra::ParticleEmitter> clone(original->Clone());
    EXPECT_STREQ(clone->GetTypeName(), original->GetTypeName());

    for (Zantra::ParticleEmitter* other : {loaded, clone.Get()}) {
        for (int i = 0; i < 20; ++i) {
            Math::Vector2D p1, d1, p2, d2;
            // Seeded before each of the two calls, because both emitters draw from the same
            // generator and the second would otherwise get later numbers. With equal draws the
            // results must be equal to the bit, so no tolerance is used.
            PAL::SeedRandom(static_cast<uint32_t>(i));
            original->GetPositionAndDirection(0.01f, p1, d1);
            PAL::SeedRandom(static_cast<uint32_t>(i));
            other->GetPositionAndDirection(0.01f, p2, d2);
            EXPECT_EQ(p1, p2);
            EXPECT_EQ(d1, d2);
        }
    }
    // Every shorter stream fails cleanly.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_EQ(FrameworkTest::Unstream(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut)), nullptr)
            << cut;
}

// Within each shape all arguments differ, so two fields swapped in storing or cloning would change
// the emitted values.
INSTANTIATE_TEST_SUITE_P(
    Framework, EmitterShapes,
    ::testing::Values(
        ShapeCase{"Point", [] { return new Zantra::PointEmitter(Math::Vector2D(1.0f, 2.0f), 10.0f, 80.0f); }},
        ShapeCase{"Line",
                  [] { return new Zantra::LineEmitter(Math::Vector2D(1.0f, 2.0f), Math::Vector2D(-3.0f, 9.0f)); }},
        ShapeCase{"Circle", [] { return new Zantra::CircleEmitter(Math::Vector2D(4.0f, 5.0f), 6.0f); }},
        ShapeCase{"Disk", [] { return new Zantra::DiskEmitter(Math::Vector2D(-4.0f, 5.0f), 16.0f); }},
        ShapeCase{"Rectangle", [] { return new Zantra::RectangleEmitter(1.0f, 2.0f, 30.0f, 40.0f); }},
        ShapeCase{"FilledRectangle", [] { return new Zantra::FilledRectangleEmitter(-1.0f, -2.0f, 3.0f, 4.0f); }}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(EmitterStream, AStreamClaimingScriptDataThatNoScriptCanReadFails)
{
    // The script is named but never loaded, so the stream holds the file name with a loaded flag
    // of 0 and no script data.
    Core::Ptr<Zantra::PointEmitter> emitter(new Zantra::PointEmitter());
    emitter->SetScriptFile(Core::String("emitter.lua"));
    std::vector<std::uint8_t> bytes = FrameworkTest::Stream(emitter.Get());
    // The scriptLoaded byte follows: presence, name length and name, id, enabled, file length and name, clone.
    const std::size_t loadedAt =
        1 + 4 + std::string("Zantra::PointEmitter").size() + 4 + 1 + 4 + std::string("emitter.lua").size() + 1;
    // The sum is 1 + 4 + 20 + 4 + 1 + 4 + 11 + 1 = 46. These two checks stop the test if the
    // layout has moved, before some other byte gets changed.
    ASSERT_LT(loadedAt, bytes.size());
    ASSERT_EQ(bytes[loadedAt], 0);
    // Only the flag changes. The reader now has to restore script data with no script engine
    // running, and it must give up the whole object instead of returning one without its script.
    bytes[loadedAt] = 1;
    EXPECT_EQ(FrameworkTest::Unstream(bytes), nullptr);
}

}  // namespace
