#pragma once
// The HP counter: every frame its text is the hit points of "playerObject" as a plain decimal integer. Without
// a player the text stays as it is.
#include "framework/Zantra_Text.h"

class hpText : public Zantra::Text {
public:
    hpText() = default;
    hpText(const Core::String& text, const Core::String& fontPath) : Zantra::Text(text, fontPath) {}
    hpText(const hpText& source) = default;
    hpText& operator=(const hpText&) = delete;
    ~hpText() override;

    hpText* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    void Update(float dt) override;
};
