#pragma once

// Writes the labelled test sheet (Media_TestSheetLayout.h) and the solid sheet (Media_SolidSheetLayout.h).

#include <string>

namespace Media {

// Writes outputFolder/TestSheet.png with labels in the given TrueType font. False, with the reason, on failure.
[[nodiscard]] bool WriteTestSheet(const std::string& labelFontFile, const std::string& outputFolder,
                                  std::string& error);

// Writes outputFolder/SolidSheet.png. False, with the reason, on failure.
[[nodiscard]] bool WriteSolidSheet(const std::string& outputFolder, std::string& error);

}  // namespace Media
