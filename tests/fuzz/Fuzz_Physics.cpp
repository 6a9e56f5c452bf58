// Feeds arbitrary bytes to the object stream as a saved game's physics: engines, bodies, forces, integrators,
// joints and contacts are read back, and every engine read is stepped a few frames and written again, so
// whatever a load accepts must also be safe to simulate, in time bounded by what the input holds (a loaded engine
// holds its own sweep count to its bound).

#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int MaxTopLevelReads = 16;
constexpr int SteppedFrames = 3;
constexpr float FrameSeconds = 1.0f / 60.0f;

void Exercise(Core::Object* object)
{
    if (auto* engine = dynamic_cast<Physics2D::PhysicsEngine*>(object)) {
        Physics2D::Settings::staticBody = engine->GetStaticBody();
        for (int frame = 0; frame < SteppedFrames; ++frame) {
            engine->Update(FrameSeconds);
            engine->PostCollisionUpdate(FrameSeconds);
        }
        Core::MemoryFile out;
        out.WriteObject(engine);
    } else if (auto* body = dynamic_cast<Physics2D::RigidBody*>(object)) {
        body->AccumulateForces(FrameSeconds);
        body->Integrate(FrameSeconds);
        Core::MemoryFile out;
        out.WriteObject(body);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Physics2D::Settings::ResetToDefaults();
    const std::int32_t liveBefore = Core::Object::GetLiveCount();
    {
        std::vector<Core::Ptr<Core::Object>> kept;
        {
            Core::MemoryFile file(data, size);
            for (int i = 0; i < MaxTopLevelReads && !file.HasFailed() && file.GetBytesRemaining() > 0; ++i)
                kept.emplace_back(file.ReadObject());
        }
        for (const Core::Ptr<Core::Object>& object : kept)
            Exercise(object.Get());
    }
    // The physics records hold no references back up their tree, so nothing read can outlive the run.
    if (Core::Object::GetLiveCount() != liveBefore || Physics2D::Settings::staticBody != nullptr)
        __builtin_trap();
    return 0;
}
