#pragma once
// The heads-up text "chocoKeyHold": "x " followed by the number of keys "chocoKeyMaster" holds, every frame.
#include "framework/Zantra_Text.h"

class chocoKeyAmount : public Zantra::Text {
public:
    chocoKeyAmount() = default;
    chocoKeyAmount(const Core::String& text, const Core::String& fontPath);
    chocoKeyAmount(const chocoKeyAmount& source) = default;
    chocoKeyAmount& operator=(const chocoKeyAmount&) = delete;
    ~chocoKeyAmount() override;

    chocoKeyAmount* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // Without "chocoKeyMaster" the text stays as it is.
    void Update(float dt) override;
};
