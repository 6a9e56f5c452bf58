#include "game/levels/Sugarloom_splashLevel.h"

#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_ScreenSupport.h"

namespace {

// The windows do not overlap, so at most one phase acts in a frame.
constexpr splashLevel::Phase Timeline[] = {
    {0.0f, 1.0f, 1.0f, "tessaryLogo"},   // first logo in
    {1.5f, 2.0f, -2.0f, "tessaryLogo"},  // first logo out
    {2.0f, 3.0f, 1.0f, "zanLogo"},       // engine logo in
    {3.5f, 4.0f, -2.0f, "zanLogo"},      // engine logo out
    {4.0f, 5.0f, 1.0f, "corvaneLogo"},   // third logo in
    {5.5f, 6.0f, 0.0f, nullptr},         // the fade starts again from 0
    {6.0f, 6.5f, 2.0f, "blackbg"},       // the cover closes
};

constexpr const char* Logos[] = {"corvaneLogo", "tessaryLogo", "zanLogo"};

// No music, cursor or buttons: the timeline and the skip are the splash's own.
ScreenLevel::ScreenRow SplashRow()
{
    ScreenLevel::ScreenRow row;
    row.backdrops[0] = "background";
    row.backdrops[1] = Names::BlackBackground;
    return row;
}

}  // namespace

splashLevel::splashLevel() : ScreenLevel(SplashRow())
{}

splashLevel::~splashLevel() = default;

const char* splashLevel::GetTypeName() const
{
    return "splashLevel";
}

std::size_t splashLevel::GetSize() const
{
    return sizeof(splashLevel);
}

const splashLevel::Phase* splashLevel::PhaseAt(float time)
{
    for (const Phase& phase : Timeline) {
        if (phase.from <= time && time < phase.until)
            return &phase;
    }
    return nullptr;
}

void splashLevel::OnStart()
{
    ScreenLevel::OnStart();
    for (const char* logo : Logos) {
        if (Zantra::Sprite* sprite = Find(logo))
            sprite->SetOpacity(0.0f);
    }
    timer = 0.0f;
    fade = 0.0f;
    skip = 0.0f;
    // The splash always leads to the title: its images and sounds load while the logos show.
    ScreenSupport::PrepareLevel(GetEngines(), Names::MainMenuLevel);
}

void splashLevel::Update(float dt)
{
    timer += dt;
    if (const Phase* phase = PhaseAt(timer)) {
        if (phase->object == nullptr) {
            fade = 0.0f;
        } else {
            fade += phase->rate * dt;
            if (Zantra::Sprite* sprite = Find(phase->object))
                sprite->SetOpacity(fade);
        }
    }
    if (timer > RequestAfterSeconds)
        ScreenSupport::RequestLevel(GetEngines(), Names::MainMenuLevel);
    if (ScreenSupport::SkipRequested(GetEngines()))
        skip = 1.0f;
    if (skip != 1.0f)
        return;
    Zantra::Sprite* cover = Find(Names::BlackBackground);
    if (cover == nullptr)
        return;
    if (cover->GetOpacity() < 1.0f) {
        fade += dt;
        cover->SetOpacity(fade);
    } else {
        ScreenSupport::RequestLevel(GetEngines(), Names::MainMenuLevel);
    }
}
