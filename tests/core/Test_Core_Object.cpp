#include "core/Core_HeapRefPtrVector.h"
#include "core/Core_HeapVector.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptUserdata.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <string>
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
// the first release returns, with no call per link on the stack, and nothing allocated (a destructor could not
// report running out of memory).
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
    ZanTest::AllocationCounter allocations;
    head.Reset();
    const int allocated = allocations.Stop();
    EXPECT_EQ(destroyed, Links);
    EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
    if (ZanTest::AllocationCounter::Available()) {
        EXPECT_EQ(allocated, 0);
    }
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

// Notes its index in a log once its destruction has released what it holds: nested destructions end innermost first,
// and one that waited for the outermost release ends after that.
class Link : public Core::Object {
    struct EndNote {
        int index;
        std::vector<int>* log;
        ~EndNote() { log->push_back(index); }
    };

public:
    Link(int index, std::vector<int>* log) : note{index, log} {}
    std::size_t GetSize() const override { return sizeof(Link); }

    EndNote note;  // declared before what it holds, so destroyed after it
    Core::Ptr<Core::Object> next;
};

// Links 1 to count, each holding the next, the last holding tail: tail is destroyed count + 1 destructions deep.
Core::Object* Chain(int count, Core::Object* tail, std::vector<int>* log)
{
    Core::Object* head = tail;
    for (int index = count; index >= 1; --index) {
        auto* link = new Link(index, log);
        link->next = head;
        head = link;
    }
    return head;
}

// Releases what it holds in order.
class Holder : public Core::Object {
public:
    ~Holder() override
    {
        for (Core::Ptr<Core::Object>& held : holds)
            held.Reset();
    }
    std::size_t GetSize() const override { return sizeof(Holder); }

    std::vector<Core::Ptr<Core::Object>> holds;
};

lua_State* raiseOn = nullptr;

// Raises a script error once its destruction is complete, as its memory is released: the error leaves the release
// under way by longjmp, and every frame up to the protected call, while nothing of its own is left half destroyed.
class Raiser : public Core::Object {
public:
    std::size_t GetSize() const override { return sizeof(Raiser); }
    static void operator delete(void* block, std::size_t size) noexcept
    {
        Core::Base::operator delete(block, size);
        luaL_error(raiseOn, "raised in a release");
    }
};

// Run by a protected call: drops the one reference to the object it is given.
int ReleaseInScript(lua_State* state)
{
    static_cast<Core::Object*>(lua_touserdata(state, 1))->Release();
    return 0;
}

// A script error that leaves a release by longjmp skips the frames that count the thread's destructions under way;
// the engine's protected call that catches it puts the count back. What the skipped release left waiting is
// destroyed there, and later releases nest exactly as deep as before and still destroy what waits.
TEST_F(ScriptState, AScriptErrorLeavingAReleaseLeavesTheNestingAsItWas)
{
    using Core::Object;
    std::vector<int> log;
    log.reserve(4096);
    const auto alone = [] { return new Raiser(); };
    // Everything the holder holds waits for the outermost release, the raiser among the first of them.
    const auto behindTheBound = [&log] {
        auto* holder = new Holder();
        holder->holds = {Core::Ptr<Object>(new Link(0, &log)), Core::Ptr<Object>(new Raiser()),
                         Core::Ptr<Object>(new Link(0, &log)), Core::Ptr<Object>(Chain(300, nullptr, &log))};
        return Chain(Object::MaxNestedDestructions - 1, holder, &log);
    };
    struct Case {
        const char* name;
        std::function<Object*()> make;
        bool cFunctionCall;  // ScriptProtectedCCall, else ScriptProtectedCall
    };
    raiseOn = state;
    for (const Case& c :
         {Case{"alone", alone, false}, Case{"alone", alone, true}, Case{"behind the bound", behindTheBound, false},
          Case{"behind the bound", behindTheBound, true}}) {
        SCOPED_TRACE(std::string(c.name) + (c.cFunctionCall ? ", C function call" : ", call"));
        const int32_t liveBefore = Object::GetLiveCount();
        Object* released = c.make();
        released->AddRef();
        int status = 0;
        if (c.cFunctionCall) {
            status = Core::ScriptProtectedCCall(state, ReleaseInScript, released);
        } else {
            lua_pushcfunction(state, ReleaseInScript);
            lua_pushlightuserdata(state, released);
            status = Core::ScriptProtectedCall(state, 1, 0);
        }
        EXPECT_EQ(status, LUA_ERRRUN);
        EXPECT_NE(std::string(lua_tostring(state, -1)).find("raised in a release"), std::string::npos);
        lua_pop(state, 1);
        EXPECT_EQ(Object::GetLiveCount(), liveBefore) << "objects the skipped release left waiting";

        // As deep as the bound, nested: innermost ends first. One more link waits for the outermost release.
        for (int count : {Object::MaxNestedDestructions, Object::MaxNestedDestructions + 1}) {
            log.clear();
            Core::Ptr<Object>(Chain(count, nullptr, &log)).Reset();
            std::vector<int> expected;
            for (int index = Object::MaxNestedDestructions; index >= 1; --index)
                expected.push_back(index);
            if (count > Object::MaxNestedDestructions)
                expected.push_back(count);
            EXPECT_EQ(log, expected) << count << " links";
        }
        log.clear();
        Core::Ptr<Object>(Chain(3000, nullptr, &log)).Reset();
        EXPECT_EQ(log.size(), 3000u);
        EXPECT_EQ(Object::GetLiveCount(), liveBefore);
    }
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
