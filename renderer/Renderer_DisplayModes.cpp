/*
 * Keeps the display modes as a plain list and as an index from colour depth to resolution to
 * refresh rates, and picks the best mode for a request from that index. Fill reads the modes from
 * the backend and hands them to Assign, which rebuilds both. FindBestMode and FormatReport read
 * only the index, so one of those has to run first.
 */
#include "renderer/Renderer_DisplayModes.h"

#include "platform/PAL_FileReplacement.h"
#include "platform/PAL_Paths.h"

#include <cstdio>
#include <iterator>

namespace {

// The first key at least the wanted one, else the largest; the map is not empty.
template <typename Map, typename Key>
typename Map::const_iterator FirstAtLeast(const Map& map, const Key& wanted)
{
    // With keys 16 and 32, a wanted 24 gives 32, and a wanted 40 gives 32 as well.
    auto found = map.lower_bound(wanted);
    return found != map.end() ? found : std::prev(map.end());
}

}  // namespace

void Renderer::DisplayModes::Fill()
{
    std::vector<DisplayMode> enumerated;
    if (PAL::Backend* backend = PAL::GetBackend()) {
        DisplayMode mode;
        // Ends at the first index the backend refuses; without a backend an empty list is
        // assigned.
        for (int i = 0; backend->GetDisplayMode(i, mode); ++i)
            enumerated.push_back(mode);
    }
    Assign(enumerated);
}

void Renderer::DisplayModes::Assign(const std::vector<DisplayMode>& enumerated)
{
    modes = enumerated;
    index.clear();
    for (const DisplayMode& mode : modes)
        index[mode.bitsPerPixel][Resolution(mode.width, mode.height)].insert(mode.refreshRate);
}

Renderer::DisplayMode Renderer::DisplayModes::FindBestMode(const DisplayMode& request) const
{
    DisplayMode best = DefaultMode;
    if (index.empty())
        return best;
    // Every depth in the index has a resolution and every resolution a rate, since both come from a mode.
    const auto depth = FirstAtLeast(index, request.bitsPerPixel);
    best.bitsPerPixel = depth->first;
    // Searches only within the depth just chosen, so a matching resolution listed under another
    // depth is not found.
    const auto resolution = FirstAtLeast(depth->second, Resolution(request.width, request.height));
    best.width = resolution->first.first;
    best.height = resolution->first.second;
    const RefreshRates& rates = resolution->second;
    const auto rate = rates.lower_bound(request.refreshRate);
    best.refreshRate = rate != rates.end() ? *rate : *rates.rbegin();
    return best;
}

Renderer::DisplayMode Renderer::DisplayModes::GetCurrentDisplayMode()
{
    DisplayMode mode;
    PAL::Backend* backend = PAL::GetBackend();
    // A refusal returns DefaultMode, whatever the backend has written to mode.
    if (backend == nullptr || !backend->GetCurrentDisplayMode(mode))
        return DefaultMode;
    return mode;
}

std::string Renderer::DisplayModes::FormatReport() const
{
    std::string text = "Color Bits    Resolution    Refresh Rates\n"
                       "==========    ==========    =============\n";
    char field[32];
    for (const auto& [depth, resolutions] : index) {
        std::snprintf(field, sizeof field, "%d\n", depth);
        text += field;
        for (const auto& [resolution, rates] : resolutions) {
            // Widths of 17, 3 and 4 end the height at column 24, where the Resolution heading
            // ends.
            std::snprintf(field, sizeof field, "%17d", resolution.first);
            text += field;
            text += " X ";
            std::snprintf(field, sizeof field, "%4d", resolution.second);
            text += field;
            text += "    ";
            for (int rate : rates) {
                std::snprintf(field, sizeof field, "%d ", rate);
                text += field;
            }
            text += "\n";
        }
    }
    return text;
}

bool Renderer::DisplayModes::WriteReport(const char* pathLiteral) const
{
    const std::string text = FormatReport();
    // A temporary from NativePath lives until the call returns, which keeps the c_str pointer
    // valid.
    return PAL::FileReplacement::WriteWhole(PAL::NativePath(pathLiteral).c_str(), text.data(), text.size());
}
