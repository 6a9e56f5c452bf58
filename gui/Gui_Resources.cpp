/*
 * Builds the full paths of fonts, skins, overlays and cursors, converts paths to and from their
 * stored form, and gives access to the mouse and the screen size. The folder functions stack on
 * one another from the executable's directory down, so a change to ResourcesFolder moves all of
 * them. The mouse is a plain pointer set from outside with SetMouse, and the functions that use it
 * accept its absence.
 */
#include "gui/Gui_Resources.h"

#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_ResourceMap.h"
#include "input/Internal_Mouse.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_IRenderer.h"

#include <cmath>
#include <string_view>

namespace GUI {

namespace {

// Only borrowed: whoever calls SetMouse must set null or another mouse before destroying this one.
Input::Mouse* guiMouse = nullptr;

Core::String ResourcesFolder()
{
    return Core::String(PAL::GetExecutableDirectory()) + Core::String("\\") + GetResourcesFolderName();
}

Core::String FolderItem(const Core::String& folder, const Core::String& name)
{
    return folder + Core::String("\\") + name;
}

bool IsSafeComponent(std::string_view component)
{
    // The explicit length 2 puts the NUL into the searched set; without it the view would end
    // after the slash. Backslashes are not tested because the caller has already split on them.
    return !component.empty() && component != "." && component != ".." &&
           component.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

Core::String GetResourcesFolderName()
{
    return Core::String("Resources");
}

Core::String GetSkinsFolder()
{
    return ResourcesFolder() + Core::String("\\Skins");
}

Core::String GetOverlaysFolder()
{
    return GetSkinsFolder() + Core::String("\\Overlays");
}

Core::String GetFontsFolder()
{
    return ResourcesFolder() + Core::String("\\Fonts");
}

Core::String GetCursorsFolder()
{
    return ResourcesFolder() + Core::String("\\Cursors");
}

Core::String GetFontPath(const Core::String& name)
{
    // The name is used twice, for the folder and for the file in it: "Small" gives
    // "Resources\Fonts\Small\Small" below the executable's directory, without an extension.
    return FolderItem(FolderItem(GetFontsFolder(), name), name);
}

Core::Ptr<Engine::BitmapFont> LoadFont(const Core::String& name)
{
    // The name becomes part of a path, so it is checked before any path is built; the empty name
    // is let through on purpose.
    if (!name.empty() && !PAL::IsSafeName(name.View()))
        return Core::Ptr<Engine::BitmapFont>();
    const Core::String path = GetFontPath(name);
    if (Engine::ResourceMap* fonts = Engine::ResourceMap::GetCurrent())
        return fonts->GetFont(path.c_str());
    return Core::Ptr<Engine::BitmapFont>(new Engine::BitmapFont(path.c_str()));
}

Core::String GetSkinPath(const Core::String& name)
{
    return FolderItem(FolderItem(GetSkinsFolder(), name), name);
}

Core::String GetOverlayPath(const Core::String& file)
{
    return FolderItem(GetOverlaysFolder(), file);
}

Core::String GetSkinFilePath(const Core::String& file)
{
    return FolderItem(GetSkinsFolder(), file);
}

Core::String GetCursorPath(const Core::String& file)
{
    return FolderItem(GetCursorsFolder(), file);
}

Core::String ToStoredPath(const Core::String& path)
{
    const Core::String prefix = Core::String(PAL::GetExecutableDirectory()) + Core::String("\\");
    // The prefix ends with the separator, so with the directory "C:\Game" a path in "C:\GameOld"
    // does not match. The directory itself, with nothing after it, gives an empty result too.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return Core::String();
    return path.SubstringFrom(prefix.size());
}

bool FromStoredPath(const Core::String& stored, Core::String& out)
{
    if (stored.empty()) {
        out.clear();
        return true;
    }
    std::string_view rest = stored.View();
    while (true) {
        const std::size_t separator = rest.find('\\');
        // Tested before the end of the loop is decided, so the last component is checked as well.
        // "Resources\..\a" fails at its second component, and a trailing backslash fails because
        // it leaves an empty last one.
        if (!IsSafeComponent(rest.substr(0, separator)))
            return false;
        if (separator == std::string_view::npos)
            break;
        rest.remove_prefix(separator + 1);
    }
    // Reached only after every component has passed, which keeps out unchanged on failure.
    out = Core::String(PAL::GetExecutableDirectory()) + Core::String("\\") + stored;
    return true;
}

void SetMouse(Input::Mouse* mouse)
{
    guiMouse = mouse;
}

Input::Mouse* GetMouse()
{
    return guiMouse;
}

Math::Vector2D GetMousePosition()
{
    Math::Vector2D position;
    if (guiMouse != nullptr)
        guiMouse->GetPosition(position);
    return position;
}

void SetMousePosition(const Math::Vector2D& position)
{
    // Far beyond any screen, and inside int, so the conversion is defined for every stored value.
    constexpr float Limit = 1.0e6f;
    // Written as a negated less-than so that a NaN, for which every such comparison is false, is
    // refused along with values that are too large.
    if (guiMouse == nullptr || !(std::fabs(position.x) < Limit) || !(std::fabs(position.y) < Limit))
        return;
    guiMouse->SetPosition(static_cast<int>(position.x), static_cast<int>(position.y));
}

int32_t GetScreenWidth()
{
    // Asked afresh on each call, so a changed resolution or renderer is seen at once.
    const Core::Ptr<Renderer::IRenderer> renderer = Renderer::GetRenderer();
    return renderer != nullptr ? renderer->GetSettings().width : 0;
}

int32_t GetScreenHeight()
{
    const Core::Ptr<Renderer::IRenderer> renderer = Renderer::GetRenderer();
    return renderer != nullptr ? renderer->GetSettings().height : 0;
}

}  // namespace GUI
