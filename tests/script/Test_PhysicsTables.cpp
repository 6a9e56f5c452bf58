// The physics method tables, driven from a script: argument counts and types, numbers as numeric strings and
// as tables, wrong-class and destroyed objects.

#include "ScriptTestSupport.h"

#include "core/Core_ClassRegistry.h"
#include "core/Core_Ptr.h"
#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using ScriptTest::Eval;
using ScriptTest::Row;

// Drives the physics classes from Lua and compares the text of each result, or of the error
// raised, with an expected string. Before a test the fixture builds an engine with three bodies at
// x = 1, 2 and 3 and publishes it to the script as engine, with the first body as body. Each table
// row pairs a piece of Lua with its expected answer, and rows of one test share the script state
// and the physics objects, so a later row often reads what an earlier one set. C++ holds the
// owning references throughout; the script's handles do not keep engines, bodies or joints alive,
// which the last tests rely on.
class PhysicsTables : public ScriptTest::TableFixture {
protected:
    void SetUp() override
    {
        ScriptTest::Fixture::SetUp();
        // The settings are static and outlive an engine, so values such as the accuracy or maximum
        // step set by one test would otherwise leak into the next. They are reset here and again
        // in TearDown.
        Physics2D::Settings::ResetToDefaults();
        // R rounds to three decimals so that single-precision values compare as short text: 0.01
        // stored as a float reads as about 0.0099999998, which becomes floor(10.4999998) / 1000 =
        // 0.01. Which passes nil through instead of indexing it, so a lookup that finds no body
        // still gives a printable result.
        StartScript("physics.lua", R"(
function P(x, y) local p = CreatePoint(); p.X = x; p.Y = y; return p end
function R(x) return math.floor(x * 1000 + 0.5) / 1000 end
-- Every push makes a new userdata: bodies are told apart by their x position (body i stands at x = i).
function Which(b) return b and R(b:GetPosition().X) end
)");
        engine = new Physics2D::PhysicsEngine();
        // Ids start at 1 and follow the order of adding, so the body with id i also stands at x =
        // i. Which depends on that match; a row that moves a body changes what Which reports for
        // it.
        for (int i = 1; i <= 3; ++i) {
            Core::Ptr<Physics2D::RigidBody> body(new Physics2D::RigidBody(
                Physics2D::MassProperties(2.0f, 4.0f, {}), Physics2D::RigidBody::KindHeun, nullptr, nullptr, nullptr));
            body->SetPosition({static_cast<float>(i), 0});
            // The local pointer ends with each pass and leaves the engine holding the body. That
            // is why a later engine:Reset() destroys the bodies.
            engine->AddRigidBody(body);
        }
        script->SetGlobalObject("engine", *engine);
        // The global body is body 1 itself and not a copy: a change made through the engine with
        // id 1 shows when body is read, and the other way round.
        engine->GetRigidBody(1)->PushToLua(thread);
        lua_setglobal(thread, "body");
    }
    void TearDown() override
    {
        // Dropping the reference is harmless when a test has already cleared it, as the reset test
        // does.
        engine = nullptr;
        Physics2D::Settings::ResetToDefaults();
        ScriptTest::Fixture::TearDown();
    }

    // This is the owning reference to the engine. The script's global engine does not count as
    // one: once this is cleared, calls through the global report a destroyed object.
    Core::Ptr<Physics2D::PhysicsEngine> engine;
};

// Row order matters here. The orientation of 90 and the velocity (3, 4) are set in one row and
// read back in later ones, and the refused calls between them must leave the orientation as it
// was.
TEST_F(PhysicsTables, EngineRowsReadTheirArgumentsStrictly)
{
    // This pointer keeps the nail alive for the whole test, so the script can still use it after
    // RemoveJoint has taken it out of the engine.
    Core::Ptr<Physics2D::JointNail> nail(new Physics2D::JointNail({0, 0}, 0.5f));
    Set("nail", *nail);
    // A mass of 8 differs from the bodies' own 2, so a read shows which set of properties a body
    // has.
    Physics2D::MassProperties properties(8.0f, 2.0f, {1, 1});
    Set("mp", properties);
    // An empty expectation means no values at all, which differs from "nil". Lua cuts a call in
    // the middle of a list to one value but lets the last one add none: SetRigidBodyOrientation(9,
    // 90) gives 0 for an unknown id, the following call without an angle gives nothing, and the
    // row reads "0". A missing argument also differs from an explicit nil: GetRigidBody() answers
    // nothing, while GetRigidBody(nil) raises an error.
    ExpectRows({
        {"return engine:GetRigidBody(0)", ""},
        {"return engine:GetRigidBody(999)", ""},
        {"return engine:GetRigidBody(1), engine:GetRigidBody('2'), engine:GetRigidBody(3.7)",
         "RigidBody, RigidBody, RigidBody"},
        {"return engine:GetRigidBody()", ""},
        {"return engine:GetRigidBody(4294967297)", "RigidBody"},  // low 32 bits: id 1
        {"return engine:GetRigidBody(0/0)",
         "error: test:1: bad argument #1 to 'GetRigidBody' (finite number expected, got nan)"},
        {"return engine:GetRigidBody(1e300)", ""},
        {"return engine:GetRigidBody(nil)",
         "error: test:1: bad argument #1 to 'GetRigidBody' (number expected, got nil)"},
        {"return engine:GetRigidBody({})",
         "error: test:1: bad argument #1 to 'GetRigidBody' (number expected, got table)"},
        {"return engine:GetRigidBody('one')",
         "error: test:1: bad argument #1 to 'GetRigidBody' (number expected, got string)"},
        {"return engine:RemoveRigidBody()",
         "error: test:1: bad argument #1 to 'RemoveRigidBody' (number expected, got no value)"},
        {"local list = engine:GetRigidBodyList(); return #list, Which(list[1]), Which(list[3])", "3, 1, 3"},
        // Names bound to nothing take any arguments and answer nothing.
        {"return engine:CloneRigidBody(1, {}, nail)", ""},
        {"return engine:GetRigidBodyOrientation('x')", ""},
        {"return engine:AddRigidBodyForce()", ""},
        {"return engine:SetContactListUpdate(1)", ""},
        {"return engine:SetContactListUpdateData()", ""},
        {"return engine:GetContactListUpdateData(nail)", ""},
        {"return engine:GetRigidBodyAngularVelocity(1)", ""},
        {"return engine:SetRigidBodyOrientation(1, 90), R(body:GetOrientation())", "1, 90"},
        {"return engine:SetRigidBodyOrientation(9, 90), engine:SetRigidBodyOrientation(1)", "0"},
        {"return engine:SetRigidBodyOrientation(1, {})",
         "error: test:1: bad argument #2 to 'SetRigidBodyOrientation' (number expected, got table)"},
        {"return engine:SetRigidBodyOrientation(1, 0/0)",
         "error: test:1: bad argument #2 to 'SetRigidBodyOrientation' (finite number expected, got nan)"},
        {"return R(body:GetOrientation())", "90"},
        {"return engine:SetMassProperties(1, mp), body:GetMassProperties():GetMass()", "1, 8"},
        {"return engine:SetMassProperties(1, nail), engine:SetMassProperties(1, 5), engine:SetMassProperties(1)",
         "0, 0"},
        {"local m = mp; m:SetMass(1); return engine:GetMassProperties(2, m), m:GetMass()", "1, 2"},
        {"local v = CreateVector(); v.X = 3; v.Y = 4; return engine:SetRigidBodyVelocity(1, v)", "1"},
        {"local v = CreateVector(); return engine:GetRigidBodyVelocity(1, v), v.X, v.Y", "1, 3, 4"},
        {"return engine:GetRigidBodyVelocity(1, 7), engine:SetRigidBodyVelocity(1, body)", "0, 0"},
        {"local p = P(0, 0); return engine:GetRigidBodyCenterOfMass(99, p), p.X", "0, 0"},
        {"return engine:RemoveAllRigidBodyForces(1), engine:RemoveRigidBodyForce(1, 0)", "1, 0"},
        {"return engine:AddJoint(0, 0, nail)", "nil"},
        {"return engine:AddJoint(1, 2, body)", "nil"},
        {"return engine:AddJoint(1, 2)", ""},
        {"return engine:AddJoint('x', 2, nail)",
         "error: test:1: bad argument #1 to 'AddJoint' (number expected, got string)"},
        {"local j = engine:AddJoint(1, 0, nail); return j, Which(j:GetBody1()), j:IsActive()", "JointNail, 1, 1"},
        {"return engine:AddJoint(2, 0, nail)", "nil"},  // listed once only
        {"engine:AddRigidBody(body); engine:AddRigidBody(engine:GetStaticBody()); return #engine:GetRigidBodyList()",
         "3"},
        {"nail:SetActive(0); return nail:IsActive(), nail:IsLimit()", "0, 0"},
        {"return nail:SetActive('on')", "error: test:1: bad argument #1 to 'SetActive' (number expected, got string)"},
        {"engine:RemoveJoint(nail); engine:RemoveJoint(body); engine:RemoveJoint(); return #engine:GetRigidBodyList()",
         "3"},
    });
    // The last row counts bodies, so the joint list is checked from C++. The nail was listed once
    // in spite of the second AddJoint, and one RemoveJoint emptied the list.
    EXPECT_TRUE(engine->GetJoints().empty());
    // Body 1 took a copy of mp. A later row overwrote mp with body 2's mass of 2 through
    // GetMassProperties, and body 1 still has 8.
    EXPECT_EQ(engine->GetRigidBody(1)->GetMassProperties().GetMass(), 8.0f);
}

TEST_F(PhysicsTables, EngineSettings)
{
    // Accuracies of -5 and 9.9 both come back as 10, the lower limit, and '150.7' loses its
    // fraction. The Update row depends on the maximum step of 0.01 set further up: 1/60 is about
    // 0.0167, so the step is cut to 0.01. Before the first update both the step and its inverse
    // read 0, not infinity.
    ExpectRows({
        {"engine:SetAccuracy(-5); return engine:GetAccuracy()", "10"},
        {"engine:SetAccuracy(9.9); return engine:GetAccuracy()", "10"},
        {"engine:SetAccuracy('150.7'); return engine:GetAccuracy()", "150"},
        {"return engine:SetAccuracy(1/0)",
         "error: test:1: bad argument #1 to 'SetAccuracy' (finite number expected, got inf)"},
        {"engine:SetAccuracy(150); return engine:GetAccuracy()", "150"},
        {"return engine:SetAccuracy()",
         "error: test:1: bad argument #1 to 'SetAccuracy' (number expected, got no value)"},
        {"engine:SetMaximumSimulationStep(0); return R(engine:GetMaximumSimulationStep())", "0.02"},
        {"engine:SetMaximumSimulationStep(0.01); return R(engine:GetMaximumSimulationStep())", "0.01"},
        {"engine:SetScale(0); engine:SetScale(15); return engine:GetScale()", "15"},
        {"return engine:GetPlusInfinity() == -engine:GetMinusInfinity(), engine:GetPlusInfinity() > 1e38",
         "true, true"},
        {"return engine:GetEpsilon() > 0, engine:GetSimulationStep(), engine:GetSimulationInverseStep()", "true, 0, 0"},
        {"return engine:GetStaticBody()", "RigidBody"},
        {"engine:Update(1/60); engine:PostCollisionUpdate('0.016'); return R(engine:GetSimulationStep())", "0.01"},
        {"return engine:Update({})", "error: test:1: bad argument #1 to 'Update' (number expected, got table)"},
    });
}

TEST_F(PhysicsTables, BodyRows)
{
    // An argument of the wrong kind, such as 7 for a position, is ignored, but a table is read by
    // its X and Y fields, so { X = 1 } fails on the missing Y. The position (3, 4) set in the
    // first row returns as the matrix's last column and as the centre of mass. GetMassProperties
    // hands out a copy: setting its mass to 100 leaves the body at 2. Calling with a dot passes
    // engine as self, which tests the class check.
    ExpectRows({
        {"body:SetPosition(P(3, 4)); return body:GetPosition()", "Point2D(3 4)"},
        {"body:SetPosition(7); body:SetPosition(); return body:GetPosition()", "Point2D(3 4)"},
        {"return body:SetPosition({ X = 1 })",
         "error: test:1: bad argument #1 to 'SetPosition' (number expected, got nil)"},
        {"body:SetVelocity(P(1, 2)); return body:GetVelocity()", "Vector2D(1 2)"},
        {"body:SetOrientation('90'); return R(body:GetOrientation())", "90"},
        {"return body:SetOrientation(true)",
         "error: test:1: bad argument #1 to 'SetOrientation' (number expected, got boolean)"},
        {"body:SetAngularVelocity(45); body:SetAngularVelocity(); return R(body:GetAngularVelocity())", "45"},
        {"local m = body:GetMatrix(); return m.className, R(m.Ma02), R(m.Ma12)", "'Matrix3x3', 3, 4"},
        {"return body:GetRotationMatrix().className, body:GetInverseMatrix().className", "'Matrix3x3', 'Matrix3x3'"},
        {"return body:GetCenterOfMass()", "Point2D(3 4)"},
        {"return body:SetData(1)", ""},
        {"return body:GetData()", ""},
        {"local m = body:GetMassProperties(); m:SetMass(100); return body:GetMassProperties():GetMass()", "2"},
        {"body:SetMassProperties(engine); body:SetMassProperties(); return body:GetMassProperties():GetMass()", "2"},
        {"return body:AddForce(engine)", ""},
        {"return body:AddForce()", ""},
        {"return body:RemoveForce(0), body:RemoveAllForces()", "0, 1"},
        {"return body.GetPosition(engine)",
         "error: test:1: calling 'GetPosition' on bad self (RigidBody expected, got PhysicsEngine)"},
    });
}

TEST_F(PhysicsTables, MassPropertiesAreValuesOfTheScript)
{
    Physics2D::MassProperties properties;
    Set("mp", properties);
    // A mass of 4 gives an inverse of 0.25 and an inertia of 8 gives 0.125, while a mass of 0
    // gives an inverse of 0 instead of a division by zero. SetCenterOfMass(5) puts the centre back
    // to (0, 0), unlike a body's SetPosition(7), which leaves the old value.
    ExpectRows({
        {"mp:SetMass(4); mp:SetInertia('8'); return mp:GetMass(), mp:GetInverseMass(), mp:GetInverseInertia()",
         "4, 0.25, 0.125"},
        {"mp:SetMass(0); return mp:GetMass(), mp:GetInverseMass()", "0, 0"},
        {"mp:SetMass(); return mp:GetMass()", "0"},
        {"return mp:SetInertia({})", "error: test:1: bad argument #1 to 'SetInertia' (number expected, got table)"},
        {"mp:SetCenterOfMass(P(1, 2)); return mp:GetCenterOfMass()", "Point2D(1 2)"},
        {"mp:SetCenterOfMass(5); return mp:GetCenterOfMass()", "Point2D(0 0)"},
        {"return mp.GetMass(body)",
         "error: test:1: calling 'GetMass' on bad self (MassProperties expected, got RigidBody)"},
    });
    EXPECT_EQ(properties.GetMass(), 0.0f);  // the script held its own copy
}

TEST_F(PhysicsTables, ForcesAndForceRows)
{
    Core::Ptr<Physics2D::RigidBody> body = engine->GetRigidBody(1);
    Core::Ptr<Physics2D::ConstantForce> force(new Physics2D::ConstantForce({0, -10}, 0.0f));
    // This force is never added to a body's list, so it shows that Initialize alone does not bind
    // one.
    Core::Ptr<Physics2D::ConstantForce> loose(new Physics2D::ConstantForce({1, 0}, 0.0f));
    Set("force", *force);
    Set("loose", *loose);
    // These are body 1's own forces, not a copy: adding through them binds the force to body 1,
    // and they cannot be moved to body 2 with SetBody.
    Set("forces", body->GetForces());
    // AddForce answers the force's index, counted from 0, and RemoveForce takes that index. The
    // first removal gives 1 and the second 0, because the list is then empty.
    ExpectRows({
        {"return Which(forces:GetBody()), forces:AddForce(force)", "1, 0"},
        {"return forces:AddForce(engine)", ""},
        {"return Which(force:GetBody())", "1"},
        // A force is bound only to a body that holds it: another body could go and leave it dangling.
        {"loose:Initialize(body); return loose:GetBody()", ""},
        {"engine:AddRigidBody(forces); loose:Initialize(forces); return #engine:GetRigidBodyList(), loose:GetBody()",
         "3"},
        {"forces:SetBody(engine:GetRigidBody(2)); return Which(forces:GetBody())", "1"},
        {"force:Evaluate(0.1); return force:GetEvaluatedForce(), force:GetEvaluatedTorque()", "Vector2D(0 -10), 0"},
        {"force:SetTimeToLive('2'); force:Update(0.5); return force:GetTimeToLive(), force:GetTime()", "2, 0.5"},
        {"force:SetPosition(P(1, 1)); return force:GetPosition(), force:GetVector()", "Point2D(1 1), Vector2D(0 -10)"},
        {"return force:Update('x')", "error: test:1: bad argument #1 to 'Update' (number expected, got string)"},
        {"return force.GetTime(body)",
         "error: test:1: calling 'GetTime' on bad self (ConstantForce expected, got RigidBody)"},
        {"return forces:RemoveForce(0), forces:RemoveForce(0)", "1, 0"},
        {"return forces:UpdateForces()", ""},
    });
    // Removal also cleared the force's link to its body, so a force that outlives the body has no
    // stale pointer.
    EXPECT_EQ(force->GetBody(), nullptr);
}

// Every registered physics class is made by its name and reaches scripts with its own metatable; the
// integrators push the object model's plain handle, which has no table of methods.
TEST_F(PhysicsTables, RegisteredClassesPushTheirOwnMetatables)
{
    // The first name is the one used for creation and the second the class name of the script
    // table; "none" stands for a value without such a table.
    const std::pair<const char*, const char*> classes[] = {
        {"Physics2D::ConstantForce", "ConstantForce"},
        {"Physics2D::GravityForce", "GravityForce"},
        {"Physics2D::DragForce", "DragForce"},
        {"Physics2D::PhysicsEngine", "PhysicsEngine"},
        {"Physics2D::JointNail", "JointNail"},
        {"Physics2D::JointHinge", "JointHinge"},
        {"Physics2D::JointSpring", "JointSpring"},
        {"Physics2D::JointSlider", "JointSlider"},
        {"Physics2D::JointFixed", "JointFixed"},
        {"Physics2D::JointAngularMotor", "JointAngularMotor"},
        {"Physics2D::Contact", "Contact"},
        {"Physics2D::RigidBody", "RigidBody"},
        {"Physics2D::ODESolverEuler", "none"},
        {"Physics2D::ODESolverHeun", "none"},
        {"Physics2D::ODESolverRungeKuttaN4", "none"},
    };
    for (const auto& [name, metatable] : classes) {
        Core::Ptr<Core::Object> object(Core::CreateObjectByName(name));
        // A null object would be dereferenced below, so this check ends the test instead of only
        // recording a failure.
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(object->GetTypeName(), name);
        object->PushToLua(thread);
        const Core::ScriptTable* table = Core::ScriptTableOf(thread, -1);
        // Each pass pops the value it pushed, so the stack stays level over the loop.
        lua_pop(thread, 1);
        EXPECT_STREQ(table != nullptr ? table->GetClassName() : "none", metatable) << name;
    }
    // The temporary pointer is the nail's only owner and ends with this statement, so the script's
    // handle is already dead when the next row runs.
    Set("nail", *Core::Ptr<Core::Object>(Core::CreateObjectByName("Physics2D::JointNail")));
    ExpectRows({{"return nail:IsLimit()", "error: test:1: calling 'IsLimit' on a destroyed JointNail object"}});
}

// The engine's Reset releases every body: a script still holding one gets a clean error, not freed memory
// (the test build runs under AddressSanitizer).
TEST_F(PhysicsTables, ObjectsHeldAcrossResetFailCleanly)
{
    // The three handles come from different bodies: body is body 1 itself, forces belongs to body
    // 2 and force is attached to body 3.
    engine->GetRigidBody(2)->GetForces().PushToLua(thread);
    lua_setglobal(thread, "forces");
    // The test shares ownership of this force, so it survives the reset while its body does not.
    // GetBody must then answer nothing, not raise an error or return the lost body.
    Core::Ptr<Physics2D::ConstantForce> force(new Physics2D::ConstantForce({0, -10}, 0.0f));
    engine->GetRigidBody(3)->AddForce(force);
    Set("force", *force);
    ExpectRows({{"engine:Reset(); return force:GetBody()", ""}});
    // Methods called on a dead handle raise an error that names the class, but a dead body passed
    // as an argument is ignored: AddRigidBody adds nothing and the list stays at 0.
    ExpectRows({
        {"return body:GetPosition()", "error: test:1: calling 'GetPosition' on a destroyed RigidBody object"},
        {"return forces:GetBody()", "error: test:1: calling 'GetBody' on a destroyed Forces object"},
        {"engine:AddRigidBody(body); return #engine:GetRigidBodyList()", "0"},
    });
    // Clearing the fixture's reference destroys the engine itself, which Reset did not do, so the
    // global engine now fails in the same way.
    engine = nullptr;
    ExpectRows({{"return engine:GetScale()", "error: test:1: calling 'GetScale' on a destroyed PhysicsEngine object"}});
}

}  // namespace
