#include "game/levels/Sugarloom_storyLevel.h"

#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"

namespace {

// Pictures show fully from 0 to 2 s, 3.5 to 5, 6.5 to 8, 9.5 to 14 and 15.5 to 17, with black in between.
constexpr storyLevel::Fade Timeline[] = {
    {2.0f, 2.5f, false, "frame1", false},   {3.0f, 3.5f, true, "frame2", false},
    {5.0f, 5.5f, false, "frame2", false},   {6.0f, 6.5f, true, "frame3", false},
    {8.0f, 8.5f, false, "frame3", false},   {9.0f, 9.5f, true, "frame4", false},
    {14.0f, 14.5f, false, "frame4", false}, {15.0f, 15.5f, true, "frame5", false},
    {17.0f, 17.5f, false, "frame5", true},
};

constexpr const char* Pictures[] = {"frame1", "frame2", "frame3", "frame4", "frame5"};
constexpr const char* FirstStage = "gameLevel1";
constexpr int PrepareAtUpdate = 2;

// No music, cursor or buttons: the timeline and the skip are the story's own.
ScreenLevel::ScreenRow StoryRow()
{
    ScreenLevel::ScreenRow row;
    row.backdrops[0] = Names::BlackBackground;
    return row;
}

}  // namespace

storyLevel::storyLevel() : ScreenLevel(StoryRow())
{
    fadeLevel = 1.0f;
}

storyLevel::~storyLevel() = default;

const char* storyLevel::GetTypeName() const
{
    return "storyLevel";
}

std::size_t storyLevel::GetSize() const
{
    return sizeof(storyLevel);
}

const storyLevel::Fade* storyLevel::FadeAt(float time)
{
    for (const Fade& fade : Timeline) {
        if (fade.from < time && time < fade.until)
            return &fade;
    }
    return nullptr;
}

void storyLevel::OnStart()
{
    ScreenLevel::OnStart();
    for (const char* picture : Pictures) {
        if (Zantra::Sprite* sprite = FindGameObject<Zantra::Sprite>(GetEngines(), picture))
            sprite->SetVisible(picture == Pictures[0]);
    }
    storyTime = 0.0f;
    skipRequested = false;
    fadeLevel = 1.0f;
    updates = 0;
}

void storyLevel::Update(float dt)
{
    // The story always leads to the first stage: its images and sounds load while the story plays, from the
    // second update on, so the frame that builds and first draws the story does not share the cores with their
    // decoding.
    if (++updates == PrepareAtUpdate)
        ScreenSupport::PrepareLevel(GetEngines(), FirstStage);
    storyTime += dt;
    if (ScreenSupport::SkipRequested(GetEngines()))
        skipRequested = true;
    if (skipRequested)
        Skip(dt);
    else
        RunTimeline(dt);
}

// Whatever still shows follows the fade down; pictures not reached yet (opacity 0) stay as they are.
void storyLevel::Skip(float dt)
{
    if (fadeLevel <= 0.0f) {
        ScreenSupport::RequestLevel(GetEngines(), FirstStage);
        return;
    }
    fadeLevel -= FadePerSecond * dt;
    for (const char* picture : Pictures) {
        Zantra::Sprite* sprite = FindGameObject<Zantra::Sprite>(GetEngines(), picture);
        if (sprite != nullptr && sprite->GetOpacity() > 0.0f)
            sprite->SetOpacity(fadeLevel);
    }
    if (Zantra::Text* prompt = FindGameObject<Zantra::Text>(GetEngines(), Names::KeyPrompt))
        prompt->SetOpacity(fadeLevel);
}

void storyLevel::RunTimeline(float dt)
{
    if (const Fade* fade = FadeAt(storyTime)) {
        fadeLevel += (fade->fadeIn ? FadePerSecond : -FadePerSecond) * dt;
        if (Zantra::Sprite* sprite = FindGameObject<Zantra::Sprite>(GetEngines(), fade->picture)) {
            if (fade->fadeIn)
                sprite->SetVisible(true);
            sprite->SetOpacity(fadeLevel);
        }
        if (Zantra::Text* prompt =
                fade->withPrompt ? FindGameObject<Zantra::Text>(GetEngines(), Names::KeyPrompt) : nullptr)
            prompt->SetOpacity(fadeLevel);
    }
    if (storyTime > RequestAfterSeconds)
        ScreenSupport::RequestLevel(GetEngines(), FirstStage);
}
