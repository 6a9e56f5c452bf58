#include "physics/Physics_ConstraintSolver.h"

#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include "core/Core_File.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Physics2D {

namespace {

constexpr float WarmStartFactor = 0.9f;  // share of last solve's forces a warm start begins with

// Inverse mass, inverse mass, inverse inertia of a row's body; zeros for none.
void InverseMasses(const RigidBody* body, float out[3])
{
    if (body == nullptr) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    out[0] = out[1] = body->GetMassProperties().GetInverseMass();
    out[2] = body->GetMassProperties().GetInverseInertia();
}

// What the body's own velocity and forces do to its acceleration in one step: invM F + V / h, per axis.
void FreeAcceleration(const RigidBody* body, float inverseStep, float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    if (body == nullptr)
        return;
    const MassProperties& mass = body->GetMassProperties();
    const double h = inverseStep;
    out[0] =
        static_cast<float>(static_cast<double>(mass.GetInverseMass()) * body->GetForce().x + h * body->GetVelocity().x);
    out[1] =
        static_cast<float>(static_cast<double>(mass.GetInverseMass()) * body->GetForce().y + h * body->GetVelocity().y);
    out[2] = static_cast<float>(static_cast<double>(mass.GetInverseInertia()) * body->GetTorque() +
                                h * body->GetAngularVelocityRadians());
}

}  // namespace

RowBodyEntry::RowBodyEntry() = default;
RowBodyEntry::~RowBodyEntry() = default;
RowBodyEntry::RowBodyEntry(const RowBodyEntry&) = default;
RowBodyEntry& RowBodyEntry::operator=(const RowBodyEntry&) = default;

ConstraintSolver::~ConstraintSolver()
{
    ReleaseArrays();
}

void ConstraintSolver::ReleaseBodies()
{
    for (RowBodyEntry& entry : entries) {
        entry.body1 = nullptr;
        entry.body2 = nullptr;
    }
}

void ConstraintSolver::ReleaseArrays()
{
    for (std::vector<float>* array : {&jacobian, &inverseMassRows, &rightHandSide, &mixing, &effectiveMass, &target,
                                      &lower, &upper, &lambda, &results})
        std::vector<float>().swap(*array);
    std::vector<RowBodyEntry>().swap(entries);
    std::vector<SweepRow>().swap(sweepRows);
    std::vector<SweepGroup>().swap(groups);
    std::vector<float>().swap(groupForces);
    std::vector<Slot>().swap(slots);
    std::vector<float>().swap(keptForces);
    std::vector<Slot>().swap(keptSlots);
    for (std::vector<std::uint32_t>* array :
         {&rowLevel, &levelFloor, &firstRow, &lastRow, &slotLevel, &readerLevel, &rowPosition, &levelStart})
        std::vector<std::uint32_t>().swap(*array);
    std::vector<std::uint8_t>().swap(slotFixed);
    std::vector<std::uint8_t>().swap(groupClamped);
    std::vector<std::uint32_t>().swap(orderedShape);
    std::vector<std::uint8_t>().swap(orderedFixed);
    rowCount = rowCapacity = bodyCount = bodyCapacity = 0;
}

void ConstraintSolver::AdoptSettings(const ConstraintSolver& loaded)
{
    iterations = loaded.iterations;
    warmStart = loaded.warmStart;
    relaxation = loaded.relaxation;
}

void ConstraintSolver::SetSize(std::uint32_t rows, std::uint32_t bodies)
{
    rowCount = rows;
    bool reallocated = false;
    if (rows > rowCapacity) {
        rowCapacity = rows;
        const std::size_t n = rows;
        jacobian.assign(6 * n, 0.0f);
        inverseMassRows.assign(6 * n, 0.0f);
        for (std::vector<float>* array : {&rightHandSide, &mixing, &effectiveMass, &target, &lower, &upper, &lambda})
            array->assign(n, 0.0f);
        entries.assign(n, RowBodyEntry());
        sweepRows.assign(n, SweepRow());
        reallocated = true;
    }
    bodyCount = bodies;
    if (bodies > bodyCapacity || results.empty()) {
        bodyCapacity = std::max(bodies, bodyCapacity);
        results.assign(3 * (static_cast<std::size_t>(bodies) + 1), 0.0f);
    }
    if (rows > 0) {
        const std::size_t n = rows;
        std::fill_n(jacobian.begin(), 6 * n, 0.0f);
        std::fill_n(inverseMassRows.begin(), 6 * n, 0.0f);
        for (std::vector<float>* array : {&rightHandSide, &mixing, &lower, &upper})
            std::fill_n(array->begin(), n, 0.0f);
        if (reallocated)
            std::fill_n(lambda.begin(), n, 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
            entries[i].dependency = -1;
            entries[i].dependencyFactor = 0.0f;
        }
    }
    if (bodies > 0)
        std::fill(results.begin(), results.end(), 0.0f);
}

void ConstraintSolver::SetPositionMode(bool on)
{
    positionMode = on;
    Settings::positionPass = on;
}

void ConstraintSolver::ResolveBodySlots()
{
    const float* first = results.data();
    const std::size_t used = 3 * static_cast<std::size_t>(bodyCount);
    const std::uint32_t spare = bodyCapacity;  // the extra slot at the end absorbs a body without one
    auto slotOf = [&](const RigidBody* body) -> std::uint32_t {
        if (body == nullptr || body->GetConstraintAcceleration() == nullptr)
            return spare;
        const float* place = body->GetConstraintAcceleration();
        if (place < first || place >= first + used || (place - first) % 3 != 0)
            return spare;
        return static_cast<std::uint32_t>((place - first) / 3);
    };
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        SweepRow& row = sweepRows[i];
        row.slot1 = slotOf(entries[i].body1.Get());
        row.slot2 = slotOf(entries[i].body2.Get());
        const std::int32_t d = entries[i].dependency;
        row.dependency = d >= 0 && static_cast<std::uint32_t>(d) < rowCount ? d : -1;
        row.dependencyFactor = entries[i].dependencyFactor;
    }
}

void ConstraintSolver::ComputeTargets()
{
    const float inverseStep = Settings::simulationInverseStep;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        const float scaledTarget = inverseStep * rightHandSide[i];
        if (positionMode) {
            target[i] = scaledTarget;
            continue;
        }
        float a[6];
        FreeAcceleration(entries[i].body1.Get(), inverseStep, a);
        FreeAcceleration(entries[i].body2.Get(), inverseStep, a + 3);
        const float* row = &jacobian[6 * static_cast<std::size_t>(i)];
        float dot = 0.0f;
        for (int k = 0; k < 6; ++k)
            dot += row[k] * a[k];
        target[i] = scaledTarget - dot;
    }
}

void ConstraintSolver::SolveConstraints()
{
    if (rowCount == 0)
        return;
    ResolveBodySlots();
    ComputeTargets();
    const float inverseStep = Settings::simulationInverseStep;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        mixing[i] *= inverseStep;
        float m[6];
        InverseMasses(entries[i].body1.Get(), m);
        InverseMasses(entries[i].body2.Get(), m + 3);
        const float* row = &jacobian[6 * static_cast<std::size_t>(i)];
        float* w = &inverseMassRows[6 * static_cast<std::size_t>(i)];
        for (int k = 0; k < 6; ++k)
            w[k] = m[k] * row[k];
    }

    for (std::uint32_t i = 0; i < rowCount; ++i) {
        if (!warmStart) {
            lambda[i] = 0.0f;
            continue;
        }
        lambda[i] *= WarmStartFactor;
        const float* w = &inverseMassRows[6 * static_cast<std::size_t>(i)];
        float* a1 = &results[3 * static_cast<std::size_t>(sweepRows[i].slot1)];
        float* a2 = &results[3 * static_cast<std::size_t>(sweepRows[i].slot2)];
        for (int k = 0; k < 3; ++k) {
            a1[k] += w[k] * lambda[i];
            a2[k] += w[k + 3] * lambda[i];
        }
    }

    for (std::uint32_t i = 0; i < rowCount; ++i) {
        float* row = &jacobian[6 * static_cast<std::size_t>(i)];
        const float* w = &inverseMassRows[6 * static_cast<std::size_t>(i)];
        float d = mixing[i];
        for (int k = 0; k < 6; ++k)
            d += row[k] * w[k];
        const float mass = d == 0.0f ? 0.0f : relaxation / d;
        for (int k = 0; k < 6; ++k)
            row[k] *= mass;
        target[i] *= mass;
        effectiveMass[i] = mixing[i] * mass;
    }

    PackRows();
    OrderRows();
    FillGroups();
    // Period q holds the rows of sweep q - stage for each stage whose sweep exists: periods stages - 1 to
    // iterations - 1 hold every stage, and each of them is one function of the forces and the bodies' results
    // alone. Once one leaves them all with the same bits, so would every full period after it, and the last
    // periods (only the stages whose sweeps remain) start from that state.
    const std::uint32_t periods = iterations == 0 ? 0 : iterations + stages - 1;
    for (std::uint32_t q = 0; q < periods; ++q) {
        const std::uint32_t first = q < iterations ? 0 : q - (iterations - 1);
        const std::uint32_t last = std::min(stages - 1, q);
        const bool full = first == 0 && last == stages - 1;
        if (!full) {
            SweepStages(first, last);
            continue;
        }
        // Any full period may be the one compared: the first few each, then ever more sparsely (at most an
        // eighth more periods than the first unchanged one), since a kept copy costs as much as a share of a
        // sweep and a busy scene never settles.
        const std::uint32_t f = q - (stages - 1);
        const auto compared = [](std::uint32_t p) { return p % std::max(1u, p / 8) == 0; };
        const bool compare = compared(f);
        if (compare && (f == 0 || !compared(f - 1)))
            KeepSweepState();
        Sweep();
        if (!compare)
            continue;
        if (!SweepStateChanged())
            q = std::max(q, iterations - 1);  // on to the last periods
        else if (compared(f + 1))
            KeepSweepState();
    }
    for (std::uint32_t i = 0; i < rowCount; ++i)
        lambda[i] = groupForces[rowPosition[i]];
    const std::size_t bodySlots = static_cast<std::size_t>(bodyCapacity) + 1;
    for (std::size_t slot = 0; slot < bodySlots; ++slot)
        std::copy_n(slots[slot].value, 3, &results[3 * slot]);
}

// The zero slots are left out of the kept state: they change only where forces are not finite, and then so do
// the forces.
void ConstraintSolver::KeepSweepState()
{
    const std::size_t bodySlots = static_cast<std::size_t>(bodyCapacity) + 1;
    keptForces.assign(groupForces.begin(), groupForces.end());
    keptSlots.assign(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(bodySlots));
}

bool ConstraintSolver::SweepStateChanged() const
{
    const std::size_t bodySlots = static_cast<std::size_t>(bodyCapacity) + 1;
    return keptForces.size() != groupForces.size() || keptSlots.size() != bodySlots ||
           std::memcmp(keptForces.data(), groupForces.data(), keptForces.size() * sizeof(float)) != 0 ||
           std::memcmp(keptSlots.data(), slots.data(), bodySlots * sizeof(Slot)) != 0;
}

void ConstraintSolver::PackRows()
{
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        SweepRow& row = sweepRows[i];
        const std::size_t at = 6 * static_cast<std::size_t>(i);
        std::copy_n(&jacobian[at], 6, row.jacobian);
        std::copy_n(&inverseMassRows[at], 6, row.inverseMass);
        row.target = target[i];
        row.softness = effectiveMass[i];
        row.lower = lower[i];
        row.upper = upper[i];
    }
}

// A slot is fixed when every row naming it gives it a zero share (W = 0 on that side) and it holds +0: a row
// then only ever adds zeros to it (while its forces stay finite), so it keeps reading +0.
void ConstraintSolver::FindFixedSlots()
{
    const std::size_t slotCount = static_cast<std::size_t>(bodyCapacity) + 1;
    slotFixed.assign(slotCount, 1);
    auto side = [&](const float* w, std::uint32_t slot) {
        if (w[0] != 0.0f || w[1] != 0.0f || w[2] != 0.0f)
            slotFixed[slot] = 0;
    };
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        side(sweepRows[i].inverseMass, sweepRows[i].slot1);
        side(sweepRows[i].inverseMass + 3, sweepRows[i].slot2);
    }
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        for (int k = 0; k < 3 && slotFixed[slot] != 0; ++k) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &results[3 * slot + static_cast<std::size_t>(k)], sizeof bits);
            slotFixed[slot] = bits == 0 ? 1 : 0;
        }
    }
}

// Levels of the rows for sweeps that start a period apart (0: one sweep ends before the next starts). A pass in
// built order puts each row one level after the earlier rows it waits for in its own sweep; the rows that must
// wait for the sweep before (a body's first row for its last, a force's reader for its writer) then raise their
// floors, and the pass runs again until nothing is raised. False when no levels were found within a few passes.
bool ConstraintSolver::AssignLevels(std::uint32_t period)
{
    constexpr int MaxPasses = 8;  // a feasible period settles in two or three
    const std::size_t slotCount = static_cast<std::size_t>(bodyCapacity) + 1;
    levelFloor.assign(rowCount, 0);
    for (int pass = 0; pass < MaxPasses; ++pass) {
        std::vector<std::uint32_t>& slotNext = slotLevel;  // per slot: the lowest level its next row may take
        slotNext.assign(slotCount, 0);
        readerLevel = levelFloor;
        for (std::uint32_t i = 0; i < rowCount; ++i) {
            const SweepRow& row = sweepRows[i];
            const bool moves1 = slotFixed[row.slot1] == 0;
            const bool moves2 = slotFixed[row.slot2] == 0;
            std::uint32_t level = readerLevel[i];
            if (moves1)
                level = std::max(level, slotNext[row.slot1]);
            if (moves2)
                level = std::max(level, slotNext[row.slot2]);
            const std::int32_t d = row.dependency;
            if (d >= 0 && static_cast<std::uint32_t>(d) < i)
                level = std::max(level, rowLevel[static_cast<std::uint32_t>(d)] + 1);
            else if (d >= 0 && static_cast<std::uint32_t>(d) > i)
                readerLevel[static_cast<std::uint32_t>(d)] =
                    std::max(readerLevel[static_cast<std::uint32_t>(d)], level + 1);
            rowLevel[i] = level;
            if (moves1)
                slotNext[row.slot1] = level + 1;
            if (moves2)
                slotNext[row.slot2] = level + 1;
        }
        if (period == 0)
            return true;
        // Row `later` of sweep s + 1 runs at least one time step after row `earlier` of sweep s.
        bool raised = false;
        auto follow = [&](std::uint32_t earlier, std::uint32_t later) {
            if (rowLevel[earlier] + 1 > rowLevel[later] + period) {
                levelFloor[later] = rowLevel[earlier] + 1 - period;
                raised = true;
            }
        };
        for (std::size_t slot = 0; slot < slotCount; ++slot) {
            if (slotFixed[slot] == 0 && firstRow[slot] < rowCount)
                follow(lastRow[slot], firstRow[slot]);
        }
        for (std::uint32_t i = 0; i < rowCount; ++i) {
            const std::int32_t d = sweepRows[i].dependency;
            if (d >= 0 && static_cast<std::uint32_t>(d) < i)
                follow(i, static_cast<std::uint32_t>(d));  // the next sweep's write waits for this read
            else if (d >= 0 && static_cast<std::uint32_t>(d) > i)
                follow(static_cast<std::uint32_t>(d), i);  // this read takes the sweep before's write
        }
        if (!raised)
            return true;
    }
    return false;
}

// The shortest period that AssignLevels accepts, with the rows' levels for it, or 0 with the levels of sweeps one
// after another when none is shorter than the level count. A row of the next sweep on a body waits for all this
// sweep's rows on it, so no period is shorter than the most rows on one body.
std::uint32_t ConstraintSolver::FindPeriod(std::uint32_t levels)
{
    const std::size_t slotCount = static_cast<std::size_t>(bodyCapacity) + 1;
    firstRow.assign(slotCount, rowCount);
    lastRow.assign(slotCount, rowCount);
    std::vector<std::uint32_t>& rowsOn = slotLevel;
    rowsOn.assign(slotCount, 0);
    std::uint32_t low = 1;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        const SweepRow& row = sweepRows[i];
        for (const std::uint32_t slot : {row.slot1, row.slot2}) {
            if (slotFixed[slot] != 0 || lastRow[slot] == i)
                continue;
            if (firstRow[slot] == rowCount)
                firstRow[slot] = i;
            lastRow[slot] = i;
            low = std::max(low, ++rowsOn[slot]);
        }
    }
    // Overlapping cannot save much where a body's rows take most of the levels.
    if (levels < 2 * low)
        return 0;
    std::uint32_t high = levels;  // levels itself always works: sweeps one after another
    // The rows change little from one solve to the next: the period found before usually holds again, and a
    // full search (a few passes per try) runs only now and then, or when it no longer holds.
    constexpr std::uint32_t SearchEvery = 32;
    if (lastPeriod >= low && lastPeriod < high && AssignLevels(lastPeriod)) {
        if (++solvesSinceSearch < SearchEvery)
            return lastPeriod;
        high = lastPeriod;
    } else if (lastPeriod >= low && lastPeriod < high) {
        low = lastPeriod + 1;
    }
    solvesSinceSearch = 0;
    bool lastTryHolds = false;  // the levels are those of the last try
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        lastTryHolds = AssignLevels(middle);
        if (lastTryHolds)
            high = middle;
        else
            low = middle + 1;
    }
    if (lastTryHolds || (high < levels && AssignLevels(high)))
        return high;
    (void)AssignLevels(0);
    return 0;
}

bool ConstraintSolver::SameShapeAsOrdered()
{
    bool same = orderedIterations == iterations && orderedShape.size() == 3 * static_cast<std::size_t>(rowCount) &&
                orderedFixed == slotFixed;
    orderedShape.resize(3 * static_cast<std::size_t>(rowCount));
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        const SweepRow& row = sweepRows[i];
        const std::uint32_t shape[3] = {row.slot1, row.slot2, static_cast<std::uint32_t>(row.dependency)};
        std::uint32_t* kept = &orderedShape[3 * static_cast<std::size_t>(i)];
        if (same && std::equal(shape, shape + 3, kept))
            continue;
        same = false;
        std::copy_n(shape, 3, kept);
    }
    if (!same) {
        orderedFixed = slotFixed;
        orderedIterations = iterations;
    }
    return same;
}

void ConstraintSolver::OrderRows()
{
    FindFixedSlots();
    // The velocity pass usually solves the rows the position pass before it built.
    if (SameShapeAsOrdered())
        return;
    rowLevel.resize(rowCount);
    (void)AssignLevels(0);
    std::uint32_t levels = 0;
    for (std::uint32_t i = 0; i < rowCount; ++i)
        levels = std::max(levels, rowLevel[i] + 1);
    period = levels;
    stages = 1;
    // Overlapping pays only for a solve of several sweeps whose levels are many and narrow.
    constexpr std::uint32_t MinimumLevels = 16;
    const std::uint32_t found = iterations > 1 && levels >= MinimumLevels ? FindPeriod(levels) : 0;
    if (found != 0) {
        std::uint32_t span = 0;
        for (std::uint32_t i = 0; i < rowCount; ++i)
            span = std::max(span, rowLevel[i]);
        if (span / found < std::numeric_limits<std::uint8_t>::max()) {
            period = found;
            stages = span / found + 1;
        } else {
            (void)AssignLevels(0);
        }
    }
    lastPeriod = found;

    // Stable counting sort by period slot, then stage; each slot starts a new group of four.
    const std::uint32_t keys = period * stages;
    levelStart.assign(keys, 0);
    auto keyOf = [&](std::uint32_t i) { return rowLevel[i] % period * stages + rowLevel[i] / period; };
    for (std::uint32_t i = 0; i < rowCount; ++i)
        ++levelStart[keyOf(i)];
    std::uint32_t positions = 0;
    for (std::uint32_t slot = 0; slot < period; ++slot) {
        std::uint32_t count = 0;
        for (std::uint32_t stage = 0; stage < stages; ++stage) {
            const std::uint32_t key = slot * stages + stage;
            const std::uint32_t rows = levelStart[key];
            levelStart[key] = positions + count;
            count += rows;
        }
        positions += (count + Lanes - 1) / Lanes * Lanes;
    }
    rowPosition.resize(rowCount);
    for (std::uint32_t i = 0; i < rowCount; ++i)
        rowPosition[i] = levelStart[keyOf(i)]++;
    groups.resize(positions / Lanes);
}

void ConstraintSolver::FillGroups()
{
    const std::size_t positions = groups.size() * Lanes;
    const std::size_t bodySlots = static_cast<std::size_t>(bodyCapacity) + 1;
    slots.assign(bodySlots + positions, Slot{});
    for (std::size_t slot = 0; slot < bodySlots; ++slot)
        std::copy_n(&results[3 * slot], 3, slots[slot].value);
    groupForces.assign(positions, 0.0f);
    groupClamped.assign(groups.size(), 0);

    // An empty lane: an all-zero row on its own zero slot, bound by nothing.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SweepGroup& group = groups[g];
        group = SweepGroup{};
        for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
            const std::size_t position = g * Lanes + lane;
            group.dependency[lane] = static_cast<std::uint32_t>(position);
            group.result1[lane] = group.result2[lane] = slots[bodySlots + position].value;
        }
        group.fixed1 = group.fixed2 = true;
        group.firstStage = std::numeric_limits<std::uint8_t>::max();
    }
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        const SweepRow& row = sweepRows[i];
        const std::uint32_t position = rowPosition[i];
        SweepGroup& group = groups[position / Lanes];
        const std::uint32_t lane = position % Lanes;
        for (int k = 0; k < 6; ++k) {
            group.jacobian[k][lane] = row.jacobian[k];
            group.inverseMass[k][lane] = row.inverseMass[k];
        }
        group.target[lane] = row.target;
        group.softness[lane] = row.softness;
        group.lower[lane] = row.lower;
        group.upper[lane] = row.upper;
        if (row.dependency >= 0) {
            group.dependency[lane] = rowPosition[static_cast<std::uint32_t>(row.dependency)];
            group.dependencyFactor[lane] = row.dependencyFactor;
            group.dependencyMask[lane] = ~0u;
            group.hasDependency = true;
        }
        const bool fixed1 = slotFixed[row.slot1] != 0;
        const bool fixed2 = slotFixed[row.slot2] != 0;
        if (!fixed1) {
            group.result1[lane] = slots[row.slot1].value;
            group.fixed1 = false;
        }
        if (!fixed2) {
            group.result2[lane] = slots[row.slot2].value;
            group.fixed2 = false;
        }
        if (!fixed1 && row.slot1 == row.slot2)
            group.sharesSlot = true;
        groupForces[position] = lambda[i];
        const auto stage = static_cast<std::uint8_t>(rowLevel[i] / period);
        group.stage[lane] = stage;
        group.firstStage = std::min(group.firstStage, stage);
        group.lastStage = std::max(group.lastStage, stage);
        ++group.lanesUsed;
    }
    // Skipping fixed sides pays where most groups have one (rows on a floor); where few do, the test itself
    // costs more, as a branch that is hard to predict.
    std::size_t wide = 0;
    std::size_t withFixedSide = 0;
    for (const SweepGroup& group : groups) {
        if (group.lanesUsed > 2) {
            ++wide;
            withFixedSide += group.fixed1 || group.fixed2 ? 1 : 0;
        }
    }
    skipFixedSides = 4 * withFixedSide >= 3 * wide;
}

// One row of a group, as a scalar: its force is clamped to its bounds (or to a share of its dependency's force,
// from an earlier level) and the change is applied to both bodies.
void ConstraintSolver::SolveLane(const SweepGroup& group, std::uint32_t lane, float* forces, std::size_t position)
{
    float& force = forces[position];
    float* a1 = group.result1[lane];
    float* a2 = group.result2[lane];
    const float(*J)[Lanes] = group.jacobian;
    float delta = group.target[lane] - force * group.softness[lane];
    delta -= J[0][lane] * a1[0] + J[1][lane] * a1[1] + J[2][lane] * a1[2];
    delta -= J[3][lane] * a2[0] + J[4][lane] * a2[1] + J[5][lane] * a2[2];
    float lower = group.lower[lane];
    float upper = group.upper[lane];
    if (group.dependencyMask[lane] != 0) {
        upper = forces[group.dependency[lane]] * group.dependencyFactor[lane];
        lower = -upper;
    }
    const float next = force + delta;
    if (lower > next) {
        delta = lower - force;
        force = lower;
    } else if (upper < next) {
        delta = upper - force;
        force = upper;
    } else {
        force = next;
    }
    const float(*W)[Lanes] = group.inverseMass;
    a1[0] += W[0][lane] * delta;
    a1[1] += W[1][lane] * delta;
    a1[2] += W[2][lane] * delta;
    a2[0] += W[3][lane] * delta;
    a2[1] += W[4][lane] * delta;
    a2[2] += W[5][lane] * delta;
}

#if defined(__SSE2__)
namespace {

// A group with this many rows or fewer is solved row by row: a lone row waits less on the row before it as a
// scalar than in a vector (no transposes, a predicted branch instead of selects), and a narrow level is
// mostly a chain.
constexpr std::uint32_t NarrowGroup = 2;

__m128 Select(__m128 mask, __m128 whereSet, __m128 whereClear)
{
    return _mm_or_ps(_mm_and_ps(mask, whereSet), _mm_andnot_ps(mask, whereClear));
}

// The three results of each lane's body, one vector per component (the fourth is the unused float).
void Gather(float* const place[4], __m128 component[4])
{
    component[0] = _mm_load_ps(place[0]);
    component[1] = _mm_load_ps(place[1]);
    component[2] = _mm_load_ps(place[2]);
    component[3] = _mm_load_ps(place[3]);
    _MM_TRANSPOSE4_PS(component[0], component[1], component[2], component[3]);
}

void Scatter(float* const place[4], __m128 component[4])
{
    _MM_TRANSPOSE4_PS(component[0], component[1], component[2], component[3]);
    _mm_store_ps(place[0], component[0]);
    _mm_store_ps(place[1], component[1]);
    _mm_store_ps(place[2], component[2]);
    _mm_store_ps(place[3], component[3]);
}

// J0 a.x + J1 a.y + J2 a.angular, added left to right as the scalar row does.
__m128 Dot3(const float (*J)[4], const __m128 a[4])
{
    __m128 sum = _mm_mul_ps(_mm_load_ps(J[0]), a[0]);
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_load_ps(J[1]), a[1]));
    return _mm_add_ps(sum, _mm_mul_ps(_mm_load_ps(J[2]), a[2]));
}

void Apply(const float (*W)[4], __m128 delta, __m128 a[4])
{
    a[0] = _mm_add_ps(a[0], _mm_mul_ps(_mm_load_ps(W[0]), delta));
    a[1] = _mm_add_ps(a[1], _mm_mul_ps(_mm_load_ps(W[1]), delta));
    a[2] = _mm_add_ps(a[2], _mm_mul_ps(_mm_load_ps(W[2]), delta));
}

}  // namespace

// SolveLane with each body's three results written back as one padded vector: the next row to read them,
// scalar or vector, then takes them from that one store instead of waiting for three to reach the cache.
void ConstraintSolver::SolveNarrowLane(const SweepGroup& group, std::uint32_t lane, float* forces, std::size_t position)
{
    float& force = forces[position];
    float* a1 = group.result1[lane];
    float* a2 = group.result2[lane];
    const float(*J)[Lanes] = group.jacobian;
    float delta = group.target[lane] - force * group.softness[lane];
    delta -= J[0][lane] * a1[0] + J[1][lane] * a1[1] + J[2][lane] * a1[2];
    delta -= J[3][lane] * a2[0] + J[4][lane] * a2[1] + J[5][lane] * a2[2];
    float lower = group.lower[lane];
    float upper = group.upper[lane];
    if (group.dependencyMask[lane] != 0) {
        upper = forces[group.dependency[lane]] * group.dependencyFactor[lane];
        lower = -upper;
    }
    const float next = force + delta;
    if (lower > next) {
        delta = lower - force;
        force = lower;
    } else if (upper < next) {
        delta = upper - force;
        force = upper;
    } else {
        force = next;
    }
    const float(*W)[Lanes] = group.inverseMass;
    const __m128 change = _mm_set1_ps(delta);
    const __m128 w1 = _mm_setr_ps(W[0][lane], W[1][lane], W[2][lane], 0.0f);
    _mm_store_ps(a1, _mm_add_ps(_mm_load_ps(a1), _mm_mul_ps(w1, change)));
    // Loaded after the store: the two sides may be one body.
    const __m128 w2 = _mm_setr_ps(W[3][lane], W[4][lane], W[5][lane], 0.0f);
    _mm_store_ps(a2, _mm_add_ps(_mm_load_ps(a2), _mm_mul_ps(w2, change)));
}

// One Gauss-Seidel pass over every row in sweep order, four rows of a level at a time. Per lane: the row's
// force is clamped to its bounds (or to a share of its dependency's force, from an earlier level) and the
// change is applied to both bodies.
void ConstraintSolver::Sweep()
{
    if (skipFixedSides)
        SweepWith<true>();
    else
        SweepWith<false>();
}

template <bool SkipFixedSides>
void ConstraintSolver::SweepWith()
{
    for (std::size_t g = 0; g < groups.size(); ++g)
        SolveGroup<SkipFixedSides>(g);
}

template <bool SkipFixedSides>
// Inlined: a call per group costs as much as the group where the levels are wide.
[[gnu::always_inline]] inline void ConstraintSolver::SolveGroup(std::size_t g)
{
    float* forces = groupForces.data();
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const SweepGroup& group = groups[g];
    if (group.lanesUsed <= NarrowGroup) {
        for (std::uint32_t lane = 0; lane < group.lanesUsed; ++lane)
            SolveNarrowLane(group, lane, forces, g * Lanes + lane);
        return;
    }
    float* groupForce = forces + g * Lanes;
    const __m128 force = _mm_loadu_ps(groupForce);
    // A zero slot holds +0 (see FindFixedSlots): a side that reads one in every lane is not loaded, and
    // what the lanes would add to it (+0 or -0) leaves +0 there, so it is not stored.
    const __m128 zero = _mm_setzero_ps();
    __m128 a1[4] = {zero, zero, zero, zero};
    __m128 a2[4] = {zero, zero, zero, zero};
    if (!SkipFixedSides || !group.fixed1)
        Gather(group.result1, a1);
    if (!SkipFixedSides || !group.fixed2)
        Gather(group.result2, a2);
    __m128 delta = _mm_sub_ps(_mm_load_ps(group.target), _mm_mul_ps(force, _mm_load_ps(group.softness)));
    delta = _mm_sub_ps(delta, Dot3(group.jacobian, a1));
    delta = _mm_sub_ps(delta, Dot3(group.jacobian + 3, a2));
    __m128 lower = _mm_load_ps(group.lower);
    __m128 upper = _mm_load_ps(group.upper);
    if (group.hasDependency) {
        const __m128 share = _mm_mul_ps(_mm_setr_ps(forces[group.dependency[0]], forces[group.dependency[1]],
                                                    forces[group.dependency[2]], forces[group.dependency[3]]),
                                        _mm_load_ps(group.dependencyFactor));
        const __m128 mask = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(group.dependencyMask)));
        upper = Select(mask, share, upper);
        lower = Select(mask, _mm_xor_ps(share, signBit), lower);
    }
    const __m128 next = _mm_add_ps(force, delta);
    const __m128 belowLower = _mm_cmplt_ps(next, lower);
    const __m128 aboveUpper = _mm_andnot_ps(belowLower, _mm_cmplt_ps(upper, next));
    const __m128 clamped = _mm_or_ps(belowLower, aboveUpper);
    // Where no lane was clamped in the last sweep, a branch on this sweep's clamping keeps the selects off
    // the bodies' chain; where one was, the selects run without a branch that would only be known at the
    // chain's end. The choice itself is known early, so a wrong guess on it costs little.
    std::uint8_t& clampedBefore = groupClamped[g];
    if (clampedBefore != 0 || _mm_movemask_ps(clamped) != 0) {
        const __m128 bound = Select(belowLower, lower, upper);
        delta = Select(clamped, _mm_sub_ps(bound, force), delta);
        _mm_storeu_ps(groupForce, Select(clamped, bound, next));
        clampedBefore = static_cast<std::uint8_t>(_mm_movemask_ps(clamped) != 0);
    } else {
        _mm_storeu_ps(groupForce, next);
    }
    if (!SkipFixedSides || !group.fixed1) {
        Apply(group.inverseMass, delta, a1);
        Scatter(group.result1, a1);
    }
    if (!SkipFixedSides || !group.fixed2) {
        if (group.sharesSlot)
            Gather(group.result2, a2);
        Apply(group.inverseMass + 3, delta, a2);
        Scatter(group.result2, a2);
    }
}

void ConstraintSolver::SweepStages(std::uint32_t first, std::uint32_t last)
{
    float* forces = groupForces.data();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const SweepGroup& group = groups[g];
        if (group.lastStage < first || group.firstStage > last)
            continue;
        if (group.firstStage >= first && group.lastStage <= last) {
            SolveGroup<false>(g);
            continue;
        }
        for (std::uint32_t lane = 0; lane < group.lanesUsed; ++lane) {
            if (group.stage[lane] >= first && group.stage[lane] <= last)
                SolveNarrowLane(group, lane, forces, g * Lanes + lane);
        }
    }
}
#else
void ConstraintSolver::Sweep()
{
    SweepStages(0, stages - 1);
}

void ConstraintSolver::SweepStages(std::uint32_t first, std::uint32_t last)
{
    float* forces = groupForces.data();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::uint32_t lane = 0; lane < groups[g].lanesUsed; ++lane) {
            if (groups[g].stage[lane] >= first && groups[g].stage[lane] <= last)
                SolveLane(groups[g], lane, forces, g * Lanes + lane);
        }
    }
}
#endif

void ConstraintSolver::Save(Core::File& file) const
{
    file.WriteInt32(static_cast<std::int32_t>(iterations));
    file.WriteBool(warmStart);
    file.WriteFloat(relaxation);
}

bool ConstraintSolver::Load(Core::File& file)
{
    std::uint32_t count = 0;
    std::uint8_t warm = 0;
    float newRelaxation = 0.0f;
    file.ReadUInt32(count);
    file.ReadUInt8(warm);
    if (!file.ReadFloat(newRelaxation) || !std::isfinite(newRelaxation))
        return false;
    iterations = std::min(count, MaxLoadedIterations);
    warmStart = warm != 0;
    relaxation = newRelaxation;
    return true;
}

}  // namespace Physics2D
