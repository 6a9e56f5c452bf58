// The play layers' sheets (of the one sheet list) against the collision actors that give each animation its shapes:
// every animation has the frames its actor names, each set is its actor's list in order, names are unique and keep
// their case, and the sheets with unused cells or uneven delays are cut as the stages show them.

#include "game/content/tables/Sugarloom_CollisionActorTable.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace Actors = CollisionActorTable;
namespace Cat = Sheets;

// The actor number is used directly as an index into Actors::Actors, with no search or bounds
// check, so callers must pass a valid row. That row holds only a start and a count, which select a
// run of the shared Animations table.
std::vector<std::string> ActorAnimationNames(std::int32_t actor)
{
    std::vector<std::string> names;
    const Actors::RowRange rows = Actors::Actors[static_cast<std::size_t>(actor)].animations;
    for (std::int32_t a = 0; a < rows.count; ++a)
        names.emplace_back(Actors::Animations[rows.first + a].name);
    return names;
}

// The names are copied into strings so that comparing two results compares text, length and order
// together.
std::vector<std::string> Names(ContentRows::List<ContentRows::AnimationRow> set)
{
    std::vector<std::string> names;
    for (const ContentRows::AnimationRow& animation : set)
        names.emplace_back(animation.name);
    return names;
}

TEST(PlayLayerCatalogue, EveryAnimationHasTheFramesItsActorNamesAndFitsItsGrid)
{
    std::set<std::string> seen;
    for (const ContentRows::AnimationRow& animation : Cat::PlayLayerSheets) {
        SCOPED_TRACE(animation.name);
        EXPECT_TRUE(seen.insert(animation.name).second) << "listed twice";
        // Spare cells are allowed, hence no equality: puddingSleep has 5 delays on a 3 by 2 grid,
        // so 5 <= 6 passes.
        EXPECT_LE(animation.delays.count, animation.columns * animation.rows);
        bool named = false;
        // The scan goes on after a match, so if several actor rows name the same animation, each
        // must agree on its frame count.
        for (const Actors::AnimationRow& actorAnimation : Actors::Animations) {
            if (std::string(actorAnimation.name) != animation.name)
                continue;
            named = true;
            EXPECT_EQ(actorAnimation.frameCount, animation.delays.count) << "actor " << actorAnimation.actor;
        }
        EXPECT_TRUE(named) << "no collision actor names it";
        for (const float delay : animation.delays)
            EXPECT_GT(delay, 0.0f);
    }
    // Counts distinct names, so adding or removing a sheet means changing this number too.
    EXPECT_EQ(seen.size(), 54u);
}

TEST(PlayLayerCatalogue, EachSetIsItsActorsAnimationListInOrder)
{
    struct SetCase {
        const char* set;
        ContentRows::List<ContentRows::AnimationRow> animations;
        std::int32_t actor;
    };
    // The number in each row is the actor's index in Actors::Actors.
    const SetCase sets[] = {
        {"player", Cat::PlayerSet, 46},
        {"pudding", Cat::PuddingSet, 58},
        {"short pudding", Cat::ShortPuddingSet, 75},
        {"checkpoint", Cat::CheckpointSet, 64},
        {"popping", Cat::PoppingSet, 79},
        {"thought bubble", Cat::ThoughtBubbleSet, 77},
    };
    for (const SetCase& set : sets) {
        SCOPED_TRACE(set.set);
        EXPECT_EQ(Names(set.animations), ActorAnimationNames(set.actor));
    }
    // The loop only compares the two tables with each other, so a reordering made alike in both
    // would pass it. These literals still catch one that moves either name.
    EXPECT_EQ(Names(Cat::ThoughtBubbleSet)[10], "teleportTutorial");
    EXPECT_EQ(Names(Cat::ShortPuddingSet).back(), "puddingSurprised");
}

TEST(PlayLayerCatalogue, SheetsWithUnusedCellsOrUnevenDelaysAreCutAsShown)
{
    struct CutCase {
        ContentRows::List<ContentRows::AnimationRow> animation;
        // Kept apart from the C++ identifier, which can differ: "switch" is a keyword, so its
        // sheet is Cat::switchButton.
        const char* name;
        std::int32_t columns;
        std::int32_t rows;
        // One entry per frame, in order: CHOCOWALL fills its 2 by 2 grid and holds its last frame
        // for 1.0 against 0.4 for the others.
        std::vector<float> delays;
    };
    const CutCase cuts[] = {
        {Cat::puddingSleep, "puddingSleep", 3, 2, {0.175f, 0.175f, 0.175f, 0.175f, 0.175f}},
        {Cat::chocolateBits, "chocolateBits", 2, 2, {1, 1, 1}},
        {Cat::blockTutorial, "blockTutorial", 2, 2, {1, 1, 1}},
        {Cat::lollipop, "lollipop", 2, 2, {1, 1, 1}},
        {Cat::POPPINGALIVE, "POPPINGALIVE", 4, 3, std::vector<float>(11, 0.075f)},
        {Cat::POPPINGDEAD, "POPPINGDEAD", 1, 1, {0.15f}},
        {Cat::CHOCOWALL, "CHOCOWALL", 2, 2, {0.4f, 0.4f, 0.4f, 1.0f}},
        {Cat::checkpointActive, "checkpointActive", 3, 2, std::vector<float>(6, 0.1f)},
        {Cat::playerWalk, "playerWalk", 2, 2, {0.2f, 0.2f, 0.2f, 0.2f}},
        {Cat::switchButton, "switch", 2, 1, {1, 1}},
        {Cat::droptutorial, "droptutorial", 2, 2, {1, 1, 1, 1}},
        {Cat::level4Spikes, "level4Spikes", 1, 1, {1}},
        {Cat::SPIKES, "SPIKES", 1, 1, {1}},
    };
    for (const CutCase& cut : cuts) {
        SCOPED_TRACE(cut.name);
        // Asserted because row 0 is read next; a failure here ends the whole test, leaving the
        // later cuts unchecked.
        ASSERT_EQ(cut.animation.count, 1);
        const ContentRows::AnimationRow& animation = cut.animation[0];
        EXPECT_EQ(std::string(animation.name), cut.name);
        EXPECT_EQ(animation.columns, cut.columns);
        EXPECT_EQ(animation.rows, cut.rows);
        // Exact float comparison without tolerance, which also fixes the number of frames.
        EXPECT_EQ(std::vector<float>(animation.delays.begin(), animation.delays.end()), cut.delays);
    }
}

}  // namespace
