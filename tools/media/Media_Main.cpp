// zan_media: generates the program's media into its run-time resource folder at build time.
//
//   zan_media --game-sounds <sound folder> <file>...
//
// synthesises every sound effect and music track of the game into the sound folder (once per build: it takes a
// few seconds), checking that the files the build expects are exactly those of the game-sound table;
//
//   zan_media <resource folder> <TrueType folder> <sound folder>
//
// writes Fonts/<Name>/<Name>.fbf and .png for every font of the game, Animations/TestSheet.png,
// Animations/SolidSheet.png, the sounds and music of the sound tests, and copies in the game's sounds.

#include "tools/media/Media_BitmapFont.h"
#include "tools/media/Media_GameSounds.h"
#include "tools/media/Media_SheetWriter.h"
#include "tools/media/Media_Sound.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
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

// The build lists the game's sound files as its outputs; a name missing from either side would leave a stale or
// unknown file, so the lists must match.
bool CheckExpectedSounds(int count, char** names, std::string& error)
{
    std::set<std::string> expected(names, names + count);
    for (const Media::GameSound& sound : Media::GameSounds()) {
        if (expected.erase(sound.file) == 0) {
            error = std::string("the build does not list ") + sound.file;
            return false;
        }
    }
    if (!expected.empty()) {
        error = "the game-sound table has no " + *expected.begin();
        return false;
    }
    return true;
}

int BakeGameSounds(const std::string& folder, int count, char** names)
{
    std::string error;
    if (!CheckExpectedSounds(count, names, error)) {
        std::fprintf(stderr, "zan_media: %s\n", error.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!Media::WriteGameSounds(folder, error)) {
        std::fprintf(stderr, "zan_media: %s\n", error.c_str());
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::uintmax_t bytes = 0;
    for (const Media::GameSound& sound : Media::GameSounds()) {
        std::error_code ignored;  // the files were just written; a size that cannot be read counts as 0
        const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(folder) / sound.file, ignored);
        bytes += ignored ? 0 : size;
    }
    std::printf("zan_media: %zu game sounds, %.0f KiB, baked in %.2f s\n", Media::GameSounds().size(),
                static_cast<double>(bytes) / 1024.0, took.count());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--game-sounds")
        return BakeGameSounds(argv[2], argc - 3, argv + 3);
    if (argc != 4) {
        std::fprintf(stderr, "usage: zan_media <resource folder> <TrueType folder> <sound folder>\n"
                             "       zan_media --game-sounds <sound folder> <file>...\n");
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
    if (!Media::CopyGameSounds(argv[3], resources, error)) {
        std::fprintf(stderr, "zan_media: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
