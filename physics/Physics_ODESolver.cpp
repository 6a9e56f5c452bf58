/*
 * Holds what the integrators share: the end of a step, and a record of the state, the result, the
 * time and the vectors a concrete kind exposes through GetOwnVectors. Load fills temporaries,
 * checks their lengths and only then swaps them in, so a bad record changes nothing. The
 * derivative function and the body are not stored and have to be bound again after loading.
 */
#include "physics/Physics_ODESolver.h"

#include "core/Core_File.h"

namespace Physics2D {

ODESolver::ODESolver(DerivativeFunction derivative, const std::vector<float>& initialState, RigidBody* owner)
    : function(derivative), state(initialState), result(initialState), body(owner)
{}

void ODESolver::Finish(float h)
{
    state = result;
    time += h;
}

void ODESolver::WriteVector(Core::File& file, const std::vector<float>& values)
{
    file.WriteUInt32(static_cast<std::uint32_t>(values.size()));
    for (float value : values)
        file.WriteFloat(value);
}

bool ODESolver::ReadVector(Core::File& file, std::vector<float>& out)
{
    std::uint32_t count = 0;
    // Dividing the remaining bytes avoids an overflowing product and bounds the allocation: with
    // 10 bytes left, a count of 3 is refused.
    if (!file.ReadUInt32(count) || count > file.GetBytesRemaining() / sizeof(float))
        return false;
    out.assign(count, 0.0f);
    for (float& value : out)
        file.ReadFloat(value);
    return !file.HasFailed();
}

void ODESolver::Save(Core::File& file)
{
    WriteVector(file, state);
    WriteVector(file, result);
    file.WriteFloat(time);
    std::size_t count = 0;
    const std::vector<float>* own = GetOwnVectors(count);
    for (std::size_t i = 0; i < count; ++i)
        WriteVector(file, own[i]);
}

bool ODESolver::Load(Core::File& file)
{
    std::vector<float> newState;
    std::vector<float> newResult;
    float newTime = 0.0f;
    if (!ReadVector(file, newState) || !ReadVector(file, newResult) || newResult.size() != newState.size() ||
        !file.ReadFloat(newTime))
        return false;
    std::size_t count = 0;
    // The number of own vectors comes from this object, not the stream, so the record must be of
    // the same kind.
    std::vector<float>* own = GetOwnVectors(count);
    std::vector<std::vector<float>> newOwn(count);
    for (std::vector<float>& vector : newOwn) {
        if (!ReadVector(file, vector) || vector.size() != newState.size())
            return false;
    }
    state.swap(newState);
    result.swap(newResult);
    time = newTime;
    for (std::size_t i = 0; i < count; ++i)
        own[i].swap(newOwn[i]);
    return true;
}

}  // namespace Physics2D
