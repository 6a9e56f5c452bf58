#pragma once
// The wall "puzzleGame" of stage 2, opened by pressing three of the six switches "puzzleSwitch1" to
// "puzzleSwitch6" in the order 2, 4, 6. It shows the numbers pressed in the texts "puzzleBox1" to "puzzleBox3".
// Three entries are compared with the solution in the update that first sees them and acted on in the next:
// a wrong order clears the entries and pops the switches up; the right one lifts the wall by 1, 2, ... 21 units
// in 21 frames (per frame, not scaled by dt), after which every later set of three is cleared the same way.
#include "framework/Zantra_Sprite.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Zantra {
class SpriteAnimation;
}

class puzzleClass : public Zantra::Sprite {
public:
    static constexpr std::size_t Entries = 3;
    static constexpr std::int32_t SwitchCount = 6;
    static constexpr std::array<std::int32_t, Entries> Solution{2, 4, 6};
    static constexpr float LiftLimit = 20.0f;  // done once the per-frame lift passes it: 21 frames

    puzzleClass() = default;
    explicit puzzleClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    puzzleClass(const puzzleClass& source) = default;
    puzzleClass& operator=(const puzzleClass&) = delete;
    ~puzzleClass() override;

    puzzleClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void OnStart() override;
    void Update(float dt) override;

    // Records a switch number; nothing once three are recorded.
    void PushEntry(std::int32_t number);
    // Clears the entries and the evaluation, and pops every puzzle switch up.
    void ResetPuzzle();

    std::array<std::int32_t, Entries> entered{};
    std::int32_t count = 0;
    std::array<std::int32_t, Entries> solution = Solution;
    std::int32_t matches = 0;  // added up at every evaluation
    bool evaluated = false;    // switches ignore presses while set
    bool opening = false;
    float lift = 0.0f;  // this frame's lift, one more every frame
    bool done = false;

private:
    void ShowEntries();
};
