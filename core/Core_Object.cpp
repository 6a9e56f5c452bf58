#include "core/Core_Object.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_HandleTable.h"

#include <atomic>
#include <cassert>

namespace Core {

namespace {

std::atomic<int32_t> liveObjects{0};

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
    if (referenceCount-- == 1)
        delete this;
}

int32_t Object::GetLiveCount() noexcept
{
    return liveObjects.load(std::memory_order_relaxed);
}

}  // namespace Core
