// Framework text: string, colour and HUD flag; the stored font name and the folder it is loaded from. These run
// without a game, so fonts load without a renderer.

#include "StreamHelpers.h"

#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Text.h"
#include "framework/Zantra_Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The wrapper and its text node must agree: values set through the wrapper are read back from the
// node, or through the wrapper's own getter.
TEST(Text, StringColourAndHudFlagReachTheNode)
{
    Core::Ptr<Zantra::Text> text(new Zantra::Text(Core::String("HP 3"), Core::String("Fonts\\Font0\\Font0")));
    EXPECT_EQ(text->GetTextNode()->GetText(), Core::String("HP 3"));
    text->SetText(Core::String("HP 2"));
    EXPECT_EQ(text->GetText(), Core::String("HP 2"));
    text->SetString(Core::String("HP 1"));
    EXPECT_EQ(text->GetText(), Core::String("HP 1"));
    text->SetHUDObject(true);
    EXPECT_TRUE(text->GetTextNode()->IsHudObject());
    text->SetModulationColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    text->SetOpacity(0.5f);
    // The node's colour and opacity are checked only after this call, which follows both setters.
    text->ApplyColor(0.0f);
    EXPECT_FLOAT_EQ(text->GetTextNode()->colour.r, 0.0f);
    EXPECT_FLOAT_EQ(text->GetTextNode()->opacity, 0.5f);
    // The clone needs a node of its own, or a change to one text would show in the other; it
    // carries the last string set, "HP 1".
    Core::Ptr<Zantra::Text> copy(text->Clone());
    EXPECT_NE(copy->GetTextNode(), text->GetTextNode());
    EXPECT_EQ(copy->GetText(), Core::String("HP 1"));
}

TEST(Text, StoredFontNameIsLoadedFromItsOwnFolder)
{
    Core::Ptr<Zantra::Text> text(
        new Zantra::Text(Core::String("score"), Core::String("C:\\Game\\Fonts\\Font0\\Font0")));
    text->SetHUDObject(true);
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(text.Get());
    // Built from a byte range, so zero bytes in the stream do not cut the search short.
    const std::string stored(bytes.begin(), bytes.end());
    EXPECT_NE(stored.find("Font0"), std::string::npos);
    // The directory part of the path given above must not reach the stream.
    EXPECT_EQ(stored.find("Game"), std::string::npos);
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    // Borrowed from `read`, which keeps the object alive; a null or differently typed result stops
    // the test at the next line.
    auto* loaded = dynamic_cast<Zantra::Text*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetText(), Core::String("score"));
    EXPECT_TRUE(loaded->IsHUDObject());
    ASSERT_NE(loaded->GetTextNode()->GetFont(), nullptr);
    const std::string fontPath(loaded->GetTextNode()->GetFont()->GetName().View());
    const std::string expected = "\\Resources\\Fonts\\Font0\\Font0";
    // Only the end of the path is compared, whatever root precedes it. The stored name serves as
    // both folder and file: Font0 gives Fonts\Font0\Font0.
    EXPECT_EQ(fontPath.substr(fontPath.size() - expected.size()), expected);
    // Saving the loaded text gives identical bytes, so the longer path it loaded from is reduced
    // to the same stored name.
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
}

TEST(Text, AStoredFontNameThatLeavesItsFolderLoadsNoFont)
{
    // Used as both folder and file, this name would climb out of the fonts folder.
    Core::Ptr<Zantra::Text> text(new Zantra::Text(Core::String("x"), Core::String("..")));
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(text.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Zantra::Text*>(read.Get());
    // A refused font does not fail the load: the text object still arrives, with a null font.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTextNode()->GetFont(), nullptr);
}

}  // namespace
