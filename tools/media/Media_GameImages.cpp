/*
 * Draws the particle texture and the window icon with cairo, and packs the icon's sizes into the
 * bytes of one .ico file. The draw functions hand back a null surface on failure, which EncodeIcon
 * turns into false. EncodeIcon encodes every size before it writes a byte, because the directory
 * in front needs each image's length.
 */
#include "tools/media/Media_GameImages.h"

#include "tools/media/Media_ArtPieces.h"

#include <cairo.h>

namespace Media {

namespace {

constexpr int ParticlePixels = 64;
constexpr std::size_t IconDirectoryBytes = 6;
constexpr std::size_t IconEntryBytes = 16;
constexpr int LargestIconSide = 256;  // stored as 0 in an entry

// Lowest byte first, as the icon format requires: 0x1234 becomes 34 12.
void Put16(std::vector<std::uint8_t>& bytes, unsigned value)
{
    bytes.push_back(std::uint8_t(value));
    bytes.push_back(std::uint8_t(value >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

}  // namespace

Surface DrawParticleTexture()
{
    Surface surface = MakeSurface(ParticlePixels, ParticlePixels);
    if (surface == nullptr)
        return nullptr;
    cairo_t* cr = cairo_create(surface.get());
    const double c = ParticlePixels / 2.0;
    // The glow reaches zero at radius 31 of the 32 available, so it shows no hard edge at the
    // texture's border.
    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0, c, c, c - 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, 1.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.3, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, glow);
    // The context holds its own reference to the pattern, so this one can go before painting.
    cairo_pattern_destroy(glow);
    cairo_paint(cr);
    Sparkle(cr, c, c, c * 0.9, Palette::White.Alpha(0.6));
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    return drawn ? std::move(surface) : nullptr;
}

Surface DrawIcon(int size)
{
    Surface surface = MakeSurface(size, size);
    if (surface == nullptr)
        return nullptr;
    cairo_t* cr = cairo_create(surface.get());
    // Drawn at 128 pixels and scaled, so every size shows the same picture.
    cairo_scale(cr, size / 128.0, size / 128.0);
    RoundedRect(cr, 6, 6, 116, 116, 28);
    FillOutlinedVertical(cr, Palette::Blush, Palette::Pink, 5);
    cairo_save(cr);
    RoundedRect(cr, 6, 6, 116, 116, 28);
    cairo_clip(cr);
    cairo_translate(cr, 64, 130);
    cairo_scale(cr, 1.9, 1.9);
    DrawHero(cr, HeroPose{});
    cairo_restore(cr);
    // The path is built again because clipping used up the last one. The border is stroked after
    // the restore, over the hero, so it covers the edge where the clip cut the figure.
    RoundedRect(cr, 6, 6, 116, 116, 28);
    cairo_set_line_width(cr, 5);
    SetColour(cr, Palette::Ink);
    cairo_stroke(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    return drawn ? std::move(surface) : nullptr;
}

bool EncodeIcon(std::vector<std::uint8_t>& bytes)
{
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : IconSizes) {
        Surface surface = DrawIcon(size);
        std::vector<std::uint8_t> png;
        if (surface == nullptr || !EncodePng(surface.get(), png))
            return false;
        images.push_back(std::move(png));
    }
    // Reached only once every size is encoded, so a failure leaves the caller's bytes untouched.
    bytes.clear();
    Put16(bytes, 0);  // reserved
    Put16(bytes, 1);  // an icon
    Put16(bytes, unsigned(images.size()));
    // With seven images the first starts at 6 + 16 * 7 = 118, and each later offset adds the
    // length of the image before.
    std::uint32_t offset = std::uint32_t(IconDirectoryBytes + IconEntryBytes * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int side = IconSizes[i];
        bytes.push_back(std::uint8_t(side == LargestIconSide ? 0 : side));
        bytes.push_back(std::uint8_t(side == LargestIconSide ? 0 : side));
        bytes.push_back(0);  // no palette
        bytes.push_back(0);  // reserved
        Put16(bytes, 1);     // colour planes
        Put16(bytes, 32);    // bits per pixel
        Put32(bytes, std::uint32_t(images[i].size()));
        Put32(bytes, offset);
        offset += std::uint32_t(images[i].size());
    }
    // The images must follow in the order of their entries, or the offsets would point at the
    // wrong ones.
    for (const std::vector<std::uint8_t>& image : images)
        bytes.insert(bytes.end(), image.begin(), image.end());
    return true;
}

}  // namespace Media
