#pragma once

// A nine-slice skin image. A skin is an image (path + ".png") and a region file (path + ".gui") naming regions of
// it, one per visual state of a control. The image draws one region at any size: the four corners keep their pixel
// size, the top and bottom edges stretch across, the left and right edges stretch upwards, the centre both ways.
//
// Region file (little-endian): int32 count n, then n records of eight float32 in pixels of the image, measured from
// its bottom-left corner: x, y, width, height; left (width of the left column), right start (where the right
// column starts, from x), bottom (height of the bottom row), top start (where the top row starts, from y).
//
// The nine render contexts are refilled only when something changed (position, size, region, depth, colour,
// opacity, clip); otherwise a draw costs nine queue insertions. An image without regions draws nothing.
//
// Saved form: skin path below the executable's directory (string); nine slices (TRectangle, twelve float32 each);
// border sizes left, right, top, bottom; texture width and height (float32); visible (uint8); colour (four float32);
// opacity, width, height, depth (float32); position (two float32); region index, region count (uint32); the region
// records; last clip rectangle (four float32).

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "gui/Gui_Rectangle.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class FailureReason;
}

namespace Renderer {
class ITexture;
}

namespace GUI {

class ImageRenderContext;

struct SkinRegion {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float left = 0.0f, rightStart = 0.0f, bottom = 0.0f, topStart = 0.0f;
};

// Regions more than this make a region file (or a saved image) unusable.
constexpr uint32_t MaxSkinRegions = 4096;
constexpr std::size_t SkinRegionBytes = 32;

// Parses a region file's bytes. False, regions empty and why explained, when the count is negative or above
// MaxSkinRegions, the records do not fit in the bytes, or a value is not finite.
[[nodiscard]] bool ParseSkinRegions(const uint8_t* bytes, std::size_t size, std::vector<SkinRegion>& regions,
                                    Core::FailureReason* why = nullptr);

class GuiImage : public Core::Object {
public:
    static constexpr int SliceCount = 9;
    // Slice order: top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
    static constexpr int CentreSlice = 4;

    // An empty path makes an empty image (no regions, no texture) for Load to fill.
    explicit GuiImage(const Core::String& skinPath = Core::String(), const Math::Vector2D& size = {32.0f, 32.0f});
    ~GuiImage() override;

    // An image of another skin that takes over the source's visible flag, opacity, size, depth, colour and region
    // index (the index only when the new skin has that region, else region 0).
    [[nodiscard]] static Core::Ptr<GuiImage> Load(const Core::String& skinPath, const GuiImage& source);

    void SetPosition(const Math::Vector2D& position);
    void SetWidth(float width);
    void SetHeight(float height);
    // An index not below the number of regions is ignored.
    void SetRegion(uint32_t index);
    void SetDepth(float depth);
    void SetOpacity(float opacity);
    void SetModulationColor(const Math::Color& colour);
    void SetVisible(bool visible) { this->visible = visible; }

    [[nodiscard]] const Math::Vector2D& GetPosition() const { return position; }
    [[nodiscard]] float GetWidth() const { return width; }
    [[nodiscard]] float GetHeight() const { return height; }
    [[nodiscard]] uint32_t GetRegion() const { return regionIndex; }
    [[nodiscard]] std::size_t GetRegionCount() const { return regions.size(); }
    [[nodiscard]] float GetOpacity() const { return opacity; }
    [[nodiscard]] float GetDepth() const { return depth; }
    [[nodiscard]] bool IsVisible() const { return visible; }
    [[nodiscard]] bool IsDirty() const { return dirty; }
    [[nodiscard]] const Core::String& GetSkinPath() const { return skinPath; }
    [[nodiscard]] const TRectangle& GetSlice(int index) const { return slices[index]; }
    // How many times the render contexts were refilled; steady drawing leaves it unchanged.
    [[nodiscard]] uint32_t GetRefillCount() const { return refills; }

    // Refills the render contexts when the image is dirty or the clip changed.
    void Prepare(const NRectangle& clip);
    // When visible: Prepare, then queues every slice at least one pixel wide and high.
    void Draw(const NRectangle& clip);

    void Save(Core::File& file) override;
    // False, nothing changed, on a short read, a value that is not finite, a region count above MaxSkinRegions or
    // beyond the bytes left, or a skin path leaving the executable's directory. A region index out of range
    // becomes 0.
    bool Load(Core::File& file) override;
    [[nodiscard]] const char* GetTypeName() const override { return "GUI::GuiImage"; }
    [[nodiscard]] std::size_t GetSize() const override { return sizeof(GuiImage); }

private:
    struct Borders {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    };

    void LoadTexture();
    void CreateContexts();
    void BuildSlices();
    void PlaceSlices();

    Core::String skinPath;
    TRectangle slices[SliceCount];
    Borders borders;
    Core::Ptr<Renderer::ITexture> texture;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    bool visible = true;
    Math::Color modulation{0.0f, 0.0f, 0.0f, 1.0f};
    float opacity = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    Math::Vector2D position;
    uint32_t regionIndex = 0;
    std::vector<SkinRegion> regions;
    Core::Ptr<ImageRenderContext> contexts[SliceCount];
    bool dirty = false;
    NRectangle lastClip;
    uint32_t refills = 0;
};

}  // namespace GUI
