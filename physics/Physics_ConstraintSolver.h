#pragma once

#include "core/Core_Ptr.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Physics2D {

class RigidBody;

// The bodies of one solver row and the row (if any) whose force bounds this one.
struct RowBodyEntry {
    Core::Ptr<RigidBody> body1;
    Core::Ptr<RigidBody> body2;
    std::int32_t dependency = -1;  // global row index, -1 for none
    float dependencyFactor = 0.0f;

    RowBodyEntry();
    ~RowBodyEntry();
    RowBodyEntry(const RowBodyEntry&);
    RowBodyEntry& operator=(const RowBodyEntry&);
};

// Projected Gauss-Seidel over the rows of one engine pass, at acceleration level with constraint forces.
//
// Layout: row i owns six Jacobian floats at jacobian[6 i] (body 1 linear x, y, angular, body 2 linear x,
// y, angular), an inverse-mass row of the same shape (W = M^-1 J^T), and one float in each per-row array.
// The per-body results hold three floats (ax, ay, angular) per pass body; each body reaches its own through
// its constraint acceleration pointer. Before the sweeps every row is pre-scaled by its effective mass and
// its two bodies' result slots are resolved to indices, so a sweep is a few multiply-adds on the row's own
// numbers and two three-float results: no pointer chasing, no allocation.
//
// Sweep order: a sweep visits the rows by dependency level, not in the order they were built. A row's level is
// one more than that of the latest earlier row sharing a movable body with it or bound to it by a dependency
// (either way), so each body meets its rows, and each dependency its reader, in the original order: every row
// reads the very numbers it read in the built order, and the results are the same bits. Rows of one level
// share nothing, so they are solved four at a time, one per SIMD lane, each lane doing the scalar row's
// operations in the scalar order (separate multiplies and adds, never fused). Each level starts a new group of
// four; lanes a level leaves empty hold an all-zero row. A group of one or two rows (a narrow level is mostly
// a chain) is solved row by row instead. A side whose body cannot move (zero inverse mass and
// inertia in every row that names it: the static body, a nailed point) only ever adds zeros to a slot that
// holds zeros (while forces stay finite); it reads and writes a zero slot of the lane's own instead, so the
// floor does not chain every contact on it.
//
// Overlapping sweeps: a body's rows in one sweep wait only for its own rows of the sweep before, not for that
// whole sweep, so sweep s + 1 may start its rows while sweep s finishes other bodies' rows. Each row gets a
// level l, and its instance in sweep s runs at time s x P + l for a period P: the rows of one period slot
// (l mod P) form the groups of four, sorted by stage (l / P), and period q runs each row of stage k for sweep
// q - k. The first and last periods run only the stages whose sweeps exist. Every row instance runs at least
// one time step after the instances it reads from (the rows before it on its bodies, in its sweep or, for
// its first row on a body, the last row on that body in the sweep before, and the row whose force bounds it)
// and before the next one that writes what it reads, so it reads the very numbers it would in the built
// order. P is the smallest period found to allow that (a binary search between the most rows on one body and
// the level count); where none is much shorter than the level count, the sweeps run one after another.
//
// The sweeps stop early once a sweep (or, overlapped, a period holding every stage) leaves every force and
// every body's result with the same bits: each later one would do the same. Which sweeps are compared does not
// change the result, only how soon the stop comes.
//
// During the sweeps the bodies' results live in a private copy padded to four floats per body, so a lane
// loads and stores its body's three floats as one vector; a row solved alone stores them as one vector too,
// so the next row to load them takes them from that store. A side that reads a zero slot in every lane of a
// group is neither loaded (it holds +0) nor stored (the lanes only add zeros to it), in solves where most
// groups have such a side.
//
// Velocity mode: a row's right-hand side is the constraint velocity wanted at the end of the step.
// Position mode: the engine moves each body by step^2 x its result, which moves the row by step x its
// right-hand side.
class ConstraintSolver {
public:
    static constexpr std::uint32_t DefaultIterations = 75;
    static constexpr unsigned RecordBytes = 9;

    ConstraintSolver() = default;
    ~ConstraintSolver();
    ConstraintSolver(const ConstraintSolver&) = delete;
    ConstraintSolver& operator=(const ConstraintSolver&) = delete;

    // Prepares a pass of rows and bodies: the arrays grow (never shrink) and the rows in use are cleared.
    void SetSize(std::uint32_t rows, std::uint32_t bodies);
    void SolveConstraints();
    // Also sets the process-wide position pass flag.
    void SetPositionMode(bool on);
    [[nodiscard]] bool IsPositionMode() const { return positionMode; }
    void SetIterations(std::uint32_t count) { iterations = count; }
    [[nodiscard]] std::uint32_t GetIterations() const { return iterations; }
    [[nodiscard]] bool GetWarmStart() const { return warmStart; }
    [[nodiscard]] float GetRelaxation() const { return relaxation; }
    void ReleaseArrays();
    // Lets go of the bodies every row ever held, keeping the arrays: a row past the current pass still names
    // the bodies it had when last used, which would otherwise outlive their level.
    void ReleaseBodies();
    // Takes the stored settings (iterations, warm start, relaxation) of a solver read from a stream.
    void AdoptSettings(const ConstraintSolver& loaded);

    [[nodiscard]] std::uint32_t GetRowCount() const { return rowCount; }
    [[nodiscard]] std::uint32_t GetBodyCount() const { return bodyCount; }
    // Places of row i (valid until the next SetSize).
    float* Jacobian(std::uint32_t row) { return &jacobian[6 * static_cast<std::size_t>(row)]; }
    float* RightHandSide(std::uint32_t row) { return &rightHandSide[row]; }
    float* Mixing(std::uint32_t row) { return &mixing[row]; }
    float* LowerBound(std::uint32_t row) { return &lower[row]; }
    float* UpperBound(std::uint32_t row) { return &upper[row]; }
    RowBodyEntry* Entry(std::uint32_t row) { return &entries[row]; }
    [[nodiscard]] float GetConstraintForce(std::uint32_t row) const { return lambda[row]; }
    // The three floats of pass body k.
    float* BodyResult(std::uint32_t body) { return &results[3 * static_cast<std::size_t>(body)]; }

    void Save(Core::File& file) const;
    // Holds the iteration count to MaxLoadedIterations; rejects a relaxation that is not finite.
    bool Load(Core::File& file);

    // The most sweeps a loaded solver makes: a stored count beyond it (a script may set any) is held to it, so each
    // row of a loaded scene costs at most this many sweeps per solve. The game sweeps 150 times.
    static constexpr std::uint32_t MaxLoadedIterations = 200;

private:
    static constexpr std::uint32_t Lanes = 4;

    // One row as built, packed together once per solve (72 bytes).
    struct SweepRow {
        float jacobian[6];  // pre-scaled by the effective mass
        float inverseMass[6];
        float target;    // pre-scaled right-hand side b
        float softness;  // mixing term x effective mass
        float lower;
        float upper;
        std::uint32_t slot1;  // index of the bodies' results
        std::uint32_t slot2;
        std::int32_t dependency;  // built row index
        float dependencyFactor;
    };

    // Four rows of one level, one per lane (384 bytes).
    struct SweepGroup {
        alignas(16) float jacobian[6][Lanes];
        alignas(16) float inverseMass[6][Lanes];
        alignas(16) float target[Lanes];
        alignas(16) float softness[Lanes];
        alignas(16) float lower[Lanes];
        alignas(16) float upper[Lanes];
        alignas(16) float dependencyFactor[Lanes];
        alignas(16) std::uint32_t dependencyMask[Lanes];  // all ones where the row has a dependency
        std::uint32_t dependency[Lanes];                  // sweep position of the dependency (the lane's own without)
        float* result1[Lanes];                            // the body's padded results, or the lane's zero slot
        float* result2[Lanes];
        std::uint8_t stage[Lanes];  // the lane's row runs sweep q - stage in period q (0 in empty lanes)
        std::uint8_t firstStage;    // lowest and highest stage of the used lanes
        std::uint8_t lastStage;
        std::uint8_t lanesUsed;  // rows fill the lanes from the first
        bool hasDependency;
        bool sharesSlot;  // a lane whose two sides are one movable body: its second side sees its first's change
        bool fixed1;      // every lane's first side reads a zero slot: nothing to load or store there
        bool fixed2;
    };

    struct alignas(16) Slot {
        float value[Lanes];  // ax, ay, angular, unused
    };

    void ComputeTargets();
    void ResolveBodySlots();
    void PackRows();
    void OrderRows();
    // True when the rows name the same slots and dependencies as in the ordered solve before, with the same
    // fixed slots and sweep count: its levels and sweep positions then hold again. Otherwise remembers these.
    [[nodiscard]] bool SameShapeAsOrdered();
    [[nodiscard]] bool AssignLevels(std::uint32_t period);
    [[nodiscard]] std::uint32_t FindPeriod(std::uint32_t levels);
    void FindFixedSlots();
    void FillGroups();
    void KeepSweepState();
    // True when some force or body result differs from the kept copy.
    [[nodiscard]] bool SweepStateChanged() const;
    void Sweep();
    // One period of overlapped sweeps in which only stages first..last have a sweep to run.
    void SweepStages(std::uint32_t first, std::uint32_t last);
    template <bool SkipFixedSides>
    void SweepWith();
    template <bool SkipFixedSides>
    void SolveGroup(std::size_t g);
    static void SolveLane(const SweepGroup& group, std::uint32_t lane, float* forces, std::size_t position);
    static void SolveNarrowLane(const SweepGroup& group, std::uint32_t lane, float* forces, std::size_t position);

    std::uint32_t iterations = DefaultIterations;
    bool warmStart = false;
    float relaxation = 1.0f;  // numerator of every effective mass
    std::vector<float> jacobian;
    std::vector<float> inverseMassRows;
    std::uint32_t rowCount = 0;
    std::uint32_t rowCapacity = 0;
    std::vector<RowBodyEntry> entries;
    std::vector<float> rightHandSide;
    std::vector<float> mixing;
    std::vector<float> effectiveMass;  // then mixing x effective mass during the sweeps
    std::vector<float> target;         // the scaled right-hand side b
    std::vector<float> lower;
    std::vector<float> upper;
    std::vector<float> lambda;  // kept between solves; used again only with warm start
    std::vector<SweepRow> sweepRows;
    // Sweep order and what goes with it, rebuilt every solve (reserved: no allocation once grown).
    std::vector<SweepGroup> groups;
    std::vector<float> groupForces;          // per sweep position
    std::vector<std::uint8_t> groupClamped;  // per group: some lane was clamped in the last sweep
    std::vector<Slot> slots;                 // the bodies' padded results, then one zero slot per sweep position
    std::vector<std::uint32_t> rowLevel;     // per built row
    std::vector<std::uint32_t> levelFloor;   // per built row: lowest level the sweep before allows it
    std::vector<std::uint32_t> firstRow;     // per result slot: its first and last moving row
    std::vector<std::uint32_t> lastRow;
    std::vector<std::uint32_t> slotLevel;    // per result slot: the lowest level its next row may take
    std::vector<std::uint32_t> readerLevel;  // per built row: lowest level it may take, from earlier rows reading it
    std::vector<std::uint32_t> rowPosition;  // built row -> sweep position (group x 4 + lane)
    std::vector<std::uint8_t> slotFixed;     // per result slot: only zeros are ever added to its zeros
    std::vector<std::uint32_t> levelStart;
    std::vector<std::uint32_t> orderedShape;  // per row of the ordered solve: slot1, slot2, dependency
    std::vector<std::uint8_t> orderedFixed;   // slotFixed of the ordered solve
    std::uint32_t orderedIterations = 0;
    std::vector<float> keptForces;  // the sweep state before the compared sweep (or full period)
    std::vector<Slot> keptSlots;
    std::vector<float> results;  // three floats per body, plus one spare slot for a body with none
    std::uint32_t bodyCount = 0;
    std::uint32_t bodyCapacity = 0;
    std::uint32_t period = 0;      // time steps between a row's instances in consecutive sweeps
    std::uint32_t stages = 1;      // sweeps one period holds rows of
    std::uint32_t lastPeriod = 0;  // the period found in the solve before: tried first
    std::uint32_t solvesSinceSearch = 0;
    bool positionMode = false;
    bool skipFixedSides = false;  // the sweeps leave out sides fixed in every lane of a group
};

}  // namespace Physics2D
