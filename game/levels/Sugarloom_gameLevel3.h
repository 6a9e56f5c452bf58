#pragma once
// Stage 3: no first key; its music plays on at full volume while paused. Everything else is the stages' shared start
// and frame (Sugarloom_StageLevel.h).
#include "game/levels/Sugarloom_StageLevel.h"

class gameLevel3 : public StageLevel {
public:
    gameLevel3();
    ~gameLevel3() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
};
