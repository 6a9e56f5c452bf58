#pragma once
// Stage 2: its first key hangs by the start; its music plays on at full volume while paused. Everything else is the
// stages' shared start and frame (Sugarloom_StageLevel.h).
#include "game/levels/Sugarloom_StageLevel.h"

class gameLevel2 : public StageLevel {
public:
    gameLevel2();
    ~gameLevel2() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
};
