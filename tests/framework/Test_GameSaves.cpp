// Saved games and replays: the saved-game record written and read back, malformed records refused with the
// running game untouched, hostile records whose cost must follow what they hold, the requests and their names, the
// listings of the saves folder, replays that reproduce a recording frame by frame, and the fuzz seeds of these
// readers.

#include "FrameworkFixture.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_Animation.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_Layer.h"
#include "core/Core_ClassRegistration.h"
#include "core/Core_MemoryFile.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Circle.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_ReplayData.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "gui/Gui_HUD.h"
#include "input/Input_KeyCodes.h"
#include "input/Internal_Keyboard.h"
#include "math/Math_Matrix4x4.h"
#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"
#include "platform/PAL_Paths.h"
#include "tests/collision/Collision_WorstCases.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace FrameworkTest {

// A game object that walks right and up while the arrow keys are held: the replay tests' subject.
class KeyWalker : public Zantra::GameObject {
public:
    static constexpr int UpArrow = 33;  // engine key codes
    static constexpr int RightArrow = 34;
    static constexpr float RightSpeed = 100.0f;  // units per second
    static constexpr float UpSpeed = 50.0f;

    // Movement depends only on the keys the game's keyboard reports and on dt, which is why a
    // replay that feeds back both must give the same poses. With both arrows held and dt = 0.016
    // the walker goes 1.6 units right and 0.8 up.
    void Update(float dt) override
    {
        const Input::Keyboard* keys = Zantra::Game::GetGame()->GetKeyboard().Get();
        if (keys->IsPressed(RightArrow))
            SetPositionX(GetPositionX() + RightSpeed * dt);
        if (keys->IsPressed(UpArrow))
            SetPositionY(GetPositionY() + UpSpeed * dt);
    }
    // Keep this text equal to the one in the registration below, since a record names the class of
    // each object it holds by such text.
    const char* GetTypeName() const override { return "FrameworkTest::KeyWalker"; }
    std::size_t GetSize() const override { return sizeof(KeyWalker); }
};

// InstallWalkerLevel puts a walker through a save and a load, so the loader has to be able to make
// one from its class name.
CORE_REGISTER_CLASS(KeyWalker, "FrameworkTest::KeyWalker");

}  // namespace FrameworkTest

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Copies the whole buffer, so the bytes stay valid after the memory file is gone.
Bytes BytesOf(const Core::MemoryFile& file)
{
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// A group over nests of groups, the innermost group of each nest listing the head of the nest before: each nest
// within the stream's nesting bound, the chain of groups through them as long as all the nests together.
Bytes ChainedNests(int nests, int depth)
{
    const std::string group = "Engine::Group";
    Core::MemoryFile file;
    std::int32_t id = 0;
    // An object reference is a presence byte, the class name and an id. An id used for the first
    // time is followed by the object's own fields; an id seen before stands alone and leads back
    // to that object.
    auto reference = [&](std::int32_t to) {
        file.WriteUInt8(1);
        file.WriteText(group.data(), group.size());
        file.WriteInt32(to);
    };
    // Writes a new group up to and including its child count. The children themselves are not
    // written here, so the caller must follow with exactly that many references or groups, or the
    // stream no longer lines up.
    auto newGroup = [&](std::int32_t children) {
        reference(++id);
        file << Math::Matrix4x4();
        file.WriteUInt8(0);  // no parent
        for (std::uint8_t flag : {1, 1, 0, 1, 0})
            file.WriteUInt8(flag);
        file.WriteText("", 0);
        file.WriteInt32(children);
    };
    // The outer group announces one child for each nest. With nests = 2 and depth = 3 it gets id
    // 1, the first nest ids 2 to 4 and the second ids 5 to 7, and group 7 refers back to group 2.
    // The path 1, 5, 6, 7, 2, 3, 4 then passes through all seven groups.
    newGroup(nests);
    std::int32_t previousHead = 0;
    for (int nest = 0; nest < nests; ++nest) {
        const std::int32_t head = id + 1;
        // Each level holds the next one as its only child. The innermost group announces a child
        // only when a back reference follows it, so that of the first nest, which has no nest
        // before it, announces none.
        for (int level = 1; level <= depth; ++level)
            newGroup(level < depth || previousHead != 0 ? 1 : 0);
        if (previousHead != 0)
            reference(previousHead);
        previousHead = head;
    }
    return BytesOf(file);
}

// The first object of the level with that name, or null.
Zantra::GameObject* Find(Zantra::Level* level, const char* name)
{
    std::vector<Zantra::GameObject*> found;
    if (level != nullptr)
        level->GetGameObjectsByName(Core::String(name), found);
    return found.empty() ? nullptr : found.front();
}

// Levels enter the running game through a saved record: a builder makes the level, Install writes
// it out and loads it back. What a test then works on is the loaded copy, to be fetched from the
// game and not from the builder.
class SavesTest : public FrameworkTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Tests of this program run side by side and share the folder: every name carries the process id.
        folder = fs::path(PAL::GetExecutableDirectory()) / "Saves";
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // A name that was never written is no error for remove_all, and one that became a
        // directory goes with its content, so tests may register names freely.
        for (const std::string& name : made)
            fs::remove_all(folder / name);
        GameFixture::TearDown();
    }
    std::string Name(const char* base)
    {
        // Registers for removal the plain name and the two files a recording of that name makes.
        // In process 42, Name("walk") returns walk_42 and lists walk_42, walk_42_gameSaved and
        // walk_42_replayData.
        std::string name = std::string(base) + "_" + std::to_string(::getpid());
        for (const char* suffix : {"", "_gameSaved", "_replayData"})
            made.push_back(name + suffix);
        return name;
    }

    // The parts of a record that tests replace with wrong ones. The references are plain
    // Core::Object pointers so that an object of the wrong class can be put in any of them. Tests
    // fill the fields by position, so their order matters.
    struct Record {
        Core::Object* level = nullptr;
        Core::Object* listener = nullptr;
        Core::Object* physics = nullptr;
        std::uint32_t levelIndex = 9;
        std::uint32_t nextUniqueId = 50;
    };
    // A saved-game record around the running engines, written field by field.
    Bytes WriteRecord(const Record& record)
    {
        // The order of these writes is the layout of the record, and a write added, dropped or
        // moved shifts all that follows. The asset count has to stay first: the forged count test
        // overwrites the first four bytes of a saved game, and SampleWithGrids steps over them.
        Core::MemoryFile file;
        file.WriteInt32(static_cast<std::int32_t>(game->GetCollisionAssets().size()));
        for (const Collision2D::CollisionActor* actor : game->GetCollisionAssets())
            actor->Save(file);
        game->GetCollisionEngine()->Save(file);
        file.WriteObject(record.level);
        file.WriteDouble(16.0);
        file.WriteInt32(1024);
        file.WriteInt32(768);
        file.WriteUInt32(record.levelIndex);
        file.WriteUInt32(9);
        file.WriteUInt32(record.levelIndex);
        file.WriteUInt8(0);
        file.WriteUInt8(0);
        file.WriteUInt8(0);
        game->GetHud()->Save(file);
        file.WriteText("Saved title", 11);
        file.WriteObject(record.listener);
        file.WriteUInt32(record.nextUniqueId);
        file.WriteInt32(0);
        file.WriteInt32(1);
        file.WriteObject(record.physics);
        return BytesOf(file);
    }
    // Makes the level current by loading a record that holds it; the level itself is unloaded afterwards.
    void Install(Core::Ptr<Zantra::Level> level, Zantra::Camera* listener)
    {
        const Bytes bytes = WriteRecord({level.Get(), listener, game->GetPhysicsEngine()});
        // The record already holds the level as bytes, so the original can be unloaded before the
        // load. Clearing the parameter drops only this function's pointer; a caller that passed
        // its own Ptr still has the unloaded level and must not take it for the current one.
        level->Unload();
        level = nullptr;
        Core::MemoryFile file(bytes.data(), bytes.size());
        // A failed ASSERT leaves only this function, not the test that called it, so the caller
        // goes on with whatever level was current before.
        ASSERT_TRUE(game->Load(file)) << game->GetLastSaveFailure();
    }
    // Links body and object both ways: the body gets the object as its data, and the object gets
    // the id of the body. The body's position is taken from the object, so the object must be
    // placed before this call.
    std::uint32_t AddBody(Zantra::GameObject* object)
    {
        Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
        const std::uint32_t id = physics->AddRigidBody(Core::Ptr<Physics2D::RigidBody>(new Physics2D::RigidBody(
            Physics2D::MassProperties(2.0f, 1.0f, Math::Vector2D()), 0, nullptr, nullptr, object)));
        object->SetPhysicsId(id);
        physics->SetRigidBodyPosition(id, object->GetPosition());
        return id;
    }
    // A sprite whose dynamic collision object shows frame 0 of a one-circle collision actor, the game's asset 0.
    Core::Ptr<Zantra::Sprite> MakeCollidingSprite(Zantra::Layer& layer)
    {
        // Builds from the inside out: a circle in a frame, the frame in an animation, the
        // animation in an actor, and the actor among the game's collision assets. Only then is the
        // dynamic object pointed at the actor and added to the collision layer that belongs to the
        // given layer.
        auto* frame = new Collision2D::CollisionFrame();
        frame->AddCircle(Math::Vector2D(0.0f, 0.0f), 8.0f, 1, false);
        auto* animation = new Collision2D::CollisionAnimation();
        animation->AddCollisionFrame(frame);
        auto* actor = new Collision2D::CollisionActor();
        actor->AddCollisionAnimation(animation);
        game->AddCollisionAssets(actor);
        auto* shape = new Collision2D::DynamicObject();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a sprite.
        EXPECT_TRUE(shape->SetCollisionActor(actor, 0, 0));
        Core::Ptr<Zantra::Sprite> sprite(new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>()));
        sprite->SetCollisionId(game->GetCollisionEngine()->AddObject(shape, layer.GetCollisionId(), Math::Vector2D()));
        sprite->SetCollisionActorIndex(0);
        EXPECT_NE(sprite->GetCollisionId(), 0u);
        return sprite;
    }
    // Two layers: a crate and a ball with rigid bodies, a colliding sprite, a camera and a circle; a static circle
    // in layer 0.
    void InstallSampleLevel()
    {
        Core::Ptr<Zantra::Level> level(new Zantra::Level());
        level->SetName(Core::String("sample"));
        Core::Ptr<Zantra::Layer> ground(new Zantra::Layer(0.0f));
        Core::Ptr<Zantra::Layer> sky(new Zantra::Layer(1.0f));
        level->AddLayer(ground.Get());
        level->AddLayer(sky.Get());
        // The restore test and the malformed save test count the circles of collision layer 0, and
        // this one shows there whether the static collision data was kept.
        ground->AddStaticCircle(Math::Vector2D(5.0f, 5.0f), 3.0f, 0, 7);
        // Sets the position before the object joins the layer. For the crate and the ball it must
        // also come before AddBody, which copies the position into the body.
        auto place = [](Zantra::Layer* layer, Zantra::GameObject* object, const char* name, float x, float y) {
            object->SetName(Core::String(name));
            object->SetPosition(x, y);
            layer->AddGameObject(object);
        };
        Core::Ptr<Zantra::GameObject> crate(new Zantra::GameObject());
        Core::Ptr<Zantra::GameObject> ball(new Zantra::GameObject());
        Core::Ptr<Zantra::Camera> eye(new Zantra::Camera());
        Core::Ptr<Zantra::Circle> ring(new Zantra::Circle(4.0f));
        place(ground.Get(), crate.Get(), "crate", 10.0f, 20.0f);
        place(ground.Get(), ball.Get(), "ball", -3.0f, 7.0f);
        place(sky.Get(), eye.Get(), "eye", 0.0f, 0.0f);
        place(sky.Get(), ring.Get(), "ring", 1.0f, 2.0f);
        Core::Ptr<Zantra::Sprite> hero = MakeCollidingSprite(*ground);
        place(ground.Get(), hero.Get(), "hero", 30.0f, 40.0f);
        crate->SetRotationAngle(15.0f);
        AddBody(crate.Get());
        AddBody(ball.Get());
        ground->Update(0.0f);
        sky->Update(0.0f);
        // The camera is stored as the active listener. The pointers made in this function belong
        // to the level that Install unloads, so tests look the objects up by name in the current
        // level.
        Install(level, eye.Get());
    }

    fs::path folder;
    std::vector<std::string> made;
};

TEST_F(SavesTest, LoadedGameRestoresEveryObjectAndRelinksItsBodies)
{
    InstallSampleLevel();
    const std::string name = Name("restore");
    game->GetWindow().SetTitle("Before saving");
    Zantra::Level* saved = game->GetCurrentLevel();
    ASSERT_NE(saved, nullptr);
    struct Expected {
        const char* name;
        Math::Vector2D position;
        float angle;
        std::uint32_t id;
        std::uint32_t physicsId;
    };
    // Kept as values and not as pointers, because the objects are moved, destroyed or unloaded
    // before the comparison.
    std::vector<Expected> expected;
    for (const char* object : {"crate", "ball", "eye", "ring", "hero"}) {
        const Zantra::GameObject* found = Find(saved, object);
        ASSERT_NE(found, nullptr) << object;
        expected.push_back(
            {object, found->GetPosition(), found->GetRotationAngle(), found->GetID(), found->GetPhysicsId()});
    }
    const std::uint32_t nextId = Zantra::GameObject::NextUniqueId;
    const std::int32_t staticCircles = game->GetCollisionEngine()->GetLayer(0)->GetCirclesNumber();
    // A request is only noted here; the file is written when the requests are processed, as in a
    // frame of the game.
    game->RequestSave(Core::String(name));
    game->ProcessSaveAndReplayRequests();
    ASSERT_TRUE(fs::exists(folder / name)) << game->GetLastSaveFailure();

    // Play on: the crate moves, the ball goes, new objects are made, the title changes.
    Find(saved, "crate")->SetPosition(500.0f, 500.0f);
    Find(saved, "ball")->Destroy();
    saved->UpdateLayers(0.016f);
    Core::Ptr<Zantra::GameObject> extra(new Zantra::GameObject());
    game->GetWindow().SetTitle("After saving");
    // Then another level takes its place.
    Core::Ptr<Zantra::Level> other(new Zantra::Level());
    Core::Ptr<Zantra::Layer> otherLayer(new Zantra::Layer(0.0f));
    other->AddLayer(otherLayer.Get());
    Core::Ptr<Zantra::GameObject> stranger(new Zantra::GameObject());
    stranger->SetName(Core::String("stranger"));
    otherLayer->AddGameObject(stranger.Get());
    otherLayer->Update(0.0f);
    // This level is loaded without a listener, so the check for a null listener below shows that
    // the camera of the old level was let go. The later check for the eye then proves that the
    // load set it.
    Install(other, nullptr);
    ASSERT_NE(Find(game->GetCurrentLevel(), "stranger"), nullptr);
    EXPECT_EQ(Zantra::Camera::GetActiveListener(), nullptr);

    // Taken after Install, which is a load of its own and counts as a generation too. From here a
    // single load is expected, hence generation + 1.
    const std::uint32_t generation = game->GetLevelGeneration();
    game->RequestLoad(Core::String(name));
    game->ProcessSaveAndReplayRequests();
    ASSERT_TRUE(game->GetLastSaveFailure().empty()) << game->GetLastSaveFailure();
    Zantra::Level* loaded = game->GetCurrentLevel();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(game->GetLevelGeneration(), generation + 1) << "a loaded level is a new current level";
    EXPECT_EQ(loaded->GetName(), Core::String("sample"));
    EXPECT_EQ(Find(loaded, "stranger"), nullptr);
    EXPECT_EQ(Zantra::GameObject::NextUniqueId, nextId);
    EXPECT_EQ(game->GetWindow().GetTitle(), Core::String("Before saving"));
    EXPECT_EQ(Zantra::Camera::GetActiveListener(), Find(loaded, "eye"));
    EXPECT_EQ(game->GetCollisionEngine()->GetLayer(0)->GetCirclesNumber(), staticCircles);

    // Fetched after the load, since the load may have put another engine in place. Its callback
    // data must lead to this game, or contacts would be reported to the wrong receiver.
    Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
    EXPECT_EQ(physics->GetContactCallbackData(), game.Get());
    for (const Expected& object : expected) {
        Zantra::GameObject* found = Find(loaded, object.name);
        ASSERT_NE(found, nullptr) << object.name;
        EXPECT_EQ(found->GetPosition(), object.position) << object.name;
        EXPECT_FLOAT_EQ(found->GetRotationAngle(), object.angle) << object.name;
        EXPECT_EQ(found->GetID(), object.id) << object.name;
        ASSERT_EQ(found->GetPhysicsId(), object.physicsId) << object.name;
        // Only the crate and the ball were given bodies; the others are expected to have id 0, for
        // which there is no body to ask about its owner.
        if (object.physicsId != 0) {
            EXPECT_EQ(physics->GetRigidBody(object.physicsId)->GetData(), found) << object.name;
        }
    }

    // The sprite's collision object is its own again and shows its actor.
    Zantra::GameObject* hero = Find(loaded, "hero");
    ASSERT_EQ(game->GetCollisionAssets().size(), 1u);
    // The cast gives null when the restored collision id names some other kind of collision
    // object, so the assert below covers a wrong id as well as a lost one.
    auto* shape =
        dynamic_cast<Collision2D::DynamicObject*>(game->GetCollisionEngine()->GetObject(hero->GetCollisionId()));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetOwner(), hero);
    EXPECT_EQ(shape->GetCollisionActor(), game->GetCollisionAssets().front());

    // The bodies carry their motion to their owners again.
    Zantra::GameObject* crate = Find(loaded, "crate");
    // At 50 units a second, 0.02 s carries the crate 1 unit from x = 10 to about 11; the bound of
    // 10.5 leaves the solver some room. The object is moved only through its body, so a load that
    // failed to link the two would leave it at 10.
    ASSERT_TRUE(physics->SetRigidBodyVelocity(crate->GetPhysicsId(), Math::Vector2D(50.0f, 0.0f)));
    physics->Update(0.02f);
    EXPECT_GT(crate->GetPositionX(), 10.5f);
    EXPECT_FLOAT_EQ(crate->GetPositionX(), physics->GetRigidBody(crate->GetPhysicsId())->GetPosition().x);
}

TEST_F(SavesTest, MalformedSavesAreRefusedAndTheRunningGameIsUntouched)
{
    InstallSampleLevel();
    Core::MemoryFile good;
    game->Save(good);
    const Bytes valid = BytesOf(good);

    std::vector<std::pair<std::string, Bytes>> cases;
    // Cuts start at 0, the empty record, and go on in steps of 3 to keep the number of loads down.
    // The length stays below the full size, so the whole record is never among the refused cases.
    for (std::size_t cut = 0; cut < valid.size(); cut += 3)
        cases.emplace_back("cut at " + std::to_string(cut),
                           Bytes(valid.begin(), valid.begin() + static_cast<long>(cut)));
    Bytes forgedCount = valid;
    // Read with the low byte first, FF FF FF 7F is 2147483647, the largest positive 32-bit count.
    // A loader that reserved memory for it before looking at what the record holds would fail
    // here.
    forgedCount[0] = forgedCount[1] = forgedCount[2] = 0xFF;
    forgedCount[3] = 0x7F;
    cases.emplace_back("forged asset count", forgedCount);
    Bytes unknownClass = valid;
    const std::string levelClass = "Zantra::Level";
    auto at = std::search(unknownClass.begin(), unknownClass.end(), levelClass.begin(), levelClass.end());
    ASSERT_NE(at, unknownClass.end());
    // Turns the name into Zantra::Levex. The length stays the same, so the rest of the record
    // still lines up and only the lookup of the class can fail.
    at[levelClass.size() - 1] = 'x';
    cases.emplace_back("unknown class name", unknownClass);
    // The level's reference starts with its presence byte and the name's length.
    const auto level = std::search(valid.begin(), valid.end(), levelClass.begin(), levelClass.end()) - 5;
    // Everything in front of the level is kept as it was saved, so the load gets as far as the
    // level before it meets the chained groups. The 5 bytes stepped back are one for presence and
    // four for the length.
    Bytes chained(valid.begin(), level);
    // Gives 32 * 250 = 8000 groups below the outer one. Each nest is only 250 deep as written, but
    // followed through the back references the chain is 8000 long, so work that recurses along
    // children would go far deeper than the reader did.
    const Bytes nests = ChainedNests(32, 250);
    chained.insert(chained.end(), nests.begin(), nests.end());
    cases.emplace_back("groups chained through back references where the level belongs", chained);

    Zantra::Level* running = game->GetCurrentLevel();
    Zantra::GameObject* crate = Find(running, "crate");
    Zantra::GameObject* eye = Find(running, "eye");
    Core::Ptr<Zantra::Layer> stray(new Zantra::Layer());
    // The next cases are well formed and name known classes; what is wrong is the kind of object,
    // an index or an id. They can be found only by checking what was read, not by the reading
    // itself.
    cases.emplace_back("a camera where the level belongs", WriteRecord({eye, nullptr, game->GetPhysicsEngine()}));
    cases.emplace_back("a layer where the physics engine belongs", WriteRecord({running, eye, stray.Get()}));
    cases.emplace_back("a level index the game lacks", WriteRecord({running, eye, game->GetPhysicsEngine(), 13}));
    const std::uint32_t crateBody = crate->GetPhysicsId();
    // The wrong id is in place only while the record is written. It has to be put back before the
    // loop, which expects the running crate to be unchanged and linked to its body.
    crate->SetPhysicsId(99);
    cases.emplace_back("a body id the engine lacks", WriteRecord({running, eye, game->GetPhysicsEngine()}));
    crate->SetPhysicsId(crateBody);

    // The state of the running game is noted once, before the first load. The loop compares it
    // after every case, so a case that changes something is named by its own message.
    Collision2D::CollisionEngine* collision = game->GetCollisionEngine();
    Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
    const std::uint32_t nextId = Zantra::GameObject::NextUniqueId;
    const std::int32_t staticCircles = collision->GetLayer(0)->GetCirclesNumber();
    const std::uint32_t generation = game->GetLevelGeneration();
    for (const auto& [what, bytes] : cases) {
        Core::MemoryFile file(bytes.data(), bytes.size());
        EXPECT_FALSE(game->Load(file)) << what;
        EXPECT_FALSE(game->GetLastSaveFailure().empty()) << what;
        // ASSERT, because if a load did replace the level, crate and eye could point to objects
        // that are gone, and the checks below as well as the later cases would use them.
        ASSERT_EQ(game->GetCurrentLevel(), running) << what;
        EXPECT_EQ(game->GetCollisionEngine(), collision) << what;
        EXPECT_EQ(game->GetPhysicsEngine(), physics) << what;
        // This setting is shared by the whole process and not held by an engine, so a load given
        // up halfway could leave it pointing into the engine it threw away.
        EXPECT_EQ(Physics2D::Settings::staticBody, physics->GetStaticBody()) << what;
        EXPECT_EQ(Zantra::GameObject::NextUniqueId, nextId) << what;
        EXPECT_EQ(Zantra::Camera::GetActiveListener(), eye) << what;
        EXPECT_EQ(physics->GetRigidBody(crateBody)->GetData(), crate) << what;
        EXPECT_EQ(collision->GetLayer(0)->GetCirclesNumber(), staticCircles) << what;
        EXPECT_EQ(game->GetLevelGeneration(), generation) << what;
    }
    // Still playable, and the sound record still loads.
    running->UpdateLayers(0.016f);
    physics->Update(0.016f);
    EXPECT_EQ(crate->GetPosition(), Math::Vector2D(10.0f, 20.0f));
    // The same bytes from which the broken records were cut load here, so the refusals came from
    // the damage and left nothing behind that stops a later load.
    Core::MemoryFile again(valid.data(), valid.size());
    EXPECT_TRUE(game->Load(again)) << game->GetLastSaveFailure();
}

TEST_F(SavesTest, RequestsKeepToTheSavesFolderAndTheLastOneWins)
{
    InstallSampleLevel();
    // The names cover a step to the parent folder, both kinds of path separator, no name at all
    // and the folder itself. Each call has to be refused at once: the state is checked without
    // processing any requests.
    for (const char* bad : {"../escape", "..", "a/b", "a\\b", "", "."}) {
        game->RequestSave(Core::String(bad));
        game->RequestLoad(Core::String(bad));
        game->ReplayRecordingStart(Core::String(bad));
        game->ReplayStart(Core::String(bad));
        EXPECT_EQ(game->GetRequestState(), Zantra::Game::NoRequest) << bad;
        EXPECT_FALSE(game->IsRecording()) << bad;
        EXPECT_FALSE(game->IsReplaying()) << bad;
    }
    // The place where "../escape" would have ended up had it been joined to the folder.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape"));

    const std::string first = Name("first"), second = Name("second");
    game->RequestSave(Core::String(first));
    game->ProcessSaveAndReplayRequests();
    ASSERT_TRUE(fs::exists(folder / first));
    // Save then load in one frame: only the load runs.
    game->RequestSave(Core::String(second));
    game->RequestLoad(Core::String(first));
    game->ProcessSaveAndReplayRequests();
    EXPECT_FALSE(fs::exists(folder / second));
    EXPECT_TRUE(game->GetLastSaveFailure().empty()) << game->GetLastSaveFailure();
    EXPECT_EQ(game->GetRequestState(), Zantra::Game::NoRequest);

    // A missing file loads nothing and keeps the game.
    Zantra::Level* running = game->GetCurrentLevel();
    game->RequestLoad(Core::String(Name("missing")));
    game->ProcessSaveAndReplayRequests();
    EXPECT_EQ(game->GetCurrentLevel(), running);
}

TEST_F(SavesTest, ListingsSeparateSavedGamesFromReplays)
{
    const std::string a = Name("list_a"), b = Name("list_b"), c = Name("list_c");
    // Each file holds a single x, so the listings can go by names alone. Name a is a plain saved
    // game, b has the two files of a recording, and c has only replay data, its suffix in capitals
    // to show that case is ignored.
    for (const std::string& file : {a, b + "_gameSaved", b + "_replayData", c + "_REPLAYDATA"})
        std::ofstream(folder / file) << "x";
    // Name registered only the suffix in small letters. Where file names are told apart by case,
    // this file would otherwise stay in the folder.
    made.push_back(c + "_REPLAYDATA");
    // Name itself adds three entries, the last with the replay suffix. Adding the returned name
    // once more makes made.back() the plain directory name, which the next lines and the check on
    // saves rely on.
    made.push_back(Name("list_dir"));
    fs::create_directories(folder / made.back());
    std::vector<Core::String> saves, replays;
    game->GetSavedGames(saves);
    game->GetReplayFiles(replays);
    // Looks for single names and does not compare whole lists, because other test processes may
    // have files in the same folder at that moment.
    auto has = [](const std::vector<Core::String>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), Core::String(name)) != names.end();
    };
    EXPECT_TRUE(has(saves, a));
    EXPECT_FALSE(has(saves, b + "_gameSaved"));
    EXPECT_FALSE(has(saves, b + "_replayData"));
    EXPECT_FALSE(has(saves, made.back()));
    // Replays are listed without their suffix, in the form ReplayStart takes, while saved games
    // appear under the whole file name.
    EXPECT_TRUE(has(replays, b));
    EXPECT_TRUE(has(replays, c));
    EXPECT_FALSE(has(replays, a));
}

// Recordings and replays are driven by hand here: ScriptKeys sets the input of a frame, Step runs
// the frame, and Hash reduces the walker's pose to a number that can be compared between the
// recorded and the replayed run.
class ReplayTest : public SavesTest {
protected:
    static constexpr int Frames = 40;
    static constexpr int AlteredFrame = 12;

    void InstallWalkerLevel()
    {
        Core::Ptr<Zantra::Level> level(new Zantra::Level());
        Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
        level->AddLayer(layer.Get());
        Core::Ptr<FrameworkTest::KeyWalker> walker(new FrameworkTest::KeyWalker());
        walker->SetName(Core::String("walker"));
        layer->AddGameObject(walker.Get());
        layer->Update(0.0f);
        Install(level, nullptr);
    }
    // Changes only the input backend of the fixture; the game takes the key over when Step next
    // updates the keyboard.
    void HoldKey(int code, bool down) { backend.GetInput().SetKeyDown(Input::KeyCodeToVirtualKey(code), down); }
    // The scripted input of recorded frame i.
    void ScriptKeys(int frame)
    {
        // Right is held for five frames and released for five, up is held for three of every
        // seven. Together the pattern repeats after 70 frames, more than a recording of 40 holds.
        // Frame 0 holds both keys, frame 3 only right, frame 5 neither.
        HoldKey(FrameworkTest::KeyWalker::RightArrow, (frame / 5) % 2 == 0);
        HoldKey(FrameworkTest::KeyWalker::UpArrow, frame % 7 < 3);
    }
    // The update steps that saves and replays take part in, then the level; the walker's pose hashed.
    std::uint64_t Step(float dt)
    {
        // The order matters. Requests run first, so a replay or load takes effect in this same
        // step. Playback follows the keyboard update, so the recorded keys and dt replace the live
        // ones, and recording comes after it. The level moves last, with the input and dt that
        // were just settled.
        game->ProcessSaveAndReplayRequests();
        game->GetKeyboard()->Update();
        game->ReplayPlaybackStep(dt);
        game->ReplayRecordingStep(dt);
        game->GetCurrentLevel()->UpdateLayers(dt);
        return Hash();
    }
    std::uint64_t Hash()
    {
        const Zantra::GameObject* walker = Find(game->GetCurrentLevel(), "walker");
        // The hash covers the raw bytes of the floats, so two poses count as equal only when they
        // are the same to the last bit. The current level must contain the walker, since the
        // result of Find is used unchecked.
        float pose[3] = {walker->GetPositionX(), walker->GetPositionY(), walker->GetRotationAngle()};
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
        unsigned char bytes[sizeof pose];
        std::memcpy(bytes, pose, sizeof pose);
        for (unsigned char byte : bytes)
            hash = (hash ^ byte) * 1099511628211ull;
        return hash;
    }
    std::vector<std::uint64_t> Replay(const std::string& name)
    {
        // With no live key held, only the recorded input can move the walker. The step of 0.5 s is
        // far from the recorded ones: used by mistake, it would move the walker 50 units to the
        // right instead of about 1.6.
        backend.GetInput().ReleaseAll();
        game->ReplayStart(Core::String(name));
        std::vector<std::uint64_t> hashes;
        for (int i = 0; i < Frames; ++i)
            hashes.push_back(Step(0.5f));  // the recorded dt replaces this one
        return hashes;
    }
};

TEST_F(ReplayTest, ReplayReproducesEveryFrameAndAnAlteredFrameDivergesFromThere)
{
    InstallWalkerLevel();
    Step(0.016f);  // the keyboard ignores keys until all were released after the load
    const std::string name = Name("walk"), altered = Name("walk_altered");
    game->ReplayRecordingStart(Core::String(name));
    std::vector<std::uint64_t> recorded;
    for (int i = 0; i < Frames; ++i) {
        ScriptKeys(i);
        // The step cycles through 0.016, 0.017, 0.018 and 0.019 s, so a replay with one fixed step
        // could not give the same hashes.
        recorded.push_back(Step(0.016f + 0.001f * static_cast<float>(i % 4)));
    }
    ASSERT_NE(recorded[0], recorded[1]) << "the walker moves from the first frame on";
    // Stopping does not yet write the replay data; the next Step does. The keys are released first
    // so that this additional step leaves the walker where the recording ended.
    game->ReplayRecordingStop();
    backend.GetInput().ReleaseAll();
    Step(0.016f);
    ASSERT_TRUE(fs::exists(folder / (name + "_replayData"))) << game->GetLastSaveFailure();
    ASSERT_EQ(game->GetReplayFrames().GetFrameCount(), static_cast<std::size_t>(Frames));
    const std::uint64_t beforeReplay = Hash();

    // Replay runs exactly as many steps as were recorded, and after the last of them the replay
    // must already have ended.
    EXPECT_EQ(Replay(name), recorded);
    EXPECT_FALSE(game->IsReplaying());
    // A step after the replay, in which the earlier game has to be back. No key is held, so the
    // step does not move the walker and the pose can match the one noted before.
    Step(0.016f);
    EXPECT_EQ(Hash(), beforeReplay) << "the game from before the replay comes back";

    // One input frame altered: the same poses up to it, different ones from it on.
    Zantra::ReplayData frames;
    Zantra::ReplayFrame frame;
    // Copies the frames one by one; GetFrame returns false past the last one and so ends the loop.
    for (std::size_t i = 0; game->GetReplayFrames().GetFrame(i, frame); ++i) {
        if (i == static_cast<std::size_t>(AlteredFrame)) {
            // Frame 12 is one where right is held and dt is 0.016. Without its keys the walker
            // misses a step of 1.6 units, and since later frames only add to the position, it
            // stays behind to the end. A frame without keys, such as frame 5, would change
            // nothing.
            frame.keyboardChanged = false;
            frame.keys.clear();
            frame.keyRecords.clear();
        }
        frames.Append(frame);
    }
    Bytes data;
    Zantra::WriteReplayData(frames, data);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the replay opens it.
    std::ofstream(folder / (altered + "_replayData"), std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A replay needs the saved game it starts from as well as its frames, and finds both by name.
    fs::copy_file(folder / (name + "_gameSaved"), folder / (altered + "_gameSaved"));
    const std::vector<std::uint64_t> changed = Replay(altered);
    ASSERT_EQ(changed.size(), recorded.size());
    for (int i = 0; i < Frames; ++i) {
        if (i < AlteredFrame) {
            EXPECT_EQ(changed[i], recorded[i]) << "frame " << i;
        } else {
            EXPECT_NE(changed[i], recorded[i]) << "frame " << i;
        }
    }
}

TEST_F(ReplayTest, MalformedReplayDataStartsNoReplay)
{
    InstallWalkerLevel();
    const std::string name = Name("broken");
    // Supplies a proper saved start under the name a replay looks for, so what is refused is the
    // frame data and not a missing file.
    game->RequestSave(Core::String(name + "_gameSaved"));
    game->ProcessSaveAndReplayRequests();
    const Bytes forged = {0xFF, 0xFF, 0x00, 0x00, 0x01};  // 65535 frames in one byte
    std::ofstream(folder / (name + "_replayData"), std::ios::binary)
        .write(reinterpret_cast<const char*>(forged.data()), static_cast<std::streamsize>(forged.size()));
    Zantra::Level* running = game->GetCurrentLevel();
    game->ReplayStart(Core::String(name));
    // ReplayStart accepts the name, which is a proper one; the files are dealt with in the step,
    // so the refusal can be seen only after it.
    Step(0.016f);
    EXPECT_FALSE(game->IsReplaying());
    EXPECT_EQ(game->GetCurrentLevel(), running);
    EXPECT_FALSE(game->GetLastSaveFailure().empty());
}

TEST_F(ReplayTest, InterruptKeyEndsTheReplayAndRestoresTheGame)
{
    InstallWalkerLevel();
    const std::string name = Name("interrupted");
    game->ReplayRecordingStart(Core::String(name));
    for (int i = 0; i < 10; ++i) {
        ScriptKeys(0);
        Step(0.02f);
    }
    game->ReplayRecordingStop();
    backend.GetInput().ReleaseAll();
    Step(0.02f);
    const std::uint64_t beforeReplay = Hash();
    game->ReplayStart(Core::String(name));
    // Only two of the ten recorded frames are played, so the replay is still running when the key
    // goes down and cannot have ended by itself.
    Step(0.5f);
    Step(0.5f);
    HoldKey(Input::KeyCode::Escape, true);
    // Steps of zero time let the key be noticed and then released without time passing in the game
    // that comes back, so its pose can be compared exactly.
    Step(0.0f);
    EXPECT_FALSE(game->IsReplaying());
    HoldKey(Input::KeyCode::Escape, false);
    Step(0.0f);
    EXPECT_EQ(Hash(), beforeReplay);
}

// A save and a replay written whole say so and load back. Written again under a file-size limit of half their
// size (as a full disk would cut them), each fails with the reason, keeps the file written before byte for byte
// and leaves nothing beside it.
TEST_F(ReplayTest, SavesAndReplaysAreWrittenWholeOrNotAtAll)
{
    InstallWalkerLevel();
    Step(0.016f);
    const std::string name = Name("whole");
    const fs::path savedGame = folder / (name + "_gameSaved");
    const fs::path replayData = folder / (name + "_replayData");
    // A file that cannot be opened gives no bytes, so a lost file shows as a difference in the
    // comparisons.
    auto bytesOf = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    auto failure = [&]() { return std::string(game->GetLastSaveFailure().c_str()); };
    // Leaves the replay data unwritten: that happens in the next Step, which the caller makes
    // itself, either freely or under a size limit.
    auto record = [&](int frames) {
        game->ReplayRecordingStart(Core::String(name));
        for (int i = 0; i < frames; ++i) {
            ScriptKeys(i);
            Step(0.016f);
            // The first step of a recording writes the saved game it starts from, so a failure
            // there is looked for at once, before later frames could replace the message.
            if (i == 0) {
                EXPECT_EQ(failure(), "") << "the recording's saved start";
            }
        }
        game->ReplayRecordingStop();
        backend.GetInput().ReleaseAll();
    };
    // Collects every entry whose name contains that of the recording, so a temporary file left
    // with an added prefix or suffix would show. The listing has no fixed order, hence the sort.
    auto beside = [&]() {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(name) != std::string::npos)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> both = {name + "_gameSaved", name + "_replayData"};

    record(10);
    Step(0.016f);
    EXPECT_EQ(failure(), "") << "the replay data";
    const Bytes savedBytes = bytesOf(savedGame), replayBytes = bytesOf(replayData);
    Zantra::ReplayData frames;
    ASSERT_TRUE(Zantra::ReadReplayData(replayBytes.data(), replayBytes.size(), frames));
    EXPECT_EQ(frames.GetFrameCount(), 10u);
    game->RequestLoad(Core::String(name + "_gameSaved"));
    game->ProcessSaveAndReplayRequests();
    EXPECT_EQ(failure(), "") << "the saved game loads back";

    // The system's own text for the error, so the expected messages hold whatever wording the
    // platform uses.
    const std::string tooLarge = std::strerror(EFBIG);
    {
        // The block ends the limit before the results are read and reported. Half the size lets
        // the write begin and then breaks it off in the middle, instead of failing at the first
        // byte.
        TestSupport::FileSizeLimit limit(savedBytes.size() / 2);
        game->RequestSave(Core::String(name + "_gameSaved"));
        game->ProcessSaveAndReplayRequests();
    }
    EXPECT_EQ(failure(), "not saved: write error: " + tooLarge);
    EXPECT_EQ(bytesOf(savedGame), savedBytes);
    EXPECT_EQ(beside(), both);

    // This recording writes its start over the saved game without a limit, so the bytes of that
    // file are read anew. The replay data on disk is still that of the first recording until the
    // Step below tries to replace it.
    record(10);
    const Bytes startBytes = bytesOf(savedGame);
    {
        TestSupport::FileSizeLimit limit(replayBytes.size() / 2);
        Step(0.016f);
    }
    EXPECT_EQ(failure(), "replay not written: write error: " + tooLarge);
    EXPECT_EQ(bytesOf(replayData), replayBytes);
    EXPECT_EQ(bytesOf(savedGame), startBytes);
    EXPECT_EQ(beside(), both);
}

}  // namespace

namespace {

// The seeds of fuzz_savedgame, fuzz_replaydata and fuzz_snapshot. With ZAN_WRITE_FUZZ_SEEDS set in the
// environment this test writes them; otherwise it checks that the seeds in the repository are read as valid.
class FuzzSeedsTest : public SavesTest {
protected:
    // Maps the path of each seed below the corpus folder to its bytes. The part before the slash
    // names the kind of seed, and SeedsAreReadAsValid picks the reader by it.
    std::map<std::string, Bytes> MakeSeeds()
    {
        std::map<std::string, Bytes> seeds;
        InstallSampleLevel();
        Core::MemoryFile saved;
        game->Save(saved);
        seeds["savedgame/sample"] = BytesOf(saved);
        Bytes replay;
        Zantra::ReplayFrame keys;
        keys.keyboardChanged = true;
        keys.keys = {0x27};
        keys.keyRecords = {{1, 1, 0, 1, 0}};
        keys.dt = 0.016f;
        Zantra::ReplayFrame mouse;
        mouse.mouseChanged = true;
        mouse.buttons = {0};
        mouse.buttonRecords = {{1, 1, 0, 1, 0}};
        mouse.mouse.x = 100;
        mouse.mouse.y = 50;
        mouse.dt = 0.017f;
        Zantra::ReplayData frames;
        // One frame with a key, one with the mouse and one with neither, so a single seed leads
        // the reader through each kind.
        for (const Zantra::ReplayFrame& frame : {keys, mouse, Zantra::ReplayFrame()})
            frames.Append(frame);
        Zantra::WriteReplayData(frames, replay);
        seeds["replaydata/frames"] = replay;
        // A long run of updates without input, the frames most of a recording holds.
        Zantra::ReplayFrame empty;
        empty.dt = 0.016f;
        Zantra::ReplayData idle;
        for (int i = 0; i < 256; ++i)
            idle.Append(empty);
        Zantra::WriteReplayData(idle, replay);
        seeds["replaydata/empty_frames"] = replay;
        Zantra::GameObject* crate = Find(game->GetCurrentLevel(), "crate");
        crate->SetNetworkId(new Zantra::NetObjectID(2, 9));
        for (int reader : {0, 1}) {
            Core::MemoryFile message;
            // The first byte says which of the two network readers the rest is meant for: 0 for a
            // whole object, 1 for an update. The test below takes it off again before reading.
            message.WriteUInt8(static_cast<std::uint8_t>(reader));
            if (reader == 0)
                crate->NetworkSave(message);
            else
                crate->NetworkSyncSend(message);
            seeds[reader == 0 ? "snapshot/object" : "snapshot/update"] = BytesOf(message);
        }
        return seeds;
    }
};

TEST_F(FuzzSeedsTest, SeedsAreReadAsValid)
{
    const std::map<std::string, Bytes> seeds = MakeSeeds();
    const fs::path corpus = fs::path(ZAN_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr) {
        for (const auto& [name, bytes] : seeds)
            std::ofstream(corpus / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    // Only the names of the fresh seeds are used here; the bytes come from the repository. Stored
    // seeds therefore need not equal what would be written today, they only have to be readable
    // still.
    for (const auto& [name, made] : seeds) {
        std::ifstream in(corpus / name, std::ios::binary);
        ASSERT_TRUE(in.good()) << "run test_framework with ZAN_WRITE_FUZZ_SEEDS=1 to write " << name;
        const Bytes stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with the prefix.
        if (name.rfind("savedgame/", 0) == 0) {
            Core::MemoryFile file(stored.data(), stored.size());
            EXPECT_TRUE(game->Load(file)) << name << ": " << game->GetLastSaveFailure();
        } else if (name.rfind("replaydata/", 0) == 0) {
            Zantra::ReplayData frames;
            EXPECT_TRUE(Zantra::ReadReplayData(stored.data(), stored.size(), frames)) << name;
        } else {
            // Has to stop the test, because stored[0] and size() - 1 below both need at least one
            // byte.
            ASSERT_FALSE(stored.empty()) << name;
            Core::Ptr<Zantra::GameObject> object(new Zantra::GameObject());
            Core::MemoryFile file(stored.data() + 1, stored.size() - 1);
            EXPECT_TRUE(stored[0] == 0 ? object->NetworkLoad(file) : object->NetworkSyncReceive(file)) << name;
        }
    }
}

}  // namespace

namespace {

// Hostile saved games, each within what the engines' loads accept and as a hand-made file could be: a stored sweep
// count far beyond the bound with a body pinned at two of its points to one spot (its sweeps never settle), the same
// pins listed twice, thousands of distinct pins, and grids whose lists claim every slot a grid may claim, in every
// layer. The record's cost must follow what it holds. With ZAN_WRITE_WORST_CASES=<folder> they are written into
// <folder>/savedgame/ for fuzz_savedgame.
class HostileSavesTest : public SavesTest {
protected:
    // The sample level, with the joints and sweep count of an engine a case before left running dropped.
    void InstallPlainSample()
    {
        // Install writes the running physics engine into its record, so pins and sweep counts of
        // an earlier case would pass into the next sample. Each removal shortens the list, which
        // ends the loop, and 150 is the count the sample is to carry.
        Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
        while (!physics->GetJoints().empty())
            physics->RemoveJoint(physics->GetJoints().front().Get());
        physics->SetAccuracy(150);
        InstallSampleLevel();
    }

    // The sample level with the crate's body pinned at pins of its points to the origin, each pin listed listings
    // times, the engine sweeping sweeps times.
    Bytes SampleWithPins(std::uint32_t sweeps, int pins, int listings)
    {
        InstallPlainSample();
        // Fetched after the sample was installed, since that load may replace the engine. The id
        // of the crate's body is looked up in the loaded level for the same reason.
        Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
        const std::uint32_t crate = Find(game->GetCurrentLevel(), "crate")->GetPhysicsId();
        std::vector<Core::Ptr<Physics2D::JointNail>> nails;
        for (int pin = 0; pin < pins; ++pin) {
            // The nail stays at the origin while the body is moved under it. Pin 0 is set with the
            // body at (0, 0) and pin 1 with it at (1, 0), so two points of the body one unit apart
            // are held to the same spot, which no position can satisfy.
            physics->SetRigidBodyPosition(crate, Math::Vector2D(static_cast<float>(pin), 0.0f));
            nails.emplace_back(new Physics2D::JointNail(Math::Vector2D(), 1.0f));
            // Adds the same nail object again, not an equal one, so the record lists one joint
            // several times.
            for (int listing = 0; listing < listings; ++listing)
                physics->AddJoint(crate, 0, nails.back());
        }
        // No physics step is run here, so even a count of 100000 costs nothing while the record is
        // made; it is only stored.
        physics->SetAccuracy(sweeps);
        Core::MemoryFile file;
        game->Save(file);
        return BytesOf(file);
    }

    // The sample's saved game with every layer's grid replaced by grid; empty when the record moved its parts.
    Bytes SampleWithGrids(const Bytes& grid)
    {
        InstallPlainSample();
        Core::MemoryFile file;
        game->Save(file);
        const Bytes saved = BytesOf(file);
        // Finds where the collision engine starts: 4 bytes for the asset count, then the saved
        // bytes of each actor.
        std::size_t assets = 4;
        for (const Collision2D::CollisionActor* actor : game->GetCollisionAssets())
            assets += CollisionTest::SavedBytes([&](Core::File& f) { actor->Save(f); }).size();
        const Collision2D::CollisionEngine& engine = *game->GetCollisionEngine();
        const Bytes engineBytes = CollisionTest::SavedBytes([&](Core::File& f) { engine.Save(f); });
        // Checks the computed place by comparing it with the engine saved on its own. The size
        // test comes first so that the comparison cannot run past the end of the record.
        if (saved.size() < assets + engineBytes.size() ||
            !std::equal(engineBytes.begin(), engineBytes.end(), saved.begin() + static_cast<long>(assets)))
            return Bytes();
        CollisionTest::RecordBytes hostile;
        // The new record takes over the assets unchanged and then writes the engine anew, as a
        // layer count followed by the layers.
        hostile.Append(Bytes(saved.begin(), saved.begin() + static_cast<long>(assets))).I32(engine.GetLayerCount());
        for (std::int32_t i = 0; i < engine.GetLayerCount(); ++i) {
            const Collision2D::CollisionLayer& layer = *engine.GetLayer(static_cast<std::uint8_t>(i));
            const Bytes layerBytes = CollisionTest::SavedBytes([&](Core::File& f) { layer.Save(f); });
            // The grid is the last part of a saved layer, so cutting its size off the end leaves
            // the layer's other data, to which the given grid is added.
            const std::size_t gridBytes =
                CollisionTest::SavedBytes([&](Core::File& f) { layer.GetGrid().Save(f); }).size();
            hostile.Append(Bytes(layerBytes.begin(), layerBytes.end() - static_cast<long>(gridBytes))).Append(grid);
        }
        // What follows the engine is copied unchanged, so the grids are the only thing a load can
        // object to.
        hostile.Append(Bytes(saved.begin() + static_cast<long>(assets + engineBytes.size()), saved.end()));
        return hostile.bytes;
    }

    bool Loads(const Bytes& bytes)
    {
        Core::MemoryFile file(bytes.data(), bytes.size());
        return game->Load(file);
    }
};

TEST_F(HostileSavesTest, StoredSweepsAreHeldToTheBound)
{
    // 150 is below the bound and must be kept, while 1000 and 100000 are brought down to it. The
    // load succeeds each time and both pins are still there, so a large count is limited and not
    // refused.
    constexpr std::uint32_t Bound = Physics2D::ConstraintSolver::MaxLoadedIterations;
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{150, 150}, {1000, Bound}, {100000, Bound}};
    for (const auto& [stored, held] : cases) {
        ASSERT_TRUE(Loads(SampleWithPins(stored, 2, 1))) << game->GetLastSaveFailure();
        EXPECT_EQ(game->GetPhysicsEngine()->GetAccuracy(), held) << stored;
        EXPECT_EQ(game->GetPhysicsEngine()->GetJoints().size(), 2u);
    }
}

TEST_F(HostileSavesTest, AJointListedTwiceIsRefused)
{
    const Bytes twice = SampleWithPins(150, 2, 2);
    // Taken after the record was made, because making it installs a sample and may change the
    // engine. A refused load must leave exactly this one in place.
    Physics2D::PhysicsEngine* running = game->GetPhysicsEngine();
    EXPECT_FALSE(Loads(twice));
    EXPECT_EQ(game->GetLastSaveFailure(), "not loaded: no physics engine, or a malformed one");
    EXPECT_EQ(game->GetPhysicsEngine(), running);
    // The same two pins listed once each are accepted, so the refusal above was due to the double
    // listing and not to pins that contradict each other.
    EXPECT_TRUE(Loads(SampleWithPins(150, 2, 1))) << game->GetLastSaveFailure();
}

// The grid slot bound holds for an engine's layers together: two layers may not each claim all of it.
TEST_F(HostileSavesTest, GridsClaimingEverySlotInEachLayerAreRefused)
{
    const Bytes greedy = SampleWithGrids(CollisionTest::GreediestGrid());
    ASSERT_FALSE(greedy.empty()) << "the saved game moved its collision engine";
    // With a single layer the grid would claim no more than one engine may have, and the load
    // below would have no reason to refuse it.
    ASSERT_GT(game->GetCollisionEngine()->GetLayerCount(), 1);
    EXPECT_FALSE(Loads(greedy));
    EXPECT_EQ(game->GetLastSaveFailure(), "not loaded: malformed collision engine");
}

// The small hostile saved games are seeds of fuzz_savedgame: written with ZAN_WRITE_FUZZ_SEEDS=1, otherwise read
// from the corpus as they should be (the sweeps held, the rest refused).
TEST_F(HostileSavesTest, SmallCasesAreCorpusSeeds)
{
    const fs::path corpus = fs::path(ZAN_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "savedgame";
    struct Seed {
        const char* name;
        std::function<Bytes()> make;
        bool accepted;
    };
    // The records are made by functions and not stored here, so a run that only reads the corpus
    // does not build them.
    const Seed seeds[] = {
        {"worst_stored_sweeps_100000", [&] { return SampleWithPins(100000, 2, 1); }, true},
        {"worst_pins_listed_twice", [&] { return SampleWithPins(150, 2, 2); }, false},
        {"worst_greediest_grids", [&] { return SampleWithGrids(CollisionTest::GreediestGrid()); }, false},
    };
    const bool write = std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr;
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        if (write) {
            const Bytes bytes = seed.make();
            std::ofstream(corpus / seed.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            continue;
        }
        std::ifstream in(corpus / seed.name, std::ios::binary);
        ASSERT_TRUE(in.good()) << "run test_framework with ZAN_WRITE_FUZZ_SEEDS=1 to write " << seed.name;
        const Bytes stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Starts each seed from a plain sample with 150 sweeps, so the bound found after an
        // accepted load must have come from the stored record and not from the seed before.
        InstallPlainSample();
        EXPECT_EQ(Loads(stored), seed.accepted) << game->GetLastSaveFailure();
        if (seed.accepted) {
            EXPECT_EQ(game->GetPhysicsEngine()->GetAccuracy(), Physics2D::ConstraintSolver::MaxLoadedIterations);
        }
    }
}

TEST_F(HostileSavesTest, FullSizeCasesAreWrittenWhenAsked)
{
    const char* folder = std::getenv("ZAN_WRITE_WORST_CASES");
    if (folder == nullptr)
        GTEST_SKIP() << "set ZAN_WRITE_WORST_CASES=<folder> to write the cases for fuzz_savedgame";
    const fs::path out = fs::path(folder) / "savedgame";
    fs::create_directories(out);
    // Built only after the skip above, since thousands of pins take time. Each case installs a
    // fresh sample first, so the order of the entries does not matter. The records are only
    // written here, not loaded.
    const std::pair<const char*, Bytes> cases[] = {
        {"savedgame_90_pins_stored_sweeps_100000", SampleWithPins(100000, 90, 1)},
        {"savedgame_pins_listed_twice", SampleWithPins(150, 2, 2)},
        {"savedgame_4000_distinct_pins", SampleWithPins(Physics2D::ConstraintSolver::MaxLoadedIterations, 4000, 1)},
        {"savedgame_greediest_grids", SampleWithGrids(CollisionTest::GreediestGrid())},
    };
    for (const auto& [name, bytes] : cases) {
        // SampleWithGrids returns nothing when it does not find the engine where it expects it,
        // and an empty file would be useless as a case.
        EXPECT_FALSE(bytes.empty()) << name;
        std::ofstream(out / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace
