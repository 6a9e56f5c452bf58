// Contact results: reset, commit and growth, the stored form and forged counts.

#include "collision/Collision_Results.h"
#include "core/Core_MemoryFile.h"
#include "tests/collision/Collision_TestScenes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using Collision2D::CollisionResults;
using Collision2D::NO_USER_ID;

TEST(CollisionResults, NewContainerHoldsDefaultRecordsAndNoContact)
{
    CollisionResults results;
    EXPECT_EQ(results.rectangleContacts.size(), 5u);
    EXPECT_EQ(results.spriteContacts.size(), 5u);
    EXPECT_EQ(results.circleContacts.size(), 5u);
    EXPECT_EQ(results.lineSegmentContacts.size(), 5u);
    EXPECT_EQ(results.tileMapContacts.size(), 20u);
    EXPECT_FALSE(results.HasAnyContact());
    EXPECT_EQ(results.spriteContacts[0].lineSegments.size(), 5u);
    EXPECT_EQ(results.tileMapContacts[0].newEntries.size(), 20u);
    EXPECT_EQ(results.circleContacts[3].myLineSegmentUserId[2], NO_USER_ID);
}

// An object's buffers hold a few hundred records; only the ones a pass writes take memory, and the records
// written keep their places while the list has not grown.
TEST(CollisionResults, OnlyWrittenRecordsAreStoredAndTheOthersReadAsDefault)
{
    CollisionResults results;
    // The reads below go through a const reference. They must return default records without
    // storing any, which the repeated StoredCount check after them confirms.
    const CollisionResults& view = results;
    EXPECT_EQ(view.tileMapContacts.StoredCount(), 0u);
    EXPECT_EQ(view.spriteContacts.StoredCount(), 0u);
    EXPECT_EQ(view.tileMapContacts[7].newEntries.size(), 20u);
    EXPECT_EQ(view.spriteContacts[4].circles[4].myCircleUserId[0], NO_USER_ID);
    EXPECT_EQ(view.tileMapContacts.StoredCount(), 0u);

    // Asking for the current record already stores it, before any commit. That is why one commit
    // followed by a second request gives a StoredCount of 2.
    Collision2D::TMAP_C& first = results.CurrentTileMapContact();
    Collision2D::TMAP_DATA entry;
    entry.cellX = 41;
    first.AddNewEntry(entry);
    results.CommitTMAP_C();
    Collision2D::TMAP_C& second = results.CurrentTileMapContact();
    // The reference taken before the commit still names record 0, because one commit does not grow
    // a list of 20.
    EXPECT_EQ(&first, &view.tileMapContacts[0]);
    EXPECT_EQ(&second, &view.tileMapContacts[1]);
    EXPECT_EQ(view.tileMapContacts.StoredCount(), 2u);
    EXPECT_EQ(first.newEntries.StoredCount(), 1u);
    EXPECT_EQ(first.newEntries[0].cellX, 41);
    EXPECT_EQ(second.newEntries.StoredCount(), 0u);

    results.Reset();
    // Reset clears the records but keeps their storage, so the two tile-map records stay stored.
    // The sprite list, which was never written, stays at 0.
    EXPECT_EQ(view.tileMapContacts.StoredCount(), 2u);
    EXPECT_EQ(view.tileMapContacts[0].currentNewIdsNumber, 0u);
    EXPECT_EQ(view.spriteContacts.StoredCount(), 0u);
}

TEST(CollisionResults, CommitsGrowInStepsAndKeepTheNextRecord)
{
    CollisionResults results;
    // The fifth commit brings the count up to the buffer of 5, and the buffer grows to 10 at once.
    // The count therefore stays below the buffer, and there is a free record at the count for the
    // next contact.
    for (int i = 0; i < 5; ++i)
        results.CommitBRECT_C();
    EXPECT_EQ(results.currentRectangleContactsNumber, 5);
    EXPECT_EQ(results.buffer_RectangleContacts, 10);
    EXPECT_EQ(results.rectangleContacts.size(), 10u);
    results.Reset();
    EXPECT_EQ(results.currentRectangleContactsNumber, 0);
    // Reset takes back the count but not the growth.
    EXPECT_EQ(results.buffer_RectangleContacts, 10);

    Collision2D::TMAP_C& tileMap = results.CurrentTileMapContact();
    // The inner list follows the same rule: the twentieth entry fills the buffer of 20, which
    // grows by 5 to 25, and the entries already written keep their values.
    for (int i = 0; i < 20; ++i) {
        Collision2D::TMAP_DATA entry;
        entry.cellX = i;
        tileMap.AddNewEntry(entry);
    }
    EXPECT_EQ(tileMap.newEntries.size(), 25u);
    EXPECT_EQ(tileMap.buffer_NewIds, 25u);
    EXPECT_EQ(tileMap.newEntries[19].cellX, 19);
    results.CommitTMAP_C();
    EXPECT_TRUE(results.HasAnyContact());
}

TEST(CollisionResults, ResetClearsStaticRecordsAndSlotZeroOfInnerRecords)
{
    CollisionResults results;
    Collision2D::CIR_C& circle = results.CurrentCircleContact();
    circle.numberOfIntersectedPoints = 3;
    circle.myCircleUserId[2] = 7;
    circle.myLineSegmentUserId[0] = 8;
    results.CommitCIR_C();
    Collision2D::DGEO_C& sprite = results.CurrentSpriteContact();
    Collision2D::LNS_C& inner = sprite.CurrentLineSegment();
    inner.numberOfIntersectedPoints = 2;
    // Slots 0 and 1 are both filled because Reset treats them differently in inner records.
    inner.myLineSegmentUserId[0] = 4;
    inner.myLineSegmentUserId[1] = 5;
    inner.contactPoint[1] = Math::Vector2D(3, 3);
    sprite.CommitLNS_C();
    results.CommitDGEO_C();

    results.Reset();
    EXPECT_EQ(results.currentCircleContactsNumber, 0);
    EXPECT_EQ(results.circleContacts[0].numberOfIntersectedPoints, 0);
    EXPECT_EQ(results.circleContacts[0].myCircleUserId[2], NO_USER_ID);
    EXPECT_EQ(results.circleContacts[0].myLineSegmentUserId[0], NO_USER_ID);
    // Inside a sprite contact, Reset puts only slot 0 of the two id arrays back to NO_USER_ID.
    // Slot 1, the point count and the contact point keep their old values, so code that reads
    // inner records must go by the counts. The circle contact checked above is cleared in its
    // point count and in id slots beyond 0.
    const Collision2D::LNS_C& kept = results.spriteContacts[0].lineSegments[0];
    EXPECT_EQ(results.spriteContacts[0].currentLineSegmentsNumber, 0);
    EXPECT_EQ(kept.myLineSegmentUserId[0], NO_USER_ID);
    EXPECT_EQ(kept.myLineSegmentUserId[1], 5);
    EXPECT_EQ(kept.numberOfIntersectedPoints, 2);
    EXPECT_EQ(kept.contactPoint[1], Math::Vector2D(3, 3));
}

// The reset as it clears every buffered record: the model the reset's result is held to.
void ClearEveryBufferedRecord(CollisionResults& results)
{
    // For rectangles only the count is reset. The tile-map contacts are not part of this model,
    // and ExpectSameRecords does not compare them either; their counts are checked in other tests
    // here.
    results.currentRectangleContactsNumber = 0;
    for (std::int32_t i = 0; i < results.buffer_SpriteContacts; ++i) {
        Collision2D::DGEO_C& sprite = results.spriteContacts[static_cast<std::size_t>(i)];
        // The bound is the buffer number, not size(): after a Load the inner list can be longer
        // than the stored buffer.
        for (std::int32_t k = 0; k < sprite.buffer_Circles; ++k) {
            sprite.circles[static_cast<std::size_t>(k)].myCircleUserId[0] = NO_USER_ID;
            sprite.circles[static_cast<std::size_t>(k)].myLineSegmentUserId[0] = NO_USER_ID;
        }
        for (std::int32_t k = 0; k < sprite.buffer_LineSegments; ++k) {
            sprite.lineSegments[static_cast<std::size_t>(k)].myCircleUserId[0] = NO_USER_ID;
            sprite.lineSegments[static_cast<std::size_t>(k)].myLineSegmentUserId[0] = NO_USER_ID;
        }
        sprite.currentCirclesNumber = 0;
        sprite.currentLineSegmentsNumber = 0;
    }
    results.currentSpriteContactsNumber = 0;
    // Circle and line-segment contacts of the container go through ClearPoints, unlike the inner
    // records above, which lose only slot 0 of their ids.
    for (std::int32_t i = 0; i < results.buffer_CircleContacts; ++i)
        results.circleContacts[static_cast<std::size_t>(i)].ClearPoints();
    results.currentCircleContactsNumber = 0;
    for (std::int32_t i = 0; i < results.buffer_LineSegmentContacts; ++i)
        results.lineSegmentContacts[static_cast<std::size_t>(i)].ClearPoints();
    results.currentLineSegmentContactsNumber = 0;
}

// Compares the point counts and both id arrays of two lists, but not the contact points or
// normals. The size check comes first because the loop indexes both lists by the first one's size.
// A failed ASSERT leaves only this helper, not the test that called it.
template <typename Shape>
void ExpectSameShapeList(const Collision2D::RecordList<Shape>& actual, const Collision2D::RecordList<Shape>& expected,
                         const char* list)
{
    ASSERT_EQ(actual.size(), expected.size()) << list;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].numberOfIntersectedPoints, expected[i].numberOfIntersectedPoints) << list << ' ' << i;
        // The id members are arrays, so sizeof covers the whole array and memcmp checks each slot,
        // including those Reset leaves alone.
        EXPECT_EQ(std::memcmp(actual[i].myCircleUserId, expected[i].myCircleUserId, sizeof actual[i].myCircleUserId), 0)
            << list << ' ' << i;
        EXPECT_EQ(std::memcmp(actual[i].myLineSegmentUserId, expected[i].myLineSegmentUserId,
                              sizeof actual[i].myLineSegmentUserId),
                  0)
            << list << ' ' << i;
    }
}

void ExpectSameRecords(const CollisionResults& actual, const CollisionResults& expected)
{
    EXPECT_EQ(actual.currentSpriteContactsNumber, expected.currentSpriteContactsNumber);
    EXPECT_EQ(actual.currentCircleContactsNumber, expected.currentCircleContactsNumber);
    EXPECT_EQ(actual.currentLineSegmentContactsNumber, expected.currentLineSegmentContactsNumber);
    ExpectSameShapeList(actual.circleContacts, expected.circleContacts, "circles");
    ExpectSameShapeList(actual.lineSegmentContacts, expected.lineSegmentContacts, "segments");
    ASSERT_EQ(actual.spriteContacts.size(), expected.spriteContacts.size());
    // The loop runs over size(), not over the contact count, so records past the count are
    // compared as well.
    for (std::size_t i = 0; i < actual.spriteContacts.size(); ++i) {
        const Collision2D::DGEO_C& a = actual.spriteContacts[i];
        const Collision2D::DGEO_C& e = expected.spriteContacts[i];
        EXPECT_EQ(a.currentCirclesNumber, e.currentCirclesNumber) << i;
        EXPECT_EQ(a.currentLineSegmentsNumber, e.currentLineSegmentsNumber) << i;
        ExpectSameShapeList(a.circles, e.circles, "inner circles");
        ExpectSameShapeList(a.lineSegments, e.lineSegments, "inner segments");
    }
}

// Passes written as the detection writes them (at each list's count, committed or not, a sprite contact's inner
// counts sometimes dropped back to 0, lists growing), now and then a stored container loaded: after each pass the
// reset leaves every record, also those past the counts that scripts can read, as clearing every buffered one.
TEST(CollisionResults, ResetLeavesEveryRecordAsClearingTheWholeBuffers)
{
    // The seed is fixed and the values are taken with % instead of a library distribution. The
    // sequence of mt19937 is laid down by the standard while those of the distributions are not,
    // so a failing pass can be repeated on another platform.
    std::mt19937 random(45);
    const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
    // Writes 1 to 4 as the point count and an id from 0 to 49 into one random slot of each array.
    // In inner records the slots other than 0 survive a Reset and carry over into later passes.
    const auto dirty = [&random](Collision2D::ShapeContact& shape) {
        shape.numberOfIntersectedPoints = 1 + static_cast<std::int32_t>(random() % 4);
        shape.myCircleUserId[random() % 4] = static_cast<std::int32_t>(random() % 50);
        shape.myLineSegmentUserId[random() % 4] = static_cast<std::int32_t>(random() % 50);
    };
    CollisionResults results;
    for (int pass = 0; pass < 400; ++pass) {
        SCOPED_TRACE(pass);
        const int writes = static_cast<int>(random() % 14);
        for (int w = 0; w < writes; ++w) {
            switch (random() % 3) {
            case 0:
                dirty(results.CurrentCircleContact());
                // In about 30 of 100 cases the record is written but not committed. It then sits
                // one place past the last counted record, and Reset has to clear it all the same.
                if (chance(70))
                    results.CommitCIR_C();
                break;
            case 1:
                dirty(results.CurrentLineSegmentContact());
                if (chance(70))
                    results.CommitLNS_C();
                break;
            default: {
                // The reference stays valid through the inner loop, because the commits there grow
                // only the lists inside this sprite contact.
                Collision2D::DGEO_C& sprite = results.CurrentSpriteContact();
                const int inner = static_cast<int>(random() % 9);
                for (int k = 0; k < inner; ++k) {
                    const bool circle = chance(50);
                    // The two arms have different types, so the cast to the common base gives the
                    // conditional one type. Both arms then name the record itself, and dirty
                    // writes into it and not into a copy.
                    dirty(circle ? static_cast<Collision2D::ShapeContact&>(sprite.CurrentCircle())
                                 : sprite.CurrentLineSegment());
                    if (chance(80)) {
                        if (circle)
                            sprite.CommitCIR_C();
                        else
                            sprite.CommitLNS_C();
                    }
                    // Dropping the counts in the middle of a pass leaves written records beyond
                    // them, so Reset cannot find the records to clear from the current counts
                    // alone.
                    if (chance(10))
                        sprite.currentCirclesNumber = sprite.currentLineSegmentsNumber = 0;
                }
                if (chance(70))
                    results.CommitDGEO_C();
            }
            }
        }
        // True for passes 36, 73, 110 and so on. The container is replaced by its own stored form
        // while it still holds the pass's contacts, so the next Reset has to cope with lists that
        // Load built.
        if (pass % 37 == 36) {
            const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { results.Save(f); });
            Core::MemoryFile file(bytes.data(), bytes.size());
            ASSERT_TRUE(results.Load(file));
        }
        // The copy has to be taken before Reset, so that the model and the real reset start from
        // the same written records.
        CollisionResults expected = results;
        ClearEveryBufferedRecord(expected);
        results.Reset();
        ExpectSameRecords(results, expected);
        // Later passes build on this container, so the first failing pass ends the test instead of
        // repeating its failure in those after it.
        if (HasFailure())
            return;
    }
    // Guards the test itself: had the random passes never grown the lists past their first 5
    // records, the comparison would have said nothing about grown lists.
    EXPECT_GT(results.spriteContacts.size(), 5u);
    EXPECT_GT(results.spriteContacts[0].circles.size(), 5u);
}

// Supplies the contents for both the round-trip and the forged-count test. The size sum in the
// first and the buffer value of 10 in the second depend on what is built here, so a change has to
// be carried over to them.
CollisionResults FilledResults()
{
    CollisionResults results;
    // Six contacts are one more than the initial buffer holds, so the rectangle list is saved with
    // a grown buffer of 10 and a count of 6.
    for (int i = 0; i < 6; ++i) {
        Collision2D::BRECT_C& rect = results.CurrentRectangleContact();
        rect.id = 100 + i;
        rect.rectangleIntersection = Collision2D::ZanRect(4, 1, 3, 2);
        results.CommitBRECT_C();
    }
    Collision2D::DGEO_C& sprite = results.CurrentSpriteContact();
    sprite.id = 9536;
    sprite.contactPosition = Math::Vector2D(1, 2);
    for (int i = 0; i < 2; ++i) {
        // CurrentLineSegment returns the same record until CommitLNS_C, so both assignments land
        // in one record. The two records get the user ids 40 and 41.
        sprite.CurrentLineSegment().numberOfIntersectedPoints = 1;
        sprite.CurrentLineSegment().userId = 40u + static_cast<std::uint32_t>(i);
        sprite.CommitLNS_C();
    }
    sprite.CurrentCircle().numberOfIntersectedPoints = 2;
    sprite.CommitCIR_C();
    results.CommitDGEO_C();
    Collision2D::LNS_C& segment = results.CurrentLineSegmentContact();
    segment.numberOfIntersectedPoints = 4;
    segment.normal[3] = Math::Vector2D(0, 1);
    // The value lies above the range of a signed 32-bit integer, so the round trip also shows that
    // user ids stay unsigned.
    segment.userId = 0xFFFFFFF0u;
    results.CommitLNS_C();
    Collision2D::TMAP_C& tileMap = results.CurrentTileMapContact();
    tileMap.id = 8536;
    Collision2D::TMAP_DATA entry;
    entry.id = 3;
    entry.cellX = 5;
    entry.position = Math::Vector2D(7, 8);
    tileMap.AddNewEntry(entry);
    tileMap.AddStaticEntry(Collision2D::TMAP_DATA_BASE{4, 1, 2, 6, 0});
    tileMap.AddStaticEntry(Collision2D::TMAP_DATA_BASE{5, 2, 2, 6, 0});
    results.CommitTMAP_C();
    return results;
}

// Each pass reaches deeper into the lists than the one before, after a first pass on a fresh container: every
// record a pass handed out is clear after its Reset.
TEST(CollisionResults, ResetClearsEveryRecordThePassHandedOut)
{
    CollisionResults results;
    // The depths are 1, 4 and 7. The first pass commits nothing, and the last makes six commits,
    // which grows the lists past their initial 5.
    for (int depth = 1; depth <= 7; depth += 3) {
        for (int i = 0; i < depth; ++i) {
            Collision2D::LNS_C& segment = results.CurrentLineSegmentContact();
            segment.numberOfIntersectedPoints = 1;
            segment.myCircleUserId[1] = i;
            Collision2D::DGEO_C& sprite = results.CurrentSpriteContact();
            sprite.CurrentCircle().myCircleUserId[0] = i;
            sprite.CommitCIR_C();
            // The count is set directly, without adding entries, because only its reset is checked
            // here.
            results.CurrentTileMapContact().currentNewIdsNumber = 2;
            // The last record is handed out but not counted.
            if (i + 1 < depth) {
                results.CommitLNS_C();
                results.CommitDGEO_C();
                results.CommitTMAP_C();
            }
        }
        results.Reset();
        // The bound is depth and not the number of commits, so the last record, handed out but
        // never committed, is checked too.
        for (int i = 0; i < depth; ++i) {
            const auto at = static_cast<std::size_t>(i);
            EXPECT_EQ(results.lineSegmentContacts[at].numberOfIntersectedPoints, 0) << depth << " " << i;
            EXPECT_EQ(results.lineSegmentContacts[at].myCircleUserId[1], NO_USER_ID) << depth << " " << i;
            EXPECT_EQ(results.spriteContacts[at].currentCirclesNumber, 0) << depth << " " << i;
            EXPECT_EQ(results.spriteContacts[at].circles[0].myCircleUserId[0], NO_USER_ID) << depth << " " << i;
            EXPECT_EQ(results.tileMapContacts[at].currentNewIdsNumber, 0) << depth << " " << i;
        }
    }
}

TEST(CollisionResults, RoundTripIsByteExactWithOwnersCleared)
{
    CollisionResults results = FilledResults();
    // The address serves only as a non-null mark and is not followed in this test. After Load the
    // owner must be null.
    results.spriteContacts[0].owner = reinterpret_cast<Collision2D::CollisionOwner*>(&results);
    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { results.Save(f); });
    constexpr std::size_t Sprite = 20 + 8 + 2 * 124 + 8 + 124 + 4;
    constexpr std::size_t TileMap = 20 + 20 + 37 + 2 * 17;
    // Only counted records are stored, not the whole buffer: six rectangles of 32 bytes although
    // the buffer is 10. The sprite contact comes to 412 bytes with two inner segments and one
    // inner circle of 124 each. The tile map comes to 111 with one new entry of 37 and two static
    // ones of 17. The sum is 887.
    EXPECT_EQ(bytes.size(), (8 + 6 * 32) + (8 + Sprite) + 8 + (8 + 124) + (8 + TileMap) + 8);

    Core::MemoryFile file(bytes.data(), bytes.size());
    CollisionResults loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(loaded.currentRectangleContactsNumber, 6);
    EXPECT_EQ(loaded.buffer_RectangleContacts, 10);
    EXPECT_EQ(loaded.rectangleContacts[5].id, 105);
    EXPECT_EQ(loaded.spriteContacts[0].owner, nullptr);
    // A loaded sprite contact keeps its constructor's records in front of the stored buffer's worth.
    EXPECT_EQ(loaded.spriteContacts[0].lineSegments.size(), 5u + 5u);
    // The stored records go into the front places of the longer list, so index 1 still finds the
    // second segment.
    EXPECT_EQ(loaded.spriteContacts[0].lineSegments[1].userId, 41u);
    EXPECT_EQ(loaded.lineSegmentContacts[0].userId, 0xFFFFFFF0u);
    EXPECT_EQ(loaded.tileMapContacts[0].staticEntries[1].id, 5);
    EXPECT_EQ(loaded.tileMapContacts[0].newEntries[0].position, Math::Vector2D(7, 8));
    // The saved bytes match although the loaded inner lists are longer, so what Save writes must
    // not depend on the size of those lists.
    EXPECT_EQ(CollisionTest::SavedBytes([&](Core::File& f) { loaded.Save(f); }), bytes);
}

TEST(CollisionResults, ForgedCountsFailAndLeaveAFreshContainer)
{
    const CollisionResults results = FilledResults();
    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { results.Save(f); });
    struct Forgery {
        const char* name;
        std::size_t offset;
        std::int32_t value;
    };
    // Offset 0 holds the rectangle buffer, saved as 10, and offset 4 the count, saved as 6. A
    // count of 10 is refused because the count must stay below the buffer, which keeps a free
    // record for the next contact. The huge buffer would call for about 68 GB at 32 bytes a
    // record, so it has to be refused before anything is allocated.
    const Forgery forgeries[] = {
        {"count equal to buffer", 4, 10},
        {"negative count", 4, -1},
        {"zero buffer", 0, 0},
        {"huge buffer", 0, 0x7FFFFFFF},
    };
    for (const Forgery& forgery : forgeries) {
        SCOPED_TRACE(forgery.name);
        std::vector<std::uint8_t> forged = bytes;
        std::memcpy(&forged[forgery.offset], &forgery.value, 4);
        Core::MemoryFile file(forged.data(), forged.size());
        // Loading starts from a filled container, so the checks below prove that a failed Load
        // removes the old contacts. Its rectangle list had grown to 10, and a size of 5 shows that
        // it is back to the state of a new container.
        CollisionResults loaded = FilledResults();
        EXPECT_FALSE(loaded.Load(file));
        EXPECT_FALSE(loaded.HasAnyContact());
        EXPECT_EQ(loaded.rectangleContacts.size(), 5u);
    }
    // Each length short of the full record is tried, starting with an empty file, so Load may not
    // accept a record that lacks even its last byte.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Core::MemoryFile file(bytes.data(), cut);
        CollisionResults loaded;
        ASSERT_FALSE(loaded.Load(file)) << cut;
    }
}

}  // namespace
