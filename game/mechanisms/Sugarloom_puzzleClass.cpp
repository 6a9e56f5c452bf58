/*
 * Collects numbers through PushEntry, compares them with the solution and raises the wall when all
 * of them match. Update works in stages: it shows the entries, acts on the previous evaluation,
 * evaluates a full set, then lifts. Because a result is acted on one update late, the last number
 * is displayed before a wrong set is wiped. Boxes, switches and the sound manager are looked up by
 * name, and missing ones are skipped.
 */
#include "game/mechanisms/Sugarloom_puzzleClass.h"

#include "framework/Zantra_Text.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/mechanisms/Sugarloom_puzzleSwitchClass.h"

#include <cstdio>

namespace {

constexpr const char* Boxes[puzzleClass::Entries] = {"puzzleBox1", "puzzleBox2", "puzzleBox3"};
constexpr const char* Switches[puzzleClass::SwitchCount] = {"puzzleSwitch1", "puzzleSwitch2", "puzzleSwitch3",
                                                            "puzzleSwitch4", "puzzleSwitch5", "puzzleSwitch6"};

}  // namespace

puzzleClass::puzzleClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations) : Zantra::Sprite(animations)
{}

puzzleClass::~puzzleClass() = default;

puzzleClass* puzzleClass::Clone() const
{
    return new puzzleClass(*this);
}

const char* puzzleClass::GetTypeName() const
{
    return "puzzleClass";
}

std::size_t puzzleClass::GetSize() const
{
    return sizeof(puzzleClass);
}

void puzzleClass::OnStart()
{
    entered = {};
    count = 0;
    solution = Solution;
    matches = 0;
    evaluated = opening = done = false;
    lift = 0.0f;
}

void puzzleClass::PushEntry(std::int32_t number)
{
    // Once the set is full, further numbers are dropped until ResetPuzzle makes room.
    if (count < static_cast<std::int32_t>(Entries))
        entered[static_cast<std::size_t>(count++)] = number;
}

// Clears the attempt and releases the switches, but leaves `opening`, `done` and `lift` alone, so
// the wall keeps its state.
void puzzleClass::ResetPuzzle()
{
    entered = {};
    count = 0;
    matches = 0;
    evaluated = false;
    for (const char* name : Switches) {
        if (puzzleSwitchClass* button = FindGameObject<puzzleSwitchClass>(GetEngines(), name))
            button->ReleaseSwitch();
    }
}

void puzzleClass::ShowEntries()
{
    for (std::size_t i = 0; i < Entries; ++i) {
        Zantra::Text* box = FindGameObject<Zantra::Text>(GetEngines(), Boxes[i]);
        if (box == nullptr)
            continue;
        char text[16];
        // Slots not yet filled hold 0 and are shown as 0. A 32-bit number needs at most 11
        // characters and the terminator, so it fits.
        std::snprintf(text, sizeof text, "%i", entered[i]);
        box->SetText(Core::String(text));
    }
}

void puzzleClass::Update(float)
{
    ShowEntries();
    // The evaluation of the last update is acted on first; it repeats every update until the wall is done.
    if (evaluated) {
        // After the wall is done even a right set goes to the reset branch, which frees the
        // switches without moving the wall again.
        if (matches >= static_cast<std::int32_t>(Entries) && !done) {
            if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
                sounds->PlayChocoDoorOpen();
            opening = true;
        } else {
            ResetPuzzle();
        }
    }
    if (count == static_cast<std::int32_t>(Entries)) {
        evaluated = true;
        // The sum is not restarted: a right set of three stays in place while the wall opens and
        // counts 3, 6, 9, which is why the test above uses >=. A wrong set is cleared before it
        // can be counted twice.
        for (std::size_t i = 0; i < Entries; ++i)
            matches += entered[i] == solution[i] ? 1 : 0;
    }
    if (opening && !done) {
        // `lift` is the step as well as the counter, so the wall speeds up: four updates raise it
        // by 1 + 2 + 3 + 4 = 10 units.
        lift += 1.0f;
        SetPosition(GetPositionX(), GetPositionY() + lift);
    }
    if (lift > LiftLimit) {
        done = true;
        opening = false;
    }
}
