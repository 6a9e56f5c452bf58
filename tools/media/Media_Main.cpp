// zan_media: bakes the program's media at build time.
//
//   zan_media --game-sounds <sound folder> <file>...
//
// synthesises every sound effect and music track of the game into the sound folder (a few seconds, so the build
// does it only when the synthesiser changes), checking that the files the build expects are exactly those of the
// game-sound table;
//
//   zan_media <resource folder> <TrueType folder> <sound folder>
//
// bakes the whole resource tree every program reads: the game's fonts, sprite sheets, particle texture, icon and
// collision-layer files, the test media, and the game's sounds copied from the sound folder;
//
//   zan_media --contact-sheet <out.png> [<TrueType folder>]
//
// draws every sprite sheet onto one labelled picture for people to look at.

#include "tools/media/Media_ContactSheet.h"
#include "tools/media/Media_GameSounds.h"
#include "tools/media/Media_ResourceTree.h"
#include "tools/media/Media_SheetBaker.h"
#include "tools/media/Media_SheetCatalogue.h"
#include "tools/media/Media_Typefaces.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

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

int BakeTree(const std::string& resources, const std::string& trueType, const std::string& sounds)
{
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!Media::BakeResourceTree(resources, trueType, sounds, Media::UsableProcessors(), error)) {
        std::fprintf(stderr, "zan_media: %s\n", error.c_str());
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("zan_media: %s, %.1f MiB, baked in %.2f s\n", resources.c_str(),
                double(Media::FolderBytes(resources)) / (1024.0 * 1024.0), took.count());
    return 0;
}

int ContactSheet(const std::string& path, const std::string& trueType)
{
    Media::Typefaces type;
    std::vector<Media::SheetPlan> sheets;
    std::string error;
    if (!type.Load(trueType, error) || !Media::BuildSheetCatalogue(sheets, error) ||
        !Media::WriteContactSheet(sheets, type, path, error)) {
        std::fprintf(stderr, "zan_media: %s\n", error.c_str());
        return 1;
    }
    std::printf("zan_media: %zu sheets on %s\n", sheets.size(), path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--game-sounds")
        return BakeGameSounds(argv[2], argc - 3, argv + 3);
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--contact-sheet")
        return ContactSheet(argv[2], argc == 4 ? argv[3] : ZAN_TRUETYPE_FOLDER);
    if (argc != 4) {
        std::fprintf(stderr, "usage: zan_media <resource folder> <TrueType folder> <sound folder>\n"
                             "       zan_media --game-sounds <sound folder> <file>...\n"
                             "       zan_media --contact-sheet <out.png> [<TrueType folder>]\n");
        return 2;
    }
    return BakeTree(argv[1], argv[2], argv[3]);
}
