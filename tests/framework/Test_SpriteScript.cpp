// The sprite's own rows of the "Sprite" table, on a sprite with two animations.

#include "../script/ScriptTestSupport.h"
#include "FrameworkFixture.h"

#include "../support/ImageFiles.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using ScriptTest::Contains;
using ScriptTest::Eval;

// Runs small Lua snippets against one sprite and compares the text of their results with what is
// expected. Setup opens the script engine, builds a sprite with two animations from a temporary
// bitmap and publishes it to the script's thread as the global "sprite". The snippets and the C++
// checks therefore act on the same object, and what one snippet changes is still there for the
// next. Teardown lets go of the sprite and script before closing the engine.
class SpriteScript : public FrameworkTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // A failure here ends the setup and skips the test body, but TearDown() still runs, so it
        // has to cope with empty members.
        ASSERT_TRUE(ScriptEngine::Open());
        path = ::testing::TempDir() + "sprite_script_" + std::to_string(::getpid()) + ".bmp";
        const TestImages::Bytes samples(static_cast<std::size_t>(96 * 48 * 3), 0x80);
        const TestImages::Bytes bmp = TestImages::EncodeBmp(96, 48, 24, samples);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
        // Both animations cut the same 96 by 48 sheet differently: 4 by 2 gives cells of 24 by 24,
        // while 2 by 1 gives 48 by 48.
        Core::Ptr<Zantra::SpriteAnimation> walk(
            new Zantra::SpriteAnimation(Core::String(path.c_str()), 4, 2, {0.1f, 0.2f, 0.3f, 0.4f}));
        Core::Ptr<Zantra::SpriteAnimation> jump(
            new Zantra::SpriteAnimation(Core::String(path.c_str()), 2, 1, {0.5f, 0.25f}));
        walk->SetName(Core::String("walk"));
        jump->SetName(Core::String("jump"));
        sprite = new Zantra::Sprite({walk, jump});
        script = LuaScript::Create();
        thread = script->GetThread();
        sprite->PushToLua(thread);
        lua_setglobal(thread, "sprite");
    }
    void TearDown() override
    {
        // Both handles are dropped while the engine is still open, since the script's thread lives
        // inside it.
        sprite = nullptr;
        script = nullptr;
        ScriptEngine::Close();
        std::remove(path.c_str());
        GameFixture::TearDown();
    }

    std::string path;
    Core::Ptr<Zantra::Sprite> sprite;
    Core::Ptr<LuaScript> script;
    lua_State* thread = nullptr;
};

TEST_F(SpriteScript, AnimationRows)
{
    // Order matters, as the rows share one sprite: the row that selects 'jump' is followed by one
    // that returns to 'walk', and GoToLastFrame gives 3 only because the four-frame animation is
    // current again. Delays are floats widened to double, hence 0.400000006. An empty expectation
    // means the call returned no values at all. Lua keeps every value of the last expression in a
    // return list, so the IsInViewport row shows a single false: the call with 'x' adds nothing.
    const struct {
        const char* code;
        const char* expected;
    } rows[] = {
        {"return sprite:GetAnimationsCount(), sprite:GetCurrentAnimationName()", "2, 'walk'"},
        {"return sprite:GetFramesCount(0), sprite:GetFramesCount(1), sprite:GetFramesCount(7)", "4, 2, 0"},
        {"return sprite:GetFrameWidth(0), sprite:GetFrameHeight(0), sprite:GetFrameWidth(1)", "24, 24, 48"},
        {"return sprite:GetFrameDelay(0, 3), sprite:GetFrameDelay(0, 4), sprite:GetFrameDelay(5, 0)",
         "0.400000006, 0, 0"},
        {"return sprite:GetFrameDelay(0)", ""},
        {"sprite:SetCurrentFrameIndex(2); return sprite:GetCurrentFrameIndex(), sprite:GetCurrentFrameDelay()",
         "2, 0.300000012"},
        {"sprite:SetCurrentAnimationName('jump'); return sprite:GetCurrentAnimationIndex()", "1"},
        {"sprite:SetCurrentAnimationIndex(0); return sprite:GetCurrentAnimationName()", "'walk'"},
        {"sprite:SetFlipHorizontal(true); sprite:SetFlipHorizontal(); return sprite:GetFlipHorizontal()", "true"},
        {"sprite:SetFlipVertical(1); return sprite:GetFlipVertical()", "true"},
        {"sprite:SetAnimationSpeed(-2); return sprite:GetAnimationSpeed()", "0"},
        {"sprite:SetLoop(true); return sprite:GetLoop()", "true"},
        {"sprite:Play(); return sprite:IsPlaying(), sprite:IsPaused()", "true, false"},
        {"sprite:Pause(); return sprite:IsPlaying(), sprite:IsPaused()", "false, true"},
        {"sprite:SetCurrentFrameIndex(3); sprite:Stop(); return sprite:IsPlaying(), sprite:GetCurrentFrameIndex()",
         "false, 0"},
        {"sprite:GoToLastFrame(); return sprite:GetCurrentFrameIndex()", "3"},
        {"sprite:GoToFirstFrame(true); return sprite:GetCurrentFrameIndex()", "0"},
        {"sprite:SetHUDObject(true); return sprite:IsHUDObject()", "true"},
        {"sprite:SetCollisionActorIndex(7); return sprite:IsInViewport(0), sprite:IsInViewport('x')", "false"},
        {"return sprite:GetName(), sprite:GetMountsCount()", "'', 0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Eval(thread, row.code), row.expected) << row.code;
    // Read from C++ to confirm that the script changed this very sprite and not a copy.
    EXPECT_EQ(sprite->GetCollisionActorIndex(), 7);
    // A table where a number belongs raises an error, which Eval hands back as text; the same goes
    // for an object of the wrong class below.
    EXPECT_TRUE(Contains(Eval(thread, "sprite:SetCurrentFrameIndex({})"), "number expected"));
    EXPECT_TRUE(Contains(Eval(thread, "sprite:IsInViewport(sprite)"), "another class"));
}

// The copy is kept in a Lua global so that the second snippet can still use it. It has the four
// walk frames but belongs to no layer, so GetLayer gives nil.
TEST_F(SpriteScript, ACloneHasItsOwnEngineSprite)
{
    EXPECT_EQ(Eval(thread, "copy = sprite:Clone(); copy:SetCurrentFrameIndex(2); return copy:GetCurrentFrameIndex(), "
                           "sprite:GetCurrentFrameIndex()"),
              "2, 0");
    EXPECT_EQ(Eval(thread, "return copy:GetFramesCount(0), copy:GetLayer()"), "4, nil");
}

}  // namespace
