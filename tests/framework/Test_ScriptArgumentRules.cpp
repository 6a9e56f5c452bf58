// The two value rules every script row keeps, whatever its table: a number argument (or value-table field)
// that is not finite is the one argument error "finite number expected, got inf" ("-inf", "nan") and changes
// nothing; a path argument that leaves its row's folder is the one argument error "path outside its folder"
// and opens nothing. Each row that takes a number or a path is listed with the object it is called on.

#include "BridgeSupport.h"
#include "ScriptFixture.h"

#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_TileMap.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_JukeBox.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_PointEmitter.h"
#include "framework/Zantra_Sound.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Viewport.h"
#include "math/Math_Line2D.h"
#include "math/Math_Ray2D.h"
#include "physics/Physics_ConstantForce.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Zantra::GameObject;

// Sets up the Lua globals that the two tables below call by name. A row can only use an object
// that SetUp has made global, so a row for a new type needs a new global here first. They are
// built afresh for each test, so a value changed by one test does not reach the other.
class ScriptArgumentRules : public FrameworkTest::ScriptFixtureOn<FrameworkTest::BridgeFixture> {
protected:
    void SetUp() override
    {
        // Has to run first: the lines below rely on the script thread, the game and the layer that
        // the base fixtures provide.
        ScriptFixtureOn::SetUp();
        object = Global("obj", new GameObject());
        // The object needs a collision object before SetUpCollision, which dereferences it to make
        // the global dyn. The fatal assertion leaves SetUp at once if there is none.
        ASSERT_NE(Collide(*object, FrameworkTest::ShapeTested), nullptr);
        Global("sprite", new Zantra::Sprite());
        Global("level", new Zantra::Level());
        Global("view", new Zantra::Viewport(0, 0, 320, 240));
        Global("cam", new Zantra::Camera());
        Global("anim", new Zantra::SpriteAnimation(Sheet(64, 32), 2, 1, std::vector<float>{0.1f, 0.2f}));
        Global("jukebox", new Zantra::JukeBox());
        // The path is built from the program's own directory, so the sound is found whatever the
        // working directory is.
        Global("sound", new Zantra::Sound(Core::String(PAL::GetExecutableDirectory()) +
                                              Core::String("\\Resources\\Sounds\\Tone.wav"),
                                          2, 10.0f, true, 0.0f, false));
        Global("ps", new Zantra::ParticleSystem());
        Global("emitter", new Zantra::PointEmitter(Math::Vector2D(1.0f, 2.0f), 0.0f, 90.0f));
        // The game and the layer already exist in the base fixture, so they are only pushed under
        // a name, where Global is used for objects made on the spot.
        Push("game", *game);
        Push("layer", *layer);
        SetUpCollision();
        SetUpPhysics();
        SetUpValues();
        // Comes last because it runs as a script on the globals made above: cell is taken from
        // map, and the keyboard and mouse are reached through game. An empty answer from Eval
        // means that the script raised no error and returned nothing.
        ASSERT_EQ(Eval("kb, mouse = game:GetKeyboard(), game:GetMouse(); cell = map:GetCell(1, 1)"), "");
    }

    template <class T>
    void Push(const char* name, T& object)
    {
        // PushToLua leaves one value on the thread's stack and lua_setglobal takes it off again,
        // so the stack is as high after the call as before. The name object means the parameter
        // here and hides the fixture's member.
        object.PushToLua(thread);
        lua_setglobal(thread, name);
    }

    void SetUpCollision()
    {
        // For the scripts, engine is the collision engine, and the physics engine goes by the name
        // physics.
        Push("engine", Engine());
        Push("dyn", *object->GetCollisionObject());
        // The game's collision assets, alive as long as the game: the object's box and an actor with hot spots.
        Collision2D::CollisionFrame* frame = box->FindFrame(0, 0);
        Push("frame", *frame);
        Push("dynCircle", frame->GetCircle(0));
        // The actor is released from its smart pointer because the game takes it over in the next
        // line. The raw pointer is used afterwards only to name the actor and its first hot spot,
        // while the game is alive.
        Collision2D::CollisionActor* actor = CollisionTest::MakeBoxActor(5.0f, 5.0f, 1, true, true).release();
        game->AddCollisionAssets(actor);
        Push("actor", *actor);
        Push("hotSpot", actor->FindFrame(0, 0)->GetHotSpot(0));
        Collision2D::CollisionLayer& shapes = *Engine().GetLayer(layer->GetCollisionId());
        // The count is read before the circle is added, because a new circle goes to the end: with
        // 2 circles there already, the new one has index 2. This holds however many circles the
        // layer had before.
        const int circles = shapes.GetCirclesNumber();
        layer->AddStaticCircle(Math::Vector2D(0.0f, 0.0f), 5.0f, 1, 3);
        Push("staticCircle", *shapes.GetStaticCircle(circles));
        auto* map = new Collision2D::TileMap();
        // The map is read from text in memory, so no file is needed. Its one listed cell is (1,1),
        // the cell that the last line of SetUp fetches, and its first number differs from that of
        // the map file in the path test, so that reading that file would show.
        const std::string text = "NC=4\nNR=3\nDIM= 32\nTILE_COUNT= 0\n\nCELL_COUNT= 1\n(1,1,0)\n";
        ASSERT_TRUE(map->ParseInformation(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        Engine().AddObject(map, layer->GetCollisionId(), Math::Vector2D(0.0f, 0.0f));
        Push("map", *map);
    }

    void SetUpPhysics()
    {
        Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
        Push("physics", *physics);
        // This body is not handed to the physics engine. Rows such as SetRigidBodyOrientation(1,
        // $) therefore do not depend on it: they expect the error about the number, whether or not
        // a body has the id 1.
        auto* body =
            Global("body", new Physics2D::RigidBody(Physics2D::MassProperties(2.0f, 4.0f, {}),
                                                    Physics2D::RigidBody::KindHeun, nullptr, nullptr, nullptr));
        // The force list is part of the body, so the global forces is a second way to the same
        // list that the body's own force methods work on.
        Push("forces", body->GetForces());
        Global("force", new Physics2D::ConstantForce({0.0f, -10.0f}, 0.0f));
        Global("nail", new Physics2D::JointNail({0.0f, 0.0f}, 0.5f));
    }

    void SetUpValues()
    {
        // These are small values built on the stack, with numbers that are plain and finite, so
        // that a changed one is easy to tell when it is read back after a refused call.
        Physics2D::MassProperties properties(8.0f, 2.0f, {1.0f, 1.0f});
        Push("mp", properties);
        Collision2D::ZanRect rectangle(10.0f, 0.0f, 4.0f, 2.0f);
        Push("rect", rectangle);
        Math::Circle2D circle({0.0f, 0.0f}, 5.0f);
        Push("circle", circle);
        Math::LineSegment2D segment({0.0f, 0.0f}, {10.0f, 0.0f});
        Push("segment", segment);
        Math::Ray2D ray({0.0f, 0.0f}, {1.0f, 0.0f});
        Push("ray", ray);
        Math::Line2D line({0.0f, 1.0f}, {1.0f, 0.0f});
        Push("line", line);
    }

    // Kept as a plain pointer for the C++ side: SetUpCollision takes the collision object from it
    // and the path test reads its script file. Scripts reach the same object as obj.
    GameObject* object = nullptr;
};

// A row that takes a number: the call with $ where the number goes, the argument the error names, and an
// expression whose value the refused call must leave as it was (null when the row has none to read).
struct NumberRow {
    const char* object;
    const char* call;  // "Method(...$...)", or "field = $" for a property
    // Counted from 1 without the object before the colon. A table is one argument whichever field
    // is bad, so {X = $, Y = 0} in first place is 1. An assignment to a property counts the object
    // and the field name as well, which makes the value number 3.
    int argument;
    // The expression may ask another object than the one called: the layer's AddCollisionData rows
    // read the shape counts from engine, and a frame's rows read the shapes through dyn.
    const char* unchanged;
};

// The row {"obj", "SetPosition(1, $)", 2, ...} runs as obj:SetPosition(1, 1/0) and must fail with
// "bad argument #2 to 'SetPosition' (finite number expected, got inf)". The remaining arguments
// have to be acceptable, or a different error could come first. Indices, ids and counts are listed
// beside real measures because turning an infinity or a NaN into an integer is undefined in C++. A
// method with several forms has a row for more than one, as AddCollisionData has for a circle and
// for a line segment.
const NumberRow numberRows[] = {
    // The game-object family (game objects, sprites, texts, cameras, sounds and particle systems alike).
    {"obj", "GetMount($)", 1, nullptr},
    {"obj", "SetLifeTime($)", 1, "obj:GetLifeTime()"},
    {"obj", "SetPosition($, 2)", 1, "obj:GetPosition()"},
    {"obj", "SetPosition(1, $)", 2, "obj:GetPosition()"},
    {"obj", "SetPosition({X = $, Y = 0})", 1, "obj:GetPosition()"},
    {"obj", "SetPositionX($)", 1, "obj:GetPositionX()"},
    {"obj", "SetPositionY($)", 1, "obj:GetPositionY()"},
    {"obj", "SetOldPosition(0, $)", 2, nullptr},
    {"obj", "SetZOrder($)", 1, "obj:GetZOrder()"},
    {"obj", "SetRotationAngle($)", 1, "obj:GetRotationAngle()"},
    {"obj", "SetOldRotationAngle($)", 1, nullptr},
    {"obj", "SetDirection({X = 0, Y = $})", 1, "obj:GetDirection()"},
    {"obj", "SetDirectionX($)", 1, "obj:GetDirection()"},
    {"obj", "SetDirectionY($)", 1, "obj:GetDirection()"},
    {"obj", "SetScale($, 1)", 1, "obj:GetScale()"},
    {"obj", "SetScale(1, $)", 2, "obj:GetScale()"},
    {"obj", "SetScaleX($)", 1, "obj:GetScale()"},
    {"obj", "SetScaleY($)", 1, "obj:GetScale()"},
    {"obj", "SetCenter({X = $, Y = 0})", 1, "obj:GetCenter()"},
    {"obj", "SetCenterX($)", 1, "obj:GetCenter()"},
    {"obj", "SetCenterY($)", 1, "obj:GetCenter()"},
    {"obj", "SetModulationColor({R = 1, G = $, B = 1, A = 1})", 1, "obj:GetModulationColor()"},
    {"obj", "SetModulationR($)", 1, "obj:GetModulationColor()"},
    {"obj", "SetModulationG($)", 1, "obj:GetModulationColor()"},
    {"obj", "SetModulationB($)", 1, "obj:GetModulationColor()"},
    {"obj", "SetOpacity($)", 1, "obj:GetOpacity()"},
    {"obj", "ObjectFunction('Update', $)", 2, nullptr},
    {"level", "ObjectFunction('Update', $)", 2, nullptr},
    // The game object's collision, physics and contact rows.
    {"obj", "AddCollision(dyn, $)", 2, "obj:GetCollisionId()"},
    {"obj", "GetCollidedSprite($, true)", 1, nullptr},
    {"obj", "IsCollidedWithSpriteLineSegment($)", 1, nullptr},
    {"obj", "IsCollidedWithSpriteCircle($)", 1, nullptr},
    {"obj", "IsCollidedWithLineSegment($)", 1, nullptr},
    {"obj", "IsCollidedWithCircle($)", 1, nullptr},
    {"obj", "IsMyLineSegmentCollided($)", 1, nullptr},
    {"obj", "IsMyCircleCollided(1, $)", 2, nullptr},
    {"obj", "GetTileMapNewEntries_UsingBoundingRectangle($, 0, 0, 0, 0, 0)", 1, nullptr},
    {"obj", "GetTileMapStaticEntries_UsingHotSpot(0, 0, 0, 0, 0, $)", 6, nullptr},
    {"obj", "GetCollidedCircleData($)", 1, nullptr},
    {"obj", "GetCollidedSpriteData($, true)", 1, nullptr},
    {"obj", "AddPhysicalProperties(mp, $)", 2, "obj:GetPhysicsId()"},
    {"obj", "SetVelocity({X = $, Y = 0})", 1, nullptr},
    {"obj", "SetAngularVelocity($)", 1, nullptr},
    {"obj", "SetSpeed($)", 1, nullptr},
    {"obj", "RemoveForce($)", 1, nullptr},
    {"sprite", "GetFrameDelay($, 0)", 1, nullptr},
    {"sprite", "GetFrameDelay(0, $)", 2, nullptr},
    {"sprite", "GetFramesCount($)", 1, nullptr},
    {"sprite", "SetCurrentFrameIndex($)", 1, "sprite:GetCurrentFrameIndex()"},
    {"sprite", "SetCurrentAnimationIndex($)", 1, "sprite:GetCurrentAnimationIndex()"},
    {"sprite", "SetAnimationSpeed($)", 1, "sprite:GetAnimationSpeed()"},
    {"sprite", "IsInViewport($)", 1, nullptr},
    {"sprite", "SetCollisionActorIndex($)", 1, nullptr},
    {"sprite", "SetCollisionDataColor({R = $, G = 0, B = 0, A = 1})", 1, "sprite:GetCollisionDataColor()"},
    {"cam", "SetFOV($)", 1, "cam:GetFOV()"},
    {"sound", "SetVolume($)", 1, "sound:GetVolume()"},
    {"sound", "SetPitch($)", 1, "sound:GetPitch()"},
    {"sound", "SetIntensity($)", 1, "sound:GetIntensity()"},
    {"ps", "SetSrcBlendFactor($)", 1, "ps:GetSrcBlendFactor()"},
    {"ps", "SetDstBlendFactor($)", 1, "ps:GetDstBlendFactor()"},
    {"ps", "IsInViewport($)", 1, nullptr},
    {"ps", "SetGravity({X = 0, Y = $})", 1, "ps:GetGravity()"},
    {"ps", "SetEmissionRate($, 2)", 1, "ps:GetEmissionRate()"},
    {"ps", "SetEmissionRate(1, $)", 2, "ps:GetEmissionRate()"},
    {"ps", "SetParticleLifeTime($, 2)", 1, "ps:GetParticleLifeTime()"},
    {"ps", "SetParticleRotationSpeed(1, $)", 2, "ps:GetParticleRotationSpeed()"},
    {"ps", "SetParticleSpeed($, 2)", 1, "ps:GetParticleSpeed()"},
    {"ps", "SetParticleStartingColor({R = $, G = 0, B = 0, A = 1}, CreateColor())", 1, "ps:GetParticleStartingColor()"},
    {"ps", "SetParticleEndingScale({X = 1, Y = 1}, {X = $, Y = 1})", 2, "ps:GetParticleEndingScale()"},
    {"ps", "SetParticleDirection($)", 1, "ps:GetParticleDirection()"},
    {"ps", "WarmUp($)", 1, nullptr},
    {"emitter", "GetPositionAndDirection($)", 1, nullptr},
    // Layers, levels, viewports, animations, the jukebox and the game.
    {"layer", "SetZOrder($)", 1, "layer:GetZOrder()"},
    {"layer", "SetScale($, 1)", 1, "layer:GetScale()"},
    {"layer", "SetRotation($)", 1, "layer:GetRotation()"},
    {"layer", "AddCollisionData({X = 0, Y = 0}, $, 1)", 2, "engine:GetStaticCirclesNumber(layer:GetCollisionId())"},
    {"layer", "AddCollisionData({X = 0, Y = 0}, 5, $)", 3, "engine:GetStaticCirclesNumber(layer:GetCollisionId())"},
    {"layer", "AddCollisionData({X = 0, Y = 0}, {X = 1, Y = 1}, 1, $)", 4,
     "engine:GetStaticLineSegmentsNumber(layer:GetCollisionId())"},
    {"layer", "SetCollisionProperties({X = $, Y = 0}, 640, 480)", 1, nullptr},
    {"layer", "SetCollisionProperties({X = 0, Y = 0}, $, 480)", 2, nullptr},
    {"layer", "SetCollisionDataColor({R = 0, G = 0, B = 0, A = $})", 1, "layer:GetCollisionDataColor()"},
    {"level", "GetLayer($)", 1, nullptr},
    {"level", "GetViewport($)", 1, nullptr},
    {"level", "SetClearColor({R = $, G = 0, B = 0, A = 1})", 1, "level:GetClearColor()"},
    {"view", "Set($, 0, 10, 10)", 1, "view:Get()"},
    {"view", "Set(0, 0, 10, $)", 4, "view:Get()"},
    {"view", "SetWidth($)", 1, "view:Get()"},
    {"view", "SetHeight($)", 1, "view:Get()"},
    {"view", "SetPosition($, 0)", 1, "view:Get()"},
    {"view", "SetPosition({X = 0, Y = $})", 1, "view:Get()"},
    {"view", "SetPositionX($)", 1, "view:Get()"},
    {"view", "SetPositionY($)", 1, "view:Get()"},
    {"view", "SetClearColor({R = $, G = 0, B = 0, A = 1})", 1, "view:GetClearColor()"},
    {"anim", "GetFrameDelay($)", 1, nullptr},
    {"anim", "SetLoopStartingFrame($)", 1, "anim:GetLoopStartingFrame()"},
    {"anim", "SetLoopEndingFrame($)", 1, "anim:GetLoopEndingFrame()"},
    {"jukebox", "PlayMusic($)", 1, "jukebox:GetCurrentTrack()"},
    {"jukebox", "SetMusicVolume($)", 1, "jukebox:GetMusicVolume()"},
    {"jukebox", "SetMusicVolume(1, $)", 2, "jukebox:GetMusicVolume()"},
    {"jukebox", "SetFadeTime($)", 1, "jukebox:GetFadeTime()"},
    {"game", "GoToLevel($)", 1, nullptr},
    {"game", "SetMasterVolume($)", 1, "game:GetMasterVolume()"},
    {"game", "SetDesiredFrameRate($)", 1, "game:GetDesiredFrameRate()"},
    // Collision.
    {"engine", "SetMaximumInterpolationValue($)", 1, "engine:GetMaximumInterpolationValue()"},
    {"engine", "ObjectInCollision($)", 1, nullptr},
    {"engine", "SetObjectZCollision($, 1)", 1, nullptr},
    {"engine", "SetObjectZCollision(obj:GetCollisionId(), $)", 2, nullptr},
    {"engine", "GetObjectZCollision($)", 1, nullptr},
    {"engine", "SetDynamicObjectCanCollid(obj:GetCollisionId(), $, false)", 2,
     "engine:GetDynamicObjectCanCollid(obj:GetCollisionId(), 0)"},
    {"engine", "GetDynamicObjectCanCollid($, 1)", 1, nullptr},
    {"engine", "SetDynamicObjectCollisionType($, true)", 1, nullptr},
    {"engine", "GetDynamicObjectUpdateOnIdle($)", 1, nullptr},
    {"engine", "SetDynamicObjectCollisionThickness(obj:GetCollisionId(), $)", 2,
     "engine:GetDynamicObjectCollisionThickness(obj:GetCollisionId())"},
    {"engine", "GetStaticLineSegments($)", 1, nullptr},
    {"engine", "GetStaticCirclesNumber($)", 1, nullptr},
    {"engine", "GetDynamicObjectHotSpots($)", 1, nullptr},
    {"engine", "GetCurrentDynamicObjectCircles($)", 1, nullptr},
    {"engine", "SetObjectBoundingRectangle($, rect)", 1, nullptr},
    {"engine", "GetObjectBoundingRectangle($)", 1, nullptr},
    {"engine", "GetCurrentObjectBoundingRectangle($)", 1, nullptr},
    {"dyn", "SetZCollision($)", 1, nullptr},
    {"dyn", "SetPosition({X = $, Y = 0})", 1, "dyn:GetCurrentBoundingRectangle().top"},
    {"dyn", "SetOrientation($)", 1, nullptr},
    {"dyn", "SetOldOrientation($)", 1, nullptr},
    {"dyn", "SetCollisionThickness($)", 1, "engine:GetDynamicObjectCollisionThickness(obj:GetCollisionId())"},
    {"dyn", "SetCanCollid($, false)", 1, "dyn:GetCanCollid(0)"},
    {"dyn", "GetCanCollid($)", 1, nullptr},
    {"dyn", "AddCollisionData(actor, $)", 2, nullptr},
    {"dyn", "SetCollisionActor(actor, 0, $)", 3, nullptr},
    {"dyn", "SetCurrentCollisionFrame($, 0, true, true)", 1, nullptr},
    {"dyn", "GetCurrentHotSpot($)", 1, nullptr},
    {"frame", "AddCollisionData({X = 0, Y = 0}, $, 1, true)", 2, "#dyn:GetCircles()"},  // the object's frame
    {"frame", "AddCollisionData({X = 0, Y = 0}, {X = 1, Y = 1}, $, true)", 3, "#dyn:GetLineSegments()"},
    {"frame", "AddCollisionData({X = $, Y = 0}, true)", 1, nullptr},
    {"dynCircle", "SetUserId($)", 1, "dynCircle:GetUserId()"},
    {"hotSpot", "SetHotSpotHFlip({X = $, Y = 0})", 1, "hotSpot:GetHotSpotHFlip()"},
    {"staticCircle", "SetZCollision($)", 1, "staticCircle:GetZ_Collision()"},
    {"staticCircle", "SetUserId($)", 1, "staticCircle:GetUserId()"},
    {"map", "SetPosition({X = $, Y = 0})", 1, "map:GetCurrentBoundingRectangle().left"},
    {"map", "SetZCollision($)", 1, nullptr},
    {"map", "SetBoundingRectangle($, 0, 1, 0)", 1, "map:GetBoundingRectangle().top"},
    {"map", "SetBoundingRectangle(1, 0, 1, $)", 4, "map:GetBoundingRectangle().bottom"},
    {"map", "GetCell($, 1)", 1, nullptr},
    {"map", "GetCellUsed(1, $)", 2, nullptr},
    {"map", "GetCollidedCellId({X = 0, Y = 0}, $)", 2, nullptr},
    {"map", "GetCollidedCellsIDWithHotSpots(dyn, $)", 2, nullptr},
    {"rect", "top = $", 3, "rect.top"},
    {"cell", "myTileIndex = $", 3, "cell.myTileIndex"},
    // Physics.
    {"physics", "RemoveRigidBody($)", 1, "#physics:GetRigidBodyList()"},
    {"physics", "AddJoint(1, $, nail)", 2, nullptr},
    {"physics", "GetRigidBody($)", 1, nullptr},
    {"physics", "SetMassProperties($, mp)", 1, nullptr},
    {"physics", "SetRigidBodyOrientation(1, $)", 2, nullptr},
    {"physics", "SetRigidBodyVelocity(1, {X = $, Y = 0})", 2, nullptr},
    {"physics", "GetRigidBodyVelocity($, CreateVector())", 1, nullptr},
    {"physics", "RemoveRigidBodyForce(1, $)", 2, nullptr},
    {"physics", "RemoveAllRigidBodyForces($)", 1, nullptr},
    {"physics", "Update($)", 1, "physics:GetSimulationStep()"},
    {"physics", "PostCollisionUpdate($)", 1, "physics:GetSimulationStep()"},
    {"physics", "SetMaximumSimulationStep($)", 1, "physics:GetMaximumSimulationStep()"},
    {"physics", "SetAccuracy($)", 1, "physics:GetAccuracy()"},
    {"physics", "SetScale($)", 1, "physics:GetScale()"},
    {"body", "SetAngularVelocity($)", 1, "body:GetAngularVelocity()"},
    {"body", "SetOrientation($)", 1, "body:GetOrientation()"},
    {"body", "SetPosition({X = $, Y = 0})", 1, "body:GetPosition()"},
    {"body", "RemoveForce($)", 1, nullptr},
    {"forces", "RemoveForce($)", 1, nullptr},
    {"force", "Evaluate($)", 1, "force:GetEvaluatedForce()"},
    {"force", "Update($)", 1, "force:GetTime()"},
    {"force", "SetTimeToLive($)", 1, "force:GetTimeToLive()"},
    {"force", "SetPosition({X = $, Y = 0})", 1, "force:GetPosition()"},
    {"nail", "SetActive($)", 1, "nail:IsActive()"},
    {"mp", "SetMass($)", 1, "mp:GetMass()"},
    {"mp", "SetInertia($)", 1, "mp:GetInertia()"},
    {"mp", "SetCenterOfMass({X = $, Y = 0})", 1, "mp:GetCenterOfMass()"},
    // Shapes and input.
    {"circle", "SetRadius($)", 1, "circle:GetRadius()"},
    {"circle", "SetCenter({X = $, Y = 0})", 1, "circle:GetCenter()"},
    {"circle", "ClassifyToCircle({X = 0, Y = 0}, $)", 2, nullptr},
    {"segment", "SetPointA({X = 0, Y = $})", 1, "segment:GetPointA()"},
    {"segment", "ClassifyToLineSegment({X = 0, Y = 0}, {X = $, Y = 0})", 2, nullptr},
    {"ray", "SetOrigin({X = $, Y = 0})", 1, "ray:GetOrigin()"},
    {"ray", "SetDirection({X = $, Y = 0})", 1, "ray:GetDirection()"},
    {"line", "SetPoint({X = $, Y = 0})", 1, "line:GetPoint()"},
    {"kb", "IsPressed($)", 1, nullptr},
    {"kb", "IsUp($)", 1, nullptr},
    {"kb", "GetKeyAsChar($)", 1, nullptr},
    {"mouse", "IsTriggered($)", 1, nullptr},
};

// Puts value in place of each placeholder, so "GetCell($, 1)" with "1/0" becomes "GetCell(1/0,
// 1)". Text without the placeholder comes back as it was. The placeholder must not be empty, since
// an empty one would be found again without end.
std::string Replace(std::string text, const std::string& placeholder, const std::string& value)
{
    // The search goes on behind the inserted value. A path may itself contain the letter P, and
    // searching it again would put the path into itself for ever.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
        text.replace(at, placeholder.size(), value), at += value.size();
    return text;
}

// Runs each row with three bad values. A run reads the old state, makes the call, compares the
// whole error text and reads the state again, so a setter that stores the number before checking
// it fails although its error is right.
TEST_F(ScriptArgumentRules, EveryNumberArgumentRefusesNonFiniteNumbersWithTheOneError)
{
    // Lua divides by zero without an error, so these expressions make the values inside the
    // script. The sign of the NaN from 0/0 differs between processors, which is why the message
    // has to say plain "nan" and never "-nan".
    const struct {
        const char* lua;
        const char* named;
    } values[] = {{"1/0", "inf"}, {"-1/0", "-inf"}, {"0/0", "nan"}};
    for (const NumberRow& row : numberRows) {
        const std::string call = row.call;
        // A call without an opening parenthesis is an assignment to a field: "top = $" is one,
        // "SetMass($)" is not.
        const bool property = call.find('(') == std::string::npos;
        // Lua knows no function name for an assignment that is handled by a metamethod, and its
        // argument errors then print "?" in place of the name.
        const std::string method = property ? "?" : call.substr(0, call.find('('));
        for (const auto& value : values) {
            // An assignment is a statement and cannot follow return, so it becomes "rect.top =
            // 1/0", while a method call becomes "return mp:SetMass(1/0)". The property form joins
            // object and field with a dot, the method form with a colon.
            const std::string code = property
                                         ? std::string(row.object) + "." + Replace(call, "$", value.lua)
                                         : std::string("return ") + row.object + ":" + Replace(call, "$", value.lua);
            // Read anew for each value and not once for the row, so a change let through by one
            // value is not reported again for the next.
            const std::string before = row.unchanged != nullptr ? Eval(std::string("return ") + row.unchanged) : "";
            EXPECT_EQ(Eval(code), "error: test:1: bad argument #" + std::to_string(row.argument) + " to '" + method +
                                      "' (finite number expected, got " + value.named + ")")
                << code;
            if (row.unchanged != nullptr) {
                // Both readings are the text that Eval returns, so one comparison serves numbers,
                // flags and whatever else a row reads.
                EXPECT_EQ(Eval(std::string("return ") + row.unchanged), before) << code;
            }
            // Neither the refused call nor the readings may leave anything on the Lua stack. With
            // well over a hundred rows and three values each, leftovers would pile up and could
            // disturb later calls.
            EXPECT_EQ(lua_gettop(thread), 0);
        }
    }
}

// A row that names a file: the call with P where the path goes, and the folder it keeps to.
struct PathRow {
    const char* call;
    const char* folder;  // below the program's directory; empty for a plain name of the owner's folder
};

// The placeholder is the capital letter P and is replaced wherever it stands, so the rest of a row
// must not contain a capital P. A method with one in its name would need a different placeholder.
const PathRow pathRows[] = {
    {"layer:ReadInformation_StaticCollision(P)", "Resources/Layers Collisions"},
    {"map:ReadInformation(P)", "Resources"},
    {"view:SetBackground(P)", "Resources/Viewports Backgrounds"},
    {"game:SetIcon(P)", "Resources/GameIcon"},
    {"game:Save(P)", ""},
    {"game:Load(P)", ""},
    {"game:ReplayRecordingStart(P)", ""},
    {"game:ReplayStart(P)", ""},
    {"obj:SetScript(P)", ""},
    {"level:SetScript(P)", ""},
    {"emitter:SetScript(P)", ""},
};

// Works in two halves. First each bad path is tried on each row and nothing may have changed at
// the end; then good names are tried, which shows that the rows do not simply refuse everything.
TEST_F(ScriptArgumentRules, EveryPathArgumentKeepsToItsFolderWithTheOneError)
{
    // Readable files just outside the folders: a layer's collision file one folder up, a tile map beside the
    // program. Reading either would add shapes or change the map.
    const std::string directory = PAL::GetExecutableDirectory();
    // The process id keeps test programs that run at the same time from using each other's files.
    const std::string name = "script_rules_" + std::to_string(::getpid()) + ".txt";
    std::filesystem::create_directories(directory + "/Resources");
    // One segment and no circles: if this file were read, the layer's segment count would rise by
    // one, which is what the check after the loops looks for.
    std::ofstream(directory + "/Resources/" + name) << "Segments 1\n0,0,10,0,1,7\nCircles 0\n";
    // Reading this map in place of the fixture's would change the number of columns, which is part
    // of the state compared below.
    std::ofstream(directory + "/" + name) << "NC=2\nNR=2\nDIM= 16\nTILE_COUNT= 0\n\nCELL_COUNT= 0\n";
    files.push_back(directory + "/Resources/" + name);
    files.push_back(directory + "/" + name);

    // Covers climbing out with "..", absolute paths, both kinds of slash, an empty name and a zero
    // byte. "x/../../" goes down one folder and up two, so from Resources/Layers Collisions it
    // ends in Resources, where the first file lies. Absolute paths are refused even when the file
    // exists. The backslashes are escaped twice, for C++ and for Lua: four in this source are one
    // in the path. "a\\0b" reaches Lua as a, a zero byte and b, which a C string would cut short
    // to "a".
    const std::string paths[] = {"..",
                                 "/etc/passwd",
                                 "a/../../b",
                                 "x/../../" + name,
                                 "..\\\\" + name,
                                 "\\\\" + name,
                                 directory + "/" + name,
                                 directory + "/Resources/../" + name,
                                 "",
                                 "a\\0b"};
    Collision2D::CollisionLayer& shapes = *Engine().GetLayer(layer->GetCollisionId());
    const int segments = shapes.GetLineSegmentsNumber();
    // One script reads the map, the viewport and the game together, so a single comparison after
    // the loops covers what three of the rows could have changed.
    const std::string unchanged = "return map:NumberOfColumns(), view:GetBackground(), game:GetIcon()";
    const std::string before = Eval(unchanged);
    for (const PathRow& row : pathRows) {
        const std::string call = row.call;
        // Takes the text between the colon and the parenthesis. In "view:SetBackground(P)" these
        // are at 4 and 18, so 18 - 4 - 1 = 13 letters are taken from position 5, which gives
        // "SetBackground".
        const std::string method = call.substr(call.find(':') + 1, call.find('(') - call.find(':') - 1);
        for (const std::string& path : paths) {
            // The path is set between single quotes as Lua source, so its escapes are resolved by
            // Lua, and a path tried here must not contain a single quote itself.
            const std::string code = "return " + Replace(call, "P", "'" + path + "'");
            // The object before the colon is not counted, so the path is argument 1 in each of
            // these rows. The error is the same for a file that exists and for one that does not,
            // so a script cannot tell the two apart by it.
            EXPECT_EQ(Eval(code), "error: test:1: bad argument #1 to '" + method + "' (path outside its folder)")
                << code;
        }
    }
    // Checked once after both loops: a single bad path that was read by any row would be enough to
    // raise the count.
    EXPECT_EQ(shapes.GetLineSegmentsNumber(), segments);
    EXPECT_EQ(Eval(unchanged), before);
    // Save and Load work through a request that the game keeps, so a refused name must not leave
    // one waiting. Recording and replaying have their own flags, tested next.
    EXPECT_EQ(game->GetRequestState(), Zantra::Game::NoRequest);
    EXPECT_FALSE(game->IsRecording());
    EXPECT_FALSE(game->IsReplaying());
    // A refused script name must not be stored on the object either, as it could be opened later.
    EXPECT_TRUE(object->GetScriptFile().empty());

    // The same rows take what lies inside their folders.
    const std::string folderFile = directory + "/Resources/Layers Collisions/" + name;
    std::filesystem::create_directories(directory + "/Resources/Layers Collisions");
    // The same content as the file one folder up, now inside the layer's own folder, so the place
    // of the file is the only thing that makes the answer differ.
    std::ofstream(folderFile) << "Segments 1\n0,0,10,0,1,7\nCircles 0\n";
    files.push_back(folderFile);
    // The elements are made std::string one by one because the braced list of a range loop needs a
    // single type, and the first element is already a string joined with name. An empty answer
    // means that the call was accepted.
    for (const std::string& code : {"layer:ReadInformation_StaticCollision('" + name + "')",
                                    std::string("game:Save('slot')"), std::string("obj:SetScript('Player.lua')")})
        EXPECT_EQ(Eval(code), "") << code;
    // Exactly one more segment than at the start: the good file was read once, and none of the
    // refused ones added anything before it.
    EXPECT_EQ(shapes.GetLineSegmentsNumber(), segments + 1);
    // Save only leaves its request here, and the test ends without running a frame to carry it
    // out.
    EXPECT_EQ(game->GetRequestState(), Zantra::Game::SaveRequest);
    // The name is kept just as the script gave it, without the folder in front.
    EXPECT_EQ(object->GetScriptFile(), Core::String("Player.lua"));
}

}  // namespace
