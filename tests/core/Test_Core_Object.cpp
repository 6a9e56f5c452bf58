#include "core/Core_HeapRefPtrVector.h"
#include "core/Core_HeapVector.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"
#include "core/Core_ScriptUserdata.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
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

// Each object of a long chain of owners is destroyed by the release of the one before: the whole chain goes before
// the first release returns, with no call per link on the stack.
TEST(CoreObject, ALongChainOfOwnersIsReleasedWhole)
{
    constexpr int Links = 200000;
    const int32_t liveBefore = Core::Object::GetLiveCount();
    int destroyed = 0;
    Core::Ptr<Tracked> head(new Tracked(&destroyed));
    Tracked* tail = head.Get();
    for (int i = 1; i < Links; ++i) {
        tail->child = new Tracked(&destroyed);
        tail = tail->child.Get();
    }
    head.Reset();
    EXPECT_EQ(destroyed, Links);
    EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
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

class Stranger : public Core::Object {};

// A Lua state with the metatables of two script classes registered.
class ScriptState : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = luaL_newstate();
        ASSERT_NE(state, nullptr);
        luaL_newmetatable(state, "Object");
        luaL_newmetatable(state, "Other");
        lua_pop(state, 2);
    }
    void TearDown() override { lua_close(state); }

    lua_State* state = nullptr;
};

TEST_F(ScriptState, PushToLuaGivesAWeakHandleThatResolvesToNullOnceTheObjectIsGone)
{
    int destroyed = 0;
    Core::Ptr<Tracked> object(new Tracked(&destroyed));
    EXPECT_EQ(object->PushToLua(state), 1);
    EXPECT_EQ(object->PushToLua(state), 1);     // a second userdata naming the same object
    EXPECT_EQ(object->GetReferenceCount(), 1);  // neither holds a reference
    ASSERT_EQ(lua_type(state, -1), LUA_TUSERDATA);
    ASSERT_NE(lua_getmetatable(state, -1), 0);
    luaL_getmetatable(state, "Object");
    EXPECT_TRUE(lua_rawequal(state, -1, -2));
    lua_pop(state, 2);

    EXPECT_EQ(Core::ResolveObject(state, -1, "Object"), object.Get());
    EXPECT_EQ(Core::ResolveHandle<Tracked>(state, -2, "Object"), object.Get());
    EXPECT_EQ(Core::ResolveObject(state, -1, "Other"), nullptr);             // another class's metatable
    EXPECT_EQ(Core::ResolveObject(state, -1, "Missing"), nullptr);           // a class never registered
    EXPECT_EQ(Core::ResolveHandle<Stranger>(state, -1, "Object"), nullptr);  // not that C++ type

    object = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Core::ResolveObject(state, -1, "Object"), nullptr);
    EXPECT_EQ(Core::ResolveObject(state, -2, "Object"), nullptr);

    // A new object reusing the freed slot does not answer to the old handles.
    Core::Ptr<Core::Object> next(new Core::Object());
    next->PushToLua(state);
    EXPECT_EQ(Core::ResolveObject(state, -1, "Object"), next.Get());
    EXPECT_EQ(Core::ResolveObject(state, -2, "Object"), nullptr);
    EXPECT_EQ(next->GetScript(), nullptr);
}

TEST_F(ScriptState, OnlyHandleUserdataOfTheRightClassResolve)
{
    lua_pushnumber(state, 7);
    lua_pushstring(state, "Object");
    lua_pushlightuserdata(state, state);
    *static_cast<uint64_t*>(lua_newuserdata(state, sizeof(uint64_t))) = 1;  // no metatable
    for (int index = -4; index <= -1; ++index)
        EXPECT_EQ(Core::ResolveObject(state, index, "Object"), nullptr) << index;
    EXPECT_EQ(Core::ResolveObject(state, 100, "Object"), nullptr);  // nothing there
    // A copy (value) userdata of the class is not a handle.
    Core::PushValue(state, 2.5, "Object");
    EXPECT_EQ(Core::ResolveObject(state, -1, "Object"), nullptr);
    ASSERT_NE(Core::ResolveValue<double>(state, -1, "Object"), nullptr);
    EXPECT_EQ(*Core::ResolveValue<double>(state, -1, "Object"), 2.5);
    EXPECT_EQ(Core::ResolveValue<double>(state, -1, "Other"), nullptr);
    // A null object pushes nil.
    EXPECT_EQ(Core::PushHandle(state, nullptr, "Object"), 1);
    EXPECT_TRUE(lua_isnil(state, -1));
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
