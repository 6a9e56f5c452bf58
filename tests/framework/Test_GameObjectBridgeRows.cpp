// The game-object rows on the collision object, the rigid body and network messages, called from scripts on
// objects whose collision objects and bodies live in the game's real engines.

#include "BridgeSupport.h"
#include "ScriptFixture.h"

#include "core/Core_File.h"
#include "core/Core_MemoryFile.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_JukeBox.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_MassProperties.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Zantra::GameObject;

using Case = FrameworkTest::ScriptCase;

// Adds nothing of its own; it joins the script support to the bridge fixture, so that one test can
// run Lua rows and also reach the game's engines.
class GameObjectBridgeRows : public FrameworkTest::ScriptFixtureOn<FrameworkTest::BridgeFixture> {};

// Runs one set of script queries against both ways of testing a collision, and expects a hit to
// show up only under the flag that matches the way it was found.
TEST_F(GameObjectBridgeRows, CollisionQueriesAnswerFromThisFramesPass)
{
    // In the first round the objects are tested by rectangle and in the second by shape; the rows
    // stay the same and only the meaning of the script's flag changes.
    for (std::uint8_t type : {FrameworkTest::RectangleTested, FrameworkTest::ShapeTested}) {
        const bool geometric = type == FrameworkTest::ShapeTested;
        SCOPED_TRACE(geometric);
        GameObject* player = Global("player", new Zantra::Sprite());
        GameObject* enemy = Global("enemy", new GameObject());
        GameObject* loner = Global("loner", new GameObject());
        player->SetName(Core::String("playerObject"));
        // Player and enemy stand 15 apart and so touch, while the loner is 300 to the right and
        // 200 further along Y and touches neither.
        player->SetPosition(100.0f, 100.0f);
        enemy->SetPosition(115.0f, 100.0f);
        loner->SetPosition(400.0f, 300.0f);
        for (GameObject* object : {player, enemy, loner})
            ASSERT_NE(Collide(*object, type), nullptr);
        // The queries read what this pass recorded, so it has to run after the objects are placed
        // and given their collision objects, and before the rows.
        CollisionPass();
        // Scripts see the round as the global "geo". Passing it asks for the kind of hit this
        // round produces, and "not geo" asks for the other kind, which must come back empty.
        lua_pushboolean(thread, geometric ? 1 : 0);
        lua_setglobal(thread, "geo");

        // Each row pairs a script with the text of its results. An empty text means the call
        // returned no values at all, as when the flag is left out, whereas an argument of the
        // wrong type raises an error. An index past the end also differs by row: GetCollidedSprite
        // returns nothing, but GetCollidedSpriteData returns nil. Names are compared with case, so
        // 'PlayerObject' does not match.
        const Case rows[] = {
            {"return enemy:ObjectInCollision(), loner:ObjectInCollision()", "true, false"},
            {"return enemy:GetNumberOfCollidedSprites(geo), enemy:GetNumberOfCollidedSprites(not geo)", "1, 0"},
            {"return enemy:GetNumberOfCollidedSprites()", ""},
            {"return enemy:GetCollidedSprite(0, geo):GetName(), enemy:GetCollidedSprite(1, geo)", "'playerObject'"},
            {"return enemy:GetCollidedSprite(0, geo):GetID() == player:GetID()", "true"},
            {"return enemy:GetCollidedSprite('x', geo)", "error: number expected"},
            {"return enemy:IsCollidedWithSprite('playerObject', geo), enemy:IsCollidedWithSprite('playerObject', "
             "not geo), enemy:IsCollidedWithSprite('PlayerObject', geo)",
             "true, false, false"},
            {"return enemy:IsCollidedWithSprite('playerObject')", ""},
            {"return enemy:IsCollidedWithSpriteLineSegment(77), enemy:IsCollidedWithLineSegment(1), "
             "enemy:IsCollidedWithCircle(1), enemy:IsCollidedWithTileMap('map')",
             "false, false, false, false"},
            {"return enemy:GetNumberOfCollidedCircles(), enemy:GetNumberOfCollidedLineSegments(), "
             "enemy:GetNumberOfCollidedTileMaps()",
             "0, 0, 0"},
            {"return enemy:GetCollidedCircleData(0), enemy:GetCollidedLineSegmentData(0), "
             "enemy:GetCollidedTileMapData(0)",
             "nil, nil, nil"},
            {"local record = enemy:GetCollidedSpriteData(0, geo); return type(record), enemy:GetCollidedSpriteData(1, "
             "geo), enemy:GetCollidedSpriteData(0, not geo)",
             "'table', nil, nil"},
            {"return #enemy:GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 0, 0), "
             "#enemy:GetTileMapStaticEntries_UsingHotSpot(255, -1, -1, -1, 0, 0)",
             "0, 0"},
            {"return enemy:GetTileMapNewEntries_UsingHotSpot(255, -1, -1, -1, 0, 0)", ""},
            {"return enemy:GetCollisionObject() ~= nil, loner:GetTileMapCollisionObject()", "true, nil"},
            {"return player:GetCollidedSpriteData(0, geo) ~= nil, player:GetNumberOfCollidedSprites(geo)", "true, 1"},
        };
        Run(rows);
        // Single segments are only looked at in the shape round. Either of the two ids is
        // accepted, so the test does not depend on which side of the shape reports the contact.
        if (geometric) {
            EXPECT_EQ(Eval("return enemy:IsCollidedWithSpriteLineSegment(3) or "
                           "enemy:IsCollidedWithSpriteLineSegment(1)"),
                      "true");
        }

        // Removal goes through the engine: the id no longer names the object's collision object.
        EXPECT_EQ(Eval("enemy:RemoveCollision(); return enemy:GetCollisionObject()"), "nil");
        EXPECT_EQ(enemy->GetCollisionObject(), nullptr);
        // The enemy's collision object was already removed by the script above, so only the other
        // two are left to take out of the engine before the next round.
        for (GameObject* object : {player, loner})
            object->RemoveCollision();
        // The next round creates new objects under the same global names and must not carry over
        // the ones from this round.
        held.clear();
    }
}

// Tries every refused form of AddCollision and then checks that neither object has changed.
TEST_F(GameObjectBridgeRows, AddCollisionTakesOnlyAnObjectNobodyOwns)
{
    GameObject* first = Global("first", new GameObject());
    const GameObject* second = Global("second", new GameObject());
    // Only the first object gets a collision object; the second stays without one, so an id other
    // than 0 on it would show that a refused call went through.
    Collision2D::DynamicObject* owned = Collide(*first, FrameworkTest::RectangleTested);
    ASSERT_NE(owned, nullptr);
    const std::uint32_t id = first->GetCollisionId();
    // The script needs the id of a real layer, so that a refusal is due to the collision object
    // and not to a bad layer.
    lua_pushinteger(thread, static_cast<lua_Integer>(layer->GetCollisionId()));
    lua_setglobal(thread, "collisionLayer");
    // Refusals come in two kinds. A missing layer, a plain number or an object that is already
    // owned is passed over silently, while an object of another class or a layer that is not a
    // number raises an error.
    const Case rows[] = {
        // The engine deletes what it holds: a collision object of another game object is not added twice.
        {"second:AddCollision(first:GetCollisionObject(), collisionLayer); return second:GetCollisionId()", "0"},
        {"second:AddCollision(first:GetCollisionObject())", ""},
        {"second:AddCollision(5, collisionLayer); return second:GetCollisionId()", "0"},
        {"second:AddCollision(first, collisionLayer)", "error: DynamicObject expected"},
        {"second:AddCollision(first:GetCollisionObject(), 'x')", "error: number expected"},
    };
    Run(rows);
    // The owner must keep both its id and the very same collision object; a second owner would
    // leave two game objects naming one object that the engine deletes.
    EXPECT_EQ(first->GetCollisionId(), id);
    EXPECT_EQ(second->GetCollisionId(), 0u);
    EXPECT_EQ(first->GetCollisionObject(), owned);
}

// Walks one body through its whole life from script: no body yet, body added, velocity and forces
// changed, body removed.
TEST_F(GameObjectBridgeRows, PhysicsRowsDriveTheRigidBody)
{
    GameObject* body = Global("body", new GameObject());
    body->SetPosition(10.0f, 20.0f);
    Physics2D::MassProperties mass(2.0f, 1.0f, Math::Vector2D());
    // The push leaves the value on the Lua stack and lua_setglobal pops it again, so the stack
    // stays balanced.
    mass.PushToLua(thread);
    lua_setglobal(thread, "mass");
    Global("push", new Physics2D::ConstantForce(Math::Vector2D(1.0f, 0.0f), 10.0f));
    // The rows share one body and build on each other, so their order matters. Velocity (3, 4)
    // gives speed 5; setting the speed to 10 keeps the direction and gives (6, 8); the direction
    // (-2, 0) is normalised to -1. The centre of mass is the zero offset added to the position
    // (10, 20). In a Lua return list a call without results becomes nil unless it stands last,
    // where it vanishes: that is why the first row ends after three values and AddForce(7) leaves
    // no trace.
    const Case rows[] = {
        {"return body:GetVelocity(), body:GetSpeed(), body:GetAngularVelocity(), body:GetCenterOfMass()", "nil, 0, 0"},
        {"return body:SetSpeed(3), body:RemovePhysicalProperties()", "false, false"},
        {"return body:AddPhysicalProperties(mass)", ""},
        {"return body:AddPhysicalProperties(body, 0)", "error: MassProperties expected"},
        {"return body:AddPhysicalProperties(mass, 0), body:AddPhysicalProperties(mass, 0)", "true, false"},
        {"return body:GetMassProperties():GetMass()", "2"},
        {"return body:SetVelocity({X = 3, Y = 4}), body:GetSpeed()", "true, 5"},
        {"return body:SetVelocity(3, 4)", ""},
        {"return body:GetVelocity().X, body:GetVelocity().Y", "3, 4"},
        {"return body:SetSpeed(10), body:GetVelocity().X, body:GetVelocity().Y", "true, 6, 8"},
        {"return body:SetVelocityDirection({X = -2, Y = 0}), body:GetVelocityDirection().X", "true, -1"},
        {"return body:SetAngularVelocity(90), body:GetAngularVelocity()", "true, 90"},
        {"return body:SetSpeed('fast')", "error: number expected"},
        {"return body:GetCenterOfMass().X, body:GetCenterOfMass().Y", "10, 20"},
        {"return body:AddForce(push), body:AddForce(7)", "true"},
        {"return body:RemoveForce(0), body:RemoveForce(5)", "true, false"},
        {"body:RemoveAllForces(); return body:RemovePhysicalProperties(), body:GetPhysicsId()", "true, 0"},
    };
    Run(rows);
}

// Checks the script values alone, without a whole update around them: what is written, what is
// left out, and how damaged data is read.
TEST_F(GameObjectBridgeRows, NetworkDataRowsWriteAndReadTheScriptsValues)
{
    Zantra::Sprite* sprite = Global("sprite", new Zantra::Sprite());
    Core::MemoryFile file;
    // Without a network file set, saving has nowhere to write and loading returns no values;
    // neither raises an error.
    const Case outside[] = {
        {"sprite:SaveNetworkData(1, 2); return sprite:LoadNetworkData()", ""},
    };
    Run(outside);

    // The sprite is given the address of a local file, so the pointer is cleared again below
    // before that file can go out of scope.
    sprite->SetNetworkFile(&file);
    // Seven values go in and five come out: the function and the table with an unknown class name
    // are skipped, while the nil in the middle is kept, so later values do not move up.
    EXPECT_EQ(Eval("local p = CreatePoint(); p.X = 2; p.Y = 3; "
                   "sprite:SaveNetworkData(1, true, 'a', nil, p, print, {className = 'Other'}); "
                   "sprite:SaveNetworkData()"),
              "");
    EXPECT_EQ(Eval("return sprite:LoadNetworkData()"), "1, true, 'a', nil, Point2D(2 3)");
    EXPECT_EQ(Eval("return sprite:LoadNetworkData()"), "");  // the stream is at its end
    sprite->SetNetworkFile(nullptr);

    // A count the bytes left cannot hold, and a value cut short, give nothing.
    for (const std::int32_t count : {1000, 2}) {
        // Only four bytes follow the count. A count of 1000 is more than they could ever hold,
        // which leaves 2 as the case that fails on a value.
        Core::MemoryFile corrupt;
        corrupt.WriteInt32(count);
        corrupt.WriteText("tnum", 4);
        sprite->SetNetworkFile(&corrupt);
        EXPECT_EQ(Eval("return sprite:LoadNetworkData()"), "") << count;
        sprite->SetNetworkFile(nullptr);
    }
    // No call, whether it succeeded, failed or returned nothing, may leave anything on the script
    // thread's stack.
    EXPECT_EQ(lua_gettop(thread), 0);
}

}  // namespace

namespace {

// The script's values travel between the object's part and the class's part of an update: the receiver loads
// the named script, its "NetworkSyncReceive" reads them, and the class part is read after them.
TEST_F(GameObjectBridgeRows, UpdatesCarryTheScriptsValuesBetweenTheObjectAndTheClassParts)
{
    // The script is later named by its file name alone, so it is written to the script folder
    // beside the executable.
    const std::filesystem::path folder = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources/Scripts";
    std::filesystem::create_directories(folder);
    // The process id keeps test runs going on at the same time from overwriting each other's
    // script.
    const std::string name = "test_network_values_" + std::to_string(::getpid()) + ".lua";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the script is loaded.
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
        << "function NetworkSyncSend() self:SaveNetworkData(7, 'hi', true) end\n"
           "function NetworkSyncReceive() local a, b, c = self:LoadNetworkData(); "
           "self:SetName(tostring(a) .. b .. tostring(c)) end\n";
    files.push_back((folder / name).string());

    Zantra::Sound* sender = Global("sender", new Zantra::Sound());
    Zantra::Sound* receiver = Global("receiver", new Zantra::Sound());
    // Only the sender is told about the script; the receiver has to learn its name from the
    // message.
    sender->SetScriptFile(Core::String(name.c_str()));
    sender->SetScriptEnabled(true);
    sender->LoadScript(false);
    // The volume belongs to the class part, which follows the script's values, so it arrives
    // intact only if the receiver's script read exactly what the sender's wrote.
    sender->SetVolume(0.25f);
    Core::MemoryFile message;
    sender->NetworkSyncSend(message);

    ASSERT_TRUE(receiver->NetworkSyncReceive(message));
    // The name is put together by the receiver's script from the three values 7, 'hi' and true,
    // which proves that it ran and got them in order.
    EXPECT_EQ(std::string(receiver->GetName().c_str()), "7hitrue");
    EXPECT_FLOAT_EQ(receiver->GetVolume(), 0.25f);
    // Nothing may be left over: both sides have to agree on the length of every part.
    EXPECT_EQ(message.GetBytesRemaining(), 0u);
    // The object must not keep pointing at the message once the update has been read, since the
    // message belongs to the caller.
    EXPECT_EQ(receiver->GetNetworkFile(), nullptr);

    // Cut short after the script's values, the message is refused.
    Core::MemoryFile shortened;
    // A second message is written because the first has been read to its end.
    sender->NetworkSyncSend(shortened);
    Core::MemoryFile cut(shortened.GetBuffer().GetData(), shortened.GetBuffer().GetSize() - 3);
    // A fresh object takes the shortened message, so nothing the first receiver already loaded can
    // influence the result.
    Core::Ptr<Zantra::Sound> other(new Zantra::Sound());
    EXPECT_FALSE(other->NetworkSyncReceive(cut));
}

}  // namespace

namespace {

// Compares which rows each class offers to scripts, then exercises the display and jukebox rows.
TEST_F(GameObjectBridgeRows, EachTableCarriesItsRowSetAndTheDisplayAndJukeBoxRows)
{
    Global("object", new GameObject());
    Global("sprite", new Zantra::Sprite());
    Global("camera", new Zantra::Camera());
    Global("level", new Zantra::Level());
    Global("player", new Zantra::JukeBox());
    // The row sets differ by class: a plain object can change its network owner but has no network
    // data rows, a sprite is the other way round, and a camera has network data and forces but no
    // tile map queries. Among the setters, 1 counts as true, a colour given as 5 becomes opaque
    // black, and of two tables the second one is used. The level rows run in order: the number,
    // the empty call and the sprite create nothing, so the jukebox exists only after the last row.
    const Case rows[] = {
        {"return object.ChangeNetworkOwner ~= nil, object.GetCollidedSpriteData ~= nil, object.SaveNetworkData",
         "true, true, nil"},
        {"return sprite.ChangeNetworkOwner, sprite.GetCollidedCircleData ~= nil, sprite.LoadNetworkData ~= nil",
         "nil, true, true"},
        {"return camera.ChangeNetworkOwner, camera.GetCollidedTileMapData, camera.SaveNetworkData ~= nil, "
         "camera.AddForce ~= nil",
         "nil, nil, true, true"},
        {"return object:ChangeNetworkOwner(), object:ChangeNetworkOwner(5), object:ChangeNetworkOwner(object)",
         "error: object of another class"},
        {"return object:GetNetworkOwner(), object:GetNetworkKeyboard() ~= nil", "nil, true"},
        {"sprite:SetVisibleCollisionData(1); sprite:SetVisibleBoundingRectangle(true); "
         "return sprite:GetVisibleCollisionData(), sprite:GetVisibleBoundingRectangle()",
         "true, true"},
        {"sprite:SetCollisionDataColor({R = 1, G = 0.5, B = 0, A = 1}); sprite:SetBoundingRectangleColor(5); "
         "return sprite:GetCollisionDataColor(), sprite:GetBoundingRectangleColor()",
         "Color(1 0.5 0 1), Color(0 0 0 1)"},
        {"sprite:SetBoundingRectangleColor({}, {R = 0, G = 1, B = 0, A = 0.5}); return "
         "sprite:GetBoundingRectangleColor()",
         "Color(0 1 0 0.5)"},
        {"sprite:SetCollisionDataColor({R = 'x'})", "error: bad argument"},
        {"return level:GetJukeBox()", "nil"},
        {"level:CreateJukeBox(5); level:CreateJukeBox(); return level:GetJukeBox()", "nil"},
        {"level:CreateJukeBox(sprite)", "error: object of another class"},
        {"level:CreateJukeBox(player); return level:GetJukeBox() ~= nil, level:GetJukeBox():IsPlaying()",
         "true, false"},
    };
    Run(rows);
}

}  // namespace
