// Network parts of game objects, sprites and texts (snapshots, updates, smoothing), identities and owners, and
// networked layer additions and removals in real sessions on 127.0.0.1. Texts and sprites are tested without a
// game, so that their fonts and sheets load without a renderer.

#include "FrameworkFixture.h"

#include "core/Core_MemoryFile.h"
#include "engine/Engine_Sprite.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "framework/Zantra_Text.h"
#include "framework/net/Zantra_Net.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "tests/support/LoopbackNetwork.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the whole buffer without moving the file's read position, so a test can compare the bytes
// and still load from the same file.
Bytes BytesOf(const Core::MemoryFile& file)
{
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// Writes the lowest byte first, whatever the machine's own order: 77 becomes 4D 00 00 00. The
// value is made unsigned before the shift, so a negative one gives its two's complement bytes; -2
// becomes FE FF FF FF.
void PutInt(Bytes& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// Stores the float's bit pattern, not its converted value: 1.0 becomes 00 00 80 3F. memcpy reads
// the bits without breaking the aliasing rules.
void PutFloat(Bytes& bytes, float value)
{
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    PutInt(bytes, bits);
}

// The length comes first and no terminating zero follows, so "crate" takes 4 + 5 = 9 bytes and an
// empty string is four zero bytes.
void PutString(Bytes& bytes, const char* text)
{
    PutInt(bytes, static_cast<std::int32_t>(std::strlen(text)));
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

// Counts its own per-frame calls, to show which ones a remote-controlled object skips.
class CountingObject : public Zantra::GameObject {
public:
    void Update(float) override { ++updates; }
    void PostUpdate(float) override { ++postUpdates; }
    int updates = 0;
    int postUpdates = 0;
};

class NetworkTest : public FrameworkTest::GameFixture {
protected:
    // The cast is unchecked and relies on the game's network engine being a ZanNet.
    Zantra::ZanNet& Net() { return static_cast<Zantra::ZanNet&>(*game->GetNetworkEngine()); }
    // A level of one layer, with the object added and started.
    Core::Ptr<Zantra::Level> LevelWith(Zantra::GameObject* object)
    {
        Core::Ptr<Zantra::Level> level(new Zantra::Level());
        Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
        level->AddLayer(layer.Get());
        layer->AddGameObject(object);
        // A step of zero lets the layer start the object without any time passing. It still counts
        // as one Update call on the object, which tests that count calls must allow for.
        layer->Update(0.0f);
        return level;
    }
};

TEST_F(NetworkTest, SnapshotHasTheDocumentedBytesAndRoundTrips)
{
    Core::Ptr<Zantra::GameObject> sent(new Zantra::GameObject());
    sent->SetName(Core::String("crate"));
    sent->SetPosition(3.0f, -4.0f);
    sent->SetCenter(Math::Vector2D(1.0f, 2.0f));
    sent->SetRotationAngle(30.0f);
    sent->SetScale(2.0f, 0.5f);
    sent->SetLifeTime(9.0f);
    sent->SetZOrder(1.5f);
    sent->SetModulationColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    sent->SetNetworkId(new Zantra::NetObjectID(3, 77));
    Core::MemoryFile file;
    sent->NetworkSave(file);

    // The expected bytes are built by hand, field by field, so that a changed order or width in
    // NetworkSave fails here even if NetworkLoad was changed to match. The whole snapshot comes to
    // 90 bytes.
    Bytes expected;
    PutString(expected, "crate");
    // Position, centre, angle and scale, two floats each except for the single angle.
    for (float value : {3.0f, -4.0f, 1.0f, 2.0f, 30.0f, 2.0f, 0.5f})
        PutFloat(expected, value);
    expected.push_back(1);  // visible
    // Lifetime, age, z-order and the four colour parts; the age is 0 because the object was never
    // updated.
    for (float value : {9.0f, 0.0f, 1.5f, 0.25f, 0.5f, 0.75f, 1.0f})
        PutFloat(expected, value);
    PutInt(expected, 0);
    PutInt(expected, 0);
    // The two identity numbers follow only when this flag is 1. The hand-built snapshots further
    // down write 0 and go straight on to the script fields.
    expected.push_back(1);  // has identity
    PutInt(expected, 3);
    PutInt(expected, 77);
    expected.push_back(0);  // script enabled
    PutInt(expected, 0);    // no script file
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(BytesOf(file), expected);

    Core::Ptr<Zantra::GameObject> received(new Zantra::GameObject());
    ASSERT_TRUE(received->NetworkLoad(file));
    EXPECT_EQ(received->GetName(), Core::String("crate"));
    EXPECT_EQ(received->GetPosition(), Math::Vector2D(3.0f, -4.0f));
    // A snapshot sets the smoothing target together with the position; otherwise the object would
    // glide off toward an old target.
    EXPECT_EQ(received->GetNetTargetPosition(), Math::Vector2D(3.0f, -4.0f));
    EXPECT_FLOAT_EQ(received->GetNetTargetAngle(), 30.0f);
    EXPECT_FLOAT_EQ(received->GetScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(received->GetLifeTime(), 9.0f);
    EXPECT_EQ(received->GetModulationColor().b, 0.75f);
    ASSERT_TRUE(received->HasNetworkID());
    EXPECT_EQ(received->GetNetworkId()->GetOwnerId(), 3);
    EXPECT_EQ(received->GetNetworkId()->GetObjectId(), 77);
}

TEST(Network, MalformedMessagesAreRejectedWithTheObjectUnchanged)
{
    Core::Ptr<Zantra::Text> sender(new Zantra::Text(Core::String("hello"), Core::String()));
    sender->SetName(Core::String("label"));
    sender->SetPosition(5.0f, 6.0f);
    Core::MemoryFile snapshot, update;
    sender->NetworkSave(snapshot);
    sender->NetworkSyncSend(update);
    // The index is the message kind used below: 0 for the snapshot, 1 for the update.
    const Bytes whole[] = {BytesOf(snapshot), BytesOf(update)};

    std::vector<std::pair<int, Bytes>> cases;  // (0 snapshot, 1 update), bytes
    for (int kind = 0; kind < 2; ++kind) {
        // Takes every shorter prefix, from no bytes at all to one byte short, so each field is cut
        // off at least once in both kinds of message.
        for (std::size_t cut = 0; cut < whole[kind].size(); ++cut)
            cases.emplace_back(kind, Bytes(whole[kind].begin(), whole[kind].begin() + static_cast<long>(cut)));
        Bytes negative = whole[kind];
        // Index 3 is the highest byte of the name's length, because the lowest comes first. The
        // length 5 turns into 80000005 in hexadecimal, a negative number that must be refused
        // before it is used as a size.
        negative[3] = 0x80;  // the name's length becomes negative
        cases.emplace_back(kind, negative);
        Bytes notFinite = whole[kind];
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Both kinds begin with the name, here 4 bytes of length and the 5 letters of "label", so
        // position x starts at byte 9.
        std::memcpy(&notFinite[4 + 5], &nan, 4);  // position x
        cases.emplace_back(kind, notFinite);
    }
    // Snapshots and updates naming a script outside the scripts folder.
    for (const char* path : {"../../evil.lua", "/etc/evil.lua", "sub/evil.lua", "sub\\evil.lua", ".."}) {
        // The five paths cover steps to the parent folder, an absolute path, a subfolder with
        // either kind of slash, and the bare parent. The subfolder cases show that staying below
        // the scripts folder is not enough: a script is given by its plain file name.
        Bytes escaping;
        PutString(escaping, "label");
        for (int i = 0; i < 7; ++i)  // position, centre, angle, scale
            PutFloat(escaping, 1.0f);
        escaping.push_back(1);
        for (int i = 0; i < 7; ++i)  // lifetime, age, z-order, colour
            PutFloat(escaping, 1.0f);
        PutInt(escaping, 0);
        PutInt(escaping, 0);
        escaping.push_back(0);  // no identity
        escaping.push_back(1);  // script enabled
        PutString(escaping, path);
        escaping.push_back(0);
        escaping.push_back(1);  // script loaded
        PutString(escaping, "text");
        cases.emplace_back(0, escaping);

        // An update is shorter than a snapshot: lifetime, age, z-order and identity are left out.
        // The order also differs, as the script's loaded flag comes before its path here and after
        // it in a snapshot.
        Bytes update;
        PutString(update, "label");
        for (int i = 0; i < 7; ++i)  // position, centre, angle, scale
            PutFloat(update, 1.0f);
        update.push_back(1);
        for (int i = 0; i < 4; ++i)  // colour
            PutFloat(update, 1.0f);
        update.push_back(1);  // script enabled
        update.push_back(1);  // script loaded
        PutString(update, path);
        PutString(update, "text");
        update.push_back(0);  // not on the HUD
        cases.emplace_back(1, update);
    }

    for (const auto& [kind, bytes] : cases) {
        // Each case gets a fresh receiver, so a field changed by one message cannot hide or cause
        // a failure in the next.
        Core::Ptr<Zantra::Text> receiver(new Zantra::Text(Core::String("before"), Core::String()));
        receiver->SetName(Core::String("mine"));
        receiver->SetPosition(1.0f, 1.0f);
        Core::MemoryFile file(bytes.data(), bytes.size());
        const bool accepted = kind == 0 ? receiver->NetworkLoad(file) : receiver->NetworkSyncReceive(file);
        EXPECT_FALSE(accepted) << "kind " << kind << ", " << bytes.size() << " bytes";
        // The receiver's name and text differ from those in the messages, so a field applied
        // before the error was found would show. A reader therefore has to check the whole message
        // before it assigns anything.
        EXPECT_EQ(receiver->GetName(), Core::String("mine"));
        EXPECT_EQ(receiver->GetPosition(), Math::Vector2D(1.0f, 1.0f));
        EXPECT_EQ(receiver->GetText(), Core::String("before"));
    }
}

TEST(Network, TextUpdateCarriesStringAndHudFlag)
{
    Core::Ptr<Zantra::Text> sender(new Zantra::Text(Core::String("score 10"), Core::String()));
    sender->SetHUDObject(true);
    Core::Ptr<Zantra::Text> receiver(new Zantra::Text(Core::String("score 0"), Core::String()));
    Core::MemoryFile file;
    sender->NetworkSyncSend(file);
    ASSERT_TRUE(receiver->NetworkSyncReceive(file));
    EXPECT_EQ(receiver->GetText(), Core::String("score 10"));
    EXPECT_TRUE(receiver->IsHUDObject());
    // Nothing may be left over: unread bytes would mean that the reader and the writer disagree
    // about the layout.
    EXPECT_EQ(file.GetBytesRemaining(), 0u);
}

TEST_F(NetworkTest, ClientJumpsOnTheFirstUpdateThenSmoothsHalfTheWay)
{
    // Joining makes this game the client, the role in which an object with a network identity is
    // controlled from outside.
    TestSupport::LoopbackNetwork session(Net());
    ASSERT_TRUE(session.Join());
    Core::Ptr<CountingObject> object(new CountingObject());
    Core::Ptr<Zantra::Level> level = LevelWith(object.Get());
    // Serves as the server's copy. It is in no layer and is only used to write messages.
    Core::Ptr<Zantra::GameObject> server(new Zantra::GameObject());
    server->SetNetworkId(new Zantra::NetObjectID(0, 5));
    Core::MemoryFile snapshot;
    server->NetworkSave(snapshot);
    // The snapshot gives the object its identity, and with it the remote control checked next.
    ASSERT_TRUE(object->NetworkLoad(snapshot));
    ASSERT_TRUE(object->IsRemoteControlled());
    object->updates = 0;  // the update that started it ran before it had an identity

    server->SetPosition(10.0f, 0.0f);
    Core::MemoryFile first;
    server->NetworkSyncSend(first);
    ASSERT_TRUE(object->NetworkSyncReceive(first));
    // The first update after the snapshot is applied at once, so the object does not slide in from
    // its starting place.
    EXPECT_EQ(object->GetPosition(), Math::Vector2D(10.0f, 0.0f));

    server->SetPosition(20.0f, 0.0f);
    server->SetRotationAngle(40.0f);
    Core::MemoryFile second;
    server->NetworkSyncSend(second);
    ASSERT_TRUE(object->NetworkSyncReceive(second));
    // From the second update on only the target moves; the position waits for the layer's next
    // update.
    EXPECT_EQ(object->GetPosition(), Math::Vector2D(10.0f, 0.0f));
    // Each of these updates covers half of what remains: x goes from 10 to 15 and then 17.5 on the
    // way to 20, and the angle from 0 to 20 on the way to 40.
    level->UpdateLayers(0.016f);
    EXPECT_FLOAT_EQ(object->GetPositionX(), 15.0f);
    EXPECT_FLOAT_EQ(object->GetRotationAngle(), 20.0f);
    level->UpdateLayers(0.016f);
    EXPECT_FLOAT_EQ(object->GetPositionX(), 17.5f);
    level->PostUpdateObjects(0.016f);
    EXPECT_EQ(object->updates, 0);
    EXPECT_EQ(object->postUpdates, 0);

    // The same object on the server runs its own logic.
    session.Stop();
    // Only the session role changes. The object keeps its identity, so the calls counted below
    // come from hosting and not from a lost identity.
    ASSERT_TRUE(session.Host());
    level->UpdateLayers(0.016f);
    level->PostUpdateObjects(0.016f);
    EXPECT_EQ(object->updates, 1);
    EXPECT_EQ(object->postUpdates, 1);
    level->Unload();
}

TEST(Network, SynchronisedSpriteShowsTheSendersFrameAndStopsAnimating)
{
    const Core::String sheet("missing_network_sheet.png");  // the grey fallback: 256 x 256, 4 x 2 cells
    // Each call builds new animations, so sender and receiver share no playing state. Both sprites
    // have the same two animations in the same order, because the update refers to them by index.
    auto makeSprite = [&sheet]() {
        Core::Ptr<Zantra::SpriteAnimation> walk(
            new Zantra::SpriteAnimation(sheet, 4, 2, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}));
        Core::Ptr<Zantra::SpriteAnimation> jump(new Zantra::SpriteAnimation(sheet, 4, 2, {0.5f, 0.25f, 0.25f}));
        walk->SetName(Core::String("walk"));
        jump->SetName(Core::String("jump"));
        return Core::Ptr<Zantra::Sprite>(new Zantra::Sprite({walk, jump}));
    };
    Core::Ptr<Zantra::Sprite> sender = makeSprite();
    Core::Ptr<Zantra::Sprite> receiver = makeSprite();
    // The animation is chosen before the frame, since a frame index counts within the current
    // animation. Index 2 is the last of the three frames of "jump".
    sender->SetCurrentAnimationIndex(1, true);
    sender->SetCurrentFrameIndex(2, true);
    sender->SetFlipHorizontal(true);
    sender->GetSprite()->SetHudObject(true);
    // The receiver is set playing first, so that the stopped state checked below can only come
    // from the update.
    receiver->Play(true);
    Core::MemoryFile file;
    sender->NetworkSyncSend(file);
    ASSERT_TRUE(receiver->NetworkSyncReceive(file));
    EXPECT_EQ(receiver->GetCurrentAnimationIndex(), 1);
    EXPECT_EQ(receiver->GetCurrentFrameIndex(), 2);
    EXPECT_TRUE(receiver->GetFlipHorizontal());
    EXPECT_FALSE(receiver->GetFlipVertical());
    EXPECT_TRUE(receiver->GetSprite()->IsHudObject());
    EXPECT_FALSE(receiver->GetSprite()->IsPlaying());
    EXPECT_EQ(file.GetBytesRemaining(), 0u);
}

TEST_F(NetworkTest, NetworkedAdditionsAndRemovalsFollowTheSessionRole)
{
    Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(0.0f));
    Core::Ptr<Zantra::GameObject> outside(new Zantra::GameObject());
    layer->AddGameObject(outside.Get(), true, nullptr);
    EXPECT_EQ(outside->GetLayer(), nullptr) << "no network game: a networked addition is refused";

    // Hosting supplies a second player with id 2, beside the local host with id 1.
    TestSupport::LoopbackNetwork session(Net());
    ASSERT_TRUE(session.Host());
    Zantra::ZanPlayer* host = Net().GetLocalPlayer();
    Zantra::ZanPlayer* guest = Net().FindPlayerById(2);
    ASSERT_NE(guest, nullptr);
    Core::Ptr<Zantra::GameObject> owned(new Zantra::GameObject());
    layer->AddGameObject(owned.Get(), true, guest);
    ASSERT_EQ(owned->GetLayer(), layer.Get());
    ASSERT_TRUE(owned->HasNetworkID());
    // The owner passed to AddGameObject ends up in the identity, and the object's keyboard and
    // mouse are then those of that player.
    EXPECT_EQ(owned->GetNetworkId()->GetOwnerId(), 2);
    EXPECT_EQ(owned->GetNetworkOwner(), guest);
    EXPECT_EQ(owned->GetNetworkKeyboard(), guest->GetKeyboard());
    EXPECT_EQ(owned->GetNetworkMouse(), guest->GetMouse());
    // A null owner hands the object to the host: the owner id goes from 2 to 1, and the keyboard
    // follows without a separate call.
    ASSERT_TRUE(owned->ChangeNetworkOwner(nullptr));
    EXPECT_EQ(owned->GetNetworkId()->GetOwnerId(), 1);
    EXPECT_EQ(owned->GetNetworkKeyboard(), host->GetKeyboard());
    layer->Update(0.0f);

    // On a client the removal waits for the host.
    session.Stop();
    // The object keeps its identity from the ended session. The host and guest pointers belong to
    // that session and are not used from here on.
    ASSERT_TRUE(session.Join());
    EXPECT_EQ(owned->GetNetworkKeyboard(), game->GetKeyboard().Get());
    Core::Ptr<Zantra::GameObject> late(new Zantra::GameObject());
    layer->AddGameObject(late.Get(), true, nullptr);
    EXPECT_EQ(late->GetLayer(), nullptr) << "only the host adds networked objects";
    // On a client this leaves the object alive even after the layer's next update, unlike the same
    // call made as host at the end of the test.
    layer->RemoveGameObject(owned.Get());
    layer->Update(0.0f);
    EXPECT_FALSE(owned->IsDestroyed());

    session.Stop();
    ASSERT_TRUE(session.Host());
    // Registration does not outlast a session, so the object has to be registered anew even though
    // it already has an identity. A second attempt in the same session returns false.
    ASSERT_TRUE(Net().AddNetworkObject(owned.Get(), 0, nullptr));
    EXPECT_FALSE(Net().AddNetworkObject(owned.Get(), 0, nullptr)) << "registered once";
    // As host the removal is carried out by the layer's next update, which destroys the object and
    // also takes it out of the network's register, so the count falls to 0.
    layer->RemoveGameObject(owned.Get());
    layer->Update(0.0f);
    EXPECT_TRUE(owned->IsDestroyed());
    EXPECT_EQ(Net().GetNetworkObjectCount(), 0u);
    layer->Unload();
}

}  // namespace
