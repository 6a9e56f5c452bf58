#pragma once
// The "yesButton" and "noButton" of a question: the title menu's "quit the game?" and the pause menu's "leave
// the stage?". A button acts only while armed (the question that shows it arms both); it shows frame 1 while
// the cursor touches it and frame 0 otherwise, and a left click while touched answers:
//
//   title menu (level 0), cursor "cursor":   yes quits the program; no closes the question (QuitQuestionHost).
//   any other level, cursor "pauseCursor":   yes confirms the exit to the pause menu's "exitButton", which then
//                                            fades out; no closes the question and brings the menu back.
//
// "no" disarms and hides both buttons. Partners are looked up when needed; a missing one skips its step.
#include "framework/Zantra_Sprite.h"

class confirmationClass : public Zantra::Sprite {
public:
    // What the pause menu's exit button offers its question's "yes".
    class ExitTarget {
    public:
        virtual void ConfirmExit() = 0;

    protected:
        ~ExitTarget() = default;
    };

    // A level that hosts the title's quit question keeps whether it is open; the question's "no" closes it.
    class QuitQuestionHost {
    public:
        void CloseQuitQuestion() { quitQuestion = false; }
        [[nodiscard]] bool IsQuitQuestionOpen() const { return quitQuestion; }

    protected:
        ~QuitQuestionHost() = default;

        bool quitQuestion = false;
    };

    confirmationClass() = default;
    explicit confirmationClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations);
    // A copy starts disarmed: its OnStart sets its own state when it enters a layer.
    confirmationClass(const confirmationClass& source);
    confirmationClass& operator=(const confirmationClass&) = delete;
    ~confirmationClass() override;

    confirmationClass* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    // Hidden and disarmed.
    void OnStart() override;
    void Update(float dt) override;

    void SetArmed(bool value) { armed = value; }
    [[nodiscard]] bool IsArmed() const { return armed; }

private:
    void AnswerOnTitle();
    void AnswerInStage();

    bool armed = false;
};
