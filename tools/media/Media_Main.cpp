// zan_media: generates the program's media into its run-time resource folder at build time.
//
//   zan_media <resource folder> <TrueType folder>
//
// writes Fonts/<Name>/<Name>.fbf and .png for every font of the game, Animations/TestSheet.png,
// Animations/SolidSheet.png, and the sounds and music of the sound tests.

#include "tools/media/Media_BitmapFont.h"
#include "tools/media/Media_SheetWriter.h"
#include "tools/media/Media_Sound.h"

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

// Test sounds: a short effect loaded whole (WAV and Ogg, one in a subfolder as the game keeps its effects), a
// tone long enough to be streamed (over 262144 bytes of samples), three short music tracks and a
// long one.
constexpr Media::SoundRecipe Sounds[] = {
    {"Sounds/Tone.wav", 8000, 1, 0.25, 440.0},     {"Sounds/SoundEffects/Blip.ogg", 22050, 1, 0.2, 880.0},
    {"Sounds/LongTone.ogg", 22050, 1, 8.0, 220.0}, {"Music/TrackA.ogg", 22050, 1, 0.3, 330.0},
    {"Music/TrackB.ogg", 22050, 1, 0.3, 392.0},    {"Music/TrackC.wav", 8000, 1, 0.3, 494.0},
    {"Music/LongTrack.ogg", 22050, 1, 8.0, 262.0},
};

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
    for (const Media::SoundRecipe& recipe : Sounds) {
        if (!Media::WriteSound(recipe, resources, error)) {
            std::fprintf(stderr, "zan_media: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
