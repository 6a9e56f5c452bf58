#pragma once
// The hidden frame-rate text "FPS": every frame its text is the rate the application measured over the last
// frame, with sixteen digits after the point.
#include "framework/Zantra_Text.h"

class FPSText : public Zantra::Text {
public:
    FPSText() = default;
    FPSText(const Core::String& text, const Core::String& fontPath) : Zantra::Text(text, fontPath) {}
    FPSText(const FPSText& source) = default;
    FPSText& operator=(const FPSText&) = delete;
    ~FPSText() override;

    FPSText* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void Update(float dt) override;
};
