#pragma once

// The display modes the display driver enumerates, with an index by colour depth, resolution and refresh rate
// for the best-match search that full-screen switching uses.

#include "window/PAL_Backend.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Renderer {

// Width, height, bits per pixel, refresh rate in Hz.
using DisplayMode = PAL::DisplayMode;

class DisplayModes {
public:
    using Resolution = std::pair<int, int>;  // width, height
    using RefreshRates = std::set<int>;
    using Resolutions = std::map<Resolution, RefreshRates>;
    using Depths = std::map<int, Resolutions>;

    // What the search starts from and answers when the display offers nothing better.
    static constexpr DisplayMode DefaultMode{100, 100, 16, 60};

    // Enumerates the modes of the installed backend by index until the enumeration fails, and indexes them.
    void Fill();
    // Replaces the modes with these, in this order, and indexes them.
    void Assign(const std::vector<DisplayMode>& enumerated);

    // The mode closest to the request: the lowest depth at least the requested one (else the largest), then
    // the first resolution not below the requested one in (width, height) order (else the largest), then the
    // lowest refresh rate at least the requested one (else the highest). The default mode when the display
    // enumerates no mode.
    [[nodiscard]] DisplayMode FindBestMode(const DisplayMode& request) const;

    // The display's current settings; the default mode when the system cannot tell.
    [[nodiscard]] static DisplayMode GetCurrentDisplayMode();

    [[nodiscard]] const std::vector<DisplayMode>& GetModes() const { return modes; }
    [[nodiscard]] const Depths& GetIndex() const { return index; }

    // The diagnostics table: a header, then every depth and under it one line per resolution with its rates.
    [[nodiscard]] std::string FormatReport() const;
    // Writes the table to the file named by an engine path literal below the executable's directory.
    bool WriteReport(const char* pathLiteral) const;

private:
    std::vector<DisplayMode> modes;  // in enumeration order
    Depths index;                    // every level ascending
};

}  // namespace Renderer
