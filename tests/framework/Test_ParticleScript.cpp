// Particle systems and emitters in scripts: the "ParticleSystem" rows and their argument rules, the emitter
// tables, and the scripted base emitter (its hooks, "RunScript" sharing compiled bytecode, cloning and the
// stored form of its script data).
#include "../script/ScriptTestSupport.h"
#include "StreamHelpers.h"

#include "core/Core_Ptr.h"
#include "engine/Engine_ParticleSystem.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_ParticleEmitter.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_PointEmitter.h"
#include "platform/PAL_Paths.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ScriptTest::Eval;

// A scripted emitter: a fixed spawn point and direction, a count of its updates, and its clone hook.
constexpr const char* EmitterScript = R"(
updates = 0
function Constructor() constructed = true end
function Update(dt) updates = updates + 1; lastDt = dt end
function GetPositionAndDirection(dt)
    local p = CreatePoint(); p.X = 5; p.Y = 6
    local v = CreateVector(); v.X = 0; v.Y = 1
    return p, v
end
function OnClone(source) clonedFrom = source end
)";

// Returns a table without "X" and "Y" and a string: both read as (0, 0), and nothing is raised.
constexpr const char* BrokenEmitterScript = R"(
function GetPositionAndDirection(dt) return {}, "no vector" end
)";

// Gives each test a fresh eight-record system, reachable from C++ as `system` and from Lua as the
// global `ps`, so a change made on one side can be checked on the other. SetUp also writes both
// emitter scripts to disk, because ScriptedEmitter loads them by file name.
class ParticleScript : public ScriptTest::Fixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the inherited RunScript on the next line
        // depends on it.
        ScriptTest::Fixture::SetUp();
        // The script is empty: just its thread is wanted, as the place where the snippets passed
        // to Eval run and keep their globals.
        thread = RunScript("particles.lua", "")->GetThread();
        system = new Zantra::ParticleSystem(Core::String("spark.png"), 8, 32.0f, Math::Vector2D(0.0f, -1.0f));
        system->PushToLua(thread);
        lua_setglobal(thread, "ps");
        WriteResourceScript("particle_emitter.lua", EmitterScript);
        WriteResourceScript("particle_broken.lua", BrokenEmitterScript);
    }

    // Replaces the file if it exists. Binary mode keeps the text byte for byte, and the temporary
    // stream closes at the end of its statement, so the file is complete on return.
    static void WriteResourceScript(const std::string& name, const char* text)
    {
        const std::filesystem::path folder =
            std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources" / "Scripts";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    // Returns an emitter whose script has already run. The check is an EXPECT because GoogleTest's
    // fatal ASSERT macros need a function returning void; on failure the caller still receives the
    // emitter.
    static Core::Ptr<Zantra::ParticleEmitter> ScriptedEmitter(const char* file)
    {
        Core::Ptr<Zantra::ParticleEmitter> emitter(new Zantra::ParticleEmitter());
        emitter->SetScriptFile(Core::String(file));
        EXPECT_TRUE(emitter->RunScript());
        return emitter;
    }

    lua_State* thread = nullptr;
    Core::Ptr<Zantra::ParticleSystem> system;
};

// The rows share one system and run in order, so each starts from what the earlier ones left. A
// refused setter is seen by reading back the old value: SetEmissionRate(5) and SetEmissionRate(5,
// 'x') both leave 8, 8. Reordering or inserting rows can change later expectations and the checks
// after the loop.
TEST_F(ParticleScript, RowsReadAndWriteTheSystemAndIgnoreIncompleteArguments)
{
    // The IsInViewport row makes three calls but expects two nils: Lua adjusts every call except
    // the last in a list to one value, while the last contributes as many as it returns, here
    // none.
    const struct {
        const char* code;
        const char* expected;
    } rows[] = {
        {"return ps:GetEmissionRate()", "8, 8"},
        {"ps:SetEmissionRate(5); return ps:GetEmissionRate()", "8, 8"},
        {"ps:SetEmissionRate(5, 'x'); return ps:GetEmissionRate()", "8, 8"},
        {"ps:SetEmissionRate(5, 9); return ps:GetEmissionRate()", "5, 9"},
        {"ps:SetParticleLifeTime(0.5, 2); return ps:GetParticleLifeTime()", "0.5, 2"},
        {"ps:SetParticleSpeed(1, 3); return ps:GetParticleSpeed()", "1, 3"},
        {"ps:SetParticleRotationSpeed(-2, 2); return ps:GetParticleRotationSpeed()", "-2, 2"},
        {"return ps:GetGravity()", "Vector2D(0 -1)"},
        {"ps:SetGravity(5); return ps:GetGravity()", "Vector2D(0 -1)"},
        {"local g = CreateVector(); g.X = 2; g.Y = -3; ps:SetGravity(g); return ps:GetGravity()", "Vector2D(2 -3)"},
        {"local c = CreateColor(); c.R = 1; c.G = 0; c.B = 0; c.A = 1; ps:SetParticleStartingColor(c)"
         "; return ps:GetParticleStartingColor()",
         "Color(1 1 1 1), Color(1 1 1 1)"},
        {"local c = CreateColor(); c.R = 1; c.G = 0; c.B = 0; c.A = 0.5; ps:SetParticleEndingColor(c, c)"
         "; return ps:GetParticleEndingColor()",
         "Color(1 0 0 0.5), Color(1 0 0 0.5)"},
        {"local a = CreateVector(); a.X = 2; a.Y = 3; ps:SetParticleStartingScale(a, a)"
         "; return ps:GetParticleStartingScale()",
         "Vector2D(2 3), Vector2D(2 3)"},
        {"ps:SetParticleDirection(1); return ps:GetParticleDirection()", "1"},
        {"ps:SetParticleDirection('x'); return ps:GetParticleDirection()", "1"},
        {"ps:SetSrcBlendFactor(1); ps:SetDstBlendFactor(2); return ps:GetSrcBlendFactor(), ps:GetDstBlendFactor()",
         "1, 2"},
        {"ps:SetRecycleParticles(false); ps:SetDestroyIfNotRecycling(false)"
         "; return ps:GetRecycleParticles(), ps:GetDestroyIfNotRecycling()",
         "false, false"},
        {"ps:SetUseLocalCoordinates(false); ps:SetHUDObject(true)"
         "; return ps:GetUseLocalCoordinates(), ps:IsHUDObject()",
         "false, true"},
        // No game, so no level viewport 0; nothing answers for other arguments.
        {"return ps:IsInViewport(), ps:IsInViewport(0), ps:IsInViewport('x')", "nil, nil"},
        {"return ps:GetEmitter()", "PointEmitter"},
        {"ps:SetEmitter(ps); return ps:GetEmitter()", "PointEmitter"},
        {"ps:SetPositionX(4); return ps:GetPositionX()", "4"},
        {"ps:SetEmissionRate(100, 100); ps:SetParticleLifeTime(10, 10); ps:WarmUp(0.015); ps:WarmUp(-1)", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Eval(thread, row.code), row.expected) << row.code;
    // These read the engine node and the C++ getters directly, which shows that the script's
    // setters reached the real object and not just what the script getters report.
    EXPECT_EQ(system->GetParticleNode()->blendSource, 1);
    EXPECT_FALSE(system->GetParticleNode()->GetUseLocalCoordinates());
    EXPECT_EQ(system->GetGravity(), Math::Vector2D(2.0f, -3.0f));
    int alive = 0;
    for (const Zantra::Particle& particle : system->GetParticles())
        alive += particle.alive ? 1 : 0;
    // The last row set a rate of 100 per second and a life of 10 s. WarmUp(0.015) runs one whole
    // step of 0.01 s, so 100 * 0.01 = 1 particle, and WarmUp(-1) adds none.
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(Eval(thread, "ps:Reset()"), "");
    EXPECT_EQ(system->GetEmittedCount(), 0u);
}

// Unlike the setters that quietly ignore bad arguments, these two raise a Lua error, which Eval
// hands back as text. The factors 6 and 7 are the ones the system was built with, so a failed call
// must leave them alone.
TEST_F(ParticleScript, BlendFactorsNeedTheirArgument)
{
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "ps:SetSrcBlendFactor()"), "number expected"));
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "ps:SetDstBlendFactor({})"), "number expected"));
    EXPECT_EQ(system->GetSrcBlendFactor(), 6);
    EXPECT_EQ(system->GetDstBlendFactor(), 7);
}

TEST_F(ParticleScript, EmitterRowsAndAClonedEmitterOutlivingTheScriptsHandle)
{
    // Without the time argument the row returns nothing at all, not even nils. With it, the point
    // is fixed but the direction is drawn at random, so just the start of the answer is compared.
    EXPECT_EQ(Eval(thread, "return ps:GetEmitter():GetPositionAndDirection()"), "");
    const std::string answer = Eval(thread, "return ps:GetEmitter():GetPositionAndDirection(0)");
    EXPECT_TRUE(ScriptTest::Contains(answer, "Point2D(0 0), Vector2D(")) << answer;

    // Kept for its address alone. SetEmitter releases this emitter, so the pointer must not be
    // dereferenced after the next line.
    Zantra::ParticleEmitter* before = system->GetEmitter();
    EXPECT_EQ(Eval(thread, "local e = ps:GetEmitter():Clone(); ps:SetEmitter(e); return e"), "PointEmitter");
    ASSERT_NE(system->GetEmitter(), before);
    // Once the script's handle is collected, the system alone holds the copy (its source, replaced, is gone).
    EXPECT_EQ(Eval(thread, "collectgarbage(); collectgarbage()"), "");
    EXPECT_EQ(system->GetEmitter()->GetReferenceCount(), 1);
    EXPECT_STREQ(system->GetEmitter()->GetTypeName(), "Zantra::PointEmitter");

    Core::Ptr<Zantra::GameObject> helper(new Zantra::GameObject());
    helper->PushToLua(thread);
    lua_setglobal(thread, "helper");
    EXPECT_EQ(Eval(thread, "local e = ps:GetEmitter(); e:AddManagedObject(helper); e:AddManagedObject(helper, 'h')"),
              "");
    // Two calls leave a single entry. The count of two below is the test's own pointer plus the
    // emitter's, so the `helper` global in Lua adds no reference.
    EXPECT_EQ(system->GetEmitter()->GetManagedObjectCount(), 1u);
    EXPECT_EQ(helper->GetReferenceCount(), 2);
    // The row is stricter than Lua's luaL_checkstring, which would accept the number 3 and convert
    // it.
    EXPECT_TRUE(ScriptTest::Contains(Eval(thread, "ps:GetEmitter():SetScript(3)"), "string expected"));
    // Setting the name neither loads nor runs anything: the fixture writes no x.lua, and the call
    // still succeeds.
    EXPECT_EQ(Eval(thread, "ps:GetEmitter():SetScript('x.lua')"), "");
    EXPECT_EQ(std::string(system->GetEmitter()->GetScriptFile().c_str()), "x.lua");
}

// Follows one step from script to particle: PreUpdate calls the script's Update once with the
// step's length, and the script's point and direction then place the new particles. With a rate of
// 8 and a step of 0.5 s, four are emitted, so the first slot is filled.
TEST_F(ParticleScript, ScriptedEmitterPlacesParticlesAndRunsItsUpdate)
{
    Core::Ptr<Zantra::ParticleEmitter> emitter = ScriptedEmitter("particle_emitter.lua");
    lua_State* own = emitter->GetLuaScript()->GetThread();
    // RunScript has already called Constructor and set the global `self` to the emitter before any
    // update takes place.
    EXPECT_EQ(Eval(own, "return constructed, self"), "true, ParticleEmitter");
    system->AssignEmitter(emitter.Get());
    // Equal ends take the chance out of a range, so the speed is exactly 2.
    system->SetSpeedRange(2.0f, 2.0f);
    system->SetLifeTimeRange(10.0f, 10.0f);
    system->PreUpdate(0.5f);
    EXPECT_EQ(Eval(own, "return updates, lastDt"), "1, 0.5");
    const Zantra::Particle& particle = system->GetParticles()[0];
    ASSERT_TRUE(particle.alive);
    // The spawn position is compared because `position` has already moved within the same step.
    // The velocity is direction times speed, (0, 1) * 2 = (0, 2); the system's gravity of (0, -1)
    // is not folded into it.
    EXPECT_EQ(particle.spawnPosition, Math::Vector2D(5.0f, 6.0f));
    EXPECT_EQ(particle.velocity, Math::Vector2D(0.0f, 2.0f));

    // Through the script row too.
    emitter->PushToLua(thread);
    // The emitter is now called from another script's thread, yet the answer must come from the
    // function defined in its own.
    lua_setglobal(thread, "em");
    EXPECT_EQ(Eval(thread, "return em:GetPositionAndDirection(0.1)"), "Point2D(5 6), Vector2D(0 1)");
}

TEST_F(ParticleScript, BadScriptAnswersReadAsZeroWithoutRaising)
{
    Core::Ptr<Zantra::ParticleEmitter> emitter = ScriptedEmitter("particle_broken.lua");
    // Starting from 9 shows that the call really writes zeros; outputs left untouched would fail
    // the test.
    Math::Vector2D position(9.0f, 9.0f), direction(9.0f, 9.0f);
    emitter->GetPositionAndDirection(0.1f, position, direction);
    EXPECT_EQ(position, Math::Vector2D(0.0f, 0.0f));
    EXPECT_EQ(direction, Math::Vector2D(0.0f, 0.0f));
}

TEST_F(ParticleScript, SecondEmitterOfAScriptRunsTheFirstOnesBytecode)
{
    Core::Ptr<Zantra::ParticleEmitter> first = ScriptedEmitter("particle_emitter.lua");
    Core::Ptr<Zantra::ParticleEmitter> second = ScriptedEmitter("particle_emitter.lua");
    EXPECT_FALSE(first->GetLuaScript()->GetPath().empty());
    // A copy keeps no path of its own: it was never compiled from the file.
    EXPECT_TRUE(second->GetLuaScript()->GetPath().empty());
    // Sharing covers the code alone. The second emitter still runs it in its own thread, so its
    // Constructor is called too and its globals are separate.
    EXPECT_EQ(second->GetLuaScript()->GetBytecode(), first->GetLuaScript()->GetBytecode());
    EXPECT_EQ(Eval(second->GetLuaScript()->GetThread(), "return constructed"), "true");
}

TEST_F(ParticleScript, ClonedScriptedEmitterRunsACopyWithItsManagedObjectsAndHearsOnClone)
{
    Core::Ptr<Zantra::ParticleEmitter> emitter = ScriptedEmitter("particle_emitter.lua");
    Core::Ptr<Zantra::PointEmitter> part(new Zantra::PointEmitter());
    // The name given here becomes a global in the clone's script, which is how `part` can be read
    // below although the script text never defines it.
    emitter->AddManagedObject(part.Get(), Core::String("part"));
    Core::Ptr<Zantra::ParticleEmitter> copy(emitter->Clone());
    // A fatal check, because the script is dereferenced below. The next line makes sure that
    // source and copy do not share one script.
    ASSERT_NE(copy->GetLuaScript(), nullptr);
    EXPECT_NE(copy->GetLuaScript(), emitter->GetLuaScript());
    EXPECT_EQ(copy->GetManagedObjectCount(), 1u);
    lua_State* own = copy->GetLuaScript()->GetThread();
    // Eval prints type names, so this proves that OnClone received an emitter but not which one.
    // Likewise, it is the reference count at the end that shows `part` was cloned and not shared.
    EXPECT_EQ(Eval(own, "return part, clonedFrom, self"), "PointEmitter, ParticleEmitter, ParticleEmitter");
    EXPECT_EQ(Eval(own, "return rawequal(part, nil)"), "false");
    EXPECT_EQ(part->GetReferenceCount(), 2);  // the test and the source: the copy holds a clone
}

TEST_F(ParticleScript, ScriptedEmitterIsStoredWithItsScriptAndAttachedAgainOnLoad)
{
    Core::Ptr<Zantra::ParticleEmitter> emitter = ScriptedEmitter("particle_emitter.lua");
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(emitter.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Zantra::ParticleEmitter*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetLuaScript(), nullptr);
    EXPECT_TRUE(loaded->IsScriptEnabled());
    // Loading runs the script afresh, Constructor included.
    EXPECT_EQ(Eval(loaded->GetLuaScript()->GetThread(), "return constructed"), "true");
    Math::Vector2D position, direction;
    loaded->GetPositionAndDirection(0.0f, position, direction);
    EXPECT_EQ(position, Math::Vector2D(5.0f, 6.0f));
    // Storing the loaded emitter must give back the same bytes, so nothing is lost or added by a
    // round trip.
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);

    // The script made no managed object, so a stream claiming one cannot be read.
    Core::Ptr<Zantra::PointEmitter> part(new Zantra::PointEmitter());
    emitter->AddManagedObject(part.Get(), Core::String("part"));
    // The mismatch fails the whole read: the result is null, not an emitter with its managed
    // object left out.
    EXPECT_EQ(FrameworkTest::Unstream(FrameworkTest::Stream(emitter.Get())), nullptr);
}

}  // namespace
