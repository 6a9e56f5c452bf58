#pragma once
// The contact sheet of a look check: one row per shot, its label above (the name and the outcome), then the
// reference, the new shot and the differences (Look_Compare.h's picture) side by side at the reference's size.
// Rows that differ, are new or have lost their shot come first.

#include "tools/look/Look_Shots.h"

#include <string>
#include <vector>

namespace Look {

// Writes the sheet as a PNG file, its words set in the DejaVu faces of the TrueType folder. False, with the
// reason, on failure.
[[nodiscard]] bool WriteSheet(const std::vector<Checked>& rows, const std::string& trueTypeFolder,
                              const std::string& path, std::string& error);

}  // namespace Look
