#include "tools/media/Media_GuiSkins.h"

#include "tools/media/Media_Image.h"
#include "tools/media/Media_Surface.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Media {

namespace {

// A skin is a row of square cells, one region each, every cell framed by a border that the nine-slice keeps
// unscaled. Regions are measured from the image's bottom-left corner, as the GUI reads them.
struct SkinLook {
    Rgba border;
    Rgba face;
};

struct SkinRecipe {
    const char* name;
    int cell;    // pixels, square
    int border;  // pixels on every side
    std::vector<SkinLook> regions;
};

constexpr Rgba Rgb(int r, int g, int b)
{
    return Rgba{uint8_t(r), uint8_t(g), uint8_t(b), 255};
}

// Regions: form 0 caption, 1 left, 2 right, 3 bottom border, 4 close button (normal, disabled, focused), 5 close
// pressed, 6 close hover; button 0 normal, 1 pressed, 2 hover, 3 focused, 4 disabled; radio button 0 to 4 focused,
// normal, disabled, hover, pressed unchecked, 5 to 9 the same checked.
const SkinRecipe Skins[] = {
    {"DefaultFormSkin",
     32,
     8,
     {{Rgb(1, 70, 180), Rgb(2, 106, 254)},
      {Rgb(1, 70, 180), Rgb(40, 120, 240)},
      {Rgb(1, 70, 180), Rgb(40, 120, 240)},
      {Rgb(1, 70, 180), Rgb(40, 120, 240)},
      {Rgb(150, 40, 30), Rgb(220, 80, 60)},
      {Rgb(110, 20, 10), Rgb(170, 50, 40)},
      {Rgb(190, 60, 50), Rgb(250, 120, 100)}}},
    {"DefaultButtonSkin",
     32,
     6,
     {{Rgb(110, 110, 120), Rgb(210, 210, 220)},
      {Rgb(70, 70, 80), Rgb(150, 150, 165)},
      {Rgb(120, 130, 160), Rgb(230, 235, 250)},
      {Rgb(2, 106, 254), Rgb(210, 210, 220)},
      {Rgb(170, 168, 153), Rgb(236, 233, 216)}}},
    {"DefaultRadioButtonSkin",
     16,
     4,
     {{Rgb(2, 106, 254), Rgb(250, 250, 250)},
      {Rgb(110, 110, 120), Rgb(250, 250, 250)},
      {Rgb(170, 168, 153), Rgb(236, 233, 216)},
      {Rgb(120, 130, 160), Rgb(235, 240, 255)},
      {Rgb(70, 70, 80), Rgb(200, 200, 210)},
      {Rgb(2, 106, 254), Rgb(30, 60, 140)},
      {Rgb(110, 110, 120), Rgb(30, 60, 140)},
      {Rgb(170, 168, 153), Rgb(150, 150, 140)},
      {Rgb(120, 130, 160), Rgb(60, 90, 180)},
      {Rgb(70, 70, 80), Rgb(20, 40, 100)}}},
};

constexpr int ArrowSize = 32;

void PutFloat(std::vector<std::uint8_t>& bytes, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(std::uint8_t(bits >> shift));
}

bool WriteImage(const Image& image, const std::string& path, std::string& error)
{
    std::error_code code;  // a folder that cannot be made shows as a file that cannot be written
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
    const std::string part = path + ".part";
    if (!image.WritePng(part)) {
        error = "cannot write " + path;
        return false;
    }
    std::filesystem::rename(part, path, code);
    if (code) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WriteSkin(const SkinRecipe& skin, const std::string& skinsFolder, std::string& error)
{
    const int count = static_cast<int>(skin.regions.size());
    Image image(skin.cell * count, skin.cell, Rgba{});
    std::vector<std::uint8_t> regions;
    for (int shift = 0; shift < 32; shift += 8)
        regions.push_back(std::uint8_t(std::uint32_t(count) >> shift));
    for (int i = 0; i < count; ++i) {
        const SkinLook& look = skin.regions[i];
        const int left = i * skin.cell;
        image.FillRect(left, 0, skin.cell, skin.cell, look.border);
        image.FillRect(left + skin.border, skin.border, skin.cell - 2 * skin.border, skin.cell - 2 * skin.border,
                       look.face);
        // A one-pixel highlight inside the border's top and left edges gives the frame some depth.
        const Rgba light = Rgba{uint8_t(look.border.r / 2 + 127), uint8_t(look.border.g / 2 + 127),
                                uint8_t(look.border.b / 2 + 127), 255};
        image.FillRect(left + 1, 1, skin.cell - 2, 1, light);
        image.FillRect(left + 1, 1, 1, skin.cell - 2, light);
        const float cell = float(skin.cell), border = float(skin.border);
        for (float value : {float(left), 0.0f, cell, cell, border, cell - border, border, cell - border})
            PutFloat(regions, value);
    }
    const std::string base = skinsFolder + "/" + skin.name + "/" + skin.name;
    return WriteImage(image, base + ".png", error) && WriteFile(base + ".gui", regions, error);
}

// The arrow's tip at the top-left pixel: a black-edged white wedge pointing up and left over a slanted stem.
Image DrawArrow()
{
    const Rgba edge = Rgb(0, 0, 0), fill = Rgb(255, 255, 255);
    Image image(ArrowSize, ArrowSize, Rgba{});
    constexpr int Length = 22;   // rows of the wedge
    constexpr int StemTop = 14;  // the stem starts inside the wedge, which is drawn over it
    constexpr int StemWidth = 4;
    for (int row = StemTop; row < ArrowSize - 2; ++row) {
        const int left = 4 + (row - StemTop) / 2;
        for (int x = left; x < left + StemWidth; ++x)
            image.Set(x, row, x == left || x == left + StemWidth - 1 || row == ArrowSize - 3 ? edge : fill);
    }
    for (int row = 0; row < Length; ++row) {
        const int width = row * 2 / 3 + 1;  // the wedge widens going down
        for (int x = 0; x <= width; ++x)
            image.Set(x, row, x == 0 || x == width || row == Length - 1 ? edge : fill);
    }
    return image;
}

// A downward triangle on transparency.
Image DrawComboArrow(Rgba colour)
{
    constexpr int Size = 16;
    Image image(Size, Size, Rgba{});
    for (int row = 5; row < 11; ++row)
        for (int x = 3 + (row - 5); x < Size - 3 - (row - 5); ++x)
            image.Set(x, row, colour);
    return image;
}

}  // namespace

bool WriteGuiMedia(const std::string& resources, std::string& error)
{
    const std::string skins = resources + "/Skins";
    for (const SkinRecipe& skin : Skins)
        if (!WriteSkin(skin, skins, error))
            return false;
    return WriteImage(DrawArrow(), resources + "/Cursors/Arrow.png", error) &&
           WriteImage(Image(16, 16, Rgb(128, 128, 128)), skins + "/Gray.png", error) &&
           WriteImage(DrawComboArrow(Rgb(20, 20, 20)), skins + "/Overlays/ComboDown.png", error) &&
           WriteImage(DrawComboArrow(Rgb(172, 168, 153)), skins + "/Overlays/ComboDownDisabled.png", error);
}

}  // namespace Media
