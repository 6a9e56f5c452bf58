#include "core/Core_Object.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_HandleTable.h"

#include <atomic>
#include <cassert>
#include <cstddef>

namespace Core {

namespace {

std::atomic<int32_t> liveObjects{0};

thread_local int destructionDepth = 0;
// The objects waiting for their destruction, linked through Object::nextWaiting: nothing is allocated inside a
// destructor, where running out of memory could not be reported.
thread_local Object* firstWaiting = nullptr;
thread_local Object* lastWaiting = nullptr;

// Counts one destruction under way for its scope, however the scope ends (a longjmp aside: see ReleaseNesting).
class NestedDestruction {
public:
    NestedDestruction() noexcept { ++destructionDepth; }
    ~NestedDestruction() { --destructionDepth; }
    NestedDestruction(const NestedDestruction&) = delete;
    NestedDestruction& operator=(const NestedDestruction&) = delete;
};

CORE_REGISTER_CLASS(Object, "Object");

}  // namespace

Object::Object() noexcept
{
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Object::Object(const Object& other) noexcept : Base(other)
{
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object()
{
    HandleTable::Invalidate(*this);
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

Object* Object::Clone() const
{
    return new Object();
}

void Object::Save(File&)
{}

bool Object::Load(File&)
{
    return true;
}

const char* Object::GetTypeName() const
{
    return "Object";
}

std::size_t Object::GetSize() const
{
    return sizeof(Object);
}

void Object::Release()
{
    assert(referenceCount > 0 && "release without a matching reference");
    if (referenceCount-- != 1)
        return;
    if (destructionDepth >= MaxNestedDestructions) {
        if (lastWaiting != nullptr)
            lastWaiting->nextWaiting = this;
        else
            firstWaiting = this;
        lastWaiting = this;
        return;
    }
    const NestedDestruction nested;
    delete this;
    if (destructionDepth == 1)
        DestroyWaiting();
}

// Each waiting object leaves the list before its destruction, so a destruction that never returns leaves the list
// whole for the next one to empty. Objects it releases join the end and nest afresh.
void Object::DestroyWaiting()
{
    while (firstWaiting != nullptr) {
        Object* next = firstWaiting;
        firstWaiting = next->nextWaiting;
        if (firstWaiting == nullptr)
            lastWaiting = nullptr;
        next->nextWaiting = nullptr;
        delete next;
    }
}

int32_t Object::GetLiveCount() noexcept
{
    return liveObjects.load(std::memory_order_relaxed);
}

ReleaseNesting::ReleaseNesting() noexcept : depth(destructionDepth)
{}

ReleaseNesting::~ReleaseNesting()
{
    destructionDepth = depth;
    if (depth > 0 || firstWaiting == nullptr)
        return;
    const NestedDestruction outermost;
    Object::DestroyWaiting();
}

}  // namespace Core
