#pragma once
// The game's 13 levels as plain rows with no engine type (the media tool reads the level count and the
// collision-layer file names from here): index, name, level class, the collision grids of the HUD layer and the
// play layer, the play layer's z-order, the camera and the viewport's clear colour.
//
// Every level has three layers: layer 0, the HUD layer, named after the level with "_HUD" appended, at z-order
// 0; layer 1 "layer1", the play layer; layer 2 "layer2", which holds only the camera, at the distance where a
// 45 degree vertical field of view spans 768 units. A grid is an origin and a size in world units, cut into
// cells of CellSize. The one viewport covers the whole 1024 x 768 screen.
#include <cstdint>

namespace LevelTable {

constexpr std::int32_t LevelCount = 13;
constexpr std::int32_t LayerCount = 3;
constexpr std::int32_t HudLayer = 0;
constexpr std::int32_t PlayLayer = 1;
constexpr std::int32_t CameraLayer = 2;

constexpr const char* HudLayerSuffix = "_HUD";
constexpr const char* PlayLayerName = "layer1";
constexpr const char* CameraLayerName = "layer2";

constexpr std::int32_t CellSize = 100;              // world units, every layer of every level
constexpr float CameraLayerZ = 927.0579833984375f;  // 384 / tan 22.5 degrees, in single precision
constexpr float FieldOfView = 45.0f;                // degrees, vertical

// The scale that makes a picture of the view's size (1024 x 768 world units) at depth z (a layer's z plus its
// object's; below 0 behind the plane the camera frames at that size) fill the view exactly, one texel a pixel:
// the perspective shows it CameraLayerZ / (CameraLayerZ - z) times its size, so a backdrop one unit behind would
// leave a pixel of the clear colour at each side.
constexpr float ViewFillingScale(float z)
{
    return (CameraLayerZ - z) / CameraLayerZ;
}

constexpr std::int32_t ViewportX = 0;
constexpr std::int32_t ViewportY = 0;
constexpr std::int32_t ViewportWidth = 1024;
constexpr std::int32_t ViewportHeight = 768;

// Each layer's static geometry: CollisionFolder + "level" + N + "_layer" + L + ".txt", N and L in decimal.
constexpr const char* CollisionFolder = "\\Resources\\Layers Collisions\\";

struct Grid {
    float x;  // origin
    float y;
    std::int32_t width;
    std::int32_t height;
};

struct Colour {
    float red;
    float green;
    float blue;
    float alpha;
};

struct CameraRow {
    const char* className;
    const char* name;
    float x;
    float y;
};

struct LevelRow {
    const char* name;
    const char* levelClass;
    Grid hudGrid;
    float playLayerZ;
    Grid playGrid;
    CameraRow camera;
    Colour clearColour;
};

// A support object mounting a child, both of the layer's content, found by name among the objects the layer's
// builder made; made after the level's layer builders ran.
struct MountLink {
    std::int32_t level;
    std::int32_t layer;
    const char* support;
    const char* child;
};

constexpr Grid ScreenGrid{-512.0f, -384.0f, 1024, 768};
constexpr float GreyLevel = 64.0f / 255.0f;
constexpr Colour Grey{GreyLevel, GreyLevel, GreyLevel, 1.0f};
constexpr Colour White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr CameraRow ScreenCamera{"Zantra::Camera", "camera0", 0.0f, 0.0f};
constexpr CameraRow StageCamera{"playerCamera", "playerCamera", -1.0f, 0.0f};

// clang-format off
inline constexpr LevelRow Levels[LevelCount] = {
    {"mainMenu",     "MainTitle",       {-400.0f, -300.0f, 800, 600},  0.0f, {-558.0f, -508.0f, 1518, 892},    ScreenCamera, Grey},
    {"gameOverLvl",  "gameOverLevel",   ScreenGrid,                    0.0f, ScreenGrid,                       ScreenCamera, Grey},
    {"gameWinLvl",   "gameWinLevel",    ScreenGrid,                    0.0f, {-522.0f, -384.0f, 1034, 768},    ScreenCamera, Grey},
    {"settingsMenu", "settingsLevel",   ScreenGrid,                   -0.5f, {-512.0f, -543.0f, 4381, 927},    ScreenCamera, Grey},
    {"gameLevel1",   "gameLevel1",      {-976.0f, -384.0f, 1488, 768}, 0.0f, {-1236.0f, -887.0f, 10834, 1433}, StageCamera,  Grey},
    {"gameLevel2",   "gameLevel2",      ScreenGrid,                    0.0f, {-1236.0f, -851.0f, 10834, 1393}, StageCamera,  Grey},
    {"gameLevel3",   "gameLevel3",      ScreenGrid,                    0.0f, {-1236.0f, -592.0f, 10834, 1134}, StageCamera,  Grey},
    {"gameLevel4",   "gameLevel4",      ScreenGrid,                    0.0f, {-1236.0f, -776.0f, 14127, 1341}, StageCamera,  Grey},
    {"gameLevel5",   "gameLevel5",      {-997.0f, -519.0f, 1509, 960}, 0.0f, {-922.0f, -616.0f, 13813, 1167},  StageCamera,  Grey},
    {"splash",       "splashLevel",     ScreenGrid,                    0.0f, ScreenGrid,                       ScreenCamera, White},
    {"storyLevel",   "storyLevel",      ScreenGrid,                    0.0f, {-512.0f, -384.0f, 1059, 768},    ScreenCamera, Grey},
    {"gameFinish",   "gameFinishlevel", ScreenGrid,                    0.0f, ScreenGrid,                       ScreenCamera, Grey},
    {"creditsLevel", "creditsLevel",    ScreenGrid,                    0.0f, ScreenGrid,                       ScreenCamera, Grey},
};
// clang-format on

// Stage 1's switch block carries its door: the door moves and turns with it.
inline constexpr MountLink MountLinks[] = {
    {4, PlayLayer, "chocoBlockSwitchLevel1_1", "chocoDoorLevel1_3"},
};

}  // namespace LevelTable
