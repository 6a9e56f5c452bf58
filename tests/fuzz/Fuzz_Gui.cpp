// Feeds arbitrary bytes to the GUI's readers. The first byte picks the reader: 0 a skin region file; 1 the GUI
// root's saved form, read into a root that then runs a few frames and is saved again; 2 objects of the stream
// (controls, skin images, cursors), whose trees are laid out and saved again. Whatever a load accepts must also
// be safe to run, and nothing read may outlive the run.

#include "core/Core_FailureReason.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_HUD.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint8_t RegionFileKind = 0;
constexpr std::uint8_t HudKind = 1;
constexpr std::uint8_t ObjectsKind = 2;
constexpr int MaxTopLevelReads = 16;
constexpr int RunFrames = 3;
constexpr float FrameSeconds = 1.0f / 60.0f;

void RunHud(const std::uint8_t* data, std::size_t size)
{
    GUI::HUD hud(nullptr);
    Core::MemoryFile file(data, size);
    if (!hud.Load(file))
        return;
    for (int frame = 0; frame < RunFrames; ++frame)
        hud.Update(FrameSeconds);
    Core::MemoryFile out;
    hud.Save(out);
    hud.Clear();
}

void RunObjects(const std::uint8_t* data, std::size_t size)
{
    std::vector<Core::Ptr<Core::Object>> kept;
    {
        Core::MemoryFile file(data, size);
        for (int i = 0; i < MaxTopLevelReads && !file.HasFailed() && file.GetBytesRemaining() > 0; ++i)
            kept.emplace_back(file.ReadObject());
    }
    for (const Core::Ptr<Core::Object>& object : kept) {
        if (auto* control = dynamic_cast<GUI::Control*>(object.Get())) {
            control->UpdateRectangles();
            (void)control->GetAbsolutePosition();
            (void)control->GetEffectiveOpacity();
        } else if (auto* image = dynamic_cast<GUI::GuiImage*>(object.Get())) {
            image->Draw(GUI::NRectangle(0, 0, 1024, 768));
        }
        Core::MemoryFile out;
        out.WriteObject(object.Get());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::int32_t liveBefore = Core::Object::GetLiveCount();
    switch (data[0]) {
    case RegionFileKind: {
        std::vector<GUI::SkinRegion> regions;
        Core::FailureReason why;
        if (GUI::ParseSkinRegions(data + 1, size - 1, regions, &why) == why.IsSet())
            std::abort();  // a refused file says why, an accepted one has nothing to say
        break;
    }
    case HudKind:
        RunHud(data + 1, size - 1);
        break;
    case ObjectsKind:
        RunObjects(data + 1, size - 1);
        break;
    default:
        break;
    }
    if (Core::Object::GetLiveCount() != liveBefore)
        std::abort();
    return 0;
}
