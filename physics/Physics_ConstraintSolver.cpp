#include "physics/Physics_ConstraintSolver.h"

#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include "core/Core_File.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    std::vector<SweepRow>().swap(orderedRows);
    for (std::vector<float>* array : {&orderedForces, &zeroSlots})
        std::vector<float>().swap(*array);
    for (std::vector<std::uint32_t>* array :
         {&sweepOrder, &rowLevel, &slotLevel, &readerLevel, &rowPosition, &levelStart})
        std::vector<std::uint32_t>().swap(*array);
    std::vector<std::uint8_t>().swap(slotFixed);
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
    for (std::uint32_t sweep = 0; sweep < iterations; ++sweep)
        Sweep();
    for (std::uint32_t j = 0; j < rowCount; ++j)
        lambda[sweepOrder[j]] = orderedForces[j];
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
    const std::size_t slots = static_cast<std::size_t>(bodyCapacity) + 1;
    slotFixed.assign(slots, 1);
    auto side = [&](const float* w, std::uint32_t slot) {
        if (w[0] != 0.0f || w[1] != 0.0f || w[2] != 0.0f)
            slotFixed[slot] = 0;
    };
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        side(sweepRows[i].inverseMass, sweepRows[i].slot1);
        side(sweepRows[i].inverseMass + 3, sweepRows[i].slot2);
    }
    for (std::size_t slot = 0; slot < slots; ++slot) {
        for (int k = 0; k < 3 && slotFixed[slot] != 0; ++k) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &results[3 * slot + static_cast<std::size_t>(k)], sizeof bits);
            slotFixed[slot] = bits == 0 ? 1 : 0;
        }
    }
}

void ConstraintSolver::OrderRows()
{
    FindFixedSlots();
    const std::size_t slots = static_cast<std::size_t>(bodyCapacity) + 1;
    std::vector<std::uint32_t>& slotNext = slotLevel;  // per slot: the lowest level its next row may take
    slotNext.assign(slots, 0);
    readerLevel.assign(rowCount, 0);
    rowLevel.resize(rowCount);
    std::uint32_t levels = 0;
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
        levels = std::max(levels, level + 1);
    }

    // Stable counting sort by level.
    levelStart.assign(static_cast<std::size_t>(levels) + 1, 0);
    for (std::uint32_t i = 0; i < rowCount; ++i)
        ++levelStart[rowLevel[i] + 1];
    for (std::uint32_t level = 0; level < levels; ++level)
        levelStart[level + 1] += levelStart[level];
    sweepOrder.resize(rowCount);
    rowPosition.resize(rowCount);
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        const std::uint32_t position = levelStart[rowLevel[i]]++;
        sweepOrder[position] = i;
        rowPosition[i] = position;
    }

    orderedRows.resize(rowCount);
    orderedForces.resize(rowCount);
    zeroSlots.assign(3 * static_cast<std::size_t>(rowCount), 0.0f);
    for (std::uint32_t j = 0; j < rowCount; ++j) {
        const std::uint32_t i = sweepOrder[j];
        SweepRow& row = orderedRows[j];
        row = sweepRows[i];
        float* own = &zeroSlots[3 * static_cast<std::size_t>(j)];
        row.result1 = slotFixed[row.slot1] != 0 ? own : &results[3 * static_cast<std::size_t>(row.slot1)];
        row.result2 = slotFixed[row.slot2] != 0 ? own : &results[3 * static_cast<std::size_t>(row.slot2)];
        row.dependency = row.dependency >= 0 ? static_cast<std::int32_t>(rowPosition[row.dependency]) : -1;
        orderedForces[j] = lambda[i];
    }
}

// One Gauss-Seidel pass over every row in sweep order; each row's force is clamped to its bounds (or to a share
// of its dependency's force) and the change is applied to both bodies at once.
void ConstraintSolver::Sweep()
{
    float* forces = orderedForces.data();
    for (std::uint32_t j = 0; j < rowCount; ++j) {
        SweepRow& row = orderedRows[j];
        float* a1 = row.result1;
        float* a2 = row.result2;
        const float* J = row.jacobian;
        float delta = row.target - forces[j] * row.softness;
        delta -= J[0] * a1[0] + J[1] * a1[1] + J[2] * a1[2];
        delta -= J[3] * a2[0] + J[4] * a2[1] + J[5] * a2[2];
        if (row.dependency >= 0) {
            row.upper = forces[row.dependency] * row.dependencyFactor;
            row.lower = -row.upper;
        }
        const float next = forces[j] + delta;
        if (row.lower > next) {
            delta = row.lower - forces[j];
            forces[j] = row.lower;
        } else if (row.upper < next) {
            delta = row.upper - forces[j];
            forces[j] = row.upper;
        } else {
            forces[j] = next;
        }
        const float* W = row.inverseMass;
        a1[0] += W[0] * delta;
        a1[1] += W[1] * delta;
        a1[2] += W[2] * delta;
        a2[0] += W[3] * delta;
        a2[1] += W[4] * delta;
        a2[2] += W[5] * delta;
    }
}

void ConstraintSolver::Save(Core::File& file) const
{
    file.WriteInt32(static_cast<std::int32_t>(iterations));
    file.WriteBool(warmStart);
    file.WriteFloat(relaxation);
}

bool ConstraintSolver::Load(Core::File& file)
{
    std::int32_t count = 0;
    std::uint8_t warm = 0;
    float newRelaxation = 0.0f;
    file.ReadInt32(count);
    file.ReadUInt8(warm);
    if (!file.ReadFloat(newRelaxation) || count < 0 || count > MaxLoadedIterations || !std::isfinite(newRelaxation))
        return false;
    iterations = static_cast<std::uint32_t>(count);
    warmStart = warm != 0;
    relaxation = newRelaxation;
    return true;
}

}  // namespace Physics2D
