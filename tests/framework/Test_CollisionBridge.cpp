// The game object's collision bridge on the real collision engine: resolving packed ids, the questions asked of
// the current frame's results, and the tile-map entry queries.

#include "BridgeSupport.h"

#include "collision/Collision_ObjectId.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_TileMap.h"
#include "framework/Zantra_CollisionData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Collision2D::CollisionResults;
using Zantra::CollisionData;
using Zantra::GameObject;

class CollisionBridge : public FrameworkTest::BridgeFixture {};

// Counts its deletions: the call that refuses a collision object deletes it.
class CountedObject : public Collision2D::DynamicObject {
public:
    // The counter belongs to the test and must outlive this object, whose destructor writes to it.
    explicit CountedObject(int& deletions) : deletions(deletions) {}
    ~CountedObject() override { ++deletions; }

private:
    int& deletions;
};

// Without a game there is no collision engine to ask. The object gets an id that looks valid, so
// the empty answers must come from the missing game and not from an id of 0.
TEST(CollisionBridgeWithoutGame, EveryQueryAnswersNothing)
{
    // A game left over from another test would turn this into a different test.
    ASSERT_EQ(Zantra::Game::GetGame(), nullptr);
    Core::Ptr<GameObject> object(new GameObject());
    object->SetCollisionId(Collision2D::PackObjectId(Collision2D::DynamicObjectBase + 1, 0, 0));
    EXPECT_EQ(object->AddCollision(nullptr, 0), 0u);
    int deletions = 0;
    // The call takes ownership even when it fails: it returns 0 and deletes the object, so a
    // caller must not delete it again.
    EXPECT_EQ(object->AddCollision(new CountedObject(deletions), 0), 0u);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(object->GetCollisionObject(), nullptr);
    EXPECT_TRUE(object->GetCollisionData().IsNull());
    EXPECT_FALSE(object->ObjectInCollision());
    Math::Vector2D velocity;
    EXPECT_FALSE(object->GetVelocity(velocity));
    EXPECT_FALSE(object->RemovePhysicalProperties());
}

// Here a game is running but the object never got a collision object. Its data is null, yet every
// question may still be asked and answers with zero, null or false.
TEST_F(CollisionBridge, AnObjectWithoutCollisionObjectIsInNoCollision)
{
    Core::Ptr<GameObject> object(new GameObject());
    const CollisionData data = object->GetCollisionData();
    EXPECT_TRUE(data.IsNull());
    EXPECT_FALSE(object->ObjectInCollision());
    EXPECT_EQ(data.GetNumberOfCollidedSprites(false), 0);
    EXPECT_EQ(data.GetNumberOfCollidedSprites(true), 0);
    EXPECT_EQ(data.GetCollidedSprite(0, false), nullptr);
    EXPECT_FALSE(data.IsCollidedWithSprite(Core::String(""), false));
    EXPECT_FALSE(data.IsMyCircleCollided(10));
    EXPECT_EQ(object->GetCollisionObject(), nullptr);
}

// The slot value inside an id tells both the kind and the entry: the range it falls in gives the
// kind, and its distance from that range's base gives the entry. Entry 0 is never used, so base +
// 1 is the first object of its kind.
TEST_F(CollisionBridge, PackedIdsResolveByKindAndEntry)
{
    Core::Ptr<GameObject> sprite(new GameObject());
    Collision2D::DynamicObject* dynamic = Collide(*sprite, FrameworkTest::RectangleTested);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->GetOwner(), sprite.Get());
    auto* map = new Collision2D::TileMap();
    const std::uint32_t mapId = Engine().AddObject(map, layer->GetCollisionId(), Math::Vector2D());
    ASSERT_NE(mapId, 0u);

    const std::uint8_t layerId = layer->GetCollisionId();
    struct Case {
        std::uint32_t slotValue;
        bool dynamicFound;
        bool tileMapFound;
    };
    // One dynamic object and one tile map exist, so just the two base + 1 values of those kinds
    // may find something. Base + 0 and the entry after the last one find nothing, nor does the id
    // of a kind with no objects.
    const Case cases[] = {{0, false, false},
                          {Collision2D::DynamicObjectBase, false, false},
                          {Collision2D::DynamicObjectBase + 1, true, false},
                          {Collision2D::DynamicObjectBase + 2, false, false},
                          {Collision2D::TileMapBase, false, false},
                          {Collision2D::TileMapBase + 1, false, true},
                          {Collision2D::StaticCircleBase + 1, false, false}};
    Core::Ptr<GameObject> probe(new GameObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotValue);
        probe->SetCollisionId(Collision2D::PackObjectId(c.slotValue, layerId, 0));
        // Each getter answers for its own kind alone: a tile map's id gives null here, and a
        // dynamic object's id gives null in the next check.
        EXPECT_EQ(probe->GetCollisionObject(), c.dynamicFound ? dynamic : nullptr);
        EXPECT_EQ(probe->GetTileMapCollisionObject(), c.tileMapFound ? map : nullptr);
    }
    // The probe only borrowed these ids. With its id cleared, it names nobody else's collision
    // object when it is destroyed.
    probe->SetCollisionId(0);

    // Removal clears the id: the entry, reused by the next object, is no longer answered for.
    sprite->RemoveCollision();
    EXPECT_EQ(sprite->GetCollisionId(), 0u);
    Core::Ptr<GameObject> next(new GameObject());
    ASSERT_NE(Collide(*next, FrameworkTest::RectangleTested), nullptr);
    // The new object has taken over the freed entry, so a sprite still holding its old id would
    // now answer with a stranger's collision object.
    EXPECT_EQ(sprite->GetCollisionObject(), nullptr);
}

TEST_F(CollisionBridge, ASecondCollisionObjectReplacesTheFirst)
{
    Core::Ptr<GameObject> object(new GameObject());
    ASSERT_NE(Collide(*object, FrameworkTest::RectangleTested), nullptr);
    const std::uint32_t first = object->GetCollisionId();
    Collision2D::DynamicObject* second = Collide(*object, FrameworkTest::RectangleTested);
    ASSERT_NE(second, nullptr);
    // A freed entry is reused by the next object, so a different id shows that the new object was
    // added before the old one was removed.
    EXPECT_NE(object->GetCollisionId(), first);
    // The first entry is free again: nothing is left naming this object once it is gone.
    EXPECT_EQ(Engine().GetObject(first), nullptr);
    // A refused object is deleted and changes nothing.
    int deletions = 0;
    EXPECT_EQ(object->AddCollision(new CountedObject(deletions), 200), 0u);
    EXPECT_EQ(deletions, 1);
    // The refusal must come before any replacing, or a failed call would cost the object the
    // collision it already had.
    EXPECT_EQ(object->GetCollisionObject(), second);
}

// Rectangle and shape contacts are kept in separate lists, and the flag chooses between them. Each
// round fills one list and expects the other to stay empty. The enemy is asked because the player
// is the one with a name.
TEST_F(CollisionBridge, SpriteQueriesNameTheOverlappingObjects)
{
    for (std::uint8_t type : {FrameworkTest::RectangleTested, FrameworkTest::ShapeTested}) {
        const bool geometric = type == FrameworkTest::ShapeTested;
        SCOPED_TRACE(geometric);
        Core::Ptr<GameObject> player(new GameObject());
        Core::Ptr<GameObject> enemy(new GameObject());
        Core::Ptr<GameObject> far(new GameObject());
        player->SetName(Core::String("playerObject"));
        player->SetPosition(100.0f, 100.0f);
        // Only 15 units from the player, so the two overlap, while the third object stands far
        // from both.
        enemy->SetPosition(115.0f, 100.0f);
        far->SetPosition(400.0f, 300.0f);
        for (GameObject* object : {player.Get(), enemy.Get(), far.Get()})
            ASSERT_NE(Collide(*object, type), nullptr);
        CollisionPass();

        const CollisionData data = enemy->GetCollisionData();
        EXPECT_TRUE(enemy->ObjectInCollision());
        EXPECT_FALSE(far->ObjectInCollision());
        ASSERT_EQ(data.GetNumberOfCollidedSprites(geometric), 1);
        EXPECT_EQ(data.GetNumberOfCollidedSprites(!geometric), 0);
        EXPECT_EQ(data.GetCollidedSprite(0, geometric), player.Get());
        // There is one partner, so index 1 is just past the end. Both this and a negative index
        // give null.
        EXPECT_EQ(data.GetCollidedSprite(1, geometric), nullptr);
        EXPECT_EQ(data.GetCollidedSprite(-1, geometric), nullptr);
        EXPECT_TRUE(data.IsCollidedWithSprite(Core::String("playerObject"), geometric));
        EXPECT_FALSE(data.IsCollidedWithSprite(Core::String("playerObject"), !geometric));
        // Names must match exactly: another case or a missing last letter is a different object.
        EXPECT_FALSE(data.IsCollidedWithSprite(Core::String("PlayerObject"), geometric));
        EXPECT_FALSE(data.IsCollidedWithSprite(Core::String("playerObjec"), geometric));
        if (geometric) {
            // The box's sides carry user ids 1 to 4: the player's right side meets the enemy's left one.
            EXPECT_TRUE(data.IsCollidedWithSpriteLineSegment(3) || data.IsCollidedWithSpriteLineSegment(1));
            EXPECT_FALSE(data.IsCollidedWithSpriteLineSegment(77));
        }
        // The next round needs an empty layer, or these objects would meet the new ones at the
        // same places.
        for (GameObject* object : {player.Get(), enemy.Get(), far.Get()})
            object->RemoveCollision();
    }
}

// An old position moves the collision object there with no sweep from where it was: nothing on the way is met,
// and what stands at the new place is met in every pass, not only the first.
TEST_F(CollisionBridge, AnOldPositionMovesTheCollisionObjectWithoutASweep)
{
    // The jump goes from x 100 to x 700. A sweep would cross the object at 400, and the one at 715
    // is 15 units from the target, close enough to overlap.
    Core::Ptr<GameObject> mover(new GameObject());
    Core::Ptr<GameObject> onTheWay(new GameObject());
    Core::Ptr<GameObject> atTheEnd(new GameObject());
    mover->SetPosition(100.0f, 100.0f);
    onTheWay->SetPosition(400.0f, 100.0f);
    atTheEnd->SetPosition(715.0f, 100.0f);
    for (GameObject* object : {mover.Get(), onTheWay.Get(), atTheEnd.Get()})
        ASSERT_NE(Collide(*object, FrameworkTest::ShapeTested), nullptr);
    CollisionPass();

    mover->SetOldPosition(Math::Vector2D(700.0f, 100.0f));
    const Collision2D::DynamicObject& dynamic = *mover->GetCollisionObject();
    EXPECT_EQ(dynamic.GetPosition(), Math::Vector2D(700.0f, 100.0f));
    // Old and new position are equal, so the next pass sees a movement of length zero and has no
    // path to test.
    EXPECT_EQ(dynamic.GetOldPosition(), Math::Vector2D(700.0f, 100.0f));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        CollisionPass();
        EXPECT_FALSE(onTheWay->ObjectInCollision());
        EXPECT_TRUE(atTheEnd->ObjectInCollision());
        EXPECT_EQ(mover->GetCollisionObject()->GetPosition(), Math::Vector2D(700.0f, 100.0f));
    }
    for (GameObject* object : {mover.Get(), onTheWay.Get(), atTheEnd.Get()})
        object->RemoveCollision();
}

// Results written by hand, as a collision pass writes them, so that each query meets exactly the records it
// must judge; the records beyond the counts are those a pass of an earlier frame left behind.
class CollisionResultsQueries : public FrameworkTest::BridgeFixture {
protected:
    // The base comes first, since giving the object a collision needs the running game and its
    // layer. The results are then reset so that a test's first record takes the first place.
    void SetUp() override
    {
        BridgeFixture::SetUp();
        object = new GameObject();
        ASSERT_NE(Collide(*object, FrameworkTest::ShapeTested), nullptr);
        results = &object->GetCollisionObject()->GetCollisionResults();
        results->Reset();
    }
    // The object goes while the game is still running, because its collision object lives in the
    // game's engine.
    void TearDown() override
    {
        object = nullptr;
        BridgeFixture::TearDown();
    }

    // Fills the next free record in place and then commits it; until the commit the record is not
    // counted. The points are cleared first because records are reused. The list of own circles
    // may hold at most four ids, the size of the record's array.
    void AddStaticCircle(std::uint32_t partnerShape, std::vector<std::int32_t> ownCircles)
    {
        Collision2D::CIR_C& record = results->CurrentCircleContact();
        record.ClearPoints();
        record.userId = partnerShape;
        record.numberOfIntersectedPoints = static_cast<std::int32_t>(ownCircles.size());
        for (std::size_t i = 0; i < ownCircles.size(); ++i)
            record.myCircleUserId[i] = ownCircles[i];
        results->CommitCIR_C();
    }

    Core::Ptr<GameObject> object;
    // Points into the collision object, so it is valid only as long as the object keeps that
    // collision.
    CollisionResults* results = nullptr;
};

// An own shape counts as hit only if it stands within the point count of a record that is itself
// within the committed count. Static contacts and those nested in a sprite contact are both
// searched.
TEST_F(CollisionResultsQueries, OwnShapeQueriesCountOnlyThisFramesIntersectingEntries)
{
    AddStaticCircle(7, {3, 5});
    AddStaticCircle(8, {4});
    Collision2D::LNS_C& segment = results->CurrentLineSegmentContact();
    segment.ClearPoints();
    segment.userId = 20;
    segment.numberOfIntersectedPoints = 1;
    segment.myLineSegmentUserId[0] = 2;
    segment.myLineSegmentUserId[1] = 9;  // beyond the point count: not a taking part
    results->CommitLNS_C();
    // A sprite contact holds contacts of its own: here the partner's circle 30 meets this object's
    // segment 6. The nested counts are zeroed by hand because the record may still hold those of
    // an earlier use.
    Collision2D::DGEO_C& sprite = results->CurrentSpriteContact();
    sprite.currentCirclesNumber = 0;
    sprite.currentLineSegmentsNumber = 0;
    sprite.CurrentCircle().ClearPoints();
    sprite.CurrentCircle().userId = 30;
    sprite.CurrentCircle().myLineSegmentUserId[0] = 6;
    // The nested contact is committed into the sprite record first, then the sprite record into
    // the results. Both counts are needed for a query to reach it.
    sprite.CommitCIR_C();
    results->CommitDGEO_C();

    // This is a view of the live results, not a copy: the same object is asked again after the
    // reset below and answers from the new records.
    const CollisionData data = object->GetCollisionData();
    struct Case {
        const char* name;
        bool circle;
        std::int32_t own;
        std::int32_t partner;  // -1: any
        bool expected;
    };
    const Case cases[] = {
        {"own circle 3 with partner 7", true, 3, 7, true},
        {"own circle 3 with partner 8", true, 3, 8, false},
        {"own circle 5, any partner", true, 5, -1, true},
        {"own circle 4 with partner 8", true, 4, 8, true},
        {"own circle 6 is nowhere", true, 6, -1, false},
        {"own segment 2 with partner 20", false, 2, 20, true},
        {"own segment 9 beyond the point count", false, 9, -1, false},
        {"own segment 6 in a sprite sub-contact", false, 6, -1, true},
        {"own segment 6 with the sub-contact's partner", false, 6, 30, true},
        {"own segment 6 with another partner", false, 6, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A partner of -1 in the table picks the overload that takes no partner.
        const bool answer =
            c.circle ? (c.partner < 0 ? data.IsMyCircleCollided(c.own) : data.IsMyCircleCollided(c.own, c.partner))
                     : (c.partner < 0 ? data.IsMyLineSegmentCollided(c.own)
                                      : data.IsMyLineSegmentCollided(c.own, c.partner));
        EXPECT_EQ(answer, c.expected);
    }
    // Partner ids are looked up by kind: 7 belongs to a static circle and 30 to a sprite's circle,
    // so neither is found as a line segment.
    EXPECT_TRUE(data.IsCollidedWithLineSegment(20));
    EXPECT_FALSE(data.IsCollidedWithLineSegment(7));
    EXPECT_TRUE(data.IsCollidedWithSpriteCircle(30));
    EXPECT_FALSE(data.IsCollidedWithSpriteLineSegment(30));

    // A new pass: the counts go back to zero and last frame's records no longer answer.
    results->Reset();
    // The new record takes the first place again. The one that named partner 8 is now past the
    // count of one, so own circle 4 must no longer be found.
    AddStaticCircle(9, {1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.circle ? data.IsMyCircleCollided(c.own) : data.IsMyLineSegmentCollided(c.own));
    }
    EXPECT_FALSE(data.IsCollidedWithLineSegment(20));
    EXPECT_TRUE(data.IsMyCircleCollided(1, 9));
}

TEST_F(CollisionResultsQueries, APointCountBeyondTheArraysReadsOnlyTheirFourEntries)
{
    AddStaticCircle(7, {1, 2, 3, 4});
    // Set after the commit to stand for a damaged count. A query has to stop at the end of the
    // four-entry array: own circle 4 is still found, and 5 is not looked for in the memory behind
    // it.
    results->circleContacts[0].numberOfIntersectedPoints = 1000;
    const CollisionData data = object->GetCollisionData();
    EXPECT_TRUE(data.IsMyCircleCollided(4, 7));
    EXPECT_FALSE(data.IsMyCircleCollided(5, 7));
    // The getter returns the record itself and checks the index against the committed count, so 1
    // is already past the end.
    EXPECT_EQ(data.GetCircleContact(0), &results->circleContacts[0]);
    EXPECT_EQ(data.GetCircleContact(1), nullptr);
    EXPECT_EQ(data.GetLineSegmentContact(0), nullptr);
}

// Every set field of the filter must match, and the matches are indices into the whole entry list,
// also when the search starts later: from entry 2 they are 2, 3 and 4, not 0, 1 and 2.
TEST_F(CollisionResultsQueries, TileMapEntryQueriesFilterFromTheFirstEntry)
{
    Collision2D::TMAP_C& contact = results->CurrentTileMapContact();
    contact.currentNewIdsNumber = 0;
    contact.currentStaticIdsNumber = 0;
    // The values are tile id, cell x, cell y, side and hot spot. The filters below use another
    // order: id, hot spot, cell x, cell y, side.
    const Collision2D::TMAP_DATA_BASE cells[] = {
        {4, 1, 2, 1, 0}, {4, 2, 2, 2, 1}, {5, 1, 3, 1, 0}, {4, 1, 2, 3, 1}, {9, 7, 7, 1, 2}};
    for (const Collision2D::TMAP_DATA_BASE& cell : cells) {
        Collision2D::TMAP_DATA entry;
        // Copies just the part both entry types share, so that the new and the static list hold
        // the same five cells and one table serves both.
        static_cast<Collision2D::TMAP_DATA_BASE&>(entry) = cell;
        contact.AddNewEntry(entry);
        contact.AddStaticEntry(cell);
    }
    results->CommitTMAP_C();

    const CollisionData data = object->GetCollisionData();
    ASSERT_EQ(data.GetNumberOfCollidedTileMaps(), 1);
    struct Case {
        const char* name;
        Zantra::TileMapEntryFilter filter;
        std::int32_t first;
        std::vector<std::int32_t> expected;
    };
    // A field is left out of the search by 255 for the id, -1 for hot spot and cell, and 0 for the
    // side. Id 4 at cell (1, 2) fits entries 0 and 3; entry 1 has the id but lies at (2, 2).
    const Case cases[] = {
        {"no filter returns every entry", {255, -1, -1, -1, 0}, 0, {0, 1, 2, 3, 4}},
        {"no filter from entry 2", {255, -1, -1, -1, 0}, 2, {2, 3, 4}},
        {"tile id 4", {4, -1, -1, -1, 0}, 0, {0, 1, 3}},
        {"tile id 4 at cell (1, 2)", {4, -1, 1, 2, 0}, 0, {0, 3}},
        {"cell x 0 is a filter, not any", {255, -1, 0, -1, 0}, 0, {}},
        {"side 1", {255, -1, -1, -1, 1}, 0, {0, 2, 4}},
        {"hot spot 1", {255, 1, -1, -1, 0}, 0, {1, 3}},
        {"first entry past the end", {255, -1, -1, -1, 0}, 9, {}},
    };
    for (auto which : {CollisionData::TileMapEntries::New, CollisionData::TileMapEntries::Static}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<std::int32_t> matches;
            EXPECT_TRUE(data.FindTileMapEntries(c.filter, 0, c.first, which, matches));
            EXPECT_EQ(matches, c.expected);
        }
    }
    std::vector<std::int32_t> matches;
    // There is only tile map contact 0. Asking for contact 1 is a failure, unlike a search that
    // finds nothing, which returns true with an empty list.
    EXPECT_FALSE(data.FindTileMapEntries({}, 1, 0, CollisionData::TileMapEntries::New, matches));
    EXPECT_TRUE(matches.empty());
}

// Entry 290 is the only one with id 1. An index kept in one byte would come back as 290 - 256 =
// 34.
TEST_F(CollisionResultsQueries, TileMapIndicesPastTwoHundredFiftyFiveStayWhole)
{
    Collision2D::TMAP_C& contact = results->CurrentTileMapContact();
    contact.currentStaticIdsNumber = 0;
    for (int i = 0; i < 300; ++i)
        contact.AddStaticEntry(Collision2D::TMAP_DATA_BASE{static_cast<std::uint8_t>(i == 290 ? 1 : 0), 0, 0, 0, 0});
    results->CommitTMAP_C();
    std::vector<std::int32_t> matches;
    Zantra::TileMapEntryFilter filter;
    filter.id = 1;
    ASSERT_TRUE(
        object->GetCollisionData().FindTileMapEntries(filter, 0, 0, CollisionData::TileMapEntries::Static, matches));
    EXPECT_EQ(matches, std::vector<std::int32_t>{290});
}

// A tile map contact stores only an id. The name is found by going from the id to the map, from
// the map to its owner and from there to the owner's name.
TEST_F(CollisionBridge, TileMapPartnersAreNamedByTheirOwners)
{
    Core::Ptr<GameObject> walker(new GameObject());
    Core::Ptr<GameObject> ground(new GameObject());
    ground->SetName(Core::String("ground"));
    ASSERT_NE(Collide(*walker, FrameworkTest::RectangleTested), nullptr);
    auto* map = new Collision2D::TileMap();
    // The map goes straight into the engine, not through the game object, so both links are set by
    // hand: the owner here and the object's id below.
    map->SetOwner(ground.Get());
    const std::uint32_t mapId = Engine().AddObject(map, layer->GetCollisionId(), Math::Vector2D());
    ASSERT_NE(mapId, 0u);
    ground->SetCollisionId(mapId);
    EXPECT_EQ(ground->GetTileMapCollisionObject(), map);
    EXPECT_EQ(ground->GetCollisionObject(), nullptr);

    CollisionResults& results = walker->GetCollisionObject()->GetCollisionResults();
    results.Reset();
    // Stands for what a collision pass would record; the id is all that the name query needs.
    results.CurrentTileMapContact().id = static_cast<std::int32_t>(mapId);
    results.CommitTMAP_C();
    const CollisionData data = walker->GetCollisionData();
    EXPECT_TRUE(data.IsCollidedWithTileMap(Core::String("ground")));
    EXPECT_FALSE(data.IsCollidedWithTileMap(Core::String("Ground")));
    // The same id read as a sprite partner names no dynamic object.
    results.CurrentRectangleContact().id = static_cast<std::int32_t>(mapId);
    results.CommitBRECT_C();
    EXPECT_EQ(data.GetCollidedSprite(0, false), nullptr);
    // Takes the map out while its owner still exists, so that the engine is not left with a map
    // pointing to a deleted object.
    ground->RemoveCollision();
}

}  // namespace
