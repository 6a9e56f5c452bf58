#pragma once
// Stage 1: its first key hangs by the start, and its music falls to half while paused. Everything else is the stages'
// shared start and frame (Sugarloom_StageLevel.h).
#include "game/levels/Sugarloom_StageLevel.h"

class gameLevel1 : public StageLevel {
public:
    gameLevel1();
    ~gameLevel1() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
};
