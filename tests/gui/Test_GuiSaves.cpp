// The GUI's part of a saved game: the root with its control trees, slots, flags, drawing context, cursors and mouse
// position written and read back; paths stored relative to the executable's folder; truncated or forged records
// refused with the GUI left as it was. With ZAN_WRITE_FUZZ_SEEDS set, the saved forms are also written as the seeds
// of fuzz_gui (tests/fuzz/Fuzz_Gui.cpp).

#include "core/Core_FailureReason.h"
#include "tests/gui/GuiTestSupport.h"

#include "core/Core_MemoryFile.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_ResourceMap.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_CursorManager.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_Resources.h"
#include "platform/PAL_Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

// The entry point has C linkage, as libFuzzer expects. The last test calls it as an ordinary
// function, so its definition has to be linked into the test program.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using GUI::Control;

// Kind bytes of Fuzz_Gui.cpp.
constexpr uint8_t RegionFileKind = 0;
constexpr uint8_t HudKind = 1;
constexpr uint8_t ObjectsKind = 2;

// Takes everything not yet read out of the file, which is then used up: a test that also wants to
// load the same record has to write it again into another file.
std::vector<uint8_t> Bytes(Core::MemoryFile& file)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetBytesRemaining()));
    // An empty vector may have a null data pointer, so nothing is read for an empty file.
    if (!bytes.empty())
        file.Read(bytes.data(), bytes.size());
    return bytes;
}

// A seed is the kind byte followed by the bare record, and the kind has to match the record's
// format. Writing again under the same name replaces the earlier seed.
void WriteSeed(const std::string& name, uint8_t kind, const std::vector<uint8_t>& record)
{
#ifdef ZAN_SOURCE_DIR
    // Only the variable's presence counts; its value is not looked at.
    if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") == nullptr)
        return;
    std::ofstream out(std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/gui/" + name, std::ios::binary);
    out.put(static_cast<char>(kind));
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
#else
    (void)name, (void)kind, (void)record;
#endif
}

class GuiSaves : public GuiTest::HudFixture {
protected:
    // A form holding a child with a grandchild, a second form, and slots naming them.
    void BuildGui()
    {
        // The child lands at (100 + 10, 200 + 20) = (110, 220) on the screen and reaches to (160,
        // 260). The mouse at (120, 230) is therefore over it, and the Update at the end makes it
        // the hovered control. The properties set here are the ones the round trip compares after
        // loading.
        form = new Control(Math::Vector2D(100, 200), Math::Vector2D(300, 200));
        form->SetName(Core::String("main"));
        child = new Control(Math::Vector2D(10, 20), Math::Vector2D(50, 40));
        child->SetText(Core::String("Start"));
        child->SetOpacity(0.5f);
        child->SetModulationColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
        grandChild = new Control(Math::Vector2D(1, 2), Math::Vector2D(5, 6));
        grandChild->SetVisible(false);
        grandChild->SetClipMode(Control::ClipNone);
        ASSERT_TRUE(child->AddControl(grandChild));
        ASSERT_TRUE(form->AddControl(child));
        ASSERT_TRUE(hud->AddForm(form));
        other = new Control(Math::Vector2D(600, 0), Math::Vector2D(100, 100));
        ASSERT_TRUE(hud->AddForm(other));
        hud->SetFocusedControl(child.Get());
        hud->SetShowDefaultCursor(false);
        MoveMouse(120, 230);
        hud->Update(1.0f / 60);
    }

    std::vector<uint8_t> SavedHud()
    {
        Core::MemoryFile file;
        hud->Save(file);
        return Bytes(file);
    }

    // These references keep the controls alive after hud->Clear(), so they count among the live
    // objects until a test drops them.
    Core::Ptr<Control> form, child, grandChild, other;
};

TEST_F(GuiSaves, AClearedGuiLoadsBackItsTreesSlotsFlagsAndMousePosition)
{
    BuildGui();
    const std::vector<uint8_t> saved = SavedHud();
    WriteSeed("hud_two_forms", HudKind, saved);
    // The counter is static, shared by all controls, so it is noted here and must have the same
    // value after the load.
    const float counter = Control::GetDrawCounter();
    hud->Clear();
    // The old controls are let go before loading, so the trees found afterwards are the ones Load
    // built from the bytes.
    form = child = grandChild = other = nullptr;
    // The mouse and the cursor flag are moved away from their saved values; otherwise the checks
    // below would pass even if Load restored neither.
    MoveMouse(900, 700);
    hud->SetShowDefaultCursor(true);

    Core::MemoryFile file(saved.data(), saved.size());
    ASSERT_TRUE(hud->Load(file));
    // Load has to consume exactly what Save wrote, or whatever is read next from the same stream
    // would start at the wrong byte.
    EXPECT_EQ(file.GetBytesRemaining(), 0u);
    ASSERT_EQ(hud->GetTopLevelControls().size(), 2u);
    Control* main = hud->FindTopLevel(Core::String("main"));
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetChildren().size(), 1u);
    Control* loadedChild = main->GetChildren()[0].Get();
    EXPECT_EQ(loadedChild->GetParent(), main);
    EXPECT_EQ(loadedChild->GetText(), Core::String("Start"));
    EXPECT_EQ(loadedChild->GetOpacity(), 0.5f);
    EXPECT_EQ(loadedChild->GetModulationColor().g, 0.5f);
    EXPECT_FALSE(loadedChild->GetRectangle().IsDifferent(GUI::NRectangle(110, 220, 50, 40)));
    ASSERT_EQ(loadedChild->GetChildren().size(), 1u);
    Control* loadedGrandChild = loadedChild->GetChildren()[0].Get();
    EXPECT_FALSE(loadedGrandChild->GetVisible());
    EXPECT_EQ(loadedGrandChild->GetClipMode(), Control::ClipNone);
    EXPECT_EQ(hud->GetFocusedControl(), loadedChild);
    // No Update has run since the load, so the hovered control has to be in place when Load
    // returns. The Update at the end then has to find the same one from the restored mouse
    // position.
    EXPECT_EQ(hud->GetHoveredControl(), loadedChild);
    // The four are the two forms, the child and the grandchild: nested and invisible controls are
    // registered too.
    EXPECT_EQ(hud->GetRegisteredControls().size(), 4u);
    EXPECT_FALSE(hud->GetShowDefaultCursor());
    EXPECT_EQ(Control::GetDrawCounter(), counter);
    // The restored position is read through GUI::GetMousePosition only after the mouse has been
    // updated.
    mouse->Update();
    EXPECT_EQ(GUI::GetMousePosition().x, 120.0f);
    EXPECT_EQ(GUI::GetMousePosition().y, 230.0f);
    // The loaded GUI runs on.
    hud->Update(1.0f / 60);
    EXPECT_EQ(hud->GetHoveredControl(), loadedChild);
}

// Fonts come from the application's font map, one object per font. A saved state without a font (the drawing
// context's empty name, a control's empty font name) asks the map for the fonts folder itself: a font that draws
// nothing, but a font.
TEST_F(GuiSaves, FontsAreSharedAndAnEmptySavedNameAsksTheMapForTheFontsFolder)
{
    Engine::ResourceMap fonts;
    // The map has to be current before the first SetFont, since the fonts are looked up in it by
    // their full path.
    Engine::ResourceMap::SetCurrent(&fonts);
    const Core::Ptr<Control> first(new Control()), second(new Control());
    first->SetFont(Core::String("DefaultFont"));
    second->SetFont(Core::String("DefaultFont"));
    ASSERT_NE(first->GetFont(), nullptr);
    EXPECT_EQ(first->GetFont(), second->GetFont());
    EXPECT_EQ(fonts.Find(GUI::GetFontPath(Core::String("DefaultFont")).c_str()).Get(), first->GetFont().Get());
    EXPECT_GT(first->GetFont()->GetCellSize(), 0);
    // A name that would leave the fonts folder names no font and loads nothing.
    second->SetFont(Core::String("..\\Skins"));
    // The refused name also takes away the font the control had, and the count below stays at 1:
    // one shared entry for both controls and none for the refused name.
    EXPECT_EQ(second->GetFont(), nullptr);
    EXPECT_EQ(fonts.GetCount(), 1u);

    const Core::Ptr<Control> plain(new Control());
    plain->SetName(Core::String("plain"));
    ASSERT_TRUE(hud->AddForm(plain));
    // With no font in the drawing context, the record about to be saved carries the empty name
    // that the load below has to handle.
    ASSERT_EQ(hud->GetGraphics()->GetFont(), nullptr);
    const std::vector<uint8_t> saved = SavedHud();
    hud->Clear();
    Core::MemoryFile file(saved.data(), saved.size());
    ASSERT_TRUE(hud->Load(file));

    const Core::Ptr<Core::Object> folderFont = fonts.Find(GUI::GetFontPath(Core::String()).c_str());
    ASSERT_NE(folderFont, nullptr);
    EXPECT_EQ(hud->GetGraphics()->GetFont().Get(), folderFont.Get());
    Control* loaded = hud->FindTopLevel(Core::String("plain"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFont().Get(), folderFont.Get());
    EXPECT_EQ(hud->GetGraphics()->GetFont()->GetCellSize(), 0);
    // Saved again, the font still has the empty name.
    const std::vector<uint8_t> again = SavedHud();
    // An equal size shows that the folder font is written as the empty name again; a longer name
    // would lengthen the record.
    EXPECT_EQ(again.size(), saved.size());
}

TEST_F(GuiSaves, EveryTruncationIsRefusedWithTheGuiUnchanged)
{
    BuildGui();
    const std::vector<uint8_t> saved = SavedHud();
    hud->Clear();
    const Core::Ptr<Control> kept(new Control(Math::Vector2D(1, 1), Math::Vector2D(10, 10)));
    ASSERT_TRUE(hud->AddForm(kept));
    hud->SetFocusedControl(kept.Get());
    // The baseline is taken after the kept form is in place. The controls held by the fixture are
    // part of it and stay alive throughout.
    const int live = Core::Object::GetLiveCount();
    for (size_t length = 0; length < saved.size(); ++length) {
        {
            // The inner block ends the file's life before the live count is compared, because
            // objects already read from a truncated record can still be held by the file's object
            // table.
            Core::MemoryFile file(saved.data(), length);
            ASSERT_FALSE(hud->Load(file)) << length;
        }
        ASSERT_EQ(hud->GetTopLevelControls().size(), 1u) << length;
        ASSERT_EQ(hud->GetFocusedControl(), kept.Get()) << length;
        ASSERT_EQ(hud->GetRegisteredControls().size(), 1u) << length;
        ASSERT_EQ(Core::Object::GetLiveCount(), live) << length;
    }
}

TEST_F(GuiSaves, ObjectsOfTheWrongClassAreRefused)
{
    const Core::Ptr<GUI::Cursor> cursor(new GUI::Cursor());
    // A cursor where the top-level list wants a control.
    Core::MemoryFile topLevel;
    topLevel.WriteInt32(1);
    topLevel.WriteObject(cursor.Get());
    WriteSeed("hud_cursor_as_control", HudKind, Bytes(topLevel));
    Core::MemoryFile forged;
    forged.WriteInt32(1);
    forged.WriteObject(cursor.Get());
    EXPECT_FALSE(hud->Load(forged));

    // A control where the default cursor is due.
    const Core::Ptr<Control> control(new Control());
    Core::MemoryFile slots;
    // Four empty lists come first in the record, so the load gets past them and fails on the class
    // of the default cursor.
    for (int list = 0; list < 4; ++list)
        slots.WriteInt32(0);
    slots.WriteObject(control.Get());
    EXPECT_FALSE(hud->Load(slots));
    EXPECT_TRUE(hud->GetTopLevelControls().empty());

    // A control naming a cursor among its children.
    Core::MemoryFile child;
    // The 18 zero floats fill the record up to its child count, so the load reaches the list and
    // fails on the cursor in it. Load is called on the control directly, so there is no object
    // header in front.
    child.WriteFloat(0);
    child.WriteFloat(0);
    for (int value = 0; value < 16; ++value)
        child.WriteFloat(0);
    child.WriteInt32(1);
    child.WriteObject(cursor.Get());
    Control target;
    EXPECT_FALSE(target.Load(child));
    EXPECT_TRUE(target.GetChildren().empty());
}

// A saved control's lists name each control once, and its later lists only its children: a tab order naming a child
// twice or naming a control that is not a child is refused, and none of the controls read keeps it as parent.
TEST_F(GuiSaves, AControlsListsNameEachChildOnce)
{
    const Core::Ptr<Control> root(new Control()), grandChild(new Control());
    std::vector<Core::Ptr<Control>> children;
    for (int i = 0; i < 3; ++i) {
        children.emplace_back(new Control());
        ASSERT_TRUE(root->AddControl(children.back()));
    }
    ASSERT_TRUE(children[0]->AddControl(grandChild));
    ASSERT_EQ(root->GetTabOrder().size(), 3u);
    Core::MemoryFile saved;
    saved.WriteObject(root.Get());
    const std::vector<uint8_t> bytes = Bytes(saved);
    // Every control's reference in the stream, and the root's tab order: its last list of three of them.
    const std::string name = "GUI::Control";
    // The ids can lie at any byte offset, so they are copied out rather than read through a cast
    // pointer. The caller must make sure that four bytes are there.
    const auto idAt = [&bytes](std::size_t at) {
        int32_t id = 0;
        std::memcpy(&id, bytes.data() + at, 4);
        return id;
    };
    // A reference is a flag byte of 1, a 4-byte name length (12 for GUI::Control), the name and a
    // 4-byte id: 1 + 4 + 12 + 4 = 21 bytes, with the id at 1 + 4 + 12 = 17. The size is tested
    // first, which keeps the later reads within the bytes.
    const auto isReference = [&](std::size_t at) {
        return at + 21 <= bytes.size() && bytes[at] == 1 && idAt(at + 1) == 12 &&
               std::equal(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 5));
    };
    std::set<int32_t> controls;
    std::size_t order = 0;
    // Every offset is tried because nothing in the stream is aligned. A list of three is the count
    // 3 with references 4, 25 and 46 bytes after it; later matches overwrite earlier ones, which
    // leaves the last list, the tab order.
    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
        if (isReference(at))
            controls.insert(idAt(at + 17));
        if (idAt(at) == 3 && isReference(at + 4) && isReference(at + 25) && isReference(at + 46))
            order = at;
    }
    // Zero can stand for not found, since the root's own reference starts at offset 0.
    ASSERT_NE(order, 0u);
    const int32_t first = idAt(order + 4 + 17);
    // The set held five ids: the root, its three children and the grandchild. Taking out the three
    // in the tab order and the root's id, 1, leaves the grandchild's.
    for (std::size_t entry = 0; entry < 3; ++entry)
        controls.erase(idAt(order + 4 + 21 * entry + 17));
    controls.erase(1);
    ASSERT_EQ(controls.size(), 1u);                        // the grandchild
    for (int32_t named : {first, *controls.begin(), 1}) {  // the first child again, the grandchild, the root itself
        SCOPED_TRACE(named);
        std::vector<uint8_t> forged = bytes;
        // Only the id of the second entry changes: past the 4-byte count, the 21-byte first entry
        // and the 17 bytes before the id. The record keeps its length and stays readable up to
        // that id, so the refusal comes from what the id names.
        std::memcpy(forged.data() + order + 4 + 21 + 17, &named, 4);
        Core::MemoryFile file(forged.data(), forged.size());
        const int32_t live = Core::Object::GetLiveCount();
        EXPECT_EQ(file.ReadObject(), nullptr);
        EXPECT_TRUE(file.HasFailed());
        // The controls read before the failure are still in the file's object table, so it has to
        // be emptied before the live count can return to its start.
        file.ClearObjectTable();
        EXPECT_EQ(Core::Object::GetLiveCount(), live);
    }
    // The untouched bytes do load, which shows that the changed id alone caused the three
    // refusals.
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<Core::Object> read(file.ReadObject());
    auto* loaded = dynamic_cast<Control*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetTabOrder().size(), 3u);
    for (const Core::Ptr<Control>& child : loaded->GetTabOrder())
        EXPECT_EQ(child->GetParent(), loaded);
}

TEST_F(GuiSaves, PathsAreStoredBelowTheExecutableFolderAndMustStayThere)
{
    const Core::String arrow = GUI::GetCursorPath(Core::String("Arrow.png"));
    EXPECT_EQ(arrow, Core::String(PAL::GetExecutableDirectory()) + Core::String("\\Resources\\Cursors\\Arrow.png"));
    const Core::Ptr<GUI::Cursor> cursor(new GUI::Cursor(arrow));
    cursor->SetHotspot(Math::Vector2D(0, 32));
    Core::MemoryFile file;
    file.WriteObject(cursor.Get());
    std::vector<uint8_t> bytes = Bytes(file);
    WriteSeed("cursor", ObjectsKind, bytes);
    // The raw bytes are searched as text: the part below the executable's folder has to appear and
    // the folder itself must not, so a save still works after the folder is moved.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Resources\\Cursors\\Arrow.png"), std::string::npos);
    EXPECT_EQ(text.find(PAL::GetExecutableDirectory()), std::string::npos);

    Core::MemoryFile back(bytes.data(), bytes.size());
    const Core::Ptr<Core::Object> loaded(back.ReadObject());
    auto* loadedCursor = dynamic_cast<GUI::Cursor*>(loaded.Get());
    ASSERT_NE(loadedCursor, nullptr);
    EXPECT_EQ(loadedCursor->GetTexturePath(), arrow);
    EXPECT_EQ(loadedCursor->GetHotspot().y, 32.0f);

    Core::String out("unchanged");
    // In turn: climbing out at once, climbing out after a valid folder, an empty part between two
    // separators, an absolute path, and a part that is a single dot. Each refusal leaves the
    // output as it was.
    for (const char* stored : {"..\\secret", "Resources\\..\\..\\x", "Resources\\\\x", "/etc/passwd", "a\\.\\b"})
        EXPECT_FALSE(GUI::FromStoredPath(Core::String(stored), out)) << stored;
    EXPECT_EQ(out, Core::String("unchanged"));
    // In this direction a path outside the folder is reported by an empty result.
    EXPECT_TRUE(GUI::ToStoredPath(Core::String("/elsewhere/file.png")).empty());
}

TEST_F(GuiSaves, ASkinImageLoadsBackAndRefusesAForgedRegionCount)
{
    const Core::Ptr<GUI::GuiImage> image(new GUI::GuiImage(GUI::GetSkinPath(Core::String("NoSuchSkin")), {40, 30}));
    image->SetPosition(Math::Vector2D(5, 6));
    Core::MemoryFile file;
    file.WriteObject(image.Get());
    const std::vector<uint8_t> bytes = Bytes(file);
    WriteSeed("guiimage", ObjectsKind, bytes);
    Core::MemoryFile back(bytes.data(), bytes.size());
    const Core::Ptr<Core::Object> loaded(back.ReadObject());
    auto* loadedImage = dynamic_cast<GUI::GuiImage*>(loaded.Get());
    ASSERT_NE(loadedImage, nullptr);
    EXPECT_EQ(loadedImage->GetSkinPath(), image->GetSkinPath());
    EXPECT_EQ(loadedImage->GetWidth(), 40.0f);
    EXPECT_EQ(loadedImage->GetPosition().y, 6.0f);

    // The region count sits after the path, 9 slices, 6 sizes, a flag, 10 floats and the region index.
    std::vector<uint8_t> forged = bytes;
    // A stored path is a 4-byte length and its characters. The header before it is the flag, the
    // name length, the 13 characters of the class name and the id, 22 bytes in all.
    const size_t pathBytes = 4 + GUI::ToStoredPath(image->GetSkinPath()).size();
    const size_t header = 1 + 4 + std::string("GUI::GuiImage").size() + 4;
    const size_t countAt = header + pathBytes + 9 * 48 + 6 * 4 + 1 + 10 * 4 + 4;
    ASSERT_LT(countAt + 4, forged.size());
    // The count is stored lowest byte first, so this is its top byte: 0x40000000 is 1,073,741,824.
    // The load has to refuse such a count rather than make room for it.
    forged[countAt + 3] = 0x40;  // about a billion regions in a few bytes
    Core::MemoryFile forgedFile(forged.data(), forged.size());
    EXPECT_EQ(forgedFile.ReadObject(), nullptr);
    EXPECT_TRUE(forgedFile.HasFailed());
}

TEST(GuiRegionFiles, CountsAndValuesAreCheckedAgainstTheBytes)
{
    // Builds a region file: a 4-byte count, lowest byte first, then records of eight floats, 32
    // bytes each. Count and records are given separately so that they can disagree.
    auto file = [](int32_t count, int records, float value) {
        std::vector<uint8_t> bytes;
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(uint32_t(count) >> shift));
        for (int i = 0; i < records * 8; ++i) {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, 4);
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(uint8_t(bits >> shift));
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        size_t regions;
    };
    // Two regions need 4 + 2 × 32 = 68 bytes. The short case has only 36 and is refused; the
    // trailing case has 68 for a count of 1, and the last 32 are ignored. At 32 bytes a region,
    // the huge count would overflow a 32-bit size, so the comparison with the bytes present has to
    // allow for that.
    const Case cases[] = {
        {"two regions", file(2, 2, 8.0f), true, 2},
        {"none", file(0, 0, 0.0f), true, 0},
        {"trailing bytes", file(1, 2, 8.0f), true, 1},
        {"short", file(2, 1, 8.0f), false, 0},
        {"negative count", file(-1, 1, 8.0f), false, 0},
        {"huge count", file(0x7FFFFFFF, 1, 8.0f), false, 0},
        {"not finite", file(1, 1, std::numeric_limits<float>::infinity()), false, 0},
        {"no count", {1, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with three entries so that leftovers would show: a refused file has to
        // empty it, and a good one has to replace its contents.
        std::vector<GUI::SkinRegion> regions(3);
        Core::FailureReason why;
        EXPECT_EQ(GUI::ParseSkinRegions(c.bytes.data(), c.bytes.size(), regions, &why), c.ok);
        EXPECT_EQ(regions.size(), c.regions);
        EXPECT_EQ(why.IsSet(), !c.ok) << why.Text();
        // The region count names the seed, so accepted cases need different counts or one would
        // overwrite another.
        if (c.ok)
            WriteSeed(std::string("regions_") + std::to_string(c.regions), RegionFileKind, c.bytes);
    }
}

#ifdef ZAN_SOURCE_DIR
TEST(GuiFuzzSeeds, EverySeedRunsThroughTheFuzzEntry)
{
    const std::filesystem::path corpus = std::filesystem::path(ZAN_SOURCE_DIR) / "tests/fuzz/corpus/gui";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Stream buffer iterators take the bytes as they are, whereas formatted reading would skip
        // those that look like white space.
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);  // aborts on an object left alive
        ++seeds;
    }
    // Without a minimum, an empty corpus folder would pass with nothing run.
    EXPECT_GE(seeds, 5);
}
#endif

}  // namespace
