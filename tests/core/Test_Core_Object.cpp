#include "core/Core_HeapRefPtrVector.h"
#include "core/Core_HeapVector.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <vector>

namespace {

// Counts its destructions; optionally holds a child.
class Tracked : public Core::Object {
public:
    explicit Tracked(int* destroyed = nullptr) : destroyed(destroyed) {}
    ~Tracked() override
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }
    std::size_t GetSize() const override { return sizeof(Tracked); }

    Core::Ptr<Tracked> child;

private:
    int* destroyed;
};

TEST(CoreObject, CountStartsAtZeroAndTheLastReleaseDestroysOnce)
{
    const int32_t liveBefore = Core::Object::GetLiveCount();
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    EXPECT_EQ(object->GetReferenceCount(), 0);
    EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore + 1);
    {
        Core::Ptr<Tracked> first(object);
        EXPECT_EQ(object->GetReferenceCount(), 1);
        {
            Core::Ptr<Core::Object> second = first;
            EXPECT_EQ(object->GetReferenceCount(), 2);
        }
        EXPECT_EQ(object->GetReferenceCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);

    Core::Ptr<Tracked> empty;
    empty.Reset();  // a release through a null reference does nothing
    empty = nullptr;
    EXPECT_FALSE(empty);
}

TEST(CoreObject, CopiesStartUncountedAndCloneIsAPlainObject)
{
    Core::Ptr<Tracked> original(new Tracked());
    Core::Ptr<Tracked> copy(new Tracked(*original));
    EXPECT_EQ(copy->GetReferenceCount(), 1);  // the source's count was not copied
    *copy = *original;
    EXPECT_EQ(copy->GetReferenceCount(), 1);

    Core::Object* clone = original->Clone();
    EXPECT_NE(clone, original.Get());
    EXPECT_EQ(clone->GetReferenceCount(), 0);
    EXPECT_STREQ(clone->GetTypeName(), "Object");
    EXPECT_EQ(clone->GetSize(), sizeof(Core::Object));
    EXPECT_EQ(dynamic_cast<Tracked*>(clone), nullptr);
    Core::Ptr<Core::Object> owner(clone);
}

TEST(CoreObject, AssignmentAddsTheNewReferenceBeforeReleasingTheOld)
{
    int destroyed = 0;
    Core::Ptr<Tracked> holder(new Tracked(&destroyed));
    holder = holder.Get();  // self-assignment keeps the only reference
    const Core::Ptr<Tracked>& same = holder;
    holder = same;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(holder->GetReferenceCount(), 1);

    // The child is reachable only through the parent that holder is about to drop.
    holder->child = new Tracked(&destroyed);
    Tracked* child = holder->child.Get();
    holder = child;
    EXPECT_EQ(destroyed, 1);  // the parent
    EXPECT_EQ(holder.Get(), child);
    EXPECT_EQ(child->GetReferenceCount(), 1);
}

TEST(CoreObject, PushToLuaGivesAUserdataHoldingTheAddressWithTheObjectMetatable)
{
    lua_State* state = luaL_newstate();
    ASSERT_NE(state, nullptr);
    luaL_newmetatable(state, "Object");
    lua_pop(state, 1);

    Core::Ptr<Core::Object> object(new Core::Object());
    EXPECT_EQ(object->PushToLua(state), 1);
    ASSERT_EQ(lua_type(state, -1), LUA_TUSERDATA);
    EXPECT_EQ(*static_cast<void**>(lua_touserdata(state, -1)), static_cast<void*>(object.Get()));
    ASSERT_NE(lua_getmetatable(state, -1), 0);
    luaL_getmetatable(state, "Object");
    EXPECT_TRUE(lua_rawequal(state, -1, -2));
    EXPECT_EQ(object->GetReferenceCount(), 1);  // the userdata holds no reference
    EXPECT_EQ(object->GetScript(), nullptr);
    lua_close(state);
}

TEST(CoreRefPtrVector, ElementsHoldReferencesAndCapacityGrowsByHalf)
{
    int destroyed = 0;
    Core::RefPtrVector<Tracked> vector;
    std::vector<std::size_t> capacities;
    for (int i = 0; i < 7; ++i) {
        vector.push_back(new Tracked(&destroyed));
        capacities.push_back(vector.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<std::size_t>{1, 2, 3, 4, 6, 6, 9}));
    for (const Core::Ptr<Tracked>& element : vector)
        EXPECT_EQ(element->GetReferenceCount(), 1);

    {
        Core::RefPtrVector<Tracked> copy = vector;
        EXPECT_EQ(vector[3]->GetReferenceCount(), 2);
    }
    EXPECT_EQ(vector[3]->GetReferenceCount(), 1);

    Tracked* kept = vector[2].Get();
    Tracked* after = vector[3].Get();
    vector.erase(vector.begin() + 1, vector.begin() + 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(vector.size(), 6u);
    EXPECT_EQ(vector[1].Get(), kept);  // order kept
    EXPECT_EQ(vector[2].Get(), after);

    vector.insert(vector.begin(), Core::Ptr<Tracked>(new Tracked(&destroyed)));
    EXPECT_EQ(vector[2].Get(), kept);
    vector.clear();
    EXPECT_EQ(destroyed, 8);
}

TEST(CoreHeapVectors, TidyReleasesEverythingAndFreesTheStorage)
{
    int destroyed = 0;
    Core::HeapRefPtrVector<Tracked> animations;
    Core::Ptr<Tracked> outside(new Tracked(&destroyed));
    animations.push_back(outside);
    animations.push_back(new Tracked(&destroyed));
    EXPECT_EQ(outside->GetReferenceCount(), 2);
    animations.Tidy();
    EXPECT_TRUE(animations.empty());
    EXPECT_EQ(animations.capacity(), 0u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(outside->GetReferenceCount(), 1);

    Core::HeapVector<float> delays{0.1f, 0.2f, 0.3f};
    delays.push_back(delays[0]);  // an element of the array itself, across a growth
    EXPECT_EQ(delays.size(), 4u);
    EXPECT_FLOAT_EQ(delays[3], 0.1f);
    delays.Tidy();
    EXPECT_TRUE(delays.empty());
    EXPECT_EQ(delays.capacity(), 0u);
    delays.push_back(1.0f);  // usable again
    EXPECT_EQ(delays.size(), 1u);
}

}  // namespace
