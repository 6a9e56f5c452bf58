#pragma once
// Stage 4: no first key; its music plays on at full volume while paused. Everything else is the stages' shared start
// and frame (Sugarloom_StageLevel.h).
#include "game/levels/Sugarloom_StageLevel.h"

class gameLevel4 : public StageLevel {
public:
    gameLevel4();
    ~gameLevel4() override;

    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
};
