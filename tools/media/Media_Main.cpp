// zan_media: generates the program's media into its run-time resource folder at build time.
//
//   zan_media <resource folder> <TrueType folder>
//
// writes Fonts/<Name>/<Name>.fbf and .png for every font of the game, Animations/TestSheet.png and
// Animations/SolidSheet.png.

#include "tools/media/Media_BitmapFont.h"
#include "tools/media/Media_SheetWriter.h"

#include <cstdio>
#include <string>

namespace {

// The game's three fonts, each at its own size and style.
constexpr Media::FontRecipe Fonts[] = {
    {"DefaultFont", "DejaVuSans.ttf", 16.0f, "DejaVu Sans"},
    {"Font0", "DejaVuSans-Bold.ttf", 32.0f, "DejaVu Sans Bold"},
    {"DefaultFont00", "DejaVuSerif-Italic.ttf", 20.0f, "DejaVu Serif Italic"},
};

constexpr const char* SheetLabelFont = "DejaVuSans-Bold.ttf";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zan_media <resource folder> <TrueType folder>\n");
        return 2;
    }
    const std::string resources = argv[1];
    const std::string trueType = argv[2];
    std::string error;
    for (const Media::FontRecipe& recipe : Fonts) {
        if (!Media::BakeFont(recipe, trueType, resources + "/Fonts", error)) {
            std::fprintf(stderr, "zan_media: %s\n", error.c_str());
            return 1;
        }
    }
    if (!Media::WriteTestSheet(trueType + "/" + SheetLabelFont, resources + "/Animations", error)) {
        std::fprintf(stderr, "zan_media: %s\n", error.c_str());
        return 1;
    }
    if (!Media::WriteSolidSheet(resources + "/Animations", error)) {
        std::fprintf(stderr, "zan_media: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
