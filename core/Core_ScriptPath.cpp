#include "core/Core_ScriptPath.h"

#include "core/Core_ScriptArguments.h"
#include "platform/PAL_Paths.h"

namespace {

// Longest text a script may give as a path; the native limit is 4096 bytes.
constexpr std::size_t MaxScriptPathBytes = 4096;
// Deepest folder nesting below a row's folder.
constexpr int MaxScriptPathParts = 8;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether text starts with literal, with either separator standing for the other and ASCII letters in either
// case (the mapping at open time resolves case); on success rest is what follows.
bool StartsWithLiteral(std::string_view text, std::string_view literal, std::string_view& rest)
{
    if (text.size() < literal.size())
        return false;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const bool same =
            IsSeparator(literal[i]) ? IsSeparator(text[i]) : LowerAscii(text[i]) == LowerAscii(literal[i]);
        if (!same)
            return false;
    }
    rest = text.substr(literal.size());
    return true;
}

// Plain names joined by single separators, at most one when the folder has no subfolders.
bool IsPlainRelativeName(std::string_view name, bool subfolders)
{
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        if (!PAL::IsSafeName(name.substr(start, end - start)) || ++parts > (subfolders ? MaxScriptPathParts : 1))
            return false;
        if (end == name.size())
            return true;
        start = end + 1;
    }
}

}  // namespace

bool Core::ConfineScriptPath(const ScriptFolder& folder, std::string_view text, std::string_view& relative)
{
    if (text.size() > MaxScriptPathBytes || text.find('\0') != std::string_view::npos)
        return false;
    std::string_view rest = text;
    if (folder.literal != nullptr) {
        const std::string_view directory = PAL::GetExecutableDirectory();
        if (!directory.empty() && text.size() > directory.size() && text.compare(0, directory.size(), directory) == 0 &&
            IsSeparator(text[directory.size()]))
            rest = text.substr(directory.size());
        if (!rest.empty() && IsSeparator(rest.front()) && !StartsWithLiteral(rest, folder.literal, rest))
            return false;
    }
    if (!IsPlainRelativeName(rest, folder.subfolders))
        return false;
    relative = rest;
    return true;
}

Core::String Core::ScriptFolderPath(const ScriptFolder& folder, std::string_view relative)
{
    String path(PAL::GetExecutableDirectory());
    path += folder.literal != nullptr ? folder.literal : "\\";
    for (const char c : relative)
        path += IsSeparator(c) ? '\\' : c;
    return path;
}

bool Core::CheckScriptPath(lua_State* state, int index, const ScriptFolder& folder, std::string_view text,
                           std::string_view& relative)
{
    if (ConfineScriptPath(folder, text, relative))
        return true;
    ScriptArgumentError(state, index, "path outside its folder");
    return false;
}
