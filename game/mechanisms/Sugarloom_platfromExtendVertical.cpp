/*
 * Moves a platform vertically from the start position that OnStart records, with y growing
 * upwards. StartExtend and StartRetract merely set flags; Update does the work in a fixed order of
 * extension, stop tests and retraction. The names that extend and those that retract do not
 * overlap, so a given object answers to one trigger at most.
 */
#include "game/mechanisms/Sugarloom_platfromExtendVertical.h"

#include <string_view>

namespace {

// The retract trigger's names; "extendVerTrapLevel15_1" is placed by no stage.
constexpr std::string_view Withdrawing[] = {"extendVerTrapLevel15_1", "extendVerTrapLevel2_1", "extendVerTrapLevel2_2"};

}  // namespace

platfromExtendVertical::platfromExtendVertical(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

platfromExtendVertical::~platfromExtendVertical() = default;

platfromExtendVertical* platfromExtendVertical::Clone() const
{
    return new platfromExtendVertical(*this);
}

const char* platfromExtendVertical::GetTypeName() const
{
    return "platfromExtendVertical";
}

std::size_t platfromExtendVertical::GetSize() const
{
    return sizeof(platfromExtendVertical);
}

void platfromExtendVertical::OnStart()
{
    travelled = 0.0f;
    extending = false;
    retracting = false;
    steps = 0;
    startX = GetPositionX();
    startY = GetPositionY();
}

void platfromExtendVertical::Update(float)
{
    if (extending)
        Extend();
    if (steps > MaxSteps)
        extending = false;
    if (travelled > MaxRise)
        extending = false;
    // Retraction steps after this test: at travelled = 180 it still runs and reaches 181, and the
    // next frame clears the flag before another step.
    if (travelled > MaxWithdrawal)
        retracting = false;
    if (!retracting)
        return;
    for (std::string_view name : Withdrawing) {
        if (GetName().View() == name) {
            travelled += 1.0f;
            SetPosition(startX, startY - travelled);
            return;
        }
    }
}

// The counter that grows decides which stop applies: `travelled` for the trap, `steps` for the
// platforms. A "platformLevel5_1" that starts at y = 400 ends at 400 - 1.5 * 196 = 106.
void platfromExtendVertical::Extend()
{
    const std::string_view name = GetName().View();
    if (name == "extendVerTrapLevel1_1") {
        travelled += 1.0f;
        SetPosition(startX, startY + travelled);
    } else if (name == "platformLevel4_1") {
        ++steps;
        SetPosition(startX, startY - static_cast<float>(steps));
    } else if (name == "platformLevel5_1" || name == "platformLevel5_2") {
        ++steps;
        SetPosition(startX, startY - LastStageStepScale * static_cast<float>(steps));
    }
}
