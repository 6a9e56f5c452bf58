/*
 * Checks joints and contacts by the rows they hand to the constraint solver, without running the
 * solver. A test attaches a joint to two bodies, moves or turns one of them, then builds the rows
 * into a Rows buffer and compares targets and bounds with numbers worked out by hand. That order
 * matters, because preparing a joint takes the current pose as its reference. The step length and
 * the pass flag are shared settings that the joints read while building. The remaining tests save
 * joints, alter or inspect the bytes, and load them again.
 */
#include "tests/physics/PhysicsTestSupport.h"

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_JointAngularMotor.h"
#include "physics/Physics_JointFixed.h"
#include "physics/Physics_JointHinge.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_JointSlider.h"
#include "physics/Physics_JointSpring.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace PhysicsTestSupport;
using Physics2D::Contact;
using Physics2D::Joint;
using Physics2D::RigidBody;
using Physics2D::Settings;

// The inverse step is 50, so a position error of one unit asks for a speed of 50 before any factor
// is applied.
constexpr float Step = 0.02f;

// Room for three rows, as the engine gives a constraint its places.
struct Rows {
    // Six numbers per row: x, y and angle of body 1, then the same for body 2. All the arrays
    // start at zero, which lets a test see that a row was left unwritten.
    float jacobian[18] = {};
    float rightHandSide[3] = {};
    float mixing[3] = {};
    float lower[3] = {};
    float upper[3] = {};
    Physics2D::RowBodyEntry entries[3];

    // The places point into this object, so it must outlive the BuildRows call that uses them.
    Physics2D::RowPlaces Places() { return {jacobian, rightHandSide, mixing, lower, upper, entries}; }
    const float* Row(int r) const { return jacobian + 6 * r; }
};

class JointTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        engine = new Physics2D::PhysicsEngine();
        // The step and its inverse are separate settings and must be changed together, or the rows
        // would mix two step lengths.
        Settings::simulationStep = Step;
        Settings::simulationInverseStep = 1.0f / Step;
    }

    Core::Ptr<RigidBody> Body(const Math::Vector2D& position, float mass = 1.0f, float inertia = 1.0f)
    {
        Core::Ptr<RigidBody> body(
            new RigidBody(Physics2D::MassProperties(mass, inertia, Math::Vector2D()), 0, nullptr, nullptr, nullptr));
        body->SetPosition(position);
        return body;
    }

    // Attaches joint between the two bodies (null: the static body), prepares it and builds its rows.
    static void Attach(Joint& joint, const Core::Ptr<RigidBody>& first, const Core::Ptr<RigidBody>& second)
    {
        // A missing body is replaced by the shared static body, so the joint gets a real body on
        // both sides.
        joint.SetBody1(first ? first : Core::Ptr<RigidBody>(Settings::staticBody));
        joint.SetBody2(second ? second : Core::Ptr<RigidBody>(Settings::staticBody));
        // The poses at this moment become the reference: a turn given to a body before this call
        // is no error, the same turn after it is. No rows are written here; that is left to Build.
        joint.Prepare();
    }

    static void Build(Joint& joint, Rows& rows)
    {
        // Counting decides from the current pose whether a limit row is active, so it has to
        // follow the last move of the bodies and come before the rows are written.
        joint.CountRows();
        joint.BuildRows(rows.Places());
    }

    Core::Ptr<Physics2D::PhysicsEngine> engine;
};

TEST_F(JointTest, FactorsAreClampedToUnitRange)
{
    // 1.5 becomes 1, negative factors become 0, and a factor within the range is kept as given.
    EXPECT_EQ(Physics2D::JointNail(Math::Vector2D(), 1.5f).GetFactor(), 1.0f);
    EXPECT_EQ(Physics2D::JointNail(Math::Vector2D(), -0.2f).GetFactor(), 0.0f);
    EXPECT_EQ(Physics2D::JointFixed(-1.0f).GetFactor(), 0.0f);
    EXPECT_EQ(Physics2D::JointHinge(Math::Vector2D(), 40.0f, 0.5f).GetFactor(), 0.5f);
}

TEST_F(JointTest, HingeAddsALimitRowJustInsideItsLimit)
{
    struct Case {
        float angle;  // body 2's rotation since Prepare, degrees
        std::uint32_t rows;
        float lower, upper, error;  // of the limit row, error in degrees
    };
    const float plus = Settings::DefaultPlusInfinity;
    // With a limit of 40 degrees the third row is there at 39.995 but not yet at 39.98. The error
    // is the angle minus the limit that was reached: 39.995 - 40 = -0.005 on the plus side,
    // -39.995 + 40 = 0.005 on the minus side. The bounds leave open only one sign of the impulse,
    // so the limit can push back but not pull towards itself.
    const Case cases[] = {{0.0f, 2, 0, 0, 0},
                          {39.995f, 3, 0.0f, plus, -0.005f},
                          {-39.995f, 3, -plus, 0.0f, 0.005f},
                          {45.0f, 3, 0.0f, plus, 5.0f},
                          {39.98f, 2, 0, 0, 0}};
    for (const Case& c : cases) {
        Physics2D::JointHinge hinge(Math::Vector2D(0.0f, 0.0f), 40.0f, 1.0f);
        Core::Ptr<RigidBody> first = Body(Math::Vector2D(0.0f, 0.0f));
        Core::Ptr<RigidBody> second = Body(Math::Vector2D(0.0f, 0.0f));
        Attach(hinge, first, second);
        second->SetOrientation(c.angle);
        Rows rows;
        Build(hinge, rows);
        ASSERT_EQ(hinge.GetActiveRowCount(), c.rows) << c.angle;
        if (c.rows < 3)
            continue;
        const float* limit = rows.Row(2);
        // Columns 2 and 5 are the angles of the two bodies; the opposite signs make the row act on
        // their relative turn.
        EXPECT_EQ(limit[2], 1.0f);
        EXPECT_EQ(limit[5], -1.0f);
        EXPECT_EQ(rows.lower[2], c.lower) << c.angle;
        EXPECT_EQ(rows.upper[2], c.upper) << c.angle;
        // The smallest expected size is 50 * 0.005 degrees in radians, about 0.0044. The tolerance
        // is below that, so a wrong sign would still fail.
        EXPECT_NEAR(rows.rightHandSide[2], (1.0f / Step) * c.error * Math::DegreesToRadians, 2e-3f) << c.angle;
    }
}

TEST_F(JointTest, NailDefaultLimitOnlyBitesNearAFullTurn)
{
    for (float angle : {359.995f, -359.995f, 359.98f, 180.0f}) {
        Physics2D::JointNail nail(Math::Vector2D(), 0.5f);
        Core::Ptr<RigidBody> first = Body(Math::Vector2D());
        Core::Ptr<RigidBody> second = Body(Math::Vector2D());
        Attach(nail, first, second);
        // The angle has to be kept unwrapped: reduced to a single turn around zero, 359.995 would
        // become -0.005 and the limit would not be reached.
        second->SetOrientation(angle);
        // Counting alone settles whether the limit row is active, so no row buffer is needed.
        nail.CountRows();
        EXPECT_EQ(nail.GetActiveRowCount(), std::fabs(angle) > 359.99f ? 3u : 2u) << angle;
    }
}

TEST_F(JointTest, NailAxisStaysInTheWorldOnlyWhenTheWorldHoldsIt)
{
    for (bool toWorld : {true, false}) {
        Physics2D::JointNail nail(Math::Vector2D(0.0f, 10.0f), 0.5f);
        Core::Ptr<RigidBody> first = Body(Math::Vector2D());
        Attach(nail, first, toWorld ? nullptr : Body(Math::Vector2D(0.0f, 20.0f)));
        // Body 1 turns by 90 degrees after the nail was prepared. An axis carried by it goes from
        // (1, 0) to (0, 1), while one held by the world stays at (1, 0).
        first->SetOrientation(90.0f);
        Rows rows;
        Build(nail, rows);
        if (toWorld) {
            EXPECT_EQ(nail.GetAxis(), Math::Vector2D(1.0f, 0.0f));
        } else {
            EXPECT_NEAR(nail.GetAxis().x, 0.0f, 1e-6f);
            EXPECT_NEAR(nail.GetAxis().y, 1.0f, 1e-6f);
        }
        // The anchor carried by body 1 turned with it: (0, 10) about the origin is now (-10, 0). Row 0
        // pulls it back towards the world point by the factor per step.
        EXPECT_NEAR(nail.GetWorldAnchor1().x, -10.0f, 1e-4f);
        // From (-10, 0) to the world point (0, 10) is 10 along both world axes, so both targets
        // are 10 * 0.5 / 0.02 = 250. With a second body the axis has turned, and these numbers do
        // not apply.
        if (toWorld) {
            EXPECT_NEAR(rows.rightHandSide[0], 10.0f * 0.5f / Step, 1e-2f);
            EXPECT_NEAR(rows.rightHandSide[1], 10.0f * 0.5f / Step, 1e-2f);
        }
    }
}

TEST_F(JointTest, SpringStiffnessSoftensOnlyTheFirstRow)
{
    // A spring's stiffness and damping exist only in stored data: a nail record with them filled in.
    Physics2D::JointNail nail(Math::Vector2D(0.0f, 0.0f), 0.5f);
    Core::MemoryFile file;
    // Save writes the fields without a type name, so the spring below can load what the nail
    // wrote.
    nail.Save(file);
    std::vector<std::uint8_t> bytes = BytesOf(file);
    // This makes 53, with the damping in the four bytes after it.
    const std::size_t stiffnessAt = 21 + 32;  // joint record with two null bodies, then four vectors
    const float stiffness = 100.0f;
    const float damping = 3.0f;
    std::memcpy(&bytes[stiffnessAt], &stiffness, 4);
    std::memcpy(&bytes[stiffnessAt + 4], &damping, 4);
    Core::MemoryFile input(bytes.data(), bytes.size());
    Physics2D::JointSpring spring;
    ASSERT_TRUE(spring.Load(input));

    Core::Ptr<RigidBody> first = Body(Math::Vector2D());
    Attach(spring, first, nullptr);
    // Moved after Attach, so the anchors are one unit apart on each axis.
    first->SetPosition(Math::Vector2D(1.0f, 1.0f));
    Rows rows;
    Build(spring, rows);
    // Here k = 0.02 * 100 = 2, so the mixing is 1 / (2 + 3) = 0.2 and the first target is -50 * 2
    // / 5 = -20. The second row stays hard and uses the plain factor: -50 * 0.5 = -25.
    const float k = Step * stiffness;
    EXPECT_FLOAT_EQ(rows.mixing[0], 1.0f / (k + damping));
    EXPECT_EQ(rows.mixing[1], 0.0f);
    EXPECT_FLOAT_EQ(rows.rightHandSide[0], -1.0f * (1.0f / Step) * k / (k + damping));
    EXPECT_FLOAT_EQ(rows.rightHandSide[1], -1.0f * (1.0f / Step) * 0.5f);

    // A zero step leaves the softened row still instead of dividing by zero.
    Settings::simulationStep = 0.0f;
    Settings::simulationInverseStep = 0.0f;
    Physics2D::JointSpring stiffOnly;
    // The damping must go as well: with a step of 0 the product k is 0, and only then is the
    // divisor k + damping really zero.
    std::memset(&bytes[stiffnessAt + 4], 0, 4);
    Core::MemoryFile again(bytes.data(), bytes.size());
    ASSERT_TRUE(stiffOnly.Load(again));
    Attach(stiffOnly, first, nullptr);
    Rows still;
    Build(stiffOnly, still);
    EXPECT_EQ(still.rightHandSide[0], 0.0f);
    EXPECT_EQ(still.mixing[0], 0.0f);
}

TEST_F(JointTest, ContactTargetsBounceInTheVelocityPassAndDepthInThePositionPass)
{
    Core::Ptr<RigidBody> falling = Body(Math::Vector2D(0.0f, 1.0f));
    falling->SetVelocity(Math::Vector2D(0.0f, -2.0f));
    // The arguments after the two reference positions are the depth, the bounce and the friction.
    // The normal is given with length 3 and the friction with a minus sign to show that the
    // contact normalizes the one and takes the size of the other.
    Contact contact(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 3.0f), Math::Vector2D(0.0f, 1.0f),
                    Math::Vector2D(), 0.25f, 0.3f, -0.5f, false);
    EXPECT_EQ(contact.GetNormal(), Math::Vector2D(0.0f, 1.0f));
    Attach(contact, falling, nullptr);
    Rows rows;
    Build(contact, rows);
    // The body approaches at speed 2 with a bounce of 0.3, so it should leave at 0.6. The depth
    // plays no part in this pass.
    EXPECT_FLOAT_EQ(rows.rightHandSide[0], 0.6f);
    EXPECT_EQ(rows.lower[0], 0.0f);
    EXPECT_EQ(rows.upper[0], Settings::plusInfinity);
    EXPECT_EQ(rows.rightHandSide[1], 0.0f);
    // Row 1 is the friction row: its bounds depend on row 0, the normal row, by the friction
    // factor. Row 0 depends on no other row, marked by -1.
    EXPECT_EQ(rows.entries[1].dependency, 0);
    EXPECT_EQ(rows.entries[1].dependencyFactor, 0.5f);
    EXPECT_EQ(rows.entries[0].dependency, -1);

    Settings::positionPass = true;
    Rows position;
    Build(contact, position);
    // In the position pass the target is the depth removed within one step, 0.25 / 0.02 = 12.5,
    // and the bounce is left out.
    EXPECT_FLOAT_EQ(position.rightHandSide[0], 0.25f / Step);
}

TEST_F(JointTest, PenetrationAfterAMoveIsZeroUnlessTheCarriedPointsStayApart)
{
    Core::Ptr<RigidBody> top = Body(Math::Vector2D(0.0f, 1.0f));
    Core::Ptr<RigidBody> bottom = Body(Math::Vector2D(0.0f, -1.0f));
    // Reference positions differ from the bodies' positions, so the carried points start apart.
    Contact contact(Math::Vector2D(), Math::Vector2D(0.0f, 1.0f), Math::Vector2D(0.0f, 1.0f),
                    Math::Vector2D(0.0f, -1.5f), 0.5f, 0.0f, 0.0f, true);
    Attach(contact, top, bottom);
    Rows rows;
    Build(contact, rows);
    // A carried point shifts by the body's position minus its reference. The bottom body gives -1
    // + 1.5 = 0.5 and the top one 0, hence 0.5. At -1.2 the shift is 0.3; at -2 it is -0.5, which
    // is cut to 0.
    EXPECT_FLOAT_EQ(contact.ComputePenetration(), 0.5f);
    bottom->SetPosition(Math::Vector2D(0.0f, -1.2f));
    EXPECT_FLOAT_EQ(contact.ComputePenetration(), 0.3f);
    bottom->SetPosition(Math::Vector2D(0.0f, -2.0f));  // pushed past each other
    EXPECT_EQ(contact.ComputePenetration(), 0.0f);

    // The bottom body still stands at -2, equal to this reference, so the result is 0 although the
    // stored depth is 0.5. The depth given to the constructor does not enter the result.
    Contact same(Math::Vector2D(), Math::Vector2D(0.0f, 1.0f), Math::Vector2D(0.0f, 1.0f), Math::Vector2D(0.0f, -2.0f),
                 0.5f, 0.0f, 0.0f, true);
    Attach(same, top, bottom);
    Build(same, rows);
    EXPECT_EQ(same.ComputePenetration(), 0.0f);
}

TEST_F(JointTest, EveryKindRoundTripsBitForBitAndCarriesThePassFlag)
{
    Core::Ptr<RigidBody> first = Body(Math::Vector2D(1.0f, 2.0f));
    Core::Ptr<RigidBody> second = Body(Math::Vector2D(-3.0f, 0.5f));
    std::vector<Core::Ptr<Joint>> joints{
        new Physics2D::JointNail(Math::Vector2D(1.0f, 1.0f), 0.5f),
        new Physics2D::JointHinge(Math::Vector2D(0.5f, 1.0f), 40.0f, 1.0f),
        new Physics2D::JointFixed(0.7f),
        new Contact(Math::Vector2D(0.0f, 1.0f), Math::Vector2D(0.3f, 1.0f), Math::Vector2D(1.0f, 2.5f),
                    Math::Vector2D(-3.0f, 0.0f), 0.1f, 0.3f, 0.5f, true),
        new Physics2D::JointSlider(),
        new Physics2D::JointAngularMotor(),
        new Physics2D::JointSpring(),
    };
    for (const Core::Ptr<Joint>& joint : joints) {
        Attach(*joint, first, second);
        Rows rows;
        Build(*joint, rows);
        // The flag is set while saving and cleared before loading, so finding it set afterwards
        // proves that it came from the record. The second stream also needs it set to match. It
        // stays set, so the joints after the first are built in the position pass.
        Settings::positionPass = true;
        const std::vector<std::uint8_t> bytes = StreamOf(joint.Get());
        Settings::positionPass = false;
        Core::Ptr<Joint> loaded = ReadFrom<Joint>(bytes);
        ASSERT_TRUE(loaded) << joint->GetTypeName();
        EXPECT_TRUE(Settings::positionPass);
        EXPECT_STREQ(loaded->GetTypeName(), joint->GetTypeName());
        EXPECT_EQ(StreamOf(loaded.Get()), bytes) << joint->GetTypeName();
    }
}

TEST_F(JointTest, ContactRecordFieldsSitWhereStoredGamesHaveThem)
{
    Contact contact(Math::Vector2D(1.0f, 2.0f), Math::Vector2D(0.0f, 2.0f), Math::Vector2D(3.0f, 4.0f),
                    Math::Vector2D(5.0f, 6.0f), 0.25f, 0.3f, 0.5f, true);
    Core::MemoryFile file;
    contact.Save(file);
    const std::vector<std::uint8_t> bytes = BytesOf(file);
    // Joint part: kind, row count, active row count, active, factor, pass flag, contact flag, two null bodies.
    ASSERT_EQ(bytes.size(), 21u + 10 * 8 + 2 * 4 + 8 * 8 + 3 * 4 + 1);
    // The joint part puts the kind at 0, the row count at 4, the active flag at 12 and the contact
    // flag at 18. The vectors follow from 21 in steps of 8, so 33 is the y of the normal and 37
    // the x of the tangent, the normal turned by 90 degrees.
    EXPECT_EQ(U32At(bytes, 0), 7u);
    EXPECT_EQ(U32At(bytes, 4), 2u);
    EXPECT_EQ(bytes[12], 1u);
    EXPECT_EQ(bytes[18], 1u);
    EXPECT_EQ(FloatAt(bytes, 21), 1.0f);   // point
    EXPECT_EQ(FloatAt(bytes, 33), 1.0f);   // normal, normalized
    EXPECT_EQ(FloatAt(bytes, 37), -1.0f);  // tangent x
    EXPECT_EQ(FloatAt(bytes, 45), 3.0f);   // reference position 1
    EXPECT_EQ(FloatAt(bytes, 53), 5.0f);   // reference position 2
    // The last 13 bytes are depth, bounce and friction as floats and one flag byte.
    const std::size_t tail = bytes.size() - 13;
    EXPECT_EQ(FloatAt(bytes, tail), 0.25f);
    EXPECT_EQ(FloatAt(bytes, tail + 4), 0.3f);
    EXPECT_EQ(FloatAt(bytes, tail + 8), 0.5f);
    EXPECT_EQ(bytes.back(), 1u);
}

TEST_F(JointTest, StoredRowCountsBeyondTheKindAreRejectedAndFewerNeverWritePastThem)
{
    Physics2D::JointNail nail(Math::Vector2D(), 0.5f);
    Core::MemoryFile file;
    nail.Save(file);
    std::vector<std::uint8_t> bytes = BytesOf(file);
    // The row count sits at offset 4. Three is one more than this kind has of its own, and
    // 0xFFFFFFFF would wrap to 0 if one were added for the limit row.
    for (std::uint32_t count : {3u, 0xFFFFFFFFu}) {
        std::memcpy(&bytes[4], &count, 4);
        Core::MemoryFile input(bytes.data(), bytes.size());
        Physics2D::JointSpring spring;
        EXPECT_FALSE(spring.Load(input)) << count;
    }

    // One stored row: with its limit exceeded the spring counts two rows and writes no third.
    const std::uint32_t one = 1;
    std::memcpy(&bytes[4], &one, 4);
    Core::MemoryFile input(bytes.data(), bytes.size());
    Physics2D::JointSpring spring;
    ASSERT_TRUE(spring.Load(input));
    Core::Ptr<RigidBody> first = Body(Math::Vector2D());
    Core::Ptr<RigidBody> second = Body(Math::Vector2D());
    Attach(spring, first, second);
    // Past the default limit, so a limit row is wanted on top of the single stored row.
    second->SetOrientation(359.995f);
    Rows rows;
    // A marker: any write to the third row's target would replace it.
    rows.rightHandSide[2] = 42.0f;
    Build(spring, rows);
    EXPECT_EQ(spring.GetActiveRowCount(), 2u);
    EXPECT_EQ(rows.rightHandSide[2], 42.0f);
    EXPECT_EQ(rows.Row(2)[2], 0.0f);
}

}  // namespace
