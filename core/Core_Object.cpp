#include "core/Core_Object.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_HandleTable.h"

#include <atomic>
#include <cassert>
#include <cstddef>
#include <vector>

namespace Core {

namespace {

std::atomic<int32_t> liveObjects{0};

// Releases nest: a destructor releases what the object holds, which may destroy it in turn. Past this many
// destructions under way on a thread, an object whose count reaches 0 waits in a list that the outermost release
// empties, so a long chain of owners takes no more stack than this many. Far above how deep the engine's own
// objects nest (a scene is a handful of groups deep); far below what a thread's stack holds.
constexpr int MaxNestedDestructions = 64;

thread_local int destructionDepth = 0;
// Objects waiting for their destruction; allocated only while an outermost release has some.
thread_local std::vector<Object*>* waitingDestructions = nullptr;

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
        if (waitingDestructions == nullptr)
            waitingDestructions = new std::vector<Object*>();
        waitingDestructions->push_back(this);
        return;
    }
    ++destructionDepth;
    delete this;
    // The outermost release destroys the waiting objects in the order they came, each nesting afresh.
    if (destructionDepth == 1 && waitingDestructions != nullptr) {
        for (std::size_t i = 0; i < waitingDestructions->size(); ++i)
            delete (*waitingDestructions)[i];
        delete waitingDestructions;
        waitingDestructions = nullptr;
    }
    --destructionDepth;
}

int32_t Object::GetLiveCount() noexcept
{
    return liveObjects.load(std::memory_order_relaxed);
}

}  // namespace Core
