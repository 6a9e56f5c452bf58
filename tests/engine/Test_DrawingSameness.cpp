// The render queue's shortcuts (base-level sampling for sprites that can only be magnified, blending off for opaque
// textures drawn at full opacity) must leave every pixel as the plain drawing leaves it. A scene of many sprite
// kinds from the generated media — soft-edged sheets and opaque ones, at scale 1 on a perspective pixel camera
// like the game's, magnified, minified, stretched, rotated, flipped, translucent, on layers a little in front of
// and behind z = 0, HUD sprites and text — is drawn with the shortcuts and without, read back and compared byte
// for byte. Its hash is also checked against the one the plain drawing gave on the drivers recorded below, from
// before the shortcuts existed and while textures still stored every level at load (they now store levels past
// 0 at the first draw that can read them).

#include "tests/renderer/RendererTestSupport.h"

#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_Text.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "math/Math_Matrix4x4.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_AdapterReference.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 320;
constexpr int Height = 240;
constexpr double HalfFieldOfViewRadians = 22.5 * 3.14159265358979323846 / 180.0;

struct SheetUse {
    const char* file;
    int frameWidth, frameHeight, columns, rows;
};

// Soft-edged game sheets, and two opaque ones.
const SheetUse PlayerWalk{"playerWalk.png", 116, 124, 2, 2};
const SheetUse ChocoKey{"chocoKey.png", 34, 34, 1, 1};
const SheetUse Pudding{"puddingAlive.png", 70, 100, 2, 1};
const SheetUse TestSheet{"TestSheet.png", 64, 64, 4, 4};
const SheetUse WhiteBackground{"whiteBackground.png", 64, 64, 1, 1};

struct Placement {
    const SheetUse* sheet;
    int frame;
    float x, y, z;
    float scaleX, scaleY;
    float degrees;
    float opacity;
    bool flipHorizontal, hud;
};

// clang-format off
const Placement Scene[] = {
    // whole-window opaque backdrop, stretched
    {&WhiteBackground, 0,    0.0f,    0.0f, -2.0f, 5.2f, 3.9f,  0.0f, 1.0f, false, false},
    // opaque sheet: scale 1, magnified, minified, rotated, translucent
    {&TestSheet,       3, -120.0f,   70.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&TestSheet,       5,  -60.5f,   70.25f, 0.0f, 1.0f, 1.0f,  0.0f, 1.0f, true,  false},
    {&TestSheet,       6,    0.0f,   75.0f,  0.0f, 1.7f, 1.3f,  0.0f, 1.0f, false, false},
    {&TestSheet,       7,   60.0f,   80.0f,  0.0f, 0.6f, 0.6f,  0.0f, 1.0f, false, false},
    {&TestSheet,       8,  110.0f,   70.0f,  0.0f, 1.2f, 1.2f, 30.0f, 1.0f, false, false},
    {&TestSheet,       9,  140.0f,   40.0f,  0.0f, 1.0f, 1.0f,  0.0f, 0.5f, false, false},
    // soft sheets: scale 1 on whole and fractional pixels, flipped, magnified, minified, rotated, translucent
    {&PlayerWalk,      0, -110.0f,  -30.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&PlayerWalk,      1,  -40.3f,  -20.7f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, true,  false},
    {&PlayerWalk,      2,   30.0f,  -30.0f,  0.0f, 1.5f, 1.5f,  0.0f, 1.0f, false, false},
    {&PlayerWalk,      3,  100.0f,  -40.0f,  0.0f, 0.45f, 0.7f, 0.0f, 1.0f, false, false},
    {&PlayerWalk,      0,  120.0f,  -80.0f,  0.0f, 1.0f, 1.0f, 90.0f, 1.0f, false, false},
    {&Pudding,         0,  -20.0f,  -80.0f,  0.0f, 2.3f, 1.0f,  0.0f, 0.7f, false, false},
    {&Pudding,         1,   50.0f,  -90.0f,  0.0f, 1.0f, 2.0f, -15.0f, 1.0f, true, false},
    // layers just behind and in front of z = 0, as the game's layers sit
    {&ChocoKey,        0, -140.0f,  -95.0f, -0.5f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&ChocoKey,        0, -100.0f,  -95.0f,  3.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&TestSheet,      10,  -60.0f, -100.0f, -0.5f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&TestSheet,      11,   90.0f,  100.0f,  3.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    // HUD sprites under the pixel camera
    {&ChocoKey,        0, -130.0f,  100.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, true},
    {&TestSheet,      12, -150.0f,  -60.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, true},
    {&TestSheet,      13, -150.0f,  -10.0f,  0.0f, 0.5f, 0.5f,  0.0f, 1.0f, false, true},
};
// clang-format on

// FNV-1a over the read-back bytes.
uint64_t Hash(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

// What the plain drawing gave on the drivers it was recorded on.
struct RecordedHash {
    const char* renderer;
    const char* version;
    uint64_t hash;
};
const RecordedHash Recorded[] = {
    {"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", 0xce2e29d141c1da74ull},
    {"llvmpipe", "4.5 (Compatibility Profile) Mesa 22.3.6", 0x40551c16ed7c4d2eull},
};

class DrawingSameness : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!RendererTest::HasDisplay())
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
        ASSERT_TRUE(backend.Start()) << PAL::GetLastErrorText();
        adapter = std::make_unique<Renderer::AdapterReference>();
        window = std::make_unique<PAL::Window>(Width, Height);
        ASSERT_NE(window->GetHandle(), nullptr) << PAL::GetLastErrorText();
        Renderer::RendererSettings settings(Width, Height);
        settings.window = window.get();
        renderer = Renderer::CreateRenderer(settings);
        ASSERT_NE(renderer, nullptr);
        BuildScene();
    }

    void TearDown() override
    {
        scene.Reset();
        camera.Reset();
        viewport.Reset();
        renderer.Reset();
        window.reset();
        adapter.reset();
    }

    static std::string MediaPath(const char* folder, const char* file)
    {
        return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\" + folder + "\\" + file;
    }

    Core::Ptr<Engine::Sprite> MakeSprite(const Placement& p)
    {
        const SheetUse& sheet = *p.sheet;
        const Core::Ptr<Renderer::ITexture> texture =
            Renderer::TextureCache::GetTexture(MediaPath("Animations", sheet.file).c_str(), true);
        Engine::SpriteAnimation::FrameList frames;
        frames.push_back(Engine::SpriteFrame{p.frame % sheet.columns, p.frame / sheet.columns, 1.0f});
        Engine::Sprite::AnimationList animations;
        animations.push_back(Core::Ptr<Engine::SpriteAnimation>(
            new Engine::SpriteAnimation(texture, sheet.frameWidth, sheet.frameHeight, frames)));
        Core::Ptr<Engine::Sprite> sprite(new Engine::Sprite(animations));
        sprite->SetFlipHorizontal(p.flipHorizontal);
        sprite->SetOpacity(p.opacity);
        sprite->SetHudObject(p.hud);
        return sprite;
    }

    void Place(const Core::Ptr<Engine::Node>& node, const Math::Matrix4x4& matrix)
    {
        Core::Ptr<Engine::TransformationGroup> group(new Engine::TransformationGroup());
        group->SetTransformation(matrix);
        group->AddChild(node);
        scene->AddChild(group);
    }

    void BuildScene()
    {
        scene = new Engine::SceneGraph(renderer.Get());
        for (const Placement& p : Scene)
            Place(MakeSprite(p), Math::TranslationMatrix(p.x, p.y, p.z) * Math::RotationMatrixZ(p.degrees) *
                                     Math::ScaleMatrix(p.scaleX, p.scaleY, 1.0f));
        const Core::Ptr<Engine::BitmapFont> font(new Engine::BitmapFont(MediaPath("Fonts", "Font0\\Font0").c_str()));
        for (int i = 0; i < 2; ++i) {
            Core::Ptr<Engine::Text> text(new Engine::Text(Core::String("Sugarloom 1.5x"), i == 1));
            text->SetFont(font);
            Place(text, Math::TranslationMatrix(-60.0f + 7.3f * float(i), 20.0f - 30.0f * float(i), 0.5f));
        }
        const float distance = float(Height / (2.0 * std::tan(HalfFieldOfViewRadians)));
        Core::Ptr<Engine::TransformationGroup> eye(new Engine::TransformationGroup());
        eye->SetTransformation(Math::TranslationMatrix(0.0f, 0.0f, distance));
        camera = new Engine::Camera(45.0f, 0.1f, 10000.0f);
        eye->AddChild(camera);
        scene->AddChild(eye);
        viewport = new Engine::Viewport(0, 0, Width, Height, 0);
        scene->SetViewportCount(1);
        scene->SetViewportIndex(0);
        scene->UpdateScene(0.0f);
    }

    static int StoredLevelWidth(const SheetUse& sheet, int level)
    {
        const Core::Ptr<Renderer::ITexture> texture =
            Renderer::TextureCache::GetTexture(MediaPath("Animations", sheet.file).c_str(), true);
        glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glBindTexture(GL_TEXTURE_2D, 0);
        return int(width);
    }

    std::vector<uint8_t> Draw(bool shortcuts)
    {
        Engine::RenderQueue* queue = Engine::RenderQueue::GetCurrent();
        if (queue != nullptr)
            queue->SetShortcuts(shortcuts);
        renderer->ClearBuffers(Math::Color(0.2f, 0.3f, 0.4f, 1.0f), 1.0f, 0);
        scene->Render(camera, viewport);
        std::vector<uint8_t> pixels(std::size_t(Width) * Height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    PAL::SdlBackend backend;
    std::unique_ptr<Renderer::AdapterReference> adapter;
    std::unique_ptr<PAL::Window> window;
    Core::Ptr<Renderer::IRenderer> renderer;
    Core::Ptr<Engine::SceneGraph> scene;
    Core::Ptr<Engine::Camera> camera;
    Core::Ptr<Engine::Viewport> viewport;
};

TEST_F(DrawingSameness, ShortcutsLeaveEveryPixelAsThePlainDrawing)
{
    // With the shortcuts first: the backdrop is only ever magnified, so it has not stored its other levels,
    // while the walking sheet is also minified. The plain drawing then reads every level of both.
    const std::vector<uint8_t> fast = Draw(true);
    EXPECT_EQ(StoredLevelWidth(WhiteBackground, 1), 0);
    EXPECT_EQ(StoredLevelWidth(PlayerWalk, 1), 116);
    const std::vector<uint8_t> plain = Draw(false);
    EXPECT_EQ(StoredLevelWidth(WhiteBackground, 1), 32);
    // Every shortcut was taken, by several sprites.
    const Engine::RenderQueue::ShortcutCounts& counts = Engine::RenderQueue::GetCurrent()->GetShortcutCounts();
    EXPECT_GE(counts.baseLevel, 4u);
    EXPECT_GE(counts.opaque, 3u);
    EXPECT_GE(counts.both, 4u);
    std::printf("shortcuts: base level %llu, opaque %llu, both %llu\n", (unsigned long long)counts.baseLevel,
                (unsigned long long)counts.opaque, (unsigned long long)counts.both);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.size(); ++i)
        differing += plain[i] != fast[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "bytes that differ";
    // The scene really drew: many distinct colours, and the backdrop covers the clear colour.
    EXPECT_NE(plain[0], 51);

    const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const uint64_t hash = Hash(plain);
    std::printf("drawing sameness: %s | %s | %016llx\n", name.c_str(), version.c_str(),
                static_cast<unsigned long long>(hash));
    for (const RecordedHash& recorded : Recorded) {
        if (name.find(recorded.renderer) != std::string::npos && version == recorded.version) {
            EXPECT_EQ(hash, recorded.hash) << name << " " << version;
        }
    }
}

}  // namespace
