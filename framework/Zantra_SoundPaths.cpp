/*
 * Turns engine paths of sounds and music into the names kept in stored files, and turns those
 * names back into paths below the executable's directory. Storing only cuts text out of a path,
 * while loading builds a path only after IsSafeRelativeName has accepted the name. The sound
 * functions share SoundsFolder, so the prefix one cuts off is the prefix the other puts back. No
 * state is kept between calls.
 */
#include "framework/Zantra_SoundPaths.h"

#include "platform/PAL_Paths.h"

#include <algorithm>
#include <cctype>

namespace Zantra::SoundPaths {

namespace {

constexpr char Backslash = '\\';
constexpr std::string_view ResourcesFolder = "resources";

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads b for the whole length of a. The casts
    // keep negative char values away from std::tolower, where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The last position where folder occurs in text, ignoring ASCII case; npos when it does not.
std::size_t FindLastIgnoringCase(std::string_view text, std::string_view folder)
{
    if (text.size() < folder.size())
        return std::string_view::npos;
    // Starts one past the last place where folder fits, since the condition decrements before the
    // body runs: 10 characters and a folder of 4 test positions 6 down to 0.
    for (std::size_t at = text.size() - folder.size() + 1; at-- > 0;) {
        if (EqualsIgnoringCase(text.substr(at, folder.size()), folder))
            return at;
    }
    return std::string_view::npos;
}

}  // namespace

bool IsSafeRelativeName(std::string_view name)
{
    int components = 0;
    while (true) {
        const std::size_t end = name.find(Backslash);
        // Without a further backslash end is npos and substr takes the whole rest. A trailing
        // backslash leaves an empty last part, which is tested as well.
        if (!PAL::IsSafeName(name.substr(0, end)) || ++components > MaxStoredComponents)
            return false;
        if (end == std::string_view::npos)
            return true;
        name.remove_prefix(end + 1);
    }
}

Core::String StoredSoundName(const Core::String& path)
{
    const std::size_t folder = FindLastIgnoringCase(path.View(), SoundsFolder);
    if (folder != std::string_view::npos) {
        const std::string_view below = path.View().substr(folder + SoundsFolder.size());
        if (IsSafeRelativeName(below))
            return Core::String(below);
    }
    // The bare name; a native path of the tests or tools has forward slashes.
    const std::size_t separator = path.find_last_of("\\/");
    return separator == Core::String::npos ? path : path.SubstringFrom(separator + 1);
}

bool SoundPathFromStored(const Core::String& name, Core::String& path)
{
    path.clear();
    if (!IsSafeRelativeName(name.View()))
        return false;
    path = Core::String(PAL::GetExecutableDirectory());
    path += Core::String(SoundsFolder);
    path += name;
    return true;
}

Core::String StoredMusicPath(const Core::String& path)
{
    std::size_t at = path.find("\\resources");
    if (at == Core::String::npos)
        at = path.find("\\Resources");
    return at == Core::String::npos ? Core::String() : path.SubstringFrom(at);
}

bool MusicPathFromStored(const Core::String& stored, Core::String& path)
{
    path.clear();
    std::string_view name = stored.View();
    if (name.empty() || name.front() != Backslash)
        return false;
    name.remove_prefix(1);
    const std::size_t end = name.find(Backslash);
    // The resources folder is itself one of the MaxStoredComponents parts, so seven remain below
    // it.
    if (end == std::string_view::npos || !EqualsIgnoringCase(name.substr(0, end), ResourcesFolder) ||
        !IsSafeRelativeName(name))
        return false;
    path = Core::String(PAL::GetExecutableDirectory());
    path += stored;
    return true;
}

}  // namespace Zantra::SoundPaths
