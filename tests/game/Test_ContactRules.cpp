// The contact rules, one row per rule of every rule set and per result the rules imply, pairs in both orders
// where the order matters; and the game's contact filter handing a sprite pair and the current level to them.

#include "GameHarness.h"

#include "game/Sugarloom_MyGame.h"

#include "app/Engine_Main.h"
#include "framework/Zantra_ContactBridge.h"
#include "framework/Zantra_LevelFactory.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The expected rules write only 0 or 1, so a row that expects 0.3 or 0.5 states that no rule
// touched that value. The two presets also differ from each other, so swapping restitution and
// friction fails a row.
constexpr float R = 0.3f;  // what the bridge presets
constexpr float F = 0.5f;

// Check expands each verdict into the two flags of the decision: Accept is accept without oneWay,
// OneWay is both, Reject is neither. A decision that sets oneWay but not accept matches no verdict
// and fails whatever the row says.
enum class Verdict { Accept, OneWay, Reject };

// The pair reaches DecideContact in the order a, b, so one row covers one direction and the
// opposite direction needs its own row. The names point to string literals, which is why rows can
// be copied out of the builders freely.
struct Row {
    std::uint32_t level;
    const char* a;
    const char* b;  // null: static geometry
    Verdict verdict;
    float restitution;  // not checked for Reject
    float friction;
};

// Levels: screens 0-3 and 9-12; stage N is level N + 3.
constexpr std::uint32_t MainMenu = 0, SettingsMenu = 3, Splash = 9, Credits = 12;
constexpr std::uint32_t Stage1 = 4, Stage2 = 5, Stage3 = 6, Stage4 = 7, Stage5 = 8;
// Together with the five stages these cover levels 0 to 12. A level added to the game has to join
// one of the two lists, or no loop below visits it.
constexpr std::uint32_t Screens[] = {0, 1, 2, 3, 9, 10, 11, 12};
constexpr std::uint32_t StageLevels[] = {Stage1, Stage2, Stage3, Stage4, Stage5};

class Table {
public:
    // A row that leaves out the values expects both presets to stand. For Reject the defaults are
    // only filler.
    void Add(std::uint32_t level, const char* a, const char* b, Verdict verdict, float r = R, float f = F)
    {
        rows.push_back({level, a, b, verdict, r, f});
    }
    // The same result for A and B swapped.
    void Both(std::uint32_t level, const char* a, const char* b, Verdict verdict, float r, float f)
    {
        Add(level, a, b, verdict, r, f);
        Add(level, b, a, verdict, r, f);
    }
    std::vector<Row> rows;
};

std::vector<Row> CommonRows()
{
    Table t;
    // The full list of common rules runs on levels 0, 9 and 12. The other screens get the shorter
    // list in the next loop, which is enough to show that they run the common rules at all.
    for (std::uint32_t level : {MainMenu, Splash, Credits}) {
        // 1: only the trap as A.
        t.Add(level, "extendVerTrapLevel1_1", "playerObject", Verdict::Accept, 0.0f, 0.0f);
        // The same pair swapped matches no common rule, so both presets remain. Stage 1 has its
        // own rule for this order and expects friction 0 there.
        t.Add(level, "playerObject", "extendVerTrapLevel1_1", Verdict::Accept);
        // 2-5: the boss is not pushed by shots and doors.
        t.Add(level, "gigaPudding", "_choco", Verdict::Reject);
        // The presets here also pin the precedence: if the shot rules 7 and 8 were reached,
        // friction would be 1 and restitution 0. The boss rule has to end the evaluation before
        // them.
        t.Add(level, "_choco", "gigaPudding", Verdict::OneWay);
        t.Add(level, "gigaPudding", "chocoDoor", Verdict::Reject);
        t.Add(level, "chocoDoor", "gigaPudding", Verdict::OneWay);
        // 6: a block against anything.
        t.Add(level, "_chocoBlock", "levelObject", Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "_chocoBlock", nullptr, Verdict::Accept, 0.0f, 1.0f);
        // The order decides the friction: block first gives 1, while the player first, under rule
        // 9, gives 0. Handling both orders with one rule would break one of the two rows.
        t.Add(level, "_chocoBlock", "playerObject", Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "_chocoBlock", "_choco", Verdict::Accept, 0.0f, 1.0f);
        // 7: a shot against anything but the boss.
        t.Add(level, "_choco", "levelObject", Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "_choco", nullptr, Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "_choco", "_chocoBlock", Verdict::Accept, 0.0f, 1.0f);
        // 8: anything against a shot.
        t.Add(level, "levelObject", "_choco", Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "playerObject", "_choco", Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "chocoDoor", "_choco", Verdict::Accept, 0.0f, 1.0f);
        // 9: the player on a block, not the block on the player.
        t.Add(level, "playerObject", "_chocoBlock", Verdict::Accept, 0.0f, 0.0f);
        // 10, 11: the rotating platforms under a block, in every level.
        t.Add(level, "chocoPlatform1", "_chocoBlock", Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "chocoPlatform2", "_chocoBlock", Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "_chocoBlock", "chocoPlatform1", Verdict::Accept, 0.0f, 1.0f);
        // No rule: the presets stand.
        t.Add(level, "levelObject", "levelObject", Verdict::Accept);
        t.Add(level, "chocoPlatform1", "playerObject", Verdict::Accept);
        // The boss rules need a named partner, so static geometry leaves the boss with the
        // presets.
        t.Add(level, "gigaPudding", nullptr, Verdict::Accept);
    }
    // Screens run the common rules alone: the player keeps the presets on static geometry and on scenery.
    for (std::uint32_t level : Screens) {
        // On a stage the same pair expects restitution 0, so this row fails if the stage rules
        // leak into a screen.
        t.Add(level, "playerObject", nullptr, Verdict::Accept);
        t.Both(level, "playerObject", "levelObject", Verdict::Accept, R, F);
        t.Add(level, "playerObject", "movingPlatformLevel1_1", Verdict::Accept);
        t.Add(level, "_chocoBlock", nullptr, Verdict::Accept, 0.0f, 1.0f);
    }
    // Names match whole and case-sensitively.
    t.Add(Stage1, "PlayerObject", "levelObject", Verdict::Accept);
    // Each near miss is paired so that the exact name would change the result. For example,
    // "playerObject" on static geometry in stage 1 loses its bounce, while "playerObjec" keeps
    // 0.3. Matching by prefix, ignoring case or trimming spaces would therefore fail here.
    t.Add(Stage1, "playerObject", "levelObject2", Verdict::Accept);
    t.Add(Stage1, "playerObjec", nullptr, Verdict::Accept);
    t.Add(Stage5, "_Choco", "gigaPudding", Verdict::Accept);
    t.Add(Stage5, "_choco ", "gigaPudding", Verdict::Accept);
    t.Add(SettingsMenu, "", "", Verdict::Accept);
    // Levels without rules accept with the presets.
    for (std::uint32_t level : {13u, 100u, 0xFFFFFFFFu}) {
        // These three pairs all have a rule on some known level: 0 and 1 for the block, Reject for
        // the boss, OneWay for the platform on stage 1. Level 13 is the first past the end, and
        // 0xFFFFFFFF is the largest index, which would wrap if anything were added to it.
        t.Add(level, "_chocoBlock", nullptr, Verdict::Accept);
        t.Add(level, "gigaPudding", "_choco", Verdict::Accept);
        t.Add(level, "playerObject", "movingPlatformLevel1_1", Verdict::Accept);
    }
    return t.rows;
}

// Besides its own names, a stage is given names that belong to other stages, and those must fall
// through to the presets. This keeps the rule sets apart when one of them is edited.
std::vector<Row> StageRows()
{
    Table t;
    // Every stage: no friction and no bounce on scenery, no bounce on static geometry, and the common rules.
    for (std::uint32_t level : StageLevels) {
        t.Both(level, "playerObject", "levelObject", Verdict::Accept, 0.0f, 0.0f);
        // Static geometry takes only the bounce from the player. Friction stays at 0.5, unlike on
        // scenery, where both values become 0.
        t.Add(level, "playerObject", nullptr, Verdict::Accept, 0.0f, F);
        t.Add(level, "levelObject", nullptr, Verdict::Accept);
        t.Add(level, "_chocoBlock", nullptr, Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "playerObject", "_chocoBlock", Verdict::Accept, 0.0f, 0.0f);
        t.Add(level, "_choco", "playerObject", Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "playerObject", "_choco", Verdict::Accept, 0.0f, 1.0f);
        t.Add(level, "gigaPudding", "_choco", Verdict::Reject);
        t.Add(level, "gigaPudding", "chocoDoor", Verdict::Reject);
        t.Add(level, "chocoPlatform1", "_chocoBlock", Verdict::Accept, 0.0f, 1.0f);
    }

    // Stage 1: friction list, restitution list, platforms.
    for (const char* name : {"chocoDoorLevel1_3", "chocoDoorLevel1_1", "chocoDoorLevel1_2"})
        t.Both(Stage1, "playerObject", name, Verdict::Accept, R, 0.0f);
    // This pair cannot use Both. With the player first, the stage's friction list writes friction
    // alone; with the trap first, the common trap rule writes both values.
    t.Add(Stage1, "playerObject", "extendVerTrapLevel1_1", Verdict::Accept, R, 0.0f);
    t.Add(Stage1, "extendVerTrapLevel1_1", "playerObject", Verdict::Accept, 0.0f, 0.0f);
    t.Both(Stage1, "playerObject", "platformSwitchLevel1_1", Verdict::Accept, 0.0f, F);
    for (const char* name :
         {"movingPlatformLevel1_1", "movingPlatformLevel1_2", "movingPlatformLevel1_3", "movingPlatformLevel1_4"}) {
        // Friction and restitution are written before the platform block ends the evaluation.
        t.Add(Stage1, "playerObject", name, Verdict::OneWay, 0.0f, 0.0f);
        // The platform accepts the player only when the player comes first. A caller that swaps
        // the pair turns a one-way contact into none.
        t.Add(Stage1, name, "playerObject", Verdict::Reject);
        // The rejection depends on the player being the partner, so the platform on static
        // geometry is accepted unchanged.
        t.Add(Stage1, name, nullptr, Verdict::Accept);
    }
    t.Add(Stage1, "playerObject", "movingPlatformLevel3_1", Verdict::Accept);
    t.Add(Stage1, "playerObject", "chocoDoorLevel2_1", Verdict::Accept);

    // Stage 2: friction list; restitution only on scenery; no platforms.
    for (const char* name :
         {"extendVerTrapLevel2_2", "chocoDoorLevel2_3", "chocoDoorLevel2_1", "puzzleGame", "dropPlatform2"})
        t.Both(Stage2, "playerObject", name, Verdict::Accept, R, 0.0f);
    // Stage 2 has no platform handling, so the pair that is one-way on stage 1 is an ordinary
    // contact here.
    t.Add(Stage2, "playerObject", "movingPlatformLevel1_1", Verdict::Accept);
    t.Add(Stage2, "playerObject", "extendVerTrapLevel1_1", Verdict::Accept);
    // The common trap rule still applies on a stage whose own list does not name this trap.
    t.Add(Stage2, "extendVerTrapLevel1_1", "playerObject", Verdict::Accept, 0.0f, 0.0f);
    t.Add(Stage2, "chocoPlatform2", "_chocoBlock", Verdict::Accept, 0.0f, 1.0f);
    t.Add(Stage2, "playerObject", "chocoDoorLevel1_3", Verdict::Accept);

    // Stage 3: its platforms carry the player with the presets.
    t.Both(Stage3, "playerObject", "chocoDoorLevel3_1", Verdict::Accept, R, 0.0f);
    for (const char* name : {"movingPlatformLevel3_1", "movingPlatformLevel3_2", "movingPlatformLevel3_3"}) {
        // Stage 1 expects 0 and 0 for its platforms, but here nothing is written before the
        // platform rule decides, so 0.3 and 0.5 come back.
        t.Add(Stage3, "playerObject", name, Verdict::OneWay, R, F);
        t.Add(Stage3, name, "playerObject", Verdict::Reject);
    }
    t.Add(Stage3, "playerObject", "movingPlatformLevel1_1", Verdict::Accept);
    t.Add(Stage3, "movingPlatformLevel1_1", "playerObject", Verdict::Accept);

    // Stage 4.
    t.Both(Stage4, "playerObject", "platformLevel4_1", Verdict::Accept, 0.0f, 0.0f);
    for (const char* name : {"chocoDoorLevel4_2", "chocoDoorLevel4_1"})
        t.Both(Stage4, "playerObject", name, Verdict::Accept, R, 0.0f);
    t.Add(Stage4, "playerObject", "platformLevel5_1", Verdict::Accept);

    // Stage 5: the boss rules come from the common set.
    for (const char* name : {"platformLevel5_1", "platformLevel5_2"})
        t.Both(Stage5, "playerObject", name, Verdict::Accept, 0.0f, 0.0f);
    for (const char* name : {"chocoDoor", "chocoDoorFinal"})
        t.Both(Stage5, "playerObject", name, Verdict::Accept, R, 0.0f);
    // As on the screens, the presets show that the boss rule wins over the shot rule, which would
    // write 0 and 1.
    t.Add(Stage5, "_choco", "gigaPudding", Verdict::OneWay, R, F);
    t.Add(Stage5, "chocoDoor", "gigaPudding", Verdict::OneWay, R, F);
    t.Add(Stage5, "playerObject", "gigaPudding", Verdict::Accept);
    t.Add(Stage5, "playerObject", "platformLevel4_1", Verdict::Accept);
    return t.rows;
}

// The checks are EXPECT rather than ASSERT, so one run reports every wrong field of every row
// instead of stopping at the first.
void Check(const Row& row)
{
    SCOPED_TRACE(std::to_string(row.level) + ": \"" + row.a + "\" with " +
                 (row.b != nullptr ? "\"" + std::string(row.b) + "\"" : std::string("static geometry")));
    // The null pointer has to become an empty optional before any string_view is made from it,
    // because building a string_view from null is undefined behaviour.
    const std::optional<std::string_view> b = row.b != nullptr ? std::optional<std::string_view>(row.b) : std::nullopt;
    const ContactDecision decision = MyGame::DecideContact(row.level, row.a, b, R, F);
    EXPECT_EQ(decision.accept, row.verdict != Verdict::Reject);
    EXPECT_EQ(decision.oneWay, row.verdict == Verdict::OneWay);
    if (row.verdict != Verdict::Reject) {
        // Exact comparison of floats works here because the expected numbers are either the
        // constants passed in or plain 0 and 1, with no arithmetic in between.
        EXPECT_EQ(decision.restitution, row.restitution);
        EXPECT_EQ(decision.friction, row.friction);
    }
}

TEST(ContactRules, EveryRuleOfEveryLevelGivesItsResult)
{
    for (const Row& row : CommonRows())
        Check(row);
    for (const Row& row : StageRows())
        Check(row);
}

TEST(ContactRules, ValuesNoRuleWritesStayAsTheCallerGaveThem)
{
    // The tables pass 0.3 and 0.5 throughout, so a decision that returned those as fixed numbers
    // would pass them all. Other inputs expose it.
    const ContactDecision screen = MyGame::DecideContact(MainMenu, "playerObject", std::nullopt, 0.7f, 0.9f);
    EXPECT_EQ(screen.restitution, 0.7f);
    EXPECT_EQ(screen.friction, 0.9f);
    // The door rule writes friction only, so 0.9 becomes 0 while 0.7 survives. This shows that the
    // two values are kept independently.
    const ContactDecision stage = MyGame::DecideContact(Stage3, "playerObject", "chocoDoorLevel3_1", 0.7f, 0.9f);
    EXPECT_EQ(stage.restitution, 0.7f);
    EXPECT_EQ(stage.friction, 0.0f);
}

// A level factory of the game's thirteen levels, none of which is built.
class ThirteenLevels : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return MyGame::LevelCount; }
    // The filter needs only the index of the current level, so a null level is enough and no
    // content has to be loaded.
    Zantra::Level* CreateLevel(std::uint32_t) override { return nullptr; }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String&, std::uint32_t&) const override { return false; }
};

class ContactFilterTest : public GameHarness::GameOnTestBackend {
protected:
    void TearDown() override
    {
        // The one-way flag is static state of the bridge and outlives the game. It is cleared
        // after the base teardown so that a later test does not inherit a true left by this one.
        GameOnTestBackend::TearDown();
        Zantra::ContactBridge::SetOneWayCollision(false);
    }

    static Core::Ptr<Zantra::Sprite> Named(const char* name)
    {
        // An empty animation list is enough because these tests use the sprites for their names
        // alone.
        Core::Ptr<Zantra::Sprite> sprite(new Zantra::Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>()));
        sprite->SetName(Core::String(name));
        return sprite;
    }
};

TEST_F(ContactFilterTest, FilterContactRunsTheCurrentLevelsRulesOnTheSpriteNames)
{
    // The fatal-failure guard matters because the next lines dereference game.
    ASSERT_NO_FATAL_FAILURE(MakeGame(new ThirteenLevels(), Stage1));
    ASSERT_EQ(game->GetCurrentLevelIndex(), Stage1);
    Core::Ptr<Zantra::Sprite> player = Named("playerObject"), platform = Named("movingPlatformLevel1_1");

    float restitution = R, friction = F;
    // The flag is cleared first, so a true afterwards can only come from this call.
    Zantra::ContactBridge::SetOneWayCollision(false);
    EXPECT_TRUE(game->FilterContact(player.Get(), platform.Get(), &restitution, &friction));
    EXPECT_TRUE(Zantra::ContactBridge::GetOneWayCollision());
    EXPECT_EQ(restitution, 0.0f);
    EXPECT_EQ(friction, 0.0f);

    // The two values are both input and output, and the previous call left zeros in them. Without
    // the reset the next call would start from 0 and hide a missing write.
    restitution = R;
    friction = F;
    Zantra::ContactBridge::SetOneWayCollision(false);
    EXPECT_FALSE(game->FilterContact(platform.Get(), player.Get(), &restitution, &friction));
    restitution = R;
    friction = F;
    EXPECT_TRUE(game->FilterContact(player.Get(), nullptr, &restitution, &friction));
    // The flag was last cleared before the rejected pair, so it must read false after both that
    // call and this one.
    EXPECT_FALSE(Zantra::ContactBridge::GetOneWayCollision());
    EXPECT_EQ(restitution, 0.0f);
    EXPECT_EQ(friction, F);
}

TEST_F(ContactFilterTest, OnAScreenThePlayerKeepsThePresets)
{
    // The same two names give 0 and 0 on every stage, so unchanged presets show that the filter
    // passes on the game's current level rather than a fixed one.
    ASSERT_NO_FATAL_FAILURE(MakeGame(new ThirteenLevels(), MyGame::FirstLevel));
    Core::Ptr<Zantra::Sprite> player = Named("playerObject"), scenery = Named("levelObject");
    float restitution = R, friction = F;
    EXPECT_TRUE(game->FilterContact(player.Get(), scenery.Get(), &restitution, &friction));
    EXPECT_EQ(restitution, R);
    EXPECT_EQ(friction, F);
}

}  // namespace
