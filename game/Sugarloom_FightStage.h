#pragma once
// The last stage as the player sees it: a level whose fight starts after its opening and that holds the
// player's control until then. The stage's level class implements it; in any other level the player has
// control as soon as its opening fade has cleared.
class FightStage {
public:
    virtual ~FightStage() = default;
    [[nodiscard]] virtual bool IsFightStarted() const = 0;
};
