/*
 * Draws a skin region as nine rectangles that are rebuilt only when their inputs change.
 * BuildSlices derives border sizes, slice sizes and texture coordinates from the current region,
 * and PlaceSlices then uses those borders to position the slices, so it has to run second. The
 * setters redo just the steps their value affects and mark the image dirty. Draw calls Prepare,
 * which refills the nine render contexts through the shared Graphics when the image is dirty or
 * the clip differs, and then queues them. Loading from a file takes the slices as stored instead
 * of building them.
 */
#include "gui/Gui_GuiImage.h"

#include "core/Core_ByteReader.h"
#include "core/Core_ClassRegistration.h"
#include "core/Core_FailureReason.h"
#include "core/Core_File.h"
#include "core/Core_LoadFailureLog.h"
#include "core/Core_ReadFile.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_ImageRenderContext.h"
#include "gui/Gui_Resources.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <cmath>

namespace GUI {

CORE_REGISTER_CLASS(GuiImage, "GUI::GuiImage");

namespace {

constexpr std::size_t RegionFileHeaderBytes = 4;
// The largest file accepted is 4 + 32 * 4096 = 131076 bytes.
constexpr std::size_t MaxRegionFileBytes = RegionFileHeaderBytes + SkinRegionBytes * MaxSkinRegions;
// Eight floats of four bytes make up SkinRegionBytes; the two must stay in step.
constexpr int RegionFloats = 8;

bool ReadRegion(Core::ByteReader& reader, SkinRegion& region)
{
    float values[RegionFloats];
    for (float& value : values)
        if (!reader.ReadF32(value) || !std::isfinite(value))
            return false;
    // Filled by position, so the order of the fields in SkinRegion is the order of the record in
    // the file.
    region = SkinRegion{values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]};
    return true;
}

bool ReadFinite(Core::File& file, float& value)
{
    return file.ReadFloat(value) && std::isfinite(value);
}

void WriteRegion(Core::File& file, const SkinRegion& r)
{
    // The same field order as in a region file; the ReadRegion overload for Core::File must list
    // it identically.
    for (float value : {r.x, r.y, r.width, r.height, r.left, r.rightStart, r.bottom, r.topStart})
        file.WriteFloat(value);
}

bool ReadRegion(Core::File& file, SkinRegion& r)
{
    // On failure the region may be partly overwritten, so callers read into a temporary.
    for (float* value : {&r.x, &r.y, &r.width, &r.height, &r.left, &r.rightStart, &r.bottom, &r.topStart})
        if (!ReadFinite(file, *value))
            return false;
    return true;
}

bool SameColour(const Math::Color& a, const Math::Color& b)
{
    // An exact comparison: any difference, alpha included, counts as a change.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool ParseSkinRegions(const uint8_t* bytes, std::size_t size, std::vector<SkinRegion>& regions,
                      Core::FailureReason* why)
{
    // Cleared first, so every failure below leaves the caller with no regions.
    regions.clear();
    Core::ByteReader reader(bytes, size);
    int32_t count = 0;
    if (!reader.ReadI32(count)) {
        Core::Explain(why, "not a region file: %zu bytes, too short for its count", size);
        return false;
    }
    // The sign is tested before the cast, which would otherwise turn a negative count into a huge
    // one.
    if (count < 0 || static_cast<uint32_t>(count) > MaxSkinRegions) {
        Core::Explain(why, "not a region file: it counts %d regions", int(count));
        return false;
    }
    // Dividing avoids a product that could overflow. A file of 68 bytes has 64 left after the
    // count, room for two records, so a count of 3 is refused. Bytes beyond the last record are
    // ignored.
    if (reader.Remaining() / SkinRegionBytes < static_cast<std::size_t>(count)) {
        Core::Explain(why, "the region file ends early: %zu bytes hold fewer than its %d regions", size, int(count));
        return false;
    }
    // Allocated only once the count is known to fit the bytes present.
    std::vector<SkinRegion> parsed(static_cast<std::size_t>(count));
    for (SkinRegion& region : parsed) {
        // The size was checked above, so a failure here means a value that is not finite.
        if (!ReadRegion(reader, region)) {
            Core::Explain(why, "region %zu of the region file holds a value that is not a number",
                          static_cast<std::size_t>(&region - parsed.data()));
            return false;
        }
    }
    regions.swap(parsed);
    return true;
}

GuiImage::GuiImage(const Core::String& path, const Math::Vector2D& size) : skinPath(path)
{
    // An empty image keeps size 0 and null contexts, which Prepare checks for, until Load fills
    // it.
    if (skinPath.empty())
        return;
    const Core::String regionPath = skinPath + Core::String(".gui");
    std::vector<uint8_t> bytes;
    Core::FailureReason why;
    // A missing or malformed region file is reported but does not stop construction: regions stays
    // empty and Draw returns early.
    if (!Core::ReadFile(regionPath.c_str(), MaxRegionFileBytes, bytes, &why) ||
        !ParseSkinRegions(bytes.data(), bytes.size(), regions, &why))
        Core::LoadFailureLog::Report(regionPath.c_str(), why, "the skin draws nothing");
    // The size and the texture must be set before BuildSlices, which reads both.
    width = size.x;
    height = size.y;
    LoadTexture();
    modulation = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    BuildSlices();
    dirty = true;
    CreateContexts();
    PlaceSlices();
}

GuiImage::~GuiImage() = default;

Core::Ptr<GuiImage> GuiImage::Load(const Core::String& path, const GuiImage& source)
{
    // The source's position is not carried over.
    Core::Ptr<GuiImage> image(new GuiImage(path, Math::Vector2D(source.width, source.height)));
    image->visible = source.visible;
    image->opacity = source.opacity;
    image->depth = source.depth;
    image->modulation = source.modulation;
    image->regionIndex = source.regionIndex < image->regions.size() ? source.regionIndex : 0;
    // The constructor built the slices for region 0; the chosen region may have other borders and
    // coordinates, so both steps run again.
    image->BuildSlices();
    image->PlaceSlices();
    image->dirty = true;
    return image;
}

void GuiImage::LoadTexture()
{
    texture = Renderer::TextureCache::GetTexture((skinPath + Core::String(".png")).c_str(), false);
    // A texture that could not be obtained counts as size 0, which BuildSlices replaces by 1
    // before dividing.
    textureWidth = texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
    textureHeight = texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;
}

void GuiImage::CreateContexts()
{
    // New contexts hold no slice data yet, so callers also set dirty to have Prepare fill them.
    for (Core::Ptr<ImageRenderContext>& context : contexts)
        context = new ImageRenderContext();
}

void GuiImage::BuildSlices()
{
    // Also reached when there are no regions at all, as index 0 is then out of range.
    if (regionIndex >= regions.size()) {
        borders = Borders();
        for (TRectangle& slice : slices)
            slice = TRectangle();
        return;
    }
    const SkinRegion& r = regions[regionIndex];
    borders.left = r.left;
    // The record stores where the right column and top row start, not their sizes: width 32 with
    // right start 24 gives a right border of 8, and height 32 with top start 20 gives a top border
    // of 12.
    borders.right = r.width - r.rightStart;
    borders.top = r.height - r.topStart;
    borders.bottom = r.bottom;
    const float W = width, H = height;
    // With borders of 8 and 8, a width of 100 gives columns of 8, 84 and 8. A width of 10 gives 8,
    // 0 and 8: the centre vanishes and the outer columns overlap. The inner max keeps the upper
    // bound at 0 or more, since std::clamp requires bounds in order.
    const float columns[3] = {std::clamp(borders.left, 0.0f, std::max(W, 0.0f)),
                              std::clamp(W - borders.left - borders.right, 0.0f, std::max(W, 0.0f)),
                              std::clamp(borders.right, 0.0f, std::max(W, 0.0f))};
    const float rows[3] = {std::clamp(borders.top, 0.0f, std::max(H, 0.0f)),
                           std::clamp(H - borders.top - borders.bottom, 0.0f, std::max(H, 0.0f)),
                           std::clamp(borders.bottom, 0.0f, std::max(H, 0.0f))};
    // A texture reporting no size cannot be divided by: its coordinates stay in pixels (the quads draw nothing
    // sensible, but nothing undefined either).
    const float tw = textureWidth > 0.0f ? textureWidth : 1.0f;
    const float th = textureHeight > 0.0f ? textureHeight : 1.0f;
    // Column edges as fractions of the texture. For a texture 64 wide and a region 32 wide with
    // left 8 and right start 24, they are 0, 0.125, 0.375 and 0.5.
    const float u[4] = {0.0f, r.left / tw, r.rightStart / tw, r.width / tw};
    // Rows run top, middle, bottom; v ranges are given from the bottom up.
    const float vLow[3] = {r.topStart / th, r.bottom / th, 0.0f};
    const float vHigh[3] = {r.height / th, r.topStart / th, r.bottom / th};
    // Moves the region-relative coordinates to the region's place in the image; a region at x 16
    // in a texture 64 wide adds 0.25.
    const float du = r.x / tw, dv = r.y / th;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            TRectangle& slice = slices[row * 3 + column];
            // Only size and coordinates are set here; the old position is kept until PlaceSlices
            // runs.
            slice = TRectangle(slice.GetLeft(), slice.GetBottom(), columns[column], rows[row]);
            // Corners run bottom-left, bottom-right, top-right, top-left, the order in which
            // Graphics::DrawImage reads them.
            slice.SetTexCoord(0, Math::Vector2D(u[column] + du, vLow[row] + dv));
            slice.SetTexCoord(1, Math::Vector2D(u[column + 1] + du, vLow[row] + dv));
            slice.SetTexCoord(2, Math::Vector2D(u[column + 1] + du, vHigh[row] + dv));
            slice.SetTexCoord(3, Math::Vector2D(u[column] + du, vHigh[row] + dv));
        }
}

void GuiImage::PlaceSlices()
{
    const float x = position.x, y = position.y;
    // At x 10 with width 100 and side borders of 8, the columns start at 10, 18 and 102.
    const float columnStarts[3] = {x, x + borders.left, x + width - borders.right};
    // Rows are listed from the top while y grows upwards. At y 0 with height 50, top border 12 and
    // bottom border 8, they start at 38, 8 and 0.
    const float rowStarts[3] = {y + height - borders.top, y + borders.bottom, y};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            TRectangle& slice = slices[row * 3 + column];
            slice.SetLeft(columnStarts[column]);
            slice.SetBottom(rowStarts[row]);
        }
}

void GuiImage::SetPosition(const Math::Vector2D& value)
{
    // An unchanged value must not set dirty, or controls that set it on each frame would force a
    // refill every time.
    if (value.x == position.x && value.y == position.y)
        return;
    position = value;
    // Sizes and texture coordinates do not depend on the position, so BuildSlices is not needed.
    PlaceSlices();
    dirty = true;
}

void GuiImage::SetWidth(float value)
{
    if (value == width)
        return;
    width = value;
    // The width changes the middle column's size and the right column's start, so both steps are
    // needed.
    BuildSlices();
    PlaceSlices();
    dirty = true;
}

void GuiImage::SetHeight(float value)
{
    if (value == height)
        return;
    height = value;
    BuildSlices();
    PlaceSlices();
    dirty = true;
}

void GuiImage::SetRegion(uint32_t index)
{
    if (index >= regions.size() || index == regionIndex)
        return;
    regionIndex = index;
    // Regions can differ in borders as well as in their place in the texture.
    BuildSlices();
    PlaceSlices();
    dirty = true;
}

void GuiImage::SetDepth(float value)
{
    if (value == depth)
        return;
    depth = value;
    // The slices hold no depth; only the contexts need filling again. Opacity and colour work the
    // same way.
    dirty = true;
}

void GuiImage::SetOpacity(float value)
{
    if (value == opacity)
        return;
    opacity = value;
    dirty = true;
}

void GuiImage::SetModulationColor(const Math::Color& colour)
{
    if (SameColour(colour, modulation))
        return;
    modulation = colour;
    dirty = true;
}

void GuiImage::Prepare(const NRectangle& clip)
{
    // Tested even when the image is clean, because the contexts hold quads already cut by the
    // previous clip.
    if (clip.IsDifferent(lastClip)) {
        lastClip = clip;
        dirty = true;
    }
    // Entry point: an image belongs to no tree; it draws with the process's drawing context.
    Graphics* graphics = Graphics::GetInstance();
    // When there is no drawing context yet, dirty stays set and a later call does the refill.
    if (!dirty || graphics == nullptr || contexts[0] == nullptr)
        return;
    // The drawing context is shared, so flips, smoothing or other settings left by another element
    // must be cleared first.
    graphics->Reset();
    graphics->SetClipRectangle(clip);
    graphics->SetDepth(depth);
    graphics->SetOpacity(opacity);
    graphics->SetColor(modulation);
    // A slice wholly outside the clip has its context made invisible here, and QueueImage then
    // passes over it.
    for (int i = 0; i < SliceCount; ++i)
        graphics->DrawImage(*contexts[i], slices[i], texture.Get());
    dirty = false;
    ++refills;
}

void GuiImage::Draw(const NRectangle& clip)
{
    // A hidden image is not prepared; its changes gather under dirty and cost one refill when it
    // is next drawn.
    if (!visible || regions.empty())
        return;
    Prepare(clip);
    // An empty slice, such as the centre column of a narrow image, is left out of the queue.
    for (int i = 0; i < SliceCount; ++i)
        if (slices[i].IsValid())
            Graphics::QueueImage(contexts[i]);
}

void GuiImage::Save(Core::File& file)
{
    file << ToStoredPath(skinPath);
    // The finished slices are stored along with the regions, and Load restores them without
    // recalculating. Load must read each field in the order written here.
    for (const TRectangle& slice : slices)
        slice.Save(file);
    for (float value : {borders.left, borders.right, borders.top, borders.bottom, textureWidth, textureHeight})
        file.WriteFloat(value);
    file.WriteBool(visible);
    for (float value : {modulation.r, modulation.g, modulation.b, modulation.a, opacity, width, height, depth,
                        position.x, position.y})
        file.WriteFloat(value);
    file.WriteUInt32(regionIndex);
    file.WriteUInt32(static_cast<uint32_t>(regions.size()));
    for (const SkinRegion& region : regions)
        WriteRegion(file, region);
    lastClip.Save(file);
}

bool GuiImage::Load(Core::File& file)
{
    Core::String stored, path;
    file >> stored;
    // All values go into locals until the last check has passed, so a failed load leaves the image
    // as it was.
    TRectangle readSlices[SliceCount];
    for (TRectangle& slice : readSlices)
        if (!slice.Load(file))
            return false;
    Borders readBorders;
    float texSize[2] = {};
    for (float* value :
         {&readBorders.left, &readBorders.right, &readBorders.top, &readBorders.bottom, &texSize[0], &texSize[1]})
        if (!ReadFinite(file, *value))
            return false;
    bool readVisible = false;
    // A failed read here, or of the region index below, is caught by the HasFailed test further
    // down.
    file.ReadBool(readVisible);
    Math::Color colour;
    float values[8] = {};
    // After the colour come opacity, width, height, depth and the two position values, in the
    // order Save writes them.
    for (float* value : {&colour.r, &colour.g, &colour.b, &colour.a, &values[0], &values[1], &values[2], &values[3],
                         &values[4], &values[5]})
        if (!ReadFinite(file, *value))
            return false;
    uint32_t index = 0, count = 0;
    file.ReadUInt32(index);
    // The count is checked against the limit and the bytes left before it sizes the vector, so a
    // corrupt count cannot cause a huge allocation.
    if (!file.ReadUInt32(count) || count > MaxSkinRegions || file.GetBytesRemaining() / SkinRegionBytes < count)
        return false;
    std::vector<SkinRegion> readRegions(count);
    for (SkinRegion& region : readRegions)
        if (!ReadRegion(file, region))
            return false;
    NRectangle clip;
    // The last check that can fail; the stored path is also turned back into a usable one here.
    if (!clip.Load(file) || file.HasFailed() || !FromStoredPath(stored, path))
        return false;

    skinPath = path;
    for (int i = 0; i < SliceCount; ++i)
        slices[i] = readSlices[i];
    borders = readBorders;
    visible = readVisible;
    modulation = colour;
    opacity = values[0];
    width = values[1];
    height = values[2];
    depth = values[3];
    position = Math::Vector2D(values[4], values[5]);
    regions.swap(readRegions);
    // Compared with the newly swapped-in regions, so the swap has to come first.
    regionIndex = index < regions.size() ? index : 0;
    lastClip = clip;
    if (!skinPath.empty())
        LoadTexture();
    else
        texture.Reset();
    // The stored size is what the slices were built for; the texture loaded now may report another one.
    textureWidth = texSize[0];
    // Must follow LoadTexture, which sets both sizes from the texture it obtained.
    textureHeight = texSize[1];
    CreateContexts();
    // The contexts are new, so the next Prepare has to fill them even if the clip equals the
    // restored one.
    dirty = true;
    return true;
}

}  // namespace GUI
