#include "tools/media/Media_ResourceTree.h"

#include "tools/media/Media_BitmapFont.h"
#include "tools/media/Media_CollisionLayers.h"
#include "tools/media/Media_GameImages.h"
#include "tools/media/Media_GameSounds.h"
#include "tools/media/Media_GuiSkins.h"
#include "tools/media/Media_SheetBaker.h"
#include "tools/media/Media_SheetWriter.h"
#include "tools/media/Media_SolidSheetLayout.h"
#include "tools/media/Media_Sound.h"
#include "tools/media/Media_TestSheetLayout.h"
#include "tools/media/Media_Typefaces.h"

#include <filesystem>
#include <set>
#include <thread>

namespace Media {

namespace {

// The game's three fonts, each at its own size and style. The stages show DefaultFont only magnified (the HUD's
// counters at two and three times its size), so its edges are hard.
constexpr FontRecipe Fonts[] = {
    {"DefaultFont", "DejaVuSans-Bold.ttf", 16.0f, 2.0f, "DejaVu Sans Bold", true},
    {"Font0", "DejaVuSans-Bold.ttf", 32.0f, 2.0f, "DejaVu Sans Bold"},
    {"DefaultFont00", "DejaVuSerif-Italic.ttf", 20.0f, 1.5f, "DejaVu Serif Italic"},
};

constexpr const char* SheetLabelFont = "DejaVuSans-Bold.ttf";

// Test sounds: a short effect loaded whole (WAV and Ogg, one in a subfolder as the game keeps its effects), a
// tone long enough to be streamed (over 262144 bytes of samples), three short music tracks and a long one.
constexpr SoundRecipe Sounds[] = {
    {"Sounds/Tone.wav", 8000, 1, 0.25, 440.0},     {"Sounds/SoundEffects/Blip.ogg", 22050, 1, 0.2, 880.0},
    {"Sounds/LongTone.ogg", 22050, 1, 8.0, 220.0}, {"Music/TrackA.ogg", 22050, 1, 0.3, 330.0},
    {"Music/TrackB.ogg", 22050, 1, 0.3, 392.0},    {"Music/TrackC.wav", 8000, 1, 0.3, 494.0},
    {"Music/LongTrack.ogg", 22050, 1, 8.0, 262.0},
};

// Removes the sheets of the folder that neither the catalogue nor the test media name.
void RemoveStaleSheets(const std::string& folder, const std::vector<SheetPlan>& sheets)
{
    std::set<std::string> kept{TestSheet::FileName, SolidSheet::FileName};
    for (const SheetPlan& sheet : sheets)
        kept.insert(sheet.name + ".png");
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(code) && entry.path().extension() == ".png" && kept.count(name) == 0)
            std::filesystem::remove(entry.path(), code);
    }
}

// level<N>_layer<L>.txt of every level and layer.
bool WriteCollisionLayers(const std::string& folder, std::string& error)
{
    for (std::int32_t level = 0; level < LevelTable::LevelCount; ++level) {
        for (std::int32_t layer = 0; layer < LevelTable::LayerCount; ++layer) {
            const std::string text = FormatCollisionLayer(LayerLines(level, layer));
            if (!WriteFile(folder + "/level" + std::to_string(level) + "_layer" + std::to_string(layer) + ".txt",
                           std::vector<std::uint8_t>(text.begin(), text.end()), error))
                return false;
        }
    }
    return true;
}

// Everything but the game's sprite sheets.
bool BakeTheRest(const std::string& resources, const std::string& trueType, const std::string& soundFolder,
                 std::string& error)
{
    for (const FontRecipe& recipe : Fonts) {
        if (!BakeFont(recipe, trueType, resources + "/Fonts", error))
            return false;
    }
    if (!WriteTestSheet(trueType + "/" + SheetLabelFont, resources + "/Animations", error) ||
        !WriteSolidSheet(resources + "/Animations", error))
        return false;
    for (const SoundRecipe& recipe : Sounds) {
        if (!WriteSound(recipe, resources, error))
            return false;
    }
    if (!CopyGameSounds(soundFolder, resources, error))
        return false;
    Surface particle = DrawParticleTexture();
    if (particle == nullptr) {
        error = "cannot draw the particle texture";
        return false;
    }
    if (!WritePng(particle.get(), resources + "/ParticleSystems/Particle_Texture.png", error))
        return false;
    std::vector<std::uint8_t> icon;
    if (!EncodeIcon(icon)) {
        error = "cannot draw the icon";
        return false;
    }
    if (!WriteFile(resources + "/GameIcon/GameIcon.ico", icon, error) || !WriteGuiMedia(resources, error))
        return false;
    return WriteCollisionLayers(resources + "/Layers Collisions", error);
}

}  // namespace

bool BakeResourceTree(const std::string& resources, const std::string& trueTypeFolder, const std::string& soundFolder,
                      int threads, std::string& error)
{
    Typefaces type;
    std::vector<SheetPlan> sheets;
    if (!type.Load(trueTypeFolder, error) || !BuildSheetCatalogue(sheets, error))
        return false;
    const std::string animations = resources + "/Animations";
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
    std::filesystem::create_directories(animations, ignored);
    RemoveStaleSheets(animations, sheets);
    std::string restError;
    bool restBaked = false;
    std::thread rest([&] { restBaked = BakeTheRest(resources, trueTypeFolder, soundFolder, restError); });
    const bool sheetsBaked = BakeSheets(sheets, type, animations, threads, error);
    rest.join();
    if (sheetsBaked && !restBaked)
        error = restError;
    return sheetsBaked && restBaked;
}

std::uintmax_t FolderBytes(const std::string& folder)
{
    std::uintmax_t bytes = 0;
    std::error_code code;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, code)) {
        if (entry.is_regular_file(code))
            bytes += entry.file_size(code);
    }
    return bytes;
}

}  // namespace Media
