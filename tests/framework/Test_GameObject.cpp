// Game objects: transforms, mounts, lifetime, release and destroy, copies and the stored form.

#include "FrameworkFixture.h"
#include "StoredRecords.h"
#include "StreamHelpers.h"

#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_GameObject.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector3D.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Zantra::GameObject;

class CountingObject : public GameObject {
public:
    void Update(float) override { ++updates; }
    void ApplyColor(float) override { ++colors; }
    int updates = 0;
    int colors = 0;
};

Math::Vector3D Place(const GameObject& object, float x, float y)
{
    return object.GetNode()->GetTransformation() * Math::Vector3D(x, y, 0.0f);
}

TEST(GameObject, TransformTurnsAboutTheScaledCentreAndPlacesItAtThePosition)
{
    Core::Ptr<GameObject> object(new GameObject());
    object->SetPosition(10.0f, 20.0f);
    object->SetCenter(Math::Vector2D(5.0f, 5.0f));
    object->SetScale(2.0f, 2.0f);
    object->SetZOrder(3.0f);
    object->SetRotationAngle(90.0f);
    const Math::Vector3D atCentre = Place(*object, 2.5f, 2.5f);
    EXPECT_NEAR(atCentre.x, 10.0f, 1e-4f);
    EXPECT_NEAR(atCentre.y, 20.0f, 1e-4f);
    EXPECT_NEAR(atCentre.z, 3.0f, 1e-4f);
    const Math::Vector3D beside = Place(*object, 3.5f, 2.5f);
    EXPECT_NEAR(beside.x, 10.0f, 1e-4f);
    EXPECT_NEAR(beside.y, 22.0f, 1e-4f);
}

// The node's matrix, bit for bit, is the product for the object's pose, whatever changed since it was last built.
TEST(GameObject, TransformMatchesThePoseAfterEveryKindOfChange)
{
    Core::Ptr<GameObject> object(new GameObject());
    const auto expectBuilt = [&object](const char* step) {
        const Math::Vector2D p = object->GetPosition(), c = object->GetCenter();
        const Math::Matrix4x4 expected = Math::TranslationMatrix(p.x - c.x, p.y - c.y, object->GetZOrder()) *
                                         Math::TranslationMatrix(c.x, c.y, 0.0f) *
                                         Math::RotationMatrixZ(object->GetRotationAngle()) *
                                         Math::TranslationMatrix(-c.x, -c.y, 0.0f) *
                                         Math::ScaleMatrix(object->GetScaleX(), object->GetScaleY(), 1.0f);
        EXPECT_EQ(std::memcmp(object->GetNode()->GetTransformation().m, expected.m, sizeof expected.m), 0) << step;
    };
    object->SetCenter(Math::Vector2D(3.0f, -2.0f));
    object->SetScale(1.5f, 0.5f);
    object->SetRotationAngle(30.0f);
    object->SetPosition(10.0f, 20.0f);
    expectBuilt("pose set");
    object->UpdateTransform();
    expectBuilt("rebuilt unchanged");
    object->GetNode()->SetTransformation(Math::Matrix4x4());
    object->UpdateTransform();
    expectBuilt("node's matrix written from outside");
    object->SetZOrder(7.0f);  // takes effect at the next rebuild
    object->UpdateTransform();
    expectBuilt("z-order");
    object->SetPosition(10.0f, 21.0f);
    expectBuilt("position");
    object->SetScale(1.5f, 0.5f);
    expectBuilt("scale unchanged");
    object->SetScale(2.0f, 0.5f);
    expectBuilt("scale");
}

TEST(GameObject, MountedObjectsFollowTheSupportAtAnyDepth)
{
    Core::Ptr<GameObject> support(new GameObject()), child(new GameObject()), grandchild(new GameObject());
    child->SetPosition(1.0f, 0.0f);
    grandchild->SetPosition(2.0f, 0.0f);
    support->Mount(child.Get());
    child->Mount(grandchild.Get());
    support->Mount(support.Get());
    EXPECT_EQ(support->GetMounts().size(), 1u);
    EXPECT_EQ(child->GetMountSupport(), support.Get());

    support->SetPosition(5.0f, 0.0f);
    EXPECT_FLOAT_EQ(child->GetPositionX(), 6.0f);
    EXPECT_FLOAT_EQ(grandchild->GetPositionX(), 7.0f);

    support->SetRotationAngle(90.0f);
    EXPECT_NEAR(child->GetPositionX(), 5.0f, 1e-4f);
    EXPECT_NEAR(child->GetPositionY(), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(child->GetRotationAngle(), 90.0f);
    EXPECT_NEAR(grandchild->GetPositionX(), 5.0f, 1e-4f);
    EXPECT_NEAR(grandchild->GetPositionY(), 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(grandchild->GetRotationAngle(), 90.0f);
    // The mounted node follows too: its local origin is at its new position.
    EXPECT_NEAR(Place(*child, 0.0f, 0.0f).y, 1.0f, 1e-4f);

    support->UnMount(child.Get());
    EXPECT_EQ(child->GetMountSupport(), nullptr);
    support->SetPosition(0.0f, 0.0f);
    EXPECT_NEAR(child->GetPositionX(), 5.0f, 1e-4f);
}

TEST(GameObject, AChildHasOneSupportAndMountsFormNoCycle)
{
    Core::Ptr<GameObject> first(new GameObject()), second(new GameObject()), child(new GameObject());
    first->Mount(child.Get());
    first->Mount(child.Get());
    EXPECT_EQ(first->GetMounts().size(), 1u);
    second->Mount(child.Get());
    EXPECT_TRUE(first->GetMounts().empty());
    EXPECT_EQ(child->GetMountSupport(), second.Get());
    child->Mount(second.Get());  // would close a cycle
    EXPECT_TRUE(child->GetMounts().empty());
    second = nullptr;  // a freed support leaves its child free
    EXPECT_EQ(child->GetMountSupport(), nullptr);
    child->SetPosition(1.0f, 1.0f);
}

TEST(GameObject, LifetimeEndsOnTheUpdateThatPassesIt)
{
    Core::Ptr<CountingObject> object(new CountingObject());
    object->SetLifeTime(2.0f);
    object->PreUpdate(1.0f);
    object->PreUpdate(1.0f);
    EXPECT_EQ(object->updates, 2);
    EXPECT_FALSE(object->IsDestroyRequested());
    object->PreUpdate(1.0f);
    EXPECT_EQ(object->updates, 2);
    EXPECT_EQ(object->colors, 2);
    EXPECT_TRUE(object->IsDestroyRequested());

    Core::Ptr<CountingObject> reset(new CountingObject());
    reset->SetLifeTime(2.0f);
    reset->PreUpdate(1.5f);
    reset->ResetAge();
    reset->PreUpdate(1.5f);
    EXPECT_FALSE(reset->IsDestroyRequested());

    Core::Ptr<CountingObject> forever(new CountingObject());
    for (int i = 0; i < 5; ++i)
        forever->PreUpdate(100.0f);
    EXPECT_EQ(forever->GetAge(), 0.0f);
    EXPECT_EQ(forever->updates, 5);
}

TEST(GameObject, ReleaseDetachesOnceAndDestroyAfterItDoesNothing)
{
    Core::Ptr<GameObject> support(new GameObject()), object(new GameObject()), mounted(new GameObject());
    support->Mount(object.Get());
    object->Mount(mounted.Get());
    object->ReleaseObject();
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_TRUE(object->IsReleased());
    EXPECT_TRUE(support->GetMounts().empty());
    EXPECT_EQ(object->GetMountSupport(), nullptr);
    EXPECT_EQ(mounted->GetMountSupport(), nullptr);
    object->ReleaseObject();
    object->Destroy();
    EXPECT_FALSE(object->IsDestroyRequested());
}

TEST(GameObject, CloneHasANewIdAndNoMountsOrLayer)
{
    Core::Ptr<GameObject> source(new GameObject()), mounted(new GameObject());
    source->SetName(Core::String("crate"));
    source->SetPosition(3.0f, 4.0f);
    source->SetLifeTime(7.0f);
    source->SetVisible(false);
    source->Mount(mounted.Get());
    Core::Ptr<GameObject> copy(source->Clone());
    EXPECT_NE(copy->GetID(), source->GetID());
    EXPECT_EQ(copy->GetName(), Core::String("crate"));
    EXPECT_FLOAT_EQ(copy->GetPositionY(), 4.0f);
    EXPECT_FLOAT_EQ(copy->GetLifeTime(), 7.0f);
    EXPECT_FALSE(copy->GetVisible());
    EXPECT_TRUE(copy->GetMounts().empty());
    EXPECT_EQ(copy->GetLayer(), nullptr);
    EXPECT_NE(copy->GetNode(), source->GetNode());
}

TEST(GameObject, StoredFormRoundTripsByteExactWithMounts)
{
    Core::Ptr<GameObject> object(new GameObject()), mounted(new GameObject());
    object->SetName(Core::String("player"));
    object->SetPosition(1.5f, -2.0f);
    object->SetCenter(Math::Vector2D(4.0f, 8.0f));
    object->SetRotationAngle(30.0f);
    object->SetScale(2.0f, 0.5f);
    object->SetOpacity(0.25f);
    object->SetModulationColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    object->SetLifeTime(9.0f);
    object->SetZOrder(-1.0f);
    object->SetVisible(false);
    object->Mount(mounted.Get());
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(object.Get());
    // The stream holds the mounted object; in a saved game its layer does.
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<Core::Object> read(file.ReadObject());
    auto* loaded = dynamic_cast<GameObject*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_FALSE(file.HasFailed());
    EXPECT_EQ(loaded->GetName(), Core::String("player"));
    EXPECT_EQ(loaded->GetID(), object->GetID());
    EXPECT_FALSE(loaded->GetVisible());
    ASSERT_EQ(loaded->GetMounts().size(), 1u);
    EXPECT_EQ(loaded->GetMounts()[0]->GetMountSupport(), loaded);
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
}

TEST(GameObject, TruncatedStoredFormFailsCleanly)
{
    Core::Ptr<GameObject> object(new GameObject()), mounted(new GameObject());
    object->SetName(Core::String("door"));
    object->Mount(mounted.Get());
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(object.Get());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(FrameworkTest::Unstream(prefix).Get(), nullptr);
    }
}

// A stored list of mounts links each object once, in the order stored, leaving out an object another support holds
// and the topmost support above the reader (mounting it would close a cycle). An object read again in place lets go of
// what it listed before: nothing points at a support that does not list it.
TEST(GameObject, StoredMountsLinkEachObjectOnceAndCloseNoCycle)
{
    const std::vector<std::uint8_t> bytes = FrameworkTest::MountsRepeatedAndClosingACycle();
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<Core::Object> read(file.ReadObject());
    ASSERT_FALSE(file.HasFailed());
    auto* reader = dynamic_cast<GameObject*>(read.Get());
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->GetMounts().size(), 1u);
    GameObject* second = reader->GetMounts()[0];
    EXPECT_EQ(second->GetMountSupport(), reader);
    GameObject* topmost = reader->GetMountSupport();
    ASSERT_NE(topmost, nullptr);
    EXPECT_EQ(topmost->GetMountSupport(), nullptr);
    EXPECT_EQ(topmost->GetMounts(), std::vector<GameObject*>{reader});

    Core::Ptr<GameObject> live(new GameObject()), mounted(new GameObject());
    live->Mount(mounted.Get());
    const std::vector<std::uint8_t> alone = FrameworkTest::RecordWriter().Object(9, 0).Null().Null().Rest().Get();
    Core::MemoryFile again(alone.data() + 27, alone.size() - 27);  // the record without its reference header
    ASSERT_TRUE(live->Load(again));
    EXPECT_TRUE(live->GetMounts().empty());
    EXPECT_EQ(mounted->GetMountSupport(), nullptr);
}

// A support read inside an object's load that lists the object links it as it finishes; the object's own record,
// naming no support, does not undo that half of the link, which would leave the support listing an object that no
// longer points at it: freed first, the object would stay in the support's list.
TEST(GameObject, ASupportReadInsideAnObjectsLoadKeepsItsLink)
{
    const std::vector<std::uint8_t> bytes = FrameworkTest::MountedByASupportReadInsideIt();
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<Core::Object> read(file.ReadObject());
    ASSERT_FALSE(file.HasFailed());
    auto* object = dynamic_cast<GameObject*>(read.Get());
    ASSERT_NE(object, nullptr);
    GameObject* support = object->GetMountSupport();
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->GetMounts(), std::vector<GameObject*>{object});
    EXPECT_TRUE(object->GetMounts().empty());
    read.Reset();  // the stream holds both still, and frees the object, read first, before its support
}

// Stored lists as long as a stream of a few megabytes holds: an object with twenty thousand mounts, and as many
// objects again naming it as their support, which does not list them. Each entry and each naming object costs the
// same however long the lists (both searched a list per entry before: minutes at this size).
TEST(GameObject, LongStoredListsLoadInTimeLinearInTheStream)
{
    constexpr std::int32_t Count = 20000;
    FrameworkTest::RecordWriter stream;
    stream.Object(1, Count);
    for (std::int32_t id = 2; id < 2 + Count; ++id)
        stream.Plain(id);
    stream.Null().Null().Rest();
    stream.Object(2 + Count, Count);
    for (std::int32_t id = 3 + Count; id < 3 + 2 * Count; ++id)
        stream.Object(id, 0).Back(1).Null().Rest();
    stream.Null().Null().Rest();
    const std::vector<std::uint8_t> bytes = stream.Get();
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<Core::Object> support(file.ReadObject());
    Core::Ptr<Core::Object> other(file.ReadObject());
    ASSERT_FALSE(file.HasFailed());
    auto* listing = dynamic_cast<GameObject*>(support.Get());
    auto* naming = dynamic_cast<GameObject*>(other.Get());
    ASSERT_TRUE(listing != nullptr && naming != nullptr);
    ASSERT_EQ(listing->GetMounts().size(), static_cast<std::size_t>(Count));
    ASSERT_EQ(naming->GetMounts().size(), static_cast<std::size_t>(Count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(Count); ++i) {
        ASSERT_EQ(listing->GetMounts()[i]->GetMountSupport(), listing) << i;
        ASSERT_EQ(naming->GetMounts()[i]->GetMountSupport(), naming) << i;
    }
}

class GameObjectInGame : public FrameworkTest::GameFixture {};

TEST_F(GameObjectInGame, PoseAndReleaseReachTheRigidBody)
{
    Physics2D::PhysicsEngine& physics = *game->GetPhysicsEngine();
    Core::Ptr<GameObject> object(new GameObject());
    Core::Ptr<Physics2D::RigidBody> body(new Physics2D::RigidBody(
        Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0, nullptr, nullptr, object.Get()));
    const std::uint32_t id = physics.AddRigidBody(body);
    ASSERT_NE(id, 0u);
    object->SetPhysicsId(id);
    object->SetPosition(12.0f, 7.0f);
    object->SetRotationAngle(45.0f);
    object->SetCenter(Math::Vector2D(2.0f, 3.0f));
    EXPECT_FLOAT_EQ(body->GetPosition().x, 12.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 7.0f);
    EXPECT_NEAR(body->GetOrientation(), 45.0f, 1e-3f);
    Physics2D::MassProperties properties;
    ASSERT_TRUE(physics.GetMassProperties(id, properties));
    EXPECT_FLOAT_EQ(properties.GetCenterOfMass().x, 2.0f);
    EXPECT_FLOAT_EQ(properties.GetCenterOfMass().y, 3.0f);

    Core::Ptr<GameObject> copy(object->Clone());
    EXPECT_NE(copy->GetPhysicsId(), 0u);
    EXPECT_NE(copy->GetPhysicsId(), id);

    object->ReleaseObject();
    EXPECT_EQ(object->GetPhysicsId(), 0u);
    EXPECT_EQ(physics.GetRigidBody(id).Get(), nullptr);
}

}  // namespace
