/*
 * Checks how class names lead to new objects through Core::ClassRegistry. Two local classes claim
 * one name, so that a test can tell which registration holds it; the other tests cover a built-in
 * class, a class registered in another library, and names nobody registered.
 */
#include "core/Core_ClassRegistration.h"
#include "core/Core_ClassRegistry.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"

#include <gtest/gtest.h>

namespace {

class FirstKind : public Core::Object {
public:
    const char* GetTypeName() const override { return "CoreTest::Twice"; }
};

class SecondKind : public Core::Object {
public:
    const char* GetTypeName() const override { return "CoreTest::Twice"; }
};

// The order of these two lines matters: the last test expects FirstKind to hold the name.
CORE_REGISTER_CLASS(FirstKind, "CoreTest::Twice");
CORE_REGISTER_CLASS(SecondKind, "CoreTest::Twice");

TEST(CoreClassRegistry, CreatesRegisteredClassesByNameWithCountZero)
{
    Core::Object* plain = Core::CreateObjectByName("Object");
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->GetTypeName(), "Object");
    EXPECT_EQ(plain->GetReferenceCount(), 0);
    Core::Ptr<Core::Object> owner(plain);
}

TEST(CoreClassRegistry, RegistrationInAnUnreferencedLibrarySurvivesStaticLinking)
{
    // The widget is named here only by a string, so nothing in this code makes the linker keep its
    // registration.
    Core::Ptr<Core::Object> widget(Core::CreateObjectByName("CoreTest::RegisteredWidget"));
    ASSERT_TRUE(widget);
    EXPECT_STREQ(widget->GetTypeName(), "CoreTest::RegisteredWidget");
}

TEST(CoreClassRegistry, UnknownNamesGiveNullAndAreNotInserted)
{
    const std::size_t before = Core::ClassRegistry::Instance().GetCount();
    // The repeated name would show a first lookup that inserted an entry. The last two differ from
    // "Object" by case and by a trailing space, so matching is exact.
    for (const char* name : {"CoreTest::Missing", "CoreTest::Missing", "", "object", "Object "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Core::CreateObjectByName(name), nullptr);
    }
    EXPECT_EQ(Core::CreateObjectByName(nullptr), nullptr);
    EXPECT_EQ(Core::ClassRegistry::Instance().GetCount(), before);
}

TEST(CoreClassRegistry, ASecondRegistrationOfANameKeepsTheFirst)
{
    Core::Ptr<Core::Object> object(Core::CreateObjectByName("CoreTest::Twice"));
    ASSERT_TRUE(object);
    EXPECT_NE(dynamic_cast<FirstKind*>(object.Get()), nullptr);
    // A refused registration must not replace the stored factory with its null.
    EXPECT_FALSE(Core::ClassRegistry::Instance().Register("CoreTest::Twice", nullptr));
    EXPECT_NE(Core::ClassRegistry::Instance().FindFactory("CoreTest::Twice"), nullptr);
}

}  // namespace
