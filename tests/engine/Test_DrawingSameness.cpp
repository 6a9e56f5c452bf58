// The render queue's shortcuts (base-level sampling for sprites that can only be magnified, blending off for opaque
// textures drawn at full opacity) must leave every pixel as the plain drawing leaves it. A scene of many sprite
// kinds from the generated media — soft-edged sheets and opaque ones, at scale 1 on a perspective pixel camera
// like the game's, magnified, minified, stretched, rotated, flipped, translucent, on layers a little in front of
// and behind z = 0, HUD sprites and text — is drawn with the shortcuts and without, read back and compared byte
// for byte. Its hash is also checked against the one the plain drawing gave on the drivers recorded below, from
// before the shortcuts existed and while textures still stored every level at load (they now store levels past
// 0 at the first draw that can read them). The hashes follow the generated media the scenes draw (the first
// scene also writes in Font0): a change to those media is recorded anew from the plain drawing.

#include "tests/renderer/RendererTestSupport.h"

#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_Mesh.h"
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
#include "renderer/Renderer_CurrentColorState.h"
#include "renderer/Renderer_DepthBufferState.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_LightingState.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_Technique.h"
#include "renderer/Renderer_TextureCache.h"
#include "renderer/Renderer_TextureUnit0State.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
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
    float red = 1.0f, green = 1.0f, blue = 1.0f;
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

// Tinted sprites, white ones, and sprites partly behind an opaque plate that writes depth (DepthPlate).
// clang-format off
const Placement TintScene[] = {
    {&TestSheet,       1, -120.0f,   60.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false, 1.0f, 0.5f, 0.25f},
    {&TestSheet,       2,  -50.0f,   60.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&TestSheet,       4,   20.0f,   60.0f,  0.0f, 1.0f, 1.0f, 20.0f, 1.0f, false, false, 0.9f, 1.0f, 1.0f},
    {&PlayerWalk,      0,  100.0f,   50.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false, 0.3f, 0.8f, 1.0f},
    {&PlayerWalk,      1, -100.0f,  -40.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, true,  false},
    {&Pudding,         0,   40.0f,  -50.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false, 1.0f, 1.0f, 0.0f},
    {&TestSheet,      14,  130.0f,  -70.0f, -4.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&ChocoKey,        0,  -20.0f,  -90.0f,  2.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
};
// clang-format on

// Sprites behind others: hidden wholly by an opaque one, by two side by side, by a tinted one; and ones a soft-edged,
// a translucent, a smaller or a turned sprite does not hide.
// clang-format off
const Placement HiddenScene[] = {
    {&TestSheet,       0, -100.0f,   40.0f, -1.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&TestSheet,       1,  -96.5f,   43.25f,-1.0f, 0.9f, 0.9f, 10.0f, 1.0f, false, false},
    {&TestSheet,       5, -100.0f,   40.0f,  0.0f, 1.6f, 1.6f,  0.0f, 1.0f, false, false},
    {&TestSheet,       2,    0.0f,   40.0f, -1.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&TestSheet,       6,   20.0f,   40.0f,  0.0f, 1.2f, 1.2f,  0.0f, 1.0f, false, false},
    {&TestSheet,       3,  100.0f,   40.0f, -1.0f, 0.5f, 0.5f,  0.0f, 1.0f, false, false},
    {&PlayerWalk,      0,  100.0f,   40.0f,  0.0f, 1.5f, 1.5f,  0.0f, 1.0f, false, false},
    {&TestSheet,       8, -100.0f,  -60.0f, -1.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&TestSheet,       7, -100.0f,  -60.0f,  0.0f, 1.6f, 1.6f,  0.0f, 0.6f, false, false},
    {&TestSheet,      10,   20.0f,  -60.0f, -1.0f, 1.0f, 1.0f,  0.0f, 1.0f, true,  false},
    {&TestSheet,       9,   20.0f,  -60.0f,  0.0f, 1.6f, 1.6f,  0.0f, 1.0f, false, false, 1.0f, 0.5f, 0.5f},
    {&Pudding,         0,  100.0f,  -60.0f, -1.0f, 0.5f, 0.5f,  0.0f, 1.0f, false, false},
    {&TestSheet,      11,  100.0f,  -60.0f,  0.0f, 1.6f, 1.6f,  0.0f, 1.0f, false, false},
    {&TestSheet,      12,  -20.0f,   75.0f, -1.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&TestSheet,      13,  -50.0f,   75.0f,  0.0f, 1.2f, 1.2f,  0.0f, 1.0f, false, false},
    {&TestSheet,      14,   10.0f,   75.0f,  0.0f, 1.2f, 1.2f,  0.0f, 1.0f, false, false},
    // in a corner of a turned opaque sprite's bounds, outside the sprite
    {&TestSheet,      15, -110.0f,   45.0f, 0.25f, 0.25f, 0.25f, 0.0f, 1.0f, false, false},
    {&TestSheet,       4,  -60.0f,   -5.0f,  0.5f, 1.6f, 1.6f, 45.0f, 1.0f, false, false},
};
// clang-format on

// Soft-edged sprites drawn within the box where their texture shows anything: on whole, half and odd fractions of a
// pixel, flipped both ways, magnified (linear filtering spreads their edges over several pixels), translucent and
// tinted, reaching past the window's edges, overlapping one another, under the HUD camera; ones that sample more
// than the base level (minified, turned), and ones whose box spares too little, which are drawn whole.
// clang-format off
const Placement TrimScene[] = {
    {&PlayerWalk,      0, -110.0f,   50.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&PlayerWalk,      1,  -60.5f,   45.5f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, true,  false},
    {&PlayerWalk,      2,  -10.3f,   52.7f,  0.0f, 1.0f, -1.0f, 0.0f, 1.0f, false, false},
    {&PlayerWalk,      3,   60.0f,   40.0f,  0.0f, 2.3f, 1.7f,  0.0f, 1.0f, true,  false},
    {&Pudding,         0,  135.0f,   90.0f,  0.0f, 1.0f, 1.0f,  0.0f, 0.5f, false, false},
    {&Pudding,         1, -150.0f,  -95.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false, 1.0f, 0.4f, 0.2f},
    {&ChocoKey,        0,  -60.0f,  -70.0f,  0.0f, 3.1f, 3.1f,  0.0f, 1.0f, false, false},
    {&ChocoKey,        0,  -41.75f, -62.25f, 0.5f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&PlayerWalk,      1,   40.0f,  -60.0f,  0.0f, 0.8f, 0.8f,  0.0f, 1.0f, false, false},
    {&PlayerWalk,      2,  110.0f,  -70.0f,  0.0f, 1.0f, 1.0f, 12.0f, 1.0f, false, false},
    {&PlayerWalk,      0,  -80.0f,   10.0f,  0.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, true},
    {&ChocoKey,        0,  -20.5f,  -20.5f,  1.0f, 1.0f, 1.0f,  0.0f, 1.0f, false, false},
    {&ChocoKey,        0,   10.37f, -15.61f, 1.0f, 2.25f, 2.5f, 0.0f, 1.0f, true,  false},
    {&Pudding,         0,  150.0f,  -10.0f,  0.0f, 1.2f, 1.2f,  0.0f, 1.0f, true,  true},
};
// clang-format on

// An opaque grey square that tests and writes depth, queued as a mesh item, so it is drawn before the sprites:
// the parts of sprites behind it must stay hidden.
class DepthPlate : public Engine::Node {
public:
    explicit DepthPlate(float side) : mesh(new Engine::Mesh()), effect(new Renderer::Effect())
    {
        mesh->AddPart(Engine::MeshPart{0, 5, -1, false});
        const float h = 0.5f * side;
        for (const Math::Vector3D& corner :
             {Math::Vector3D(-h, -h, 0.0f), Math::Vector3D(h, -h, 0.0f), Math::Vector3D(h, h, 0.0f),
              Math::Vector3D(h, h, 0.0f), Math::Vector3D(-h, h, 0.0f), Math::Vector3D(-h, -h, 0.0f)})
            mesh->AddVertex(corner);
        for (int i = 0; i < 6; ++i)
            mesh->AddIndex(i);
        Core::Ptr<Renderer::CurrentColorState> colour(new Renderer::CurrentColorState());
        colour->color = Math::Color(0.5f, 0.5f, 0.5f, 1.0f);
        Core::Ptr<Renderer::TextureUnit0State> unit(new Renderer::TextureUnit0State());
        unit->enabled = false;
        Core::Ptr<Renderer::DepthBufferState> depth(new Renderer::DepthBufferState());
        depth->comparison = Renderer::ComparisonLess;
        depth->test = true;
        depth->write = true;
        Core::Ptr<Renderer::LightingState> lighting(new Renderer::LightingState());
        lighting->enabled = false;
        Core::Ptr<Renderer::Pass> pass(new Renderer::Pass());
        pass->AddState(colour);
        pass->AddState(unit);
        pass->AddState(depth);
        pass->AddState(lighting);
        Core::Ptr<Renderer::Technique> technique(new Renderer::Technique());
        technique->AddPass(pass);
        technique->BuildRestoreStates();
        effect->AddTechnique(technique);
    }

    void DrawSubtree() override
    {
        Engine::RenderQueue* queue = Engine::RenderQueue::GetCurrent();
        if (queue == nullptr)
            return;
        Engine::RenderItem item;
        item.worldMatrix = GetWorldMatrix();
        item.color = Math::Color(0.5f, 0.5f, 0.5f, 1.0f);
        item.effect = effect;
        item.mesh = mesh;
        item.meshPart = 0;
        item.primitiveType = Renderer::PrimitiveTriangles;
        queue->AddItem(item);
    }

private:
    Core::Ptr<Engine::Mesh> mesh;
    Core::Ptr<Renderer::Effect> effect;
};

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
    {"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", 0x9f3ec238582b8adaull},
    {"llvmpipe", "4.5 (Compatibility Profile) Mesa 22.3.6", 0xaa83b61ba2104c3bull},
};
const RecordedHash RecordedHidden[] = {
    {"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", 0xb96728047b155ec5ull},
    {"llvmpipe", "4.5 (Compatibility Profile) Mesa 22.3.6", 0xaa6c38459ec382faull},
};
const RecordedHash RecordedTrims[] = {
    {"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", 0xed75f064288c7db8ull},
    {"llvmpipe", "4.5 (Compatibility Profile) Mesa 22.3.6", 0x038bba54151e0cafull},
};
const RecordedHash RecordedTints[] = {
    {"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", 0x55385d3c67aa93e8ull},
    {"llvmpipe", "4.5 (Compatibility Profile) Mesa 22.3.6", 0xc317dd5475deaba5ull},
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
        scene = new Engine::SceneGraph(renderer.Get());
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
        sprite->SetColor(Math::Color(p.red, p.green, p.blue, 1.0f));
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

    template <std::size_t N>
    void PlaceSprites(const Placement (&placements)[N])
    {
        for (const Placement& p : placements)
            Place(MakeSprite(p), Math::TranslationMatrix(p.x, p.y, p.z) * Math::RotationMatrixZ(p.degrees) *
                                     Math::ScaleMatrix(p.scaleX, p.scaleY, 1.0f));
    }

    void PlaceText()
    {
        const Core::Ptr<Engine::BitmapFont> font(new Engine::BitmapFont(MediaPath("Fonts", "Font0\\Font0").c_str()));
        for (int i = 0; i < 2; ++i) {
            Core::Ptr<Engine::Text> text(new Engine::Text(Core::String("Sugarloom 1.5x"), i == 1));
            text->SetFont(font);
            Place(text, Math::TranslationMatrix(-60.0f + 7.3f * float(i), 20.0f - 30.0f * float(i), 0.5f));
        }
    }

    // The pixel camera and the window's viewport, after the drawables.
    void FinishScene()
    {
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

// Compares the plain drawing's hash with the one recorded for this driver, if there is one.
void CheckRecorded(const std::vector<uint8_t>& plain, const RecordedHash* recorded, std::size_t count)
{
    const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const uint64_t hash = Hash(plain);
    std::printf("drawing sameness: %s | %s | %016llx\n", name.c_str(), version.c_str(),
                static_cast<unsigned long long>(hash));
    for (std::size_t i = 0; i < count; ++i) {
        if (name.find(recorded[i].renderer) != std::string::npos && version == recorded[i].version) {
            EXPECT_EQ(hash, recorded[i].hash) << name << " " << version;
        }
    }
}

std::size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

TEST_F(DrawingSameness, ShortcutsLeaveEveryPixelAsThePlainDrawing)
{
    PlaceSprites(Scene);
    PlaceText();
    FinishScene();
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
    EXPECT_GE(counts.unmodulated, 8u);
    EXPECT_GE(counts.depthFree, 12u);
    std::printf("shortcuts: base level %llu, opaque %llu, both %llu, unmodulated %llu, depth free %llu\n",
                (unsigned long long)counts.baseLevel, (unsigned long long)counts.opaque,
                (unsigned long long)counts.both, (unsigned long long)counts.unmodulated,
                (unsigned long long)counts.depthFree);
    EXPECT_EQ(Differing(plain, fast), 0u) << "bytes that differ";
    // The scene really drew: many distinct colours, and the backdrop covers the clear colour.
    EXPECT_NE(plain[0], 51);
    CheckRecorded(plain, Recorded, std::size(Recorded));
}

TEST_F(DrawingSameness, TintedSpritesAndWrittenDepthStayAsPlainlyDrawn)
{
    PlaceSprites(TintScene);
    // Nearer than every sprite but the key at z 2, over the left half of the upper row and the walker below it.
    Place(Core::Ptr<Engine::Node>(new DepthPlate(90.0f)), Math::TranslationMatrix(-90.0f, 20.0f, 1.0f));
    FinishScene();
    const std::vector<uint8_t> fast = Draw(true);
    const std::vector<uint8_t> plain = Draw(false);
    // Tinted sprites modulate; white ones do not; behind the plate the depth test stays.
    const Engine::RenderQueue::ShortcutCounts& counts = Engine::RenderQueue::GetCurrent()->GetShortcutCounts();
    EXPECT_EQ(counts.unmodulated, 4u);
    EXPECT_EQ(counts.depthFree, 0u);
    EXPECT_EQ(Differing(plain, fast), 0u) << "bytes that differ";
    CheckRecorded(plain, RecordedTints, std::size(RecordedTints));
}

TEST_F(DrawingSameness, HiddenSpritesStayAsPlainlyDrawn)
{
    PlaceSprites(HiddenScene);
    FinishScene();
    const std::vector<uint8_t> fast = Draw(true);
    const std::vector<uint8_t> plain = Draw(false);
    // The two under the large opaque sprite, the one under the pair, the one under the tinted sprite and the
    // pudding; not the one reaching past its coverer, nor those under the soft-edged and the translucent ones.
    EXPECT_EQ(Engine::RenderQueue::GetCurrent()->GetShortcutCounts().hidden, 5u);
    // The one reaching past its coverer is drawn within the part left uncovered.
    EXPECT_GE(Engine::RenderQueue::GetCurrent()->GetShortcutCounts().clipped, 1u);
    std::printf("clipped %llu\n", (unsigned long long)Engine::RenderQueue::GetCurrent()->GetShortcutCounts().clipped);
    EXPECT_EQ(Differing(plain, fast), 0u) << "bytes that differ";
    CheckRecorded(plain, RecordedHidden, std::size(RecordedHidden));
}

TEST_F(DrawingSameness, SoftSpritesDrawnWithinTheirVisibleBoxStayAsPlainlyDrawn)
{
    PlaceSprites(TrimScene);
    FinishScene();
    const std::vector<uint8_t> fast = Draw(true);
    const std::vector<uint8_t> plain = Draw(false);
    // The walker's sprites that sample the base level alone (not the minified nor the turned one), and the larger
    // pudding; not the keys, whose visible texels nearly fill their cell, nor the puddings at scale 1, whose boxes
    // spare too few pixels to pay for a scissor change.
    EXPECT_EQ(Engine::RenderQueue::GetCurrent()->GetShortcutCounts().trimmed, 6u);
    EXPECT_EQ(Differing(plain, fast), 0u) << "bytes that differ";
    CheckRecorded(plain, RecordedTrims, std::size(RecordedTrims));
}

}  // namespace
