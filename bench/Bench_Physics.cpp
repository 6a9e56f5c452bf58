// The physics engine on the game's scenes of boxes (N boxes resting on a floor, a 20-row pyramid) at the
// game's settings, against Box2D 2.4 on the same scenes as a yardstick.
//
// Ours is timed as the solver alone (rows built from the constraints of a settled frame and solved, as one
// pass does it), as the whole frame with contacts found from the boxes' geometry, and, when the collision
// folder is part of the tree, as the whole frame through the collision engine and a bridge made like the
// framework's (both passes, the collision pass, the bridge). Box2D is timed per world step, once with its
// usual 8 velocity and 3 position iterations and once with this engine's 150 sweeps for both. Box2D's
// boxes do not rotate, as ours (inertia 0) do not; its units are metres, 20 of ours to one. Every step
// time is the mean frame of the same 240 frames after a 60-frame warm-up, from a fresh scene each run.
//
// After the timings the program prints the times, the ratios and each scene's top-box drift after 10
// simulated seconds from rest.

#include "bench/BenchSupport.h"
#include "tests/physics/PhysicsTestScenes.h"

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_RigidBody.h"

#if defined(ZAN_BENCH_COLLISION)
#include "tests/physics/PhysicsCollisionScene.h"
#endif

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using PhysicsTestScenes::BoxWorld;

constexpr float HalfSize = 10.0f;       // world units
constexpr float RowGap = 1.0f;          // world units between neighbours in a row
constexpr float UnitsPerMetre = 20.0f;  // Box2D scenes: a box of 20 units is 1 m
constexpr int WarmUpFrames = 60;        // contacts and kept lists reach their steady size
constexpr int DriftFrames = 600;        // 10 simulated seconds
constexpr int UsualVelocitySweeps = 8;  // Box2D's usual iterations
constexpr int UsualPositionSweeps = 3;

struct SceneLayout {
    const char* name;
    bool pyramid;
    int size;  // boxes in the row, or rows of the pyramid
};

const SceneLayout Scenes[] = {
    {"row50", false, 50}, {"row200", false, 200}, {"row600", false, 600}, {"pyramid20", true, 20}};

void Build(BoxWorld& world, const SceneLayout& scene)
{
    if (scene.pyramid)
        world.AddPyramid(scene.size, HalfSize);
    else
        world.AddRow(scene.size, HalfSize, RowGap);
}

// The highest box of the scene: the last one placed.
Math::Vector2D TopPosition(const BoxWorld& world)
{
    return world.Body(world.boxes.size() - 1)->GetPosition();
}

// ---- Our solver alone: the rows of one velocity pass over the constraints of a settled frame ----

class SolverPass {
public:
    explicit SolverPass(Physics2D::PhysicsEngine& engine)
    {
        for (const Core::Ptr<Physics2D::Joint>& joint : engine.GetJoints())
            constraints.push_back(joint.Get());
        for (const Core::Ptr<Physics2D::Contact>& contact : engine.GetContacts())
            constraints.push_back(contact.Get());
        std::map<Physics2D::RigidBody*, bool> seen;
        for (Physics2D::Joint* constraint : constraints) {
            for (Physics2D::RigidBody* body : {constraint->GetBody1(), constraint->GetBody2()}) {
                if (!seen[body]) {
                    seen[body] = true;
                    bodies.push_back(body);
                }
            }
        }
        solver.SetIterations(engine.GetAccuracy());
    }

    ~SolverPass()
    {
        for (Physics2D::RigidBody* body : bodies)
            body->SetConstraintAcceleration(nullptr);
    }

    // What the engine does for a pass after gathering: count, size, build the rows, point the bodies at
    // their results, solve.
    void Run()
    {
        std::uint32_t rows = 0;
        for (Physics2D::Joint* constraint : constraints) {
            constraint->CountRows();
            rows += constraint->GetActiveRowCount();
        }
        solver.SetSize(rows, static_cast<std::uint32_t>(bodies.size()));
        std::uint32_t row = 0;
        for (Physics2D::Joint* constraint : constraints) {
            const std::uint32_t count = constraint->GetActiveRowCount();
            for (std::uint32_t i = 0; i < count; ++i) {
                solver.Entry(row + i)->body1 = constraint->GetBody1();
                solver.Entry(row + i)->body2 = constraint->GetBody2();
            }
            constraint->BuildRows({solver.Jacobian(row), solver.RightHandSide(row), solver.Mixing(row),
                                   solver.LowerBound(row), solver.UpperBound(row), solver.Entry(row)});
            for (std::uint32_t i = 0; i < count; ++i) {
                Physics2D::RowBodyEntry* entry = solver.Entry(row + i);
                entry->dependency = entry->dependency >= 0 ? entry->dependency + static_cast<std::int32_t>(row) : -1;
            }
            row += count;
        }
        for (std::uint32_t k = 0; k < bodies.size(); ++k)
            bodies[k]->SetConstraintAcceleration(solver.BodyResult(k));
        solver.SolveConstraints();
    }

    [[nodiscard]] std::uint32_t Rows() const { return solver.GetRowCount(); }

private:
    std::vector<Physics2D::Joint*> constraints;
    std::vector<Physics2D::RigidBody*> bodies;
    Physics2D::ConstraintSolver solver;
};

void OursSolver(benchmark::State& state, const SceneLayout& scene)
{
    BoxWorld world;
    Build(world, scene);
    for (int frame = 0; frame < Bench::Frames(WarmUpFrames); ++frame)
        world.Step();
    SolverPass pass(*world.engine);
    pass.Run();  // the first solve grows the arrays
    for (auto _ : state) {
        pass.Run();
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = pass.Rows();
    state.counters["bodies"] = static_cast<double>(world.boxes.size());
}

// The step benchmarks time the same frames every iteration: a fresh scene, its warm-up untimed, then a fixed window
// of frames timed and reported per frame. A scene that keeps moving costs more in some frames than in others (the
// sweeps stop early once the forces settle), so timing however many frames fit a minimum time would measure a
// different stretch of the simulation on every run.
constexpr int WindowFrames = 240;  // 4 simulated seconds after the warm-up
constexpr int WindowRuns = 3;

// Returns the last run's world, for the counters.
template <class Make, class Step>
auto TimeWindow(benchmark::State& state, Make make, Step step)
{
    using Clock = std::chrono::steady_clock;
    const int frames = Bench::Frames(WindowFrames);
    decltype(make()) last;
    for (auto _ : state) {
        last.reset();  // one world at a time: the physics settings are process-wide
        auto world = make();
        for (int frame = 0; frame < Bench::Frames(WarmUpFrames); ++frame)
            step(*world);
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < frames; ++frame)
            step(*world);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / frames);
        last = std::move(world);
    }
    return last;
}

void OursStep(benchmark::State& state, const SceneLayout& scene)
{
    const std::unique_ptr<BoxWorld> world = TimeWindow(
        state,
        [&] {
            auto made = std::make_unique<BoxWorld>();
            Build(*made, scene);
            return made;
        },
        [](BoxWorld& w) {
            w.Step();
            benchmark::DoNotOptimize(w.Body(0)->GetPosition());
        });
    state.counters["contacts"] = static_cast<double>(world->engine->GetContacts().size());
    state.counters["new contacts"] = static_cast<double>(world->contactsAdded);
}

#if defined(ZAN_BENCH_COLLISION)
// A floor segment and the scene's boxes in one collision layer whose grid covers them.
std::unique_ptr<PhysicsCollisionScene::Scene> BuildWithCollision(const SceneLayout& scene)
{
    BoxWorld layout;
    Build(layout, scene);
    float right = 0.0f;
    float top = 0.0f;
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        right = std::max(right, layout.Body(i)->GetPosition().x);
        top = std::max(top, layout.Body(i)->GetPosition().y);
    }
    const float margin = 200.0f;
    auto world = std::make_unique<PhysicsCollisionScene::Scene>(Math::Vector2D(-margin, -margin),
                                                                static_cast<std::int32_t>(right + 2.0f * margin),
                                                                static_cast<std::int32_t>(top + 2.0f * margin));
    world->AddSegment(Math::Vector2D(-margin, 0.0f), Math::Vector2D(right + margin, 0.0f));
    for (std::size_t i = 0; i < layout.boxes.size(); ++i)
        world->AddBox(layout.Body(i)->GetPosition(), 1.0f, 0.0f);
    return world;
}

void OursCollisionStep(benchmark::State& state, const SceneLayout& scene)
{
    const std::unique_ptr<PhysicsCollisionScene::Scene> world = TimeWindow(
        state, [&] { return BuildWithCollision(scene); },
        [](PhysicsCollisionScene::Scene& w) {
            w.Frame();
            benchmark::ClobberMemory();
        });
    state.counters["contacts"] = static_cast<double>(world->physics->GetContacts().size());
    state.counters["new contacts"] = static_cast<double>(world->contactsMade);
}

float CollisionDrift(const SceneLayout& scene)
{
    std::unique_ptr<PhysicsCollisionScene::Scene> world = BuildWithCollision(scene);
    const auto& table = world->physics->GetBodyTable();
    const Math::Vector2D start = table.back()->GetPosition();
    for (int frame = 0; frame < Bench::Frames(DriftFrames); ++frame)
        world->Frame();
    return (table.back()->GetPosition() - start).Length();
}
#else
float CollisionDrift(const SceneLayout&)
{
    return NAN;
}
#endif

// ---- Box2D ----

class Box2DScene {
public:
    explicit Box2DScene(const SceneLayout& scene)
        : world(b2Vec2(0.0f, -PhysicsTestScenes::Gravity * PhysicsTestScenes::GameScale / UnitsPerMetre))
    {
        world.SetAllowSleeping(false);  // ours never sleeps: time the same work
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(-1000.0f, 0.0f), b2Vec2(1000.0f, 0.0f));
        ground->CreateFixture(&edge, 0.0f);
        BoxWorld layout;  // the same placements as ours
        Build(layout, scene);
        for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
            const Math::Vector2D p = layout.Body(i)->GetPosition();
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.fixedRotation = true;
            def.position.Set(p.x / UnitsPerMetre, p.y / UnitsPerMetre);
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape box;
            const float half = HalfSize / UnitsPerMetre;
            box.SetAsBox(half, half);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 1.0f;
            fixture.friction = PhysicsTestScenes::DefaultFriction;
            fixture.restitution = PhysicsTestScenes::DefaultRestitution;
            body->CreateFixture(&fixture);
            boxes.push_back(body);
        }
    }

    void Step(int velocitySweeps, int positionSweeps)
    {
        world.Step(PhysicsTestScenes::FrameSeconds, velocitySweeps, positionSweeps);
    }

    // In our units.
    [[nodiscard]] Math::Vector2D TopPosition() const
    {
        const b2Vec2 p = boxes.back()->GetPosition();
        return Math::Vector2D(p.x * UnitsPerMetre, p.y * UnitsPerMetre);
    }

    b2World world;
    std::vector<b2Body*> boxes;
};

void Box2DStep(benchmark::State& state, const SceneLayout& scene, int velocitySweeps, int positionSweeps)
{
    const std::unique_ptr<Box2DScene> box2d = TimeWindow(
        state, [&] { return std::make_unique<Box2DScene>(scene); },
        [&](Box2DScene& w) {
            w.Step(velocitySweeps, positionSweeps);
            benchmark::DoNotOptimize(w.boxes.front()->GetPosition());
        });
    state.counters["contacts"] = box2d->world.GetContactCount();
}

// ---- Summary ----

// Keeps every run's time per iteration (milliseconds) while printing as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                milliseconds[run.run_name.function_name] = run.real_accumulated_time * 1e3 / run.iterations;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

float OursDrift(const SceneLayout& scene)
{
    BoxWorld world;
    Build(world, scene);
    const Math::Vector2D start = TopPosition(world);
    for (int frame = 0; frame < Bench::Frames(DriftFrames); ++frame)
        world.Step();
    return (TopPosition(world) - start).Length();
}

float Box2DDrift(const SceneLayout& scene, int velocitySweeps, int positionSweeps)
{
    Box2DScene box2d(scene);
    const Math::Vector2D start = box2d.TopPosition();
    for (int frame = 0; frame < Bench::Frames(DriftFrames); ++frame)
        box2d.Step(velocitySweeps, positionSweeps);
    return (box2d.TopPosition() - start).Length();
}

void PrintSummary(const std::map<std::string, double>& ms)
{
    const int ours = static_cast<int>(PhysicsTestScenes::GameAccuracy);
    std::printf("\nms per frame; ratio = our whole frame (through the collision engine when built, else with "
                "geometric contacts) / Box2D;\ndrift = top box after 10 s in world units (a box is 20); coll = "
                "through the collision engine (nan when not built)\n");
    std::printf("%-10s %9s %9s %9s %9s %9s %9s %9s | %8s %8s %8s %8s\n", "scene", "solver", "step", "coll step",
                "b2d 8/3", "b2d 150", "ratio 8/3", "ratio 150", "drift", "coll", "b2d 8/3", "b2d 150");
    for (const SceneLayout& scene : Scenes) {
        auto time = [&](const char* kind) {
            const auto found = ms.find(std::string(kind) + "/" + scene.name);
            return found == ms.end() ? NAN : found->second;
        };
        const double step = time("ours_step");
        const double withCollision = time("ours_collision_step");
        const double usual = time("box2d_8_3");
        const double same = time("box2d_150");
        // The frame through the collision engine when it is built, else the frame with geometric contacts.
        const double whole = std::isnan(withCollision) ? step : withCollision;
        std::printf("%-10s %9.3f %9.3f %9.3f %9.3f %9.3f %9.2f %9.2f | %8.3f %8.3f %8.3f %8.3f\n", scene.name,
                    time("ours_solver"), step, withCollision, usual, same, whole / usual, whole / same,
                    OursDrift(scene), CollisionDrift(scene),
                    Box2DDrift(scene, UsualVelocitySweeps, UsualPositionSweeps), Box2DDrift(scene, ours, ours));
    }
}

void Windowed(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Bench::Frames(WindowRuns));
}

}  // namespace

int main(int argc, char** argv)
{
    const int ours = static_cast<int>(PhysicsTestScenes::GameAccuracy);
    for (const SceneLayout& scene : Scenes) {
        const std::string suffix = std::string("/") + scene.name;
        benchmark::RegisterBenchmark(("ours_solver" + suffix).c_str(), OursSolver, scene)
            ->Unit(benchmark::kMillisecond);
        Windowed(benchmark::RegisterBenchmark(("ours_step" + suffix).c_str(), OursStep, scene));
#if defined(ZAN_BENCH_COLLISION)
        Windowed(benchmark::RegisterBenchmark(("ours_collision_step" + suffix).c_str(), OursCollisionStep, scene));
#endif
        Windowed(benchmark::RegisterBenchmark(("box2d_8_3" + suffix).c_str(), Box2DStep, scene, UsualVelocitySweeps,
                                              UsualPositionSweeps));
        Windowed(benchmark::RegisterBenchmark(("box2d_150" + suffix).c_str(), Box2DStep, scene, ours, ours));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSummary(reporter.milliseconds);
    return 0;
}
