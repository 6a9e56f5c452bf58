// Hostile physics records as fuzz_physics reads them: a loaded scene's solves cost what its record holds. A joint
// listed again, a stored sweep count, the matching's caps and counts stated ahead of nested records are each within
// what the stream accepts, and would make a small record cost seconds or far more memory than its bytes. With
// ZAN_WRITE_WORST_CASES=<folder> the full-size cases are written into <folder>/physics/ for fuzz_physics.

#include "tests/physics/PhysicsTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

using namespace PhysicsTestSupport;
using Bytes = std::vector<std::uint8_t>;
using Physics2D::ConstraintSolver;
using Physics2D::PhysicsEngine;
using Physics2D::RigidBody;

Core::Ptr<RigidBody> Body()
{
    return new RigidBody(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0, nullptr, nullptr, nullptr);
}

// An engine of one body whose joints each pin another point of the body to the origin: no two can be met at once,
// so the sweeps never settle and every solve runs all of them. The first joints are listed listings times over.
Core::Ptr<PhysicsEngine> PinnedBody(std::uint32_t sweeps, int joints, int listings)
{
    Core::Ptr<PhysicsEngine> engine(new PhysicsEngine());
    engine->SetAccuracy(sweeps);
    const std::uint32_t id = engine->AddRigidBody(Body());
    std::vector<Core::Ptr<Physics2D::JointNail>> pins;
    for (int j = 0; j < joints; ++j) {
        engine->SetRigidBodyPosition(id, Math::Vector2D(static_cast<float>(j), 0.0f));
        pins.emplace_back(new Physics2D::JointNail(Math::Vector2D(), 1.0f));
        engine->AddJoint(id, 0, pins.back());
    }
    for (int again = 1; again < listings; ++again) {
        for (const Core::Ptr<Physics2D::JointNail>& pin : pins)
            engine->AddJoint(id, 0, pin);
    }
    return engine;
}

Bytes EngineBytes(const Core::Ptr<PhysicsEngine>& engine)
{
    Bytes bytes = StreamOf(engine.Get());
    Physics2D::Settings::ResetToDefaults();
    return bytes;
}

// The stream as a hand-made file may write it: every reference to an object of one of these classes read before
// without its class name, which the reader ignores for an id it knows (9 bytes in place of 9 plus the name).
Bytes CompactBackReferences(const Bytes& stream, std::initializer_list<const char*> classes)
{
    Bytes compact;
    std::vector<std::uint32_t> seen;
    for (std::size_t at = 0; at < stream.size();) {
        bool replaced = false;
        for (const char* name : classes) {
            RecordWriter header;
            header.U8(1).I32(static_cast<std::int32_t>(std::strlen(name)));
            Bytes prefix = header.Bytes();
            prefix.insert(prefix.end(), name, name + std::strlen(name));
            if (stream.size() - at < prefix.size() + 4 ||
                !std::equal(prefix.begin(), prefix.end(), stream.begin() + static_cast<std::ptrdiff_t>(at)))
                continue;
            const std::uint32_t id = U32At(stream, at + prefix.size());
            if (std::find(seen.begin(), seen.end(), id) == seen.end()) {
                seen.push_back(id);
                continue;
            }
            RecordWriter reference;
            reference.U8(1).I32(0).U32(id);
            const Bytes shortened = reference.Bytes();
            compact.insert(compact.end(), shortened.begin(), shortened.end());
            at += prefix.size() + 4;
            replaced = true;
            break;
        }
        if (!replaced)
            compact.push_back(stream[at++]);
    }
    return compact;
}

Bytes CompactEngine(const Core::Ptr<PhysicsEngine>& engine)
{
    return CompactBackReferences(EngineBytes(engine), {"Physics2D::JointNail", "Physics2D::RigidBody"});
}

// Replaces the uint32 at offset, which must hold expected; empty when the record moved its fields.
Bytes Patched(Bytes bytes, std::size_t offset, std::uint32_t expected, std::uint32_t value)
{
    if (offset + 4 > bytes.size() || U32At(bytes, offset) != expected)
        return Bytes();
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// The engine's record ends with the solver's, the two matching caps and six floats.
constexpr std::size_t CapsFromEnd = 2 * 4 + 6 * 4;

Bytes WithCaps(std::uint32_t kept, std::uint32_t perContact)
{
    const Bytes bytes = EngineBytes(PinnedBody(75, 2, 1));
    const std::size_t caps = bytes.size() - CapsFromEnd;
    return Patched(Patched(bytes, caps, PhysicsEngine::DefaultMaximumKeptContacts, kept), caps + 4,
                   PhysicsEngine::DefaultMaximumKeptPerContact, perContact);
}

// A body with no forces, as the stream writes it: its header, its mass properties, then its forces' free count and
// slot count (both 0).
constexpr std::size_t BodyHeaderBytes = 1 + 4 + 20 + 4;
constexpr std::size_t SlotCountOffset = BodyHeaderBytes + 24 + 4;

RecordWriter& Count(RecordWriter& writer, std::size_t value)
{
    return writer.U32(static_cast<std::uint32_t>(value));
}

Bytes Joined(std::initializer_list<const Bytes*> parts)
{
    Bytes joined;
    for (const Bytes* part : parts)
        joined.insert(joined.end(), part->begin(), part->end());
    return joined;
}

// levels bodies, each reading the next in its first force slot after stating as many slots as bytes are left after
// the next (padding bytes end the stream). A body is no force, so the whole is refused once the innermost is read.
Bytes NestedBodies(int levels, std::size_t padding)
{
    const Bytes plain = StreamOf(Body().Get());
    if (U32At(plain, SlotCountOffset) != 0)
        return Bytes();
    const Bytes head(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(SlotCountOffset));
    const Bytes tail(plain.begin() + static_cast<std::ptrdiff_t>(SlotCountOffset) + 4, plain.end());
    Bytes nested = plain;
    for (int level = 1; level < levels; ++level) {
        RecordWriter header;
        header.ObjectHeader("Physics2D::RigidBody", level + 1);
        const Bytes id = header.Bytes();
        RecordWriter count;
        const Bytes slots = Count(count, nested.size() + padding).Bytes();
        const Bytes body(head.begin() + static_cast<std::ptrdiff_t>(BodyHeaderBytes), head.end());
        nested = Joined({&id, &body, &slots, &nested, &tail});
    }
    const Bytes pad(padding, 0);
    return Joined({&nested, &pad});
}

// levels engines, each stating as many bodies as bytes are left after the next, which it reads as the first. Their
// static bodies have no integrators, whose stream ids would name one object at every level.
Bytes NestedEngines(int levels, std::size_t padding)
{
    constexpr std::int32_t NoIntegrators = 3;
    Bytes nested = EngineBytes(Core::Ptr<PhysicsEngine>(new PhysicsEngine()));
    const Bytes body =
        StreamOf(Core::Ptr<RigidBody>(new RigidBody(Physics2D::MassProperties(0.0f, 0.0f, Math::Vector2D()),
                                                    NoIntegrators, nullptr, nullptr, nullptr))
                     .Get());
    const Bytes bodyRecord(body.begin() + static_cast<std::ptrdiff_t>(BodyHeaderBytes), body.end());
    for (int level = 1; level < levels; ++level) {
        RecordWriter header;
        header.ObjectHeader("Physics2D::PhysicsEngine", 2 * level + 100).I32(245);
        header.ObjectHeader("Physics2D::RigidBody", 2 * level + 101);
        const Bytes head = header.Bytes();
        RecordWriter counts;
        Count(counts.U32(0), nested.size() + padding);
        const Bytes bodies = counts.Bytes();
        nested = Joined({&head, &bodyRecord, &bodies, &nested});
    }
    const Bytes pad(padding, 0);
    return Joined({&nested, &pad});
}

// What fuzz_physics does with its input: every engine read is stepped three frames.
bool ReadAndStep(const Bytes& bytes, std::uint32_t* sweeps = nullptr)
{
    Physics2D::Settings::ResetToDefaults();
    Core::Ptr<PhysicsEngine> engine = ReadFrom<PhysicsEngine>(bytes);
    if (!engine) {
        Physics2D::Settings::ResetToDefaults();
        return false;
    }
    if (sweeps != nullptr)
        *sweeps = engine->GetAccuracy();
    Physics2D::Settings::staticBody = engine->GetStaticBody();
    for (int frame = 0; frame < 3; ++frame) {
        engine->Update(1.0f / 60.0f);
        engine->PostCollisionUpdate(1.0f / 60.0f);
    }
    engine = nullptr;
    Physics2D::Settings::ResetToDefaults();
    return true;
}

class PhysicsWorstCases : public PhysicsTest {};

TEST_F(PhysicsWorstCases, AJointListedTwiceIsRefusedWhileAddingOneTwiceStillCounts)
{
    EXPECT_TRUE(ReadAndStep(EngineBytes(PinnedBody(75, 2, 1))));
    EXPECT_FALSE(ReadAndStep(EngineBytes(PinnedBody(75, 2, 2))));
    EXPECT_FALSE(ReadAndStep(EngineBytes(PinnedBody(75, 1, 3))));

    // In play a joint added again adds its rows again.
    Core::Ptr<PhysicsEngine> once = PinnedBody(75, 1, 1);
    Core::Ptr<PhysicsEngine> twice = PinnedBody(75, 1, 2);
    for (PhysicsEngine* engine : {once.Get(), twice.Get()}) {
        Physics2D::Settings::staticBody = engine->GetStaticBody();
        engine->Update(1.0f / 60.0f);
    }
    EXPECT_EQ(twice->GetSolver().GetRowCount(), 2 * once->GetSolver().GetRowCount());
}

TEST_F(PhysicsWorstCases, AStoredSweepCountIsHeldToTheBound)
{
    constexpr std::uint32_t Bound = ConstraintSolver::MaxLoadedIterations;
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{150, 150}, {Bound + 1, Bound}, {100000, Bound}};
    for (const auto& [stored, held] : cases) {
        std::uint32_t sweeps = 0;
        ASSERT_TRUE(ReadAndStep(EngineBytes(PinnedBody(stored, 2, 1)), &sweeps)) << stored;
        EXPECT_EQ(sweeps, held) << stored;
    }
}

TEST_F(PhysicsWorstCases, MatchingCapsBeyondTheEnginesOwnAreRefused)
{
    const struct {
        std::uint32_t kept;
        std::uint32_t perContact;
        bool accepted;
    } cases[] = {{500, 25, true}, {0, 0, true}, {501, 25, false}, {500, 26, false}, {0xFFFFFFFFu, 0xFFFFFFFFu, false}};
    for (const auto& c : cases) {
        const Bytes bytes = WithCaps(c.kept, c.perContact);
        ASSERT_FALSE(bytes.empty()) << "the engine's record moved its caps";
        EXPECT_EQ(ReadAndStep(bytes), c.accepted) << c.kept << " " << c.perContact;
    }
}

// A count stated ahead of references is no promise: each nested record may state its own over the same bytes.
TEST_F(PhysicsWorstCases, CountsStatedAheadOfNestedRecordsCostWhatIsRead)
{
    if (!ZanTest::AllocationCounter::Available())
        GTEST_SKIP() << "counting storage needs the AddressSanitizer build";
    const std::pair<const char*, Bytes> cases[] = {{"bodies", NestedBodies(100, 20000)},
                                                   {"engines", NestedEngines(100, 20000)}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bytes.empty()) << "the body's record moved its force counts";
        ZanTest::AllocationCounter counter;
        EXPECT_FALSE(ReadAndStep(bytes));
        counter.Stop();
        EXPECT_LE(counter.Bytes(), 64 * bytes.size() + (1u << 20));
    }
}

// Small cases the fuzzer should keep trying are seeds of fuzz_physics: written with ZAN_WRITE_FUZZ_SEEDS=1, otherwise
// compared with the corpus.
TEST_F(PhysicsWorstCases, SmallCasesAreCorpusSeeds)
{
    const std::pair<const char*, Bytes> seeds[] = {
        {"worst_engine_pins_listed_twice", CompactEngine(PinnedBody(75, 2, 2))},
        {"worst_engine_stored_sweeps_100000", CompactEngine(PinnedBody(100000, 8, 1))},
        {"worst_engine_caps_beyond_the_engines", WithCaps(0xFFFFFFFFu, 0xFFFFFFFFu)},
        {"worst_bodies_nested_stating_slots", NestedBodies(8, 256)},
        {"worst_engines_nested_stating_bodies", NestedEngines(8, 256)},
    };
    const bool write = std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr;
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bytes.empty());
        const std::string path = std::string(ZAN_PHYSICS_SEED_DIR) + "/" + name;
        if (write) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << "run test_physics with ZAN_WRITE_FUZZ_SEEDS=1 to write " << path;
        EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);
    }
}

TEST_F(PhysicsWorstCases, FullSizeCasesAreWrittenWhenAsked)
{
    const char* folder = std::getenv("ZAN_WRITE_WORST_CASES");
    if (folder == nullptr)
        GTEST_SKIP() << "set ZAN_WRITE_WORST_CASES=<folder> to write the cases for fuzz_physics";
    const std::filesystem::path out = std::filesystem::path(folder) / "physics";
    std::filesystem::create_directories(out);
    // Just under a megabyte each: the pair listed 50,000 times, 5,500 distinct pins, a high stored sweep count,
    // caps far beyond the engine's, and nests as deep as the stream reads stating all the bytes left.
    const std::pair<const char*, Bytes> cases[] = {
        {"engine_pair_listed_50000_times", CompactEngine(PinnedBody(75, 2, 50000))},
        {"engine_5500_distinct_pins", CompactEngine(PinnedBody(ConstraintSolver::MaxLoadedIterations, 5500, 1))},
        {"engine_90_pins_stored_sweeps_100000", CompactEngine(PinnedBody(100000, 90, 1))},
        {"engine_caps_beyond_the_engines", WithCaps(0xFFFFFFFFu, 0xFFFFFFFFu)},
        {"bodies_nested_stating_slots", NestedBodies(250, 900000)},
        {"engines_nested_stating_bodies", NestedEngines(250, 900000)},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(bytes.empty()) << name;
        std::ofstream(out / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace
