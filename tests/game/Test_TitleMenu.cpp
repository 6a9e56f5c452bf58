// The title menu on its content: the mouse and the arrow keys with Enter choose, a choice fades the screen and
// the music out over a second before its level is asked for, and the quit question's buttons answer. The same
// buttons answer a stage's exit question in its pause menu.

#include "ScreenLevelsSupport.h"

#include "game/levels/Sugarloom_MainTitle.h"
#include "game/menus/Sugarloom_confirmationClass.h"

#include "game/Sugarloom_Names.h"
#include "gui/Gui_HUD.h"
#include "window/PAL_Messages.h"

namespace {

using namespace ScreenTest;

void TitleContent(ContentBuilder& b)
{
    b.AddSound(1, "click", "\\Resources\\Sounds\\Sfx_click.wav");
    b.Add(Place(1, "selection", 9, -117, 2));
    b.Add(Place(1, "settingsButton", 11, -114, 3).Button());
    b.Add(Place(1, "creditsButton", 9, -278, 4).Button().Idle());
    b.Add(Place(1, "QuitButton", 326, -114, 5).Button().Frame(1));
    b.Add(Place(1, "StartButton", -302, -114, 6).Button());
    b.Add(Place(1, "confirmationMenu", 6, -11, 7));
    b.Add<confirmationClass>(Place(1, "yesButton", -132, -108, 8).Button().Idle());
    b.Add<confirmationClass>(Place(1, "noButton", 129, -107, 9).Button().Idle());
    b.Add(Place(1, "fadeScreen", 0, 0, 10).Opacity(0.0f));
    b.Add(Place(1, "cursor", -40, -132, 11).Idle());
}

class TitleMenuTest : public ScreenFixture {
protected:
    // The title with the cursor resting at the view's centre. Its first move, from its place in the content,
    // sweeps across the settings button, which that chooses.
    void StartTitle()
    {
        content[MainMenu] = TitleContent;
        Start(MainMenu);
        Updates(3);
        ASSERT_EQ(Title().GetSelected(), MainTitle::SettingsSelected);
    }
    MainTitle& Title() { return *dynamic_cast<MainTitle*>(game->GetCurrentLevel()); }
    // The cursor follows the pointer in the next update; the buttons its move swept show in the one after, the
    // one it rests on in the third.
    void HoverAt(float x, float y)
    {
        PointAt(x, y);
        Updates(3);
    }
    static confirmationClass* Answer(const char* name) { return FindGameObject<confirmationClass>(name); }
};

TEST_F(TitleMenuTest, MouseChoiceFadesScreenAndMusicOutOverASecondThenAsksForItsLevel)
{
    content[MainMenu] = TitleContent;
    Start(MainMenu);
    ASSERT_NE(dynamic_cast<MainTitle*>(game->GetCurrentLevel()), nullptr);
    EXPECT_FALSE(GUI::HUD::GetInstance()->GetShowDefaultCursor());
    EXPECT_FALSE(Sprite("confirmationMenu")->GetVisible());
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Music()->GetLooping());
    EXPECT_TRUE(Music()->IsPlaying());

    // The music rises from silence to full volume in a second; the frame that gets there hands over the sum
    // before it is limited to 1.
    Update();
    EXPECT_NEAR(Music()->GetVolume(), FrameSeconds, 1e-6f);
    EXPECT_FALSE(Answer("yesButton")->GetVisible());
    const int fullVolume = UpdatesUntil(1.0f, true);
    Updates(fullVolume - 2);
    EXPECT_LT(Music()->GetVolume(), 1.0f);
    Update();
    EXPECT_GE(Music()->GetVolume(), 1.0f);
    EXPECT_LT(Music()->GetVolume(), 1.0f + 1.5f * FrameSeconds);

    HoverAt(11, -114);
    EXPECT_EQ(Title().GetSelected(), MainTitle::SettingsSelected);
    EXPECT_EQ(Sprite("settingsButton")->GetCurrentFrameIndex(), 1);  // its sheet's highlight
    EXPECT_EQ(Sprite("StartButton")->GetCurrentFrameIndex(), 1);     // resting
    EXPECT_EQ(Sprite("QuitButton")->GetCurrentFrameIndex(), 1);
    Update();
    EXPECT_EQ(Sprite("selection")->GetPosition(), Sprite("settingsButton")->GetPosition());

    HoldButton(LeftButton, true);
    Update();
    ASSERT_TRUE(Title().IsLeaving());
    HoldButton(LeftButton, false);
    // The chosen level is prepared once, as the fade begins: its files load while the screen closes.
    EXPECT_TRUE(screenFactory->prepared.empty());
    Update();
    std::uint32_t settings = 0;
    ASSERT_TRUE(screenFactory->GetLevelIndex(Core::String("settingsMenu"), settings));
    EXPECT_EQ(screenFactory->prepared, std::vector<std::uint32_t>{settings});
    EXPECT_EQ(1 + UpdatesUntilRequest(200), UpdatesUntil(1.0f, true));
    EXPECT_EQ(RequestedLevel(), "settingsMenu");
    EXPECT_GE(Sprite("fadeScreen")->GetOpacity(), 1.0f);
    EXPECT_NEAR(Music()->GetVolume(), 0.0f, 2.0f * FrameSeconds);
}

TEST_F(TitleMenuTest, ArrowsWalkTheChoicesAndEnterAsksTheQuitQuestionWhichItsButtonsAnswer)
{
    StartTitle();
    Press(LeftArrow);
    Press(LeftArrow);
    ASSERT_EQ(Title().GetSelected(), MainTitle::NothingSelected);
    Press(Input::KeyCode::Return);  // nothing chosen: only the click plays
    EXPECT_TRUE(FindGameObject<Zantra::Sound>(Names::ClickSound)->IsPlaying());
    EXPECT_FALSE(Title().IsLeaving());
    EXPECT_FALSE(Title().IsQuitQuestionOpen());

    Press(RightArrow);
    EXPECT_EQ(Title().GetSelected(), MainTitle::StartSelected);
    EXPECT_EQ(Sprite("selection")->GetPosition(), Sprite("StartButton")->GetPosition());
    Press(LeftArrow);
    EXPECT_EQ(Title().GetSelected(), MainTitle::NothingSelected);
    EXPECT_EQ(Sprite("selection")->GetPosition(), Sprite("StartButton")->GetPosition());  // stays where it was
    Press(LeftArrow);
    EXPECT_EQ(Title().GetSelected(), MainTitle::CreditsSelected);
    EXPECT_EQ(Sprite("selection")->GetPosition(), Sprite("creditsButton")->GetPosition());
    Press(LeftArrow);
    ASSERT_EQ(Title().GetSelected(), MainTitle::QuitSelected);

    Press(Input::KeyCode::Return);
    ASSERT_TRUE(Title().IsQuitQuestionOpen());
    EXPECT_TRUE(Sprite("confirmationMenu")->GetVisible());
    EXPECT_TRUE(Answer("yesButton")->IsArmed() && Answer("yesButton")->GetVisible());
    EXPECT_TRUE(Answer("noButton")->IsArmed() && Answer("noButton")->GetVisible());
    Press(RightArrow);  // the menu takes no input while the question is open
    EXPECT_EQ(Title().GetSelected(), MainTitle::QuitSelected);

    HoverAt(129, -107);
    EXPECT_EQ(Answer("noButton")->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(Answer("yesButton")->GetCurrentFrameIndex(), 0);
    Click();
    EXPECT_FALSE(Title().IsQuitQuestionOpen());
    EXPECT_FALSE(Answer("yesButton")->IsArmed() || Answer("yesButton")->GetVisible());
    EXPECT_FALSE(Answer("noButton")->IsArmed() || Answer("noButton")->GetVisible());
    EXPECT_FALSE(Sprite("confirmationMenu")->GetVisible());
    // The cursor left on the no button lies on the settings button behind it, which is now chosen.
    EXPECT_EQ(Title().GetSelected(), MainTitle::SettingsSelected);
    EXPECT_TRUE(PAL::PumpMessages()) << "no quit was asked for";

    HoverAt(0, 0);
    Press(RightArrow);
    Press(Input::KeyCode::Return);
    ASSERT_TRUE(Title().IsQuitQuestionOpen());
    HoverAt(-132, -108);
    HoldButton(LeftButton, true);
    Update();
    EXPECT_FALSE(PAL::PumpMessages()) << "yes quits the program";
}

TEST_F(TitleMenuTest, HoveringQuitMovesOnlyTheHighlightSoEnterStartsTheStory)
{
    StartTitle();
    HoverAt(-302, -114);
    EXPECT_EQ(Title().GetSelected(), MainTitle::StartSelected);
    EXPECT_EQ(Sprite("StartButton")->GetCurrentFrameIndex(), 0);
    // Round the settings button, which lies between them.
    HoverAt(-302, 100);
    HoverAt(326, 100);
    HoverAt(326, -114);
    EXPECT_EQ(Sprite("QuitButton")->GetCurrentFrameIndex(), 0);
    EXPECT_EQ(Sprite("selection")->GetPosition(), Sprite("QuitButton")->GetPosition());
    EXPECT_EQ(Title().GetSelected(), MainTitle::StartSelected);

    HoldKey(Input::KeyCode::Return, true);
    Update();
    HoldKey(Input::KeyCode::Return, false);
    EXPECT_FALSE(Title().IsQuitQuestionOpen());
    EXPECT_EQ(UpdatesUntilRequest(200), UpdatesUntil(1.0f, true));
    EXPECT_EQ(RequestedLevel(), "storyLevel");
}

// The pause menu's exit button as far as its question sees it.
class RecordingExit : public Zantra::Sprite, public confirmationClass::ExitTarget {
public:
    explicit RecordingExit(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
        : Zantra::Sprite(animations)
    {}
    void ConfirmExit() override { confirmed = true; }
    bool confirmed = false;
};

void PauseMenuContent(ContentBuilder& b)
{
    b.Add(Place(0, "pauseMenu", 0, 0).Button());
    b.Add<RecordingExit>(Place(0, "exitButton", 0, -150));
    b.Add(Place(0, "resumeButton", 0, 150));
    b.Add(Place(0, "restartCheckpoint", 0, 50));
    b.Add<confirmationClass>(Place(0, "yesButton", -150, -20, 8).Button().Idle());
    b.Add<confirmationClass>(Place(0, "noButton", 150, -20, 9).Button().Idle());
    b.Add(Place(0, "pauseCursor", 0, 300, 11));
    b.Add(Place(0, "cursor", 0, 300, 11));  // the title's cursor name means nothing here
}

class ExitQuestionTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        content[Stage1] = PauseMenuContent;
        Start(Stage1);
        Update();
    }
    // What the exit button does when it opens its question.
    static void OpenQuestion()
    {
        Sprite("pauseMenu")->SetCurrentFrameIndex(1, false);
        for (const char* name : {"yesButton", "noButton"}) {
            Answer(name)->SetArmed(true);
            Answer(name)->SetVisible(true);
        }
        for (const char* name : {"exitButton", "resumeButton", "restartCheckpoint"})
            Sprite(name)->SetVisible(false);
    }
    // The stage moves its pause cursor to the pointer, where a press is judged; here the test moves both. Collision
    // sees the cursor in the next update, the button in the one after.
    void PauseCursorAt(float x, float y)
    {
        PointAt(x, y);
        for (const char* name : {"pauseCursor", "cursor"})
            Sprite(name)->SetPosition(x, y);
        Updates(2);
    }
    static confirmationClass* Answer(const char* name) { return FindGameObject<confirmationClass>(name); }
    static RecordingExit& Exit() { return *FindGameObject<RecordingExit>(Names::ExitButton); }
};

TEST_F(ExitQuestionTest, NoClosesTheQuestionAndBringsTheMenuBackYesConfirmsTheExit)
{
    EXPECT_FALSE(Answer("yesButton")->GetVisible() || Answer("yesButton")->IsArmed());
    EXPECT_FALSE(Answer("noButton")->GetVisible() || Answer("noButton")->IsArmed());
    // Unarmed, the buttons neither light up nor answer.
    Answer("noButton")->SetVisible(true);
    PauseCursorAt(150, -20);
    EXPECT_EQ(Answer("noButton")->GetCurrentFrameIndex(), 0);
    Click();
    EXPECT_TRUE(Sprite("exitButton")->GetVisible());
    EXPECT_FALSE(Answer("noButton")->IsArmed());

    OpenQuestion();
    Update();
    EXPECT_EQ(Answer("noButton")->GetCurrentFrameIndex(), 1);
    EXPECT_EQ(Answer("yesButton")->GetCurrentFrameIndex(), 0);
    Click();
    EXPECT_EQ(Sprite("pauseMenu")->GetCurrentFrameIndex(), 0);
    for (const char* name : {"yesButton", "noButton"})
        EXPECT_FALSE(Answer(name)->IsArmed() || Answer(name)->GetVisible()) << name;
    for (const char* name : {"exitButton", "resumeButton", "restartCheckpoint"})
        EXPECT_TRUE(Sprite(name)->GetVisible()) << name;
    EXPECT_FALSE(Exit().confirmed);

    OpenQuestion();
    PauseCursorAt(-150, -20);
    EXPECT_EQ(Answer("yesButton")->GetCurrentFrameIndex(), 1);
    Click();
    EXPECT_TRUE(Exit().confirmed);
    EXPECT_TRUE(Answer("yesButton")->IsArmed()) << "the exit fades out with the question still armed";
    EXPECT_TRUE(PAL::PumpMessages()) << "only the title's yes quits the program";
}

}  // namespace
