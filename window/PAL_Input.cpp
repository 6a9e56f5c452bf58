/*
 * Holds the one installed input source and folds sided modifier counts into the generic ones.
 */
#include "window/PAL_Input.h"

#include <algorithm>

namespace PAL {

namespace {
// Not owned: replacing it deletes nothing, so a source must outlive its installation.
InputSource* installedSource = nullptr;

struct ModifierPair {
    int generic, left, right;
};
constexpr ModifierPair ModifierPairs[] = {
    {VirtualKey::Shift, VirtualKey::LeftShift, VirtualKey::RightShift},
    {VirtualKey::Control, VirtualKey::LeftControl, VirtualKey::RightControl},
    {VirtualKey::Menu, VirtualKey::LeftMenu, VirtualKey::RightMenu},
};
}  // namespace

InputSource::~InputSource() = default;

InputSource* GetInputSource()
{
    return installedSource;
}

void SetInputSource(InputSource* source)
{
    installedSource = source;
}

void CopyKeyCounts(const uint32_t keyPresses[VirtualKey::Count], const uint32_t keyReleases[VirtualKey::Count],
                   uint32_t presses[VirtualKey::Count], uint32_t releases[VirtualKey::Count])
{
    std::copy(keyPresses, keyPresses + VirtualKey::Count, presses);
    std::copy(keyReleases, keyReleases + VirtualKey::Count, releases);
    // Runs after the copies because it adds to them: a generic count of 1 with 3 left and 2 right
    // becomes 6. Unsigned sums wrap at 2^32, as the counts themselves do.
    for (const ModifierPair& pair : ModifierPairs) {
        presses[pair.generic] += presses[pair.left] + presses[pair.right];
        releases[pair.generic] += releases[pair.left] + releases[pair.right];
    }
}

}  // namespace PAL
