// Every method of every framework script table, called with argument lists no row expects: too few, nil,
// tables for numbers, numeric strings, huge and non-finite numbers, functions, objects of another class and
// of a destroyed object. Each call gives the row's outcome or a clean script error; the sanitizers see any
// crash. The walk runs over the registered tables, so a table joins it by giving its class a maker below.

#include "ScriptFixture.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_CircleEmitter.h"
#include "framework/Zantra_DiskEmitter.h"
#include "framework/Zantra_FilledRectangleEmitter.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_JukeBox.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LineEmitter.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_PointEmitter.h"
#include "framework/Zantra_RectangleEmitter.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Text.h"
#include "framework/Zantra_Viewport.h"
#include "platform/PAL_Paths.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using FrameworkTest::ScriptGameFixture;

class ScriptArguments : public ScriptGameFixture {
protected:
    using Maker = std::function<Core::Object*()>;

    // Whether a class's rows reach the game (its collision engine, its levels). The others run without one:
    // under the test backend the renderer has no real GL state, and an image that fails to load (a viewport
    // background named by a script) would reach GL calls that need it.
    static bool NeedsGame(const std::string& className)
    {
        return className == "Layer" || className == "Level" || className == "Sound" || className == "JukeBox" ||
               className == "GameObject" || className == "Sprite";
    }

    void UseGame(bool wanted)
    {
        if (wanted && !game)
            game = new Zantra::Game(new FrameworkTest::CountingFactory(13), FrameworkTest::GameSettings(), 9);
        else if (!wanted && game)
            game = nullptr;
    }

    // A generated sound or music file (tools/media).
    static Core::String Media(const char* literal)
    {
        return Core::String(PAL::GetExecutableDirectory()) + Core::String(literal);
    }

    // A live object for each script class the walk covers.
    [[nodiscard]] Maker MakerOf(const std::string& className)
    {
        if (className == "GameObject")
            return [] { return new Zantra::GameObject(); };
        if (className == "Text")
            return [] { return new Zantra::Text(Core::String("text"), Core::String()); };
        if (className == "Camera")
            return [] { return new Zantra::Camera(); };
        if (className == "Sprite")
            return [] { return new Zantra::Sprite(); };
        if (className == "Layer")
            return [] { return new Zantra::Layer(1.0f); };
        if (className == "Viewport")
            return [] { return new Zantra::Viewport(0, 0, 320, 240); };
        if (className == "Sound")
            return
                [] { return new Zantra::Sound(Media("\\Resources\\Sounds\\Tone.wav"), 2, 10.0f, true, 0.0f, false); };
        if (className == "JukeBox") {
            return [] {
                auto* player = new Zantra::JukeBox();
                player->SetMusicFiles(
                    {Media("\\Resources\\Music\\TrackA.ogg"), Media("\\Resources\\Music\\LongTrack.ogg")});
                return player;
            };
        }
        if (className == "Level")
            return [] { return new Zantra::Level(); };
        if (className == "ParticleSystem")
            return [] { return new Zantra::ParticleSystem(); };
        if (className == "ParticleEmitter")
            return [] { return new Zantra::ParticleEmitter(); };
        if (className == "PointEmitter")
            return [] { return new Zantra::PointEmitter(Math::Vector2D(1.0f, 2.0f), 0.0f, 90.0f); };
        if (className == "LineEmitter")
            return [] { return new Zantra::LineEmitter(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(4.0f, 0.0f)); };
        if (className == "CircleEmitter")
            return [] { return new Zantra::CircleEmitter(Math::Vector2D(0.0f, 0.0f), 3.0f); };
        if (className == "DiskEmitter")
            return [] { return new Zantra::DiskEmitter(Math::Vector2D(0.0f, 0.0f), 3.0f); };
        if (className == "RectangleEmitter")
            return [] { return new Zantra::RectangleEmitter(0.0f, 0.0f, 4.0f, 2.0f); };
        if (className == "FilledRectangleEmitter")
            return [] { return new Zantra::FilledRectangleEmitter(0.0f, 0.0f, 4.0f, 2.0f); };
        if (className == "SpriteAnimation") {
            const Core::String sheet = Sheet(64, 32);
            return [sheet] { return new Zantra::SpriteAnimation(sheet, 2, 1, std::vector<float>{0.1f, 0.2f}); };
        }
        return nullptr;
    }

    // Every method name of a table, its bases' included.
    static std::set<std::string> MethodNames(const Core::ScriptTable& table)
    {
        std::set<std::string> names;
        for (const Core::ScriptTable* rows = &table; rows != nullptr; rows = rows->GetBase())
            for (std::size_t i = 0; i < rows->GetMethodCount(); ++i)
                names.insert(rows->GetMethods()[i].name);
        return names;
    }

    // A clean script error names the argument, the expected type, the object or the range.
    static bool IsClean(const std::string& result)
    {
        if (result.rfind("error: ", 0) != 0)
            return true;
        for (const char* part : {"bad argument", "expected", "destroyed", "bad self", "out of range"})
            if (ScriptTest::Contains(result, part))
                return true;
        return false;
    }

    // The number rule's one answer: a number is never refused as if it were no number, and a list whose
    // first number is not finite never meets a range error before the rule's own.
    static bool KeepsTheNumberRule(const std::string& arguments, const std::string& result)
    {
        if (ScriptTest::Contains(result, "number expected, got number"))
            return false;
        const bool notFinite = arguments.rfind("0/0", 0) == 0 || arguments.rfind("1/0", 0) == 0;
        return !notFinite || !ScriptTest::Contains(result, "out of range");
    }

    // Sets the globals the argument lists name: "obj" (the object called), "same" (another of its class),
    // "other" (a game object, or a layer for the game objects) and "dead" (a destroyed object of its class).
    void SetGlobals(const std::string& className, const Maker& make)
    {
        Global("obj", make());
        Global("same", make());
        if (className == "Layer" || className == "Viewport" || className == "SpriteAnimation")
            Global("other", new Zantra::GameObject());
        else
            Global("other", new Zantra::Viewport(0, 0, 10, 10));
        Core::Ptr<Core::Object> dead(make());
        dead->PushToLua(thread);
        lua_setglobal(thread, "dead");
    }

    void DropObjects()
    {
        Eval("obj, same, other, dead = nil, nil, nil, nil; collectgarbage()");
        held.clear();
    }
};

const char* const argumentLists[] = {
    "",
    "nil",
    "nil, nil, nil, nil",
    "{}",
    "{}, {}, {}, {}",
    "'3'",
    "'3', '4', '5', '6'",
    "'abc'",
    "'abc', 'abc', 'abc', 'abc'",
    "'a\\0b'",
    "true",
    "false, false",
    "1e300",
    "-1e300, 1e300, -1e300, 1e300",
    "0/0",
    "1/0, -1/0, 0/0, 1/0",
    "-1",
    "0, 0, 0, 0",
    "-5, -5, -5, -5",
    "2147483648",
    "4294967296, 4294967296, 4294967296, 4294967296",
    "2.75, -2.75, 2.75, -2.75",
    "print",
    "print, print, print, print",
    "coroutine.create(print)",
    "same",
    "other",
    "dead",
    "other, true, other",
    "dead, dead, dead, dead",
    "CreatePoint()",
    "CreateColor()",
    "{X = 'a', Y = 1}",
    "{R = 1, G = {}, B = 0, A = 1}",
    "{X = 1, Y = 2}, 5, 1, 2",
    "{X = 1, Y = 2}, {X = 3, Y = 4}, 1, 2",
    "{X = 1, Y = 2}, {X = 3}, 1, 2",
    "{X = 1, Y = 2}, '5', '300', '-7'",
    "{X = 1, Y = 2}, 5, 1, -2",
    "{X = 1e300, Y = 2}, 3, 4, 5",
    "'3', 2, 'x', {}",
    "1, 2, 3, 4, 5, 6, 7, 8",
};

TEST_F(ScriptArguments, EveryMethodGivesItsOutcomeOrACleanErrorForEveryArgumentList)
{
    std::set<std::string> walked;
    std::vector<std::string> notWalked;
    for (const Core::ScriptTable* table = Core::ScriptTable::First(); table != nullptr; table = table->Next()) {
        if (table->GetClassName() == nullptr || table->HoldsValues() ||
            table->GetKind() == Core::ScriptTableKind::Properties)
            continue;
        const std::string className = table->GetClassName();
        const Maker make = MakerOf(className);
        if (!make) {
            notWalked.push_back(className);
            continue;
        }
        walked.insert(className);
        UseGame(NeedsGame(className));
        // Fresh objects for each method; its calls run one after the other on them, so each call also meets
        // whatever the calls before it left.
        for (const std::string& method : MethodNames(*table)) {
            SetGlobals(className, make);
            for (const char* arguments : argumentLists) {
                const std::string call = std::string("return obj:") + method + "(" + arguments + ")";
                const std::string result = Eval(call);
                EXPECT_TRUE(IsClean(result)) << className << " " << call << " -> " << result;
                EXPECT_TRUE(KeepsTheNumberRule(arguments, result)) << className << " " << call << " -> " << result;
                EXPECT_EQ(lua_gettop(thread), 0);
                // The object is still usable after any call.
                EXPECT_TRUE(IsClean(Eval(std::string("return obj:") + method + "()"))) << className << " " << call;
            }
            DropObjects();
        }
    }
    for (const char* expected :
         {"GameObject", "Sprite", "Text", "Camera", "Layer", "Level", "Viewport", "SpriteAnimation", "Sound", "JukeBox",
          "ParticleSystem", "ParticleEmitter", "PointEmitter", "LineEmitter", "CircleEmitter", "DiskEmitter",
          "RectangleEmitter", "FilledRectangleEmitter"})
        EXPECT_EQ(walked.count(expected), 1u) << expected << " was not walked";
    if (!notWalked.empty()) {
        std::string names;
        for (const std::string& name : notWalked)
            names += " " + name;
        RecordProperty("NotWalked", names);
    }
}

TEST_F(ScriptArguments, EveryMethodRefusesADestroyedOrForeignSelfCleanly)
{
    for (const Core::ScriptTable* table = Core::ScriptTable::First(); table != nullptr; table = table->Next()) {
        if (table->GetClassName() == nullptr || table->HoldsValues() ||
            table->GetKind() == Core::ScriptTableKind::Properties)
            continue;
        const std::string className = table->GetClassName();
        const Maker make = MakerOf(className);
        if (!make)
            continue;
        UseGame(NeedsGame(className));
        SetGlobals(className, make);
        for (const std::string& method : MethodNames(*table)) {
            const std::string f = "obj." + method;
            const struct {
                std::string code;
                const char* expected;
            } cases[] = {
                {"return dead:" + method + "(1, 2)", "destroyed"},
                {"return " + f + "(other, 1)", "bad self"},
                {"return " + f + "(5)", "bad self"},
                {"return " + f + "()", "bad self"},
                {"return " + f + "(CreatePoint())", "bad self"},
            };
            for (const auto& row : cases) {
                const std::string result = Eval(row.code);
                EXPECT_TRUE(ScriptTest::Contains(result, "error: ") && ScriptTest::Contains(result, row.expected))
                    << className << " " << row.code << " -> " << result;
            }
        }
        DropObjects();
    }
}

// The game is the fixture's own, so its walk keeps to that one object and leaves out the rows that would end
// it mid-walk.
TEST_F(ScriptArguments, GameMethodsGiveTheirOutcomeOrACleanErrorForEveryArgumentList)
{
    const std::set<std::string> skipped = {
        "Exit",  // quits the application
    };
    const Core::ScriptTable* gameTable = nullptr;
    for (const Core::ScriptTable* table = Core::ScriptTable::First(); table != nullptr; table = table->Next())
        if (table->GetClassName() != nullptr && std::string(table->GetClassName()) == "Game" &&
            table->GetKind() == Core::ScriptTableKind::Methods)
            gameTable = table;
    ASSERT_NE(gameTable, nullptr);
    const std::set<std::string> methods = MethodNames(*gameTable);
    EXPECT_EQ(methods.size(), 60u);
    for (const std::string& method : methods) {
        if (skipped.count(method) != 0)
            continue;
        game->PushToLua(thread);
        lua_setglobal(thread, "obj");
        game->PushToLua(thread);
        lua_setglobal(thread, "same");
        Global("other", new Zantra::Viewport(0, 0, 10, 10));
        Core::Ptr<Core::Object> dead(new Zantra::GameObject());
        dead->PushToLua(thread);
        lua_setglobal(thread, "dead");
        dead = nullptr;
        for (const char* arguments : argumentLists) {
            const std::string call = std::string("return obj:") + method + "(" + arguments + ")";
            const std::string result = Eval(call);
            EXPECT_TRUE(IsClean(result)) << call << " -> " << result;
            EXPECT_TRUE(KeepsTheNumberRule(arguments, result)) << call << " -> " << result;
            EXPECT_EQ(lua_gettop(thread), 0);
            EXPECT_TRUE(IsClean(Eval(std::string("return obj:") + method + "()"))) << call;
        }
        const std::string f = "obj." + method;
        for (const std::string& foreign : {f + "(other, 1)", f + "(5)", f + "()", f + "(CreatePoint())"}) {
            const std::string result = Eval("return " + foreign);
            EXPECT_TRUE(ScriptTest::Contains(result, "error: ") && ScriptTest::Contains(result, "bad self"))
                << foreign << " -> " << result;
        }
        DropObjects();
    }
    EXPECT_EQ(Zantra::Game::GetGame(), game.Get()) << "the walk left the fixture's game in place";
}

}  // namespace
