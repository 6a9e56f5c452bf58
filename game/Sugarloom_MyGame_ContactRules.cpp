// The contact rules. Each name is first turned into a small id (a hash lookup among the names the rules test;
// every other name is Other), then the level's rule set runs on ids:
//
//   stage N (level N + 3):  friction block, restitution block, platform block (stages 1 and 3), the player
//                           on static geometry, then the common rules
//   every other level:      the common rules
//
// A rule sets values and goes on, rejects, or accepts one-way; both of the last two end the evaluation.
#include "game/Sugarloom_MyGame.h"

#include "framework/Zantra_ContactBridge.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_Names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

// Every name a rule tests, and the two that none does.
enum Name : std::uint8_t {
    Other,   // a sprite whose name no rule tests
    Absent,  // no sprite B: static geometry
    PlayerObject,
    LevelObject,
    Shot,   // "_choco"
    Block,  // "_chocoBlock"
    GigaPudding,
    ChocoDoor,
    ChocoDoorFinal,
    ChocoDoorLevel1_1,
    ChocoDoorLevel1_2,
    ChocoDoorLevel1_3,
    ChocoDoorLevel2_1,
    ChocoDoorLevel2_3,
    ChocoDoorLevel3_1,
    ChocoDoorLevel4_1,
    ChocoDoorLevel4_2,
    MovingPlatformLevel1_1,
    MovingPlatformLevel1_2,
    MovingPlatformLevel1_3,
    MovingPlatformLevel1_4,
    MovingPlatformLevel3_1,
    MovingPlatformLevel3_2,
    MovingPlatformLevel3_3,
    ExtendVerTrapLevel1_1,
    ExtendVerTrapLevel2_2,
    PlatformLevel4_1,
    PlatformLevel5_1,
    PlatformLevel5_2,
    PlatformSwitchLevel1_1,
    ChocoPlatform1,
    ChocoPlatform2,
    DropPlatform2,
    PuzzleGame,
    NameCount
};

struct NameEntry {
    std::string_view text;
    Name name;
};

// The names the rules test, found through a small hash table (below) with one whole comparison per lookup.
constexpr NameEntry Names[] = {
    {"_choco", Shot},
    {"_chocoBlock", Block},
    {"chocoDoor", ChocoDoor},
    {"chocoDoorFinal", ChocoDoorFinal},
    {"chocoDoorLevel1_1", ChocoDoorLevel1_1},
    {"chocoDoorLevel1_2", ChocoDoorLevel1_2},
    {"chocoDoorLevel1_3", ChocoDoorLevel1_3},
    {"chocoDoorLevel2_1", ChocoDoorLevel2_1},
    {"chocoDoorLevel2_3", ChocoDoorLevel2_3},
    {"chocoDoorLevel3_1", ChocoDoorLevel3_1},
    {"chocoDoorLevel4_1", ChocoDoorLevel4_1},
    {"chocoDoorLevel4_2", ChocoDoorLevel4_2},
    {"chocoPlatform1", ChocoPlatform1},
    {"chocoPlatform2", ChocoPlatform2},
    {"dropPlatform2", DropPlatform2},
    {"extendVerTrapLevel1_1", ExtendVerTrapLevel1_1},
    {"extendVerTrapLevel2_2", ExtendVerTrapLevel2_2},
    {"gigaPudding", GigaPudding},
    {"levelObject", LevelObject},
    {"movingPlatformLevel1_1", MovingPlatformLevel1_1},
    {"movingPlatformLevel1_2", MovingPlatformLevel1_2},
    {"movingPlatformLevel1_3", MovingPlatformLevel1_3},
    {"movingPlatformLevel1_4", MovingPlatformLevel1_4},
    {"movingPlatformLevel3_1", MovingPlatformLevel3_1},
    {"movingPlatformLevel3_2", MovingPlatformLevel3_2},
    {"movingPlatformLevel3_3", MovingPlatformLevel3_3},
    {"platformLevel4_1", PlatformLevel4_1},
    {"platformLevel5_1", PlatformLevel5_1},
    {"platformLevel5_2", PlatformLevel5_2},
    {"platformSwitchLevel1_1", PlatformSwitchLevel1_1},
    {Names::Player, PlayerObject},
    {"puzzleGame", PuzzleGame},
};
static_assert(std::size(Names) == NameCount - 2, "one entry per name a rule tests");

constexpr std::size_t HashSlots = 128;
constexpr std::size_t MinNameBytes = 3;  // what the hash reads; every rule name is longer

// Length, first byte, and the two bytes that tell the numbered names apart ("...Level1_2": level and number).
constexpr std::size_t Slot(std::string_view text)
{
    const std::size_t n = text.size();
    const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(text[i])); };
    return (n + byte(0) * 2 + byte(n - 1) + byte(n - 3) * 5) % HashSlots;
}

struct SlotTable {
    std::int8_t entry[HashSlots];  // index into Names, -1 for an empty slot
    bool collisionFree;
};

constexpr SlotTable BuildSlots()
{
    SlotTable table{};
    for (std::int8_t& entry : table.entry)
        entry = -1;
    table.collisionFree = true;
    for (std::size_t i = 0; i < std::size(Names); ++i) {
        std::int8_t& entry = table.entry[Slot(Names[i].text)];
        table.collisionFree = table.collisionFree && entry == -1;
        entry = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr SlotTable Slots = BuildSlots();
static_assert(Slots.collisionFree, "every rule name needs a slot of its own; change the hash's factors");

Name Lookup(std::string_view text)
{
    if (text.size() < MinNameBytes)
        return Other;
    const std::int8_t index = Slots.entry[Slot(text)];
    return index >= 0 && Names[index].text == text ? Names[index].name : Other;
}

// ---- The common rules, in order ----

enum class Match : std::uint8_t {
    Pair,  // A is x and B is y
    AIs,   // A is x, B present or absent
    BIs,   // B is y
};

enum class Effect : std::uint8_t {
    Set,  // write the values that are not Keep, go on
    Reject,
    OneWay,
};

constexpr float Keep = -1.0f;

struct Rule {
    Match match;
    Name x;
    Name y;
    Effect effect;
    float restitution = Keep;
    float friction = Keep;
};

constexpr Rule CommonRules[] = {
    {Match::Pair, ExtendVerTrapLevel1_1, PlayerObject, Effect::Set, 0.0f, 0.0f},
    {Match::Pair, GigaPudding, Shot, Effect::Reject},
    {Match::Pair, Shot, GigaPudding, Effect::OneWay},
    {Match::Pair, GigaPudding, ChocoDoor, Effect::Reject},
    {Match::Pair, ChocoDoor, GigaPudding, Effect::OneWay},
    {Match::AIs, Block, Other, Effect::Set, 0.0f, 1.0f},
    {Match::AIs, Shot, Other, Effect::Set, 0.0f, 1.0f},
    {Match::BIs, Other, Shot, Effect::Set, 0.0f, 1.0f},
    {Match::Pair, PlayerObject, Block, Effect::Set, 0.0f, 0.0f},
    {Match::Pair, ChocoPlatform1, Block, Effect::Set, 0.0f, 1.0f},
    {Match::Pair, ChocoPlatform2, Block, Effect::Set, 0.0f, 1.0f},
};

bool Holds(const Rule& rule, Name a, Name b)
{
    switch (rule.match) {
    case Match::Pair:
        return a == rule.x && b == rule.y;
    case Match::AIs:
        return a == rule.x;
    case Match::BIs:
        return b == rule.y;
    }
    return false;
}

// ---- The stage rules: four blocks over each stage's lists ----

constexpr std::size_t MaxListNames = 9;

struct NameList {
    std::uint8_t count;
    Name names[MaxListNames];

    [[nodiscard]] bool Has(Name name) const { return std::find(names, names + count, name) != names + count; }
};

struct StageRules {
    NameList friction;     // {"playerObject", X} sets friction 0
    NameList restitution;  // {"playerObject", X} sets restitution 0
    NameList platforms;    // M with "playerObject" rejects; "playerObject" with M is one-way
};

constexpr StageRules Stages[MyGame::StageCount] = {
    {{9,
      {ChocoDoorLevel1_3, LevelObject, MovingPlatformLevel1_1, MovingPlatformLevel1_2, MovingPlatformLevel1_3,
       MovingPlatformLevel1_4, ExtendVerTrapLevel1_1, ChocoDoorLevel1_1, ChocoDoorLevel1_2}},
     {6,
      {LevelObject, PlatformSwitchLevel1_1, MovingPlatformLevel1_2, MovingPlatformLevel1_3, MovingPlatformLevel1_4,
       MovingPlatformLevel1_1}},
     {4, {MovingPlatformLevel1_1, MovingPlatformLevel1_2, MovingPlatformLevel1_3, MovingPlatformLevel1_4}}},
    {{6, {ExtendVerTrapLevel2_2, ChocoDoorLevel2_3, LevelObject, ChocoDoorLevel2_1, PuzzleGame, DropPlatform2}},
     {1, {LevelObject}},
     {0, {}}},
    {{2, {LevelObject, ChocoDoorLevel3_1}},
     {1, {LevelObject}},
     {3, {MovingPlatformLevel3_1, MovingPlatformLevel3_2, MovingPlatformLevel3_3}}},
    {{4, {LevelObject, PlatformLevel4_1, ChocoDoorLevel4_2, ChocoDoorLevel4_1}},
     {2, {LevelObject, PlatformLevel4_1}},
     {0, {}}},
    {{5, {PlatformLevel5_1, ChocoDoor, LevelObject, PlatformLevel5_2, ChocoDoorFinal}},
     {3, {PlatformLevel5_1, LevelObject, PlatformLevel5_2}},
     {0, {}}},
};

// The player with a name of the list, in either order.
bool PlayerWith(Name a, Name b, const NameList& list)
{
    return (a == PlayerObject && list.Has(b)) || (b == PlayerObject && list.Has(a));
}

enum class Outcome : std::uint8_t { GoOn, Ended };

Outcome RunStage(const StageRules& stage, Name a, Name b, ContactDecision& decision)
{
    if (PlayerWith(a, b, stage.friction))
        decision.friction = 0.0f;
    if (PlayerWith(a, b, stage.restitution))
        decision.restitution = 0.0f;
    // Each platform's two rules hold for different pairs, so their order among the platforms does not matter.
    if (stage.platforms.Has(a) && b == PlayerObject) {
        decision.accept = false;
        return Outcome::Ended;
    }
    if (a == PlayerObject && stage.platforms.Has(b)) {
        decision.oneWay = true;
        return Outcome::Ended;
    }
    if (b == Absent && a == PlayerObject)
        decision.restitution = 0.0f;
    return Outcome::GoOn;
}

void RunCommon(Name a, Name b, ContactDecision& decision)
{
    for (const Rule& rule : CommonRules) {
        if (!Holds(rule, a, b))
            continue;
        switch (rule.effect) {
        case Effect::Reject:
            decision.accept = false;
            return;
        case Effect::OneWay:
            decision.oneWay = true;
            return;
        case Effect::Set:
            if (rule.restitution != Keep)
                decision.restitution = rule.restitution;
            if (rule.friction != Keep)
                decision.friction = rule.friction;
            break;
        }
    }
}

}  // namespace

ContactDecision MyGame::DecideContact(std::uint32_t levelIndex, std::string_view nameA,
                                      std::optional<std::string_view> nameB, float restitution, float friction)
{
    ContactDecision decision;
    decision.restitution = restitution;
    decision.friction = friction;
    if (levelIndex >= LevelCount)
        return decision;
    const Name a = Lookup(nameA);
    const Name b = nameB.has_value() ? Lookup(*nameB) : Absent;
    const std::uint32_t stage = levelIndex - FirstStageLevel;  // wraps for the screens below the stages
    if (stage < StageCount && RunStage(Stages[stage], a, b, decision) == Outcome::Ended)
        return decision;
    RunCommon(a, b, decision);
    return decision;
}

bool MyGame::FilterContact(Zantra::Sprite* a, Zantra::Sprite* b, float* restitution, float* friction)
{
    // The bridge always passes A and both values; without them the rules still decide, on the defaults.
    const std::string_view nameA = a != nullptr ? a->GetName().View() : std::string_view();
    const std::optional<std::string_view> nameB =
        b != nullptr ? std::optional<std::string_view>(b->GetName().View()) : std::nullopt;
    const ContactDecision decision =
        DecideContact(GetCurrentLevelIndex(), nameA, nameB,
                      restitution != nullptr ? *restitution : Zantra::ContactBridge::DefaultRestitution,
                      friction != nullptr ? *friction : Zantra::ContactBridge::DefaultFriction);
    if (restitution != nullptr)
        *restitution = decision.restitution;
    if (friction != nullptr)
        *friction = decision.friction;
    if (decision.oneWay)
        Zantra::ContactBridge::SetOneWayCollision(true);
    return decision.accept;
}
