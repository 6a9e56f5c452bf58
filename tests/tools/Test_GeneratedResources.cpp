// The resource tree the build bakes, read back beside this program through the engine's own readers: every sprite
// sheet the content rows and the collision-actor table name decodes at its grid times its frame size, animated
// sheets move, sprites stay transparent outside their figure, button sheets light the frame their screens show
// under the pointer, every collision-layer file parses, and the particle texture and the icon decode.
//
// The sizes are worked out here from the rows, the play layers' sheets and the actor table alone: a sheet named
// by a row is cut into the row's grid, else by the sheet list's; a name only the actor table knows gets one row of a
// cell per frame; a cell is twice the larger extent
// of the actor's bounding rectangle each way, so the rectangle sits centred on the sprite's origin.

#include "core/Core_ByteReader.h"
#include "core/Core_ReadFile.h"
#include "framework/Zantra_CollisionLayerFile.h"
#include "game/content/tables/Sugarloom_CollisionActorTable.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"
#include "game/content/tables/Sugarloom_LevelContent.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_ImageDecoder.h"
#include "tests/support/SharedResourceLock.h"
#include "window/PAL_IconFile.h"
#include "window/PAL_ImageDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace Actors = CollisionActorTable;

// Sheets that cover their whole cell: the backdrops and the plain covers. (The last stage's curtain,
// "blackBackground", leaves its top rows clear for the HUD above it.)
const std::set<std::string> Backdrops = {"Animation1", "background", "backgroundWin",
                                         "opacity",    "blackbg",    "whiteBackground"};

std::string ResourcePath(const std::string& literal)
{
    return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\" + literal;
}

struct ExpectedSheet {
    int columns = 1;
    int rows = 1;
    int frames = 1;
    int frameWidth = 0;
    int frameHeight = 0;
    Actors::Rect figure{};  // y up, origin at the cell's centre
};

const Actors::Rect* RectangleOfName(const std::string& name)
{
    for (std::int32_t actor = 0; actor < Actors::ActorCount; ++actor) {
        const Actors::ActorRows& rows = Actors::Actors[std::size_t(actor)];
        for (std::int32_t a = 0; a < rows.animations.count; ++a) {
            if (name == Actors::Animations[rows.animations.first + a].name)
                return Actors::FindRectangle(actor, a, 0);
        }
    }
    return nullptr;
}

void SizeBy(const Actors::Rect& rect, ExpectedSheet& sheet)
{
    sheet.figure = rect;
    sheet.frameWidth = 2 * std::max(std::abs(rect.left), std::abs(rect.right));
    sheet.frameHeight = 2 * std::max(std::abs(rect.top), std::abs(rect.bottom));
}

// Every sheet the game names, by name.
const std::map<std::string, ExpectedSheet>& ExpectedSheets()
{
    static const std::map<std::string, ExpectedSheet> sheets = [] {
        std::map<std::string, ExpectedSheet> byName;
        for (const auto& level : LevelContent::Layers) {
            for (const LevelContent::Rows& layer : level) {
                for (const ContentRows::ObjectRow& row : layer) {
                    for (std::int32_t a = 0; row.kind == ContentRows::Kind::Sprite && a < row.animations.count; ++a) {
                        const ContentRows::AnimationRow& animation = row.animations[a];
                        ExpectedSheet sheet;
                        sheet.columns = animation.columns;
                        sheet.rows = animation.rows;
                        sheet.frames = std::max<std::int32_t>(animation.delays.count, 1);
                        const Actors::Rect* rect = RectangleOfName(animation.name);
                        if (rect == nullptr)
                            rect = Actors::FindRectangle(row.actor, a, 0);
                        if (rect != nullptr)
                            SizeBy(*rect, sheet);
                        byName.emplace(animation.name, sheet);
                    }
                }
            }
        }
        // The play layers' sheets are cut by its own grids, sized by the actor of the name.
        for (const ContentRows::AnimationRow& animation : Sheets::PlayLayerSheets) {
            if (byName.count(animation.name) != 0)
                continue;
            ExpectedSheet sheet;
            sheet.columns = animation.columns;
            sheet.rows = animation.rows;
            sheet.frames = animation.delays.count;
            SizeBy(*RectangleOfName(animation.name), sheet);
            byName.emplace(animation.name, sheet);
        }
        for (const Actors::AnimationRow& animation : Actors::Animations) {
            if (byName.count(animation.name) != 0)
                continue;
            ExpectedSheet sheet;
            sheet.columns = sheet.frames = animation.frameCount;
            SizeBy(*RectangleOfName(animation.name), sheet);
            byName.emplace(animation.name, sheet);
        }
        return byName;
    }();
    return sheets;
}

// A decoded sheet with its frames cut out as the engine cuts them: frame i in column i mod columns, row i div
// columns, rows counted from the top.
class Sheet {
public:
    Sheet(std::string name, const ExpectedSheet& expected) : name(std::move(name)), expected(expected) {}

    [[nodiscard]] bool Decode()
    {
        return Renderer::DecodeImageFile(ResourcePath("Animations\\" + name + ".png").c_str(), image);
    }

    // The pixel (x, y) of frame `frame`, x right and y down from the cell's top-left corner; RGBA.
    [[nodiscard]] const std::uint8_t* Pixel(int frame, int x, int y) const
    {
        const int left = (frame % expected.columns) * expected.frameWidth;
        const int top = (frame / expected.columns) * expected.frameHeight;
        return &image.rgba[(std::size_t(top + y) * std::size_t(image.width) + std::size_t(left + x)) * 4];
    }

    [[nodiscard]] std::vector<std::uint8_t> FramePixels(int frame) const
    {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < expected.frameHeight; ++y) {
            const std::uint8_t* row = Pixel(frame, 0, y);
            pixels.insert(pixels.end(), row, row + std::size_t(expected.frameWidth) * 4);
        }
        return pixels;
    }

    std::string name;
    ExpectedSheet expected;
    PAL::DecodedImage image;
};

TEST(GeneratedResources, EverySheetTheGameNamesDecodesAtItsGridTimesItsFrameSize)
{
    ASSERT_EQ(ExpectedSheets().count("playerWalk"), 1u);  // the actor table's names are there with the rows'
    for (const auto& [name, expected] : ExpectedSheets()) {
        SCOPED_TRACE(name);
        ASSERT_GT(expected.frameWidth, 0) << "no collision actor sizes the sheet";
        Sheet sheet(name, expected);
        ASSERT_TRUE(sheet.Decode());
        EXPECT_EQ(sheet.image.width, expected.columns * expected.frameWidth);
        EXPECT_EQ(sheet.image.height, expected.rows * expected.frameHeight);
        EXPECT_GE(expected.columns * expected.rows, expected.frames);
    }
}

TEST(GeneratedResources, EveryFrameOfAnAnimatedSheetDiffersFromEveryOther)
{
    int animated = 0;
    for (const auto& [name, expected] : ExpectedSheets()) {
        if (expected.frames < 2)
            continue;
        SCOPED_TRACE(name);
        ++animated;
        Sheet sheet(name, expected);
        ASSERT_TRUE(sheet.Decode());
        ASSERT_EQ(sheet.image.width, expected.columns * expected.frameWidth);
        std::vector<std::vector<std::uint8_t>> frames;
        for (int i = 0; i < expected.frames; ++i)
            frames.push_back(sheet.FramePixels(i));
        for (int i = 0; i < expected.frames; ++i) {
            for (int j = i + 1; j < expected.frames; ++j)
                EXPECT_NE(frames[i], frames[j]) << "frames " << i << " and " << j;
        }
    }
    EXPECT_GT(animated, 20);
}

// Outside the actor's rectangle a sprite's cell is clear (a pixel of anti-aliased edge aside); inside it there is
// a picture. Backdrops cover their whole cell instead.
TEST(GeneratedResources, SpriteFramesAreTransparentOutsideTheirFigureAndBackdropsOpaque)
{
    constexpr int EdgePixels = 1;
    for (const auto& [name, expected] : ExpectedSheets()) {
        SCOPED_TRACE(name);
        Sheet sheet(name, expected);
        ASSERT_TRUE(sheet.Decode());
        ASSERT_EQ(sheet.image.height, expected.rows * expected.frameHeight);
        const int w = expected.frameWidth;
        const int h = expected.frameHeight;
        for (int frame = 0; frame < expected.frames; ++frame) {
            SCOPED_TRACE(frame);
            if (Backdrops.count(name) != 0) {
                for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}})
                    EXPECT_EQ(sheet.Pixel(frame, x, y)[3], 255);
                continue;
            }
            // The figure in the cell's pixels, y down.
            const int left = w / 2 + expected.figure.left - EdgePixels;
            const int right = w / 2 + expected.figure.right + EdgePixels;
            const int top = h / 2 - expected.figure.top - EdgePixels;
            const int bottom = h / 2 - expected.figure.bottom + EdgePixels;
            int outside = 0;
            int inked = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t alpha = sheet.Pixel(frame, x, y)[3];
                    const bool inFigure = x >= left && x < right && y >= top && y < bottom;
                    outside += (!inFigure && alpha != 0) ? 1 : 0;
                    inked += alpha == 255 ? 1 : 0;
                }
            }
            EXPECT_EQ(outside, 0);
            EXPECT_GT(inked, 0);
            for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
                EXPECT_EQ(sheet.Pixel(frame, x, y)[3], 0) << "corner " << x << ", " << y;
        }
    }
}

// A button's highlighted look is strawberry red where its resting look is chocolate brown. Each sheet lights the
// frame its screens show while the pointer is on the button: the title's START and QUIT, and the game-over
// screen's RESTART, in frame 0 (QUIT's sheet serves the end screens' buttons too), SETTINGS and CREDITS in frame 1.
TEST(GeneratedResources, EachButtonSheetLightsTheFrameItsScreensShowUnderThePointer)
{
    constexpr double Redder = 40.0;  // mean red less green, over the opaque pixels
    const std::pair<const char*, int> litFrames[] = {
        {"startButton", 0}, {"quitButton", 0}, {"restartButton", 0}, {"settingsButton", 1}, {"creditsButton", 1},
    };
    for (const auto& [name, lit] : litFrames) {
        SCOPED_TRACE(name);
        const auto found = ExpectedSheets().find(name);
        ASSERT_NE(found, ExpectedSheets().end());
        ASSERT_EQ(found->second.frames, 2);
        Sheet sheet(name, found->second);
        ASSERT_TRUE(sheet.Decode());
        double redness[2] = {};
        for (int frame = 0; frame < 2; ++frame) {
            const std::vector<std::uint8_t> pixels = sheet.FramePixels(frame);
            double sum = 0.0;
            int opaque = 0;
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                if (pixels[i + 3] != 255)
                    continue;
                sum += double(pixels[i]) - double(pixels[i + 1]);
                ++opaque;
            }
            ASSERT_GT(opaque, 0);
            redness[frame] = sum / opaque;
        }
        EXPECT_GT(redness[lit], redness[1 - lit] + Redder) << redness[0] << " against " << redness[1];
    }
}

TEST(GeneratedResources, EveryCollisionLayerFileParsesAndOnlyStagePlayLayersHoldLines)
{
    const TestSupport::SharedResourceLock lock;  // other tests put files of their own there for a while
    for (std::int32_t level = 0; level < LevelTable::LevelCount; ++level) {
        for (std::int32_t layer = 0; layer < LevelTable::LayerCount; ++layer) {
            const std::string literal =
                "Layers Collisions\\level" + std::to_string(level) + "_layer" + std::to_string(layer) + ".txt";
            SCOPED_TRACE(literal);
            Zantra::CollisionLayerFile file;
            ASSERT_TRUE(file.Read(ResourcePath(literal).c_str()));
            EXPECT_TRUE(file.circles.empty());
            const bool stagePlayLayer = layer == LevelTable::PlayLayer && level >= 4 && level <= 8;
            if (!stagePlayLayer || LevelContent::Layers[level][layer].empty()) {
                EXPECT_TRUE(file.segments.empty());
            }
        }
    }
}

// The filter byte of every row of an 8-bit, non-interlaced PNG, from its inflated image data; empty when the
// file is no such PNG.
std::vector<std::uint8_t> RowFilterBytes(const std::vector<std::uint8_t>& file)
{
    constexpr std::size_t SignatureBytes = 8;
    const auto be32 = [](const std::uint8_t* p) {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    Core::ByteReader reader(file.data(), file.size());
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t channels = 0;
    std::vector<std::uint8_t> compressed;
    const std::uint8_t* chunkHeader = nullptr;
    if (!reader.Skip(SignatureBytes))
        return {};
    while ((chunkHeader = reader.Take(8)) != nullptr) {
        const std::uint32_t length = be32(chunkHeader);
        const std::string type(reinterpret_cast<const char*>(chunkHeader + 4), 4);
        const std::uint8_t* data = reader.Take(length);
        if (data == nullptr || !reader.Skip(4))
            return {};
        if (type == "IHDR" && length >= 13 && data[8] == 8 && data[12] == 0) {
            width = be32(data);
            height = be32(data + 4);
            channels = data[9] == 6 ? 4 : data[9] == 2 ? 3 : data[9] == 4 ? 2 : 1;
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        }
    }
    const std::size_t rowBytes = 1 + std::size_t(width) * channels;
    std::vector<std::uint8_t> raw(rowBytes * height);
    uLongf rawBytes = uLongf(raw.size());
    if (channels == 0 || uncompress(raw.data(), &rawBytes, compressed.data(), uLong(compressed.size())) != Z_OK ||
        rawBytes != raw.size())
        return {};
    std::vector<std::uint8_t> filters(height);
    for (std::uint32_t y = 0; y < height; ++y)
        filters[y] = raw[y * rowBytes];
    return filters;
}

// Unfiltered rows spare the game's decoder a pass over every pixel.
TEST(GeneratedResources, EveryImageStoresItsRowsUnfiltered)
{
    const std::filesystem::path root = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources";
    int images = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(entry.path().string());
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(Core::ReadFile(entry.path().c_str(), std::size_t(64) << 20, file));
        const std::vector<std::uint8_t> filters = RowFilterBytes(file);
        ASSERT_FALSE(filters.empty());
        EXPECT_EQ(std::count(filters.begin(), filters.end(), std::uint8_t(0)), std::ptrdiff_t(filters.size()));
        ++images;
    }
    EXPECT_GT(images, 100);  // the sheets, the fonts and the skins were all looked at
}

TEST(GeneratedResources, TheParticleTextureIsASoftWhiteDot)
{
    PAL::DecodedImage image;
    ASSERT_TRUE(Renderer::DecodeImageFile(ResourcePath("ParticleSystems\\Particle_Texture.png").c_str(), image));
    ASSERT_GT(image.width, 8);
    const auto at = [&](int x, int y) { return &image.rgba[(std::size_t(y) * image.width + x) * 4]; };
    const std::uint8_t* centre = at(image.width / 2, image.height / 2);
    EXPECT_GT(centre[3], 200);
    EXPECT_EQ(centre[0], 255);  // white, so the particles' colours tint it
    EXPECT_EQ(at(0, 0)[3], 0);
}

TEST(GeneratedResources, TheIconDecodesAtEverySizeADesktopAsksFor)
{
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        PAL::IconImage icon;
        ASSERT_TRUE(PAL::LoadIconFile(ResourcePath("GameIcon\\GameIcon.ico").c_str(), size, icon));
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        EXPECT_EQ(icon.pixels[(std::size_t(size / 2) * size + size / 2) * 4 + 3], 255);  // a picture, not a hole
        EXPECT_EQ(icon.pixels[3], 0);                                                    // with rounded corners
    }
}

}  // namespace
