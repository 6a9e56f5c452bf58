#include "window/PAL_Input.h"

namespace PAL {

namespace {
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

void MergeGenericCounts(uint32_t counts[VirtualKey::Count])
{
    for (const ModifierPair& pair : ModifierPairs)
        counts[pair.generic] += counts[pair.left] + counts[pair.right];
}

}  // namespace PAL
