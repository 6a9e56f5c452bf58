#pragma once
// The game object that shows a line of text in a bitmap font through a text node under its transformation
// group. Fonts are named by their path without extension and shared through the application's resource map.
//
// Stored form: the game-object part; the string; the font's file name (the part of its path after the last
// separator); uint8 HUD flag. A loaded font is taken from "\Resources\Fonts\<name>\<name>" beside the
// executable, and only when the name stays inside that folder (otherwise the text has no font).
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_GameObject.h"

namespace Engine {
class Text;
}

namespace Zantra {

class Text : public GameObject {
public:
    Text();
    // An empty font path is the default font.
    Text(const Core::String& text, const Core::String& fontPath);
    Text(const Text& source);
    Text& operator=(const Text&) = delete;
    ~Text() override;

    Text* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    int PushToLua(lua_State* state) override;
    // The node's colour and opacity become the object's modulation colour and opacity.
    void ApplyColor(float dt) override;

    void SetString(const Core::String& text);
    void SetText(const Core::String& text) { SetString(text); }
    [[nodiscard]] const Core::String& GetText() const;
    void SetHUDObject(bool hud);
    [[nodiscard]] bool IsHUDObject() const;
    [[nodiscard]] Engine::Text* GetTextNode() const { return textNode.Get(); }

private:
    void SetFontPath(const Core::String& fontPath);

    Core::Ptr<Engine::Text> textNode;
};

}  // namespace Zantra
