// Saved games and replays of Zantra::Game: the requests scripts make, the step that carries them out at the
// start of the next update, the saved-game record, and the recording and playback of input.

#include "framework/Zantra_Game.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_MainCollisionObject.h"
#include "collision/Collision_ObjectId.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_DiskFile.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_ReadFile.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_ContactBridge.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "framework/Zantra_Sprite.h"
#include "gui/Gui_HUD.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"
#include "platform/PAL_Clock.h"
#include "platform/PAL_FileReplacement.h"
#include "platform/PAL_FileSystem.h"
#include "platform/PAL_Paths.h"
#include "sound/Sound_Engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Zantra {

namespace {

// Begins with a separator because SavePath appends it straight to the executable directory, then
// adds another backslash before the file name.
constexpr const char* SavesFolder = "\\Saves";
// A replay named "run" takes two files: "run_gameSaved" with the game at the moment recording
// began, and "run_replayData" with the input frames. ListSaves tells replays from ordinary saves
// by these endings, so changing one hides replays already on disk.
constexpr std::string_view SavedStartSuffix = "_gameSaved";
constexpr std::string_view ReplayDataSuffix = "_replayData";
constexpr const char* BeforeReplaySave = "gameSaved_OnReplayStart";

// Every process-wide value that reading a saved game sets: the physics settings, the collision id counters and
// the game-object id counter. Reading a record changes them before it is known to be sound, and clearing or
// deleting a collision engine resets the counters, so they are taken before reading (put back when the record
// is refused) and after it (put back once the running engines were replaced).
struct ProcessWideState {
    // The member initialisers take the snapshot, so the place where an instance is declared
    // decides which values it holds. A setting added here needs its line in Restore as well.
    float plusInfinity = Physics2D::Settings::plusInfinity;
    float simulationStep = Physics2D::Settings::simulationStep;
    float simulationInverseStep = Physics2D::Settings::simulationInverseStep;
    float maximumSimulationStep = Physics2D::Settings::maximumSimulationStep;
    float scale = Physics2D::Settings::scale;
    float epsilon = Physics2D::Settings::epsilon;
    float maximumAngularSpeed = Physics2D::Settings::maximumAngularSpeed;
    // A borrowed pointer: the snapshot does not keep the body alive, it just remembers which one
    // was current.
    Physics2D::RigidBody* staticBody = Physics2D::Settings::staticBody;
    std::int32_t maximumInterpolation = Collision2D::GetMaximumInterpolationValue();
    std::uint8_t collisionLayerId = Collision2D::GetLayerIdCounter();
    std::int32_t staticCircleId = Collision2D::StaticCollisionCircle::GetIdCounter();
    std::int32_t staticSegmentId = Collision2D::StaticCollisionLineSegment::GetIdCounter();
    std::int32_t tileMapId = Collision2D::TileMap::GetIdCounter();
    std::uint32_t nextUniqueId = GameObject::NextUniqueId;

    // Const, and it leaves the snapshot as it was; Load calls it on one of its two snapshots,
    // "before" for a refused record and "loaded" for an accepted one.
    void Restore() const
    {
        Physics2D::Settings::plusInfinity = plusInfinity;
        Physics2D::Settings::simulationStep = simulationStep;
        Physics2D::Settings::simulationInverseStep = simulationInverseStep;
        Physics2D::Settings::maximumSimulationStep = maximumSimulationStep;
        Physics2D::Settings::scale = scale;
        Physics2D::Settings::epsilon = epsilon;
        Physics2D::Settings::maximumAngularSpeed = maximumAngularSpeed;
        Physics2D::Settings::staticBody = staticBody;
        (void)Collision2D::SetMaximumInterpolationValue(maximumInterpolation);
        Collision2D::SetLayerIdCounter(collisionLayerId);
        Collision2D::StaticCollisionCircle::SetIdCounter(staticCircleId);
        Collision2D::StaticCollisionLineSegment::SetIdCounter(staticSegmentId);
        Collision2D::TileMap::SetIdCounter(tileMapId);
        GameObject::NextUniqueId = nextUniqueId;
    }
};

// Compares the last suffix.size() characters, so "Run_REPLAYDATA" matches "_replayData". A name
// shorter than the suffix is turned away first, because the start of the tail would otherwise lie
// before the string.
bool EndsWithIgnoringCase(const std::string& name, std::string_view suffix)
{
    if (name.size() < suffix.size())
        return false;
    const std::string_view tail(name.data() + name.size() - suffix.size(), suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
        // The cast matters: toupper is undefined for negative values, which a plain char above 127
        // may have.
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

// The check on names from callers before they become part of a path. SavePath itself checks
// nothing, so each public request runs this first.
bool IsPlainName(const Core::String& name)
{
    return PAL::IsSafeName(std::string_view(name.data(), name.size()));
}

// Skips layer slots that are null. CheckStagedIds uses it on the level still being examined and
// RelinkLoadedObjects on the level now running, so both see the same set of objects.
void GatherObjects(const Level& level, std::vector<GameObject*>& objects)
{
    for (std::uint32_t i = 0; i < level.GetLayersCount(); ++i) {
        if (const Layer* layer = level.GetLayer(i))
            layer->GetHeldGameObjects(objects);
    }
}

// "not saved: write error: No space left on device". The file written before is kept whenever this is said.
Core::String WriteFailure(const char* what, int error)
{
    Core::String text(what);
    // An error of zero means there is no system reason to give, and the text then stays as passed
    // in.
    if (error != 0) {
        text += ": ";
        text += std::strerror(error);
    }
    return text;
}

// Reads a flag stored as one byte. A value above 1 counts as a malformed record rather than as
// true, and the flag is left unchanged on failure.
bool ReadFlag(Core::File& file, bool& flag)
{
    std::uint8_t value = 0;
    if (!file.ReadUInt8(value) || value > 1)
        return false;
    flag = value == 1;
    return true;
}

// The same rule for flags stored as four bytes, which is how Save writes the two contact callback
// flags. Using ReadFlag for them would shift everything read afterwards.
bool ReadIntFlag(Core::File& file, bool& flag)
{
    std::int32_t value = 0;
    if (!file.ReadInt32(value) || value < 0 || value > 1)
        return false;
    flag = value == 1;
    return true;
}

bool ReadTitle(Core::File& file, Core::String& title)
{
    // The length is checked against the title limit and against the bytes left before anything is
    // allocated, so a corrupt length such as 2000000000 is refused without reserving memory. A
    // length of zero is a valid empty title and reads nothing more.
    std::int32_t length = 0;
    if (!file.ReadInt32(length) || length < 0 || length > Game::MaxTitleBytes ||
        static_cast<std::uint64_t>(length) > file.GetBytesRemaining())
        return false;
    title.assign(static_cast<std::size_t>(length), '\0');
    return length == 0 || file.Read(title.data(), title.size());
}

}  // namespace

// What a saved game holds, read into objects of its own before the running game is touched.
struct Game::StagedGame {
    StagedGame() = default;
    StagedGame(const StagedGame&) = delete;
    StagedGame& operator=(const StagedGame&) = delete;
    // Frees the actors still in the list, which is how a refused record releases them.
    // CommitStagedGame empties the list when the game takes them over, so they are not deleted
    // twice.
    ~StagedGame()
    {
        for (Collision2D::CollisionActor* actor : assets)
            Collision2D::CollisionActor::DeleteTree(actor);
    }

    std::vector<Collision2D::CollisionActor*> assets;  // owned until handed to the game
    std::unique_ptr<Collision2D::CollisionEngine> collision;
    Core::Ptr<Level> level;
    // The plain values from here on are held back until CommitStagedGame copies them into the
    // game.
    double frameDuration = 0.0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t currentLevel = 0;
    std::uint32_t startLevel = 0;
    std::uint32_t nextLevel = 0;
    bool changePending = false;
    bool oneWay = false;
    bool recordingFlag = false;
    Core::String title;
    Core::Ptr<Camera> listener;
    std::uint32_t nextUniqueId = 0;
    // Stand for the contact callback and its data pointer. Addresses mean nothing in another run,
    // so the record says just whether the game's own were set, and CommitStagedGame puts the
    // current ones in.
    bool gameCallback = false;
    bool gameData = false;
    Core::Ptr<Physics2D::PhysicsEngine> physics;
    // Why the record was refused; Load copies it to lastSaveFailure before the staged game is
    // destroyed.
    Core::String failure;
};

// ---- Requests ----

Core::String Game::SavePath(const Core::String& name)
{
    // An empty name gives the folder itself with its trailing backslash, which ListSaves relies on
    // when it joins folder and entry.
    Core::String path(PAL::GetExecutableDirectory());
    path += SavesFolder;
    path += '\\';
    path += name;
    return path;
}

// Nothing is written here: the path and the request are noted, and ProcessSaveAndReplayRequests
// does the work. There is one request state, so a later request takes the place of an earlier one.
// A network game ignores the call, and a refused name leaves a pending request as it was.
void Game::RequestSave(const Core::String& name)
{
    if (IsNetworkGame())
        return;
    if (!IsPlainName(name)) {
        lastSaveFailure = "save refused: the name is not a plain file name";
        return;
    }
    savePath = SavePath(name);
    requestState = SaveRequest;
}

// Deferred like RequestSave, so the level is not replaced while the script that asked for it is
// still running.
void Game::RequestLoad(const Core::String& name)
{
    if (IsNetworkGame())
        return;
    if (!IsPlainName(name)) {
        lastSaveFailure = "load refused: the name is not a plain file name";
        return;
    }
    loadPath = SavePath(name);
    requestState = LoadRequest;
}

// Recording needs a starting point, so a save of the current game is requested along with it.
// Frames of an earlier recording are dropped.
void Game::ReplayRecordingStart(const Core::String& name)
{
    if (replaying)
        return;
    if (!IsPlainName(name)) {
        lastSaveFailure = "recording refused: the name is not a plain file name";
        return;
    }
    recording = true;
    replayFrames.Clear();
    // Holds the bare name while recording; ReplayRecordingStop turns it into the full path of the
    // data file.
    replayPath = name;
    RequestSave(name + Core::String(SavedStartSuffix));
}

void Game::ReplayRecordingStop()
{
    if (!recording || replaying)
        return;
    // Cleared before the network check, so recording ends in a network game too, though no file is
    // requested there.
    recording = false;
    if (IsNetworkGame())
        return;
    // With the name "run" this becomes the path of "run_replayData" in the saves folder. The
    // frames stay in memory until the next ProcessSaveAndReplayRequests writes them.
    replayPath = SavePath(replayPath + Core::String(ReplayDataSuffix));
    requestState = WriteReplayRequest;
}

void Game::ReplayStart(const Core::String& name)
{
    if (!IsPlainName(name)) {
        lastSaveFailure = "replay refused: the name is not a plain file name";
        return;
    }
    recording = false;
    replayFrames.Clear();
    replaying = true;
    // These two calls serve to fill savePath and loadPath. The state they leave is replaced below
    // by StartReplayRequest, which performs the save and the load together, in that order.
    RequestSave(Core::String(BeforeReplaySave));
    RequestLoad(name + Core::String(SavedStartSuffix));
    if (!IsNetworkGame()) {
        replayPath = SavePath(name + Core::String(ReplayDataSuffix));
        requestState = StartReplayRequest;
    }
    playbackIndex = 0;
}

void Game::ReplayStop()
{
    if (replaying)
        EndReplay();
}

// Playback stops at once, but the game from before the replay comes back when the requested load
// is carried out in a later ProcessSaveAndReplayRequests.
void Game::EndReplay()
{
    replaying = false;
    RequestLoad(Core::String(BeforeReplaySave));
}

void Game::ListSaves(std::vector<Core::String>& names, bool replays) const
{
    const std::string folder = PAL::NativeFileName(SavePath(Core::String()).c_str());
    std::vector<std::string> entries;
    // A folder that cannot be listed, for instance because it does not exist, adds no names and is
    // not reported as a failure.
    if (!PAL::ListDirectory(folder.c_str(), entries))
        return;
    for (const std::string& entry : entries) {
        const std::string path = folder + entry;
        if (entry == "." || entry == ".." || PAL::IsDirectory(path.c_str()) || PAL::IsSystemFile(path.c_str()))
            continue;
        // With "a", "run_gameSaved" and "run_replayData" on disk, the replay list gets "run" and
        // the save list gets "a". The "_gameSaved" file appears in neither, since it belongs to
        // the replay.
        const bool replayData = EndsWithIgnoringCase(entry, ReplayDataSuffix);
        if (replays && replayData)
            names.emplace_back(std::string_view(entry).substr(0, entry.size() - ReplayDataSuffix.size()));
        else if (!replays && !replayData && !EndsWithIgnoringCase(entry, SavedStartSuffix))
            names.emplace_back(std::string_view(entry));
    }
}

void Game::GetSavedGames(std::vector<Core::String>& names) const
{
    ListSaves(names, false);
}

void Game::GetReplayFiles(std::vector<Core::String>& names) const
{
    ListSaves(names, true);
}

// ---- The step at the start of Update ----

void Game::ProcessSaveAndReplayRequests()
{
    if (requestState == WriteReplayRequest)
        WriteReplayFrames();
    // Runs before the test below because it can cancel the request: when the frames cannot be read
    // it sets NoRequest, and then neither the save nor the load of a replay start takes place.
    if (requestState == StartReplayRequest)
        ReadReplayFrames();
    if (requestState == StartReplayRequest) {
        // The game as it was before the replay, loaded again when the replay ends.
        (void)SaveToFile(savePath);
        savePath.clear();
        if (LoadFromFile(loadPath)) {
            // The record was made just after ReplayRecordingStart switched recording on, so
            // loading it switches recording on again. It is turned off here because the game is
            // now playing back.
            recording = false;
        } else {
            // Without the starting state the frames would be played into the wrong game, so the
            // replay is given up and the running game carries on.
            replaying = false;
            replayFrames.Clear();
        }
        loadPath.clear();
    }
    if (requestState == SaveRequest) {
        (void)SaveToFile(savePath);
        savePath.clear();
    }
    if (requestState == LoadRequest) {
        (void)LoadFromFile(loadPath);
        loadPath.clear();
    }
    // Reached whatever the outcome: a failed request is not tried again on the next update, and
    // its reason stays in lastSaveFailure.
    requestState = NoRequest;
}

void Game::WriteReplayFrames()
{
    // The frames are turned into bytes in memory first, so the file is opened with its full
    // content ready, and Commit follows only a complete write.
    std::vector<std::uint8_t> bytes;
    WriteReplayData(replayFrames, bytes);
    PAL::FileReplacement file;
    if (!file.Open(PAL::NativeFileName(replayPath.c_str()).c_str())) {
        lastSaveFailure = WriteFailure("replay not written: the file cannot be created", file.GetError());
        return;
    }
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit())
        lastSaveFailure = WriteFailure("replay not written: write error", file.GetError());
    else
        lastSaveFailure.clear();
}

void Game::ReadReplayFrames()
{
    std::vector<std::uint8_t> bytes;
    // The size limit applies to the file as a whole, ahead of any parsing by ReadReplayData.
    const bool readable = Core::ReadFile(replayPath.c_str(), MaxReplayDataBytes, bytes);
    if (readable && ReadReplayData(bytes.data(), bytes.size(), replayFrames)) {
        playbackIndex = 0;
        return;
    }
    lastSaveFailure = readable ? "replay refused: the replay data is malformed" : "replay refused: no replay data";
    // Calls off the whole replay start. ProcessSaveAndReplayRequests tests the state again after
    // this method, so the running game is neither saved nor replaced.
    requestState = NoRequest;
    replaying = false;
    replayFrames.Clear();
}

bool Game::SaveToFile(const Core::String& path)
{
    Core::DiskFile file(PAL::NativeFileName(path.c_str()).c_str(), Core::DiskFile::WriteMode);
    if (!file.IsOpen()) {
        lastSaveFailure = WriteFailure("not saved: the file cannot be created", file.GetError());
        return false;
    }
    Save(file);
    file.Close();
    // Asked after Close, so that an error which shows up while the file is being finished still
    // counts as a failed save.
    if (file.HasFailed()) {
        lastSaveFailure = WriteFailure("not saved: write error", file.GetError());
        return false;
    }
    lastSaveFailure.clear();
    return true;
}

bool Game::LoadFromFile(const Core::String& path)
{
    Core::DiskFile file(PAL::NativeFileName(path.c_str()).c_str(), Core::DiskFile::ReadMode);
    if (!file.IsOpen()) {
        lastSaveFailure = "not loaded: the file cannot be opened";
        return false;
    }
    // Load sets or clears lastSaveFailure itself, so nothing is added here.
    return Load(file);
}

// ---- Recording and playback ----

void Game::ReplayRecordingStep(float dt)
{
    // Not while replaying: the input seen then is the recorded input being fed back.
    if (!recording || replaying)
        return;
    ReplayFrame frame;
    if (const Core::Ptr<Input::Keyboard>& keys = GetKeyboard(); keys != nullptr)
        frame.keyboardChanged = keys->GetChangedKeys(frame.keys, frame.keyRecords);
    // The cursor is stored every frame, so that playback never moves it to a position nobody recorded.
    if (const Core::Ptr<Input::Mouse>& pointer = GetMouse(); pointer != nullptr)
        frame.mouseChanged = pointer->GetReplayState(frame.mouse, frame.buttons, frame.buttonRecords);
    // The call above may have put data in the vectors even though it reported no change. Emptying
    // them keeps that data out of the recording, and the flag tells playback which case it has.
    if (!frame.keyboardChanged) {
        frame.keys.clear();
        frame.keyRecords.clear();
    }
    if (!frame.mouseChanged) {
        frame.buttons.clear();
        frame.buttonRecords.clear();
    }
    // The frame time is recorded with the input because the same input over different time steps
    // would not lead to the same game.
    frame.dt = dt;
    replayFrames.Append(frame);
}

// Replaces the live input and the caller's dt with those of the next recorded frame. When playback
// ends before a frame is applied, dt keeps the value the caller passed in.
void Game::ReplayPlaybackStep(float& dt)
{
    if (!replaying)
        return;
    const Core::Ptr<Input::Keyboard>& keys = GetKeyboard();
    const Core::Ptr<Input::Mouse>& pointer = GetMouse();
    // Tested before the recorded keys are set, while the keyboard still holds the player's own
    // input; later the recorded state would hide the key.
    if (keys != nullptr && keys->IsTriggered(keys->GetInterruptKey())) {
        replaying = false;
        RequestLoad(Core::String(BeforeReplaySave));
        keys->ClearAndWaitForRelease();
        keys->StopWaiting();
        return;
    }
    // Also covers a replay without frames, which ends here on its first step.
    if (playbackIndex < 0 || !replayFrames.GetFrame(static_cast<std::size_t>(playbackIndex), playbackFrame)) {
        EndReplay();
        return;
    }
    const ReplayFrame& frame = playbackFrame;
    if (keys != nullptr) {
        if (frame.keyboardChanged) {
            keys->SetKeyStates(frame.keys.data(), frame.keys.size(), frame.keyRecords.data(), frame.keyRecords.size());
        } else {
            // A frame without keyboard data clears the keyboard instead of leaving it alone, so
            // keys the player holds down do not mix into the replay.
            keys->ClearAndWaitForRelease();
            keys->StopWaiting();
        }
    }
    if (pointer != nullptr) {
        // The mouse state is applied in both cases, since it was recorded for each frame; the
        // button data is passed on just when there is some.
        if (frame.mouseChanged)
            pointer->SetReplayState(frame.mouse, frame.buttons.data(), frame.buttons.size(), frame.buttonRecords.data(),
                                    frame.buttonRecords.size());
        else
            pointer->SetReplayState(frame.mouse, nullptr, 0, nullptr, 0);
    }
    dt = frame.dt;
    ++playbackIndex;
    // Ends in the same step that applies the last frame. With 3 frames, index 2 is applied, the
    // index becomes 3 and EndReplay is called, so no later step has to find the end.
    if (static_cast<std::size_t>(playbackIndex) >= replayFrames.GetFrameCount())
        EndReplay();
}

// ---- The saved-game record ----

void Game::Save(Core::File& file)
{
    // The order and width of the values from here on are the file format. ReadStagedGame reads
    // them in the same sequence, so a change in one needs the same change in the other.
    file.WriteInt32(static_cast<std::int32_t>(collisionAssets.size()));
    for (const Collision2D::CollisionActor* actor : collisionAssets)
        actor->Save(file);
    // The reader runs CollisionEngine::Load at this point in any case, so a game without an engine
    // writes a zero in its place.
    if (collisionEngine != nullptr)
        collisionEngine->Save(file);
    else
        file.WriteInt32(0);
    file.WriteObject(currentLevel.Get());
    file.WriteDouble(lastFrameDuration);
    file.WriteInt32(resolutionWidth);
    file.WriteInt32(resolutionHeight);
    file.WriteUInt32(currentLevelIndex);
    file.WriteUInt32(startLevelIndex);
    file.WriteUInt32(nextLevelIndex);
    file.WriteBool(levelChangePending);
    file.WriteUInt8(ContactBridge::GetOneWayCollision() ? 1 : 0);
    file.WriteBool(recording);
    // Nothing in the record says whether this part is present. The reader expects it exactly when
    // its own game has a hud, so both games must agree on that.
    if (hud != nullptr)
        hud->Save(file);
    const Core::String& title = GetWindow().GetTitle();
    file.WriteText(title.data(), title.size());
    Camera::SaveActiveListener(file);
    file.WriteUInt32(GameObject::NextUniqueId);
    // A function address and a this pointer cannot be used in another run, so two yes-or-no values
    // are stored in their place.
    file.WriteInt32(physicsEngine != nullptr && physicsEngine->GetContactCallback() != nullptr ? 1 : 0);
    file.WriteInt32(physicsEngine != nullptr && physicsEngine->GetContactCallbackData() == this ? 1 : 0);
    file.WriteObject(physicsEngine.Get());
}

bool Game::Load(Core::File& file)
{
    // The record is read while the running engines and scene graph are set aside: objects being read then
    // reach none of them, and objects of a rejected record are released without touching them.
    std::unique_ptr<Collision2D::CollisionEngine> runningCollision = std::move(collisionEngine);
    // Held by a second reference, so clearing the members below does not destroy the running
    // engine and scene.
    Core::Ptr<Physics2D::PhysicsEngine> runningPhysics = physicsEngine;
    Core::Ptr<Engine::SceneGraph> runningScene = sceneGraph;
    physicsEngine = nullptr;
    sceneGraph = nullptr;
    // Publishes the cleared members, so that code reaching the engines through the published
    // pointers does not find the running ones during the read.
    PublishEngines();
    const ProcessWideState before;
    auto staged = std::make_unique<StagedGame>();
    // The order matters: CheckStagedIds uses the level, the collision engine and the physics
    // engine without testing them, and a successful read guarantees all three.
    const bool accepted = ReadStagedGame(file, *staged) && CheckStagedIds(*staged);
    const ProcessWideState loaded;
    // Objects of the stream that the record does not hold go now, while they reach no engine.
    file.ClearObjectTable();
    if (!accepted) {
        lastSaveFailure = staged->failure;
        // Destroyed before the values are put back, because deleting the staged collision engine
        // resets the id counters and would undo the restore.
        staged.reset();
        before.Restore();
    }
    // Put back on both paths. A refused load simply goes on with them, while an accepted one needs
    // them in place so that CommitStagedGame can unload the running game.
    collisionEngine = std::move(runningCollision);
    physicsEngine = runningPhysics;
    sceneGraph = runningScene;
    PublishEngines();
    if (!accepted)
        return false;
    CommitStagedGame(*staged);
    // CommitStagedGame destroys the previous collision engine, which resets the counters the
    // record has just set, so they are applied again afterwards.
    loaded.Restore();
    // The snapshot holds the counter as reading left it; the number stored in the record is the
    // one that counts, so it is set last.
    GameObject::NextUniqueId = staged->nextUniqueId;
    lastSaveFailure.clear();
    return true;
}

bool Game::ReadStagedGame(Core::File& file, StagedGame& staged)
{
    // Notes the reason and returns false, so each check can refuse the record in a single
    // statement.
    auto fail = [&staged](const char* why) {
        staged.failure = why;
        return false;
    };
    // A count of 1000 needs at least 4000 bytes to follow, so an impossible count is refused
    // before any actor is created.
    std::int32_t assetCount = 0;
    // Each actor takes at least its animation count.
    if (!file.ReadInt32(assetCount) || assetCount < 0 || assetCount > MaxCollisionAssets ||
        static_cast<std::uint64_t>(assetCount) * 4 > file.GetBytesRemaining())
        return fail("not loaded: bad collision asset count");
    for (std::int32_t i = 0; i < assetCount; ++i) {
        auto* actor = new Collision2D::CollisionActor();
        // Listed before it is loaded, so an actor whose Load fails is still freed with the staged
        // game.
        staged.assets.push_back(actor);
        if (!actor->Load(file))
            return fail("not loaded: malformed collision asset");
    }
    staged.collision = std::make_unique<Collision2D::CollisionEngine>();
    if (!staged.collision->Load(file))
        return fail("not loaded: malformed collision engine");
    Core::Object* levelObject = file.ReadObject();
    // The cast gives null for a missing object and for one of another type, so a single test below
    // refuses both.
    staged.level = dynamic_cast<Level*>(levelObject);
    if (file.HasFailed() || staged.level == nullptr || staged.level->IsUnloaded())
        return fail("not loaded: no level, or a malformed one");
    std::uint32_t indices[3] = {};
    std::uint8_t oneWay = 0;
    // The isfinite test is needed because NaN would pass the comparison with zero: NaN < 0.0 is
    // false.
    if (!file.ReadDouble(staged.frameDuration) || !std::isfinite(staged.frameDuration) || staged.frameDuration < 0.0 ||
        !file.ReadInt32(staged.width) || !file.ReadInt32(staged.height) || staged.width < 0 || staged.height < 0 ||
        !file.ReadUInt32(indices[0]) || !file.ReadUInt32(indices[1]) || !file.ReadUInt32(indices[2]) ||
        !ReadFlag(file, staged.changePending) || !file.ReadUInt8(oneWay) || oneWay > 1 ||
        !ReadFlag(file, staged.recordingFlag))
        return fail("not loaded: malformed game values");
    staged.oneWay = oneWay != 0;
    staged.currentLevel = indices[0];
    staged.startLevel = indices[1];
    staged.nextLevel = indices[2];
    // With 3 levels the indices 0 to 2 are accepted. Without a factory, or with one that has no
    // levels, there is nothing to compare against and the check is left out.
    const std::uint32_t levelCount = levelFactory != nullptr ? levelFactory->GetLevelsCount() : 0;
    if (levelCount > 0 && (indices[0] >= levelCount || indices[1] >= levelCount || indices[2] >= levelCount))
        return fail("not loaded: a level index the game does not have");
    if ((hud != nullptr && !hud->Load(file)) || !ReadTitle(file, staged.title))
        return fail("not loaded: malformed interface state or title");
    Core::Object* listenerObject = file.ReadObject();
    // A null object is valid and means that no listener was active; an object that is not a camera
    // refuses the record.
    staged.listener = dynamic_cast<Camera*>(listenerObject);
    if (file.HasFailed() || (listenerObject != nullptr && staged.listener == nullptr))
        return fail("not loaded: the active listener is not a camera");
    if (!file.ReadUInt32(staged.nextUniqueId) || !ReadIntFlag(file, staged.gameCallback) ||
        !ReadIntFlag(file, staged.gameData))
        return fail("not loaded: malformed physics flags");
    Core::Object* physicsObject = file.ReadObject();
    staged.physics = dynamic_cast<Physics2D::PhysicsEngine*>(physicsObject);
    if (file.HasFailed() || staged.physics == nullptr)
        return fail("not loaded: no physics engine, or a malformed one");
    return true;
}

// Requires each object's nonzero ids to name an existing shape and body that no other object
// names. RelinkLoadedObjects relies on this, as a shape or body can point back to a single owner.
// Zero means the object has none, and released objects are passed over.
bool Game::CheckStagedIds(StagedGame& staged)
{
    std::vector<GameObject*> objects;
    GatherObjects(*staged.level, objects);
    const std::vector<Core::Ptr<Physics2D::RigidBody>>& bodies = staged.physics->GetBodyTable();
    std::unordered_set<std::uint32_t> collisionIds;
    std::unordered_set<std::uint32_t> physicsIds;
    for (const GameObject* object : objects) {
        if (object->IsReleased())
            continue;
        const std::uint32_t collisionId = object->GetCollisionId();
        if (collisionId != 0 &&
            (staged.collision->GetObject(collisionId) == nullptr || !collisionIds.insert(collisionId).second)) {
            staged.failure = "not loaded: an object names a collision object the game does not hold";
            return false;
        }
        // Ids count from one and table slots from zero: id 3 is bodies[2], and with 3 bodies id 4
        // is refused. A second object naming id 3 is refused as well, because the insert reports a
        // duplicate.
        const std::uint32_t physicsId = object->GetPhysicsId();
        if (physicsId != 0 &&
            (physicsId > bodies.size() || bodies[physicsId - 1] == nullptr || !physicsIds.insert(physicsId).second)) {
            staged.failure = "not loaded: an object names a rigid body the game does not hold";
            return false;
        }
    }
    // The listener is a plain pointer: a camera outside the level would not outlive the stream.
    if (staged.listener != nullptr && std::find(objects.begin(), objects.end(), staged.listener.Get()) == objects.end())
        staged.listener = nullptr;
    return true;
}

// Replaces the running game with the staged one. There is no failure path from here on, so
// whatever could refuse the record has to be checked before this call.
void Game::CommitStagedGame(StagedGame& staged)
{
    UnloadForLoad();
    collisionAssets = std::move(staged.assets);
    // A moved-from vector has no guaranteed content. Clearing it makes sure the staged game's
    // destructor finds no actor that now belongs to the game.
    staged.assets.clear();
    // Out of the record before the running engines go; the loaded ones are published once both are in place.
    engines->collision = nullptr;
    engines->physics = nullptr;
    collisionEngine = std::move(staged.collision);
    // Taken from the running engine while physicsEngine still refers to it; the assignment below
    // replaces that engine.
    const Physics2D::ContactCallback gameCallback =
        physicsEngine != nullptr ? physicsEngine->GetContactCallback() : nullptr;
    if (staged.gameCallback)
        staged.physics->SetContactCallback(gameCallback);
    if (staged.gameData)
        staged.physics->SetContactCallbackData(this);
    physicsEngine = staged.physics;
    staged.physics = nullptr;
    PublishEngines();
    currentLevel = staged.level;
    staged.level = nullptr;
    ++levelGeneration;
    // The layers were read while the scene graph was set aside, so their groups are attached to it
    // now.
    if (sceneGraph != nullptr) {
        for (std::uint32_t i = 0; i < currentLevel->GetLayersCount(); ++i)
            sceneGraph->AddChild(Core::Ptr<Engine::Node>(currentLevel->GetLayer(i)->GetGroup()));
    }
    lastFrameDuration = staged.frameDuration;
    resolutionWidth = staged.width;
    resolutionHeight = staged.height;
    currentLevelIndex = staged.currentLevel;
    startLevelIndex = staged.startLevel;
    nextLevelIndex = staged.nextLevel;
    levelChangePending = staged.changePending;
    ContactBridge::SetOneWayCollision(staged.oneWay);
    recording = staged.recordingFlag;
    GetWindow().SetTitle(staged.title.c_str());
    // A record without a listener must also silence the one left from the previous game. That is
    // done by giving LoadActiveListener a stream whose one object is null.
    if (staged.listener != nullptr) {
        staged.listener->MakeActiveListener();
    } else if (Camera::GetActiveListener() != nullptr) {
        Core::MemoryFile none;
        none.WriteObject(nullptr);
        (void)Camera::LoadActiveListener(none);
    }
    GameObject::NextUniqueId = staged.nextUniqueId;
    // Needs the level, both engines and the collision assets of the loaded game in place, so it
    // comes after all of them.
    RelinkLoadedObjects();
    // Stamped at the end, so a duration measured from here does not include the time spent
    // loading.
    clockStamp = Core::GetTime();
}

// Rebuilds the links that the record holds merely as ids: from shapes and bodies back to their
// game objects, and from the dynamic objects of sprites to the collision actors.
void Game::RelinkLoadedObjects()
{
    std::vector<GameObject*> objects;
    GatherObjects(*currentLevel, objects);
    std::unordered_map<std::uint32_t, GameObject*> ownerOfBody;
    for (GameObject* object : objects) {
        if (object->IsReleased())
            continue;
        if (Collision2D::MainCollisionObject* shape = collisionEngine->GetObject(object->GetCollisionId())) {
            shape->SetOwner(object);
            // A sprite's dynamic object points into its collision actor, which the stream does not carry.
            auto* dynamic = dynamic_cast<Collision2D::DynamicObject*>(shape);
            auto* sprite = dynamic_cast<Sprite*>(object);
            if (dynamic != nullptr && sprite != nullptr && sprite->GetCollisionActorIndex() >= 0 &&
                static_cast<std::size_t>(sprite->GetCollisionActorIndex()) < collisionAssets.size())
                (void)dynamic->Relink(collisionAssets[static_cast<std::size_t>(sprite->GetCollisionActorIndex())],
                                      object->GetCenter());
        }
        // Collected first and applied in the loop over the bodies below, so that bodies without an
        // owner are visited too.
        if (object->GetPhysicsId() != 0)
            ownerOfBody.emplace(object->GetPhysicsId(), object);
    }
    const std::vector<Core::Ptr<Physics2D::RigidBody>>& bodies = physicsEngine->GetBodyTable();
    for (std::size_t slot = 0; slot < bodies.size(); ++slot) {
        if (bodies[slot] == nullptr)
            continue;
        // The slot is turned back into an id, so the body in slot 0 looks for the owner of id 1. A
        // body nobody names gets null data rather than keeping what it had.
        auto owner = ownerOfBody.find(static_cast<std::uint32_t>(slot + 1));
        bodies[slot]->SetData(owner != ownerOfBody.end() ? owner->second : nullptr);
    }
    // Comes after the loop, when each body's data already points to its loaded owner or is null.
    GameObject::InstallRigidBodyCallbacks(bodies);
}

}  // namespace Zantra
