/*
 * Pairs shot files with reference files by name, judges each pair and decides what an update does
 * with the reference. ListShots gathers the names from the folders into a sorted map and settles
 * which reference each shot is held against. Check reads and compares one such entry, and StepFor
 * turns the result into a step, running Check again against the base folder when there is one.
 * Nothing here writes or removes files; the caller acts on the paths and steps returned.
 */
#include "tools/look/Look_Shots.h"

#include "game/content/tables/Sugarloom_LevelTable.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <system_error>

namespace Look {

namespace {

namespace fs = std::filesystem;

constexpr const char* PngExtension = ".png";
constexpr const char* DifferencesSuffix = ".differences.png";

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Difference pictures lie beside the shots and also end in ".png", so they are ruled out by their
// longer suffix. The length test wants at least one character between prefix and extension:
// "look-.png" is refused, "look-a.png" taken.
bool IsShotName(const std::string& name)
{
    return name.rfind(ShotPrefix, 0) == 0 && EndsWith(name, PngExtension) && !EndsWith(name, DifferencesSuffix) &&
           name.size() > std::string(ShotPrefix).size() + std::string(PngExtension).size();
}

// The shot files of one folder, by name.
bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& error)
{
    std::error_code code;
    // The error_code forms report failure without throwing; a folder that cannot be opened skips
    // the loop and is reported below.
    fs::directory_iterator it(folder, code);
    for (; !code && it != fs::directory_iterator(); it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (IsShotName(name) && it->is_regular_file(code))
            names.push_back(name);
    }
    if (code) {
        error = folder + ": " + code.message();
        return false;
    }
    return true;
}

}  // namespace

bool ListShots(const std::string& references, const std::vector<std::string>& shotFolders, bool withGone,
               std::vector<ShotEntry>& entries, std::string& error, const std::string& base)
{
    std::map<std::string, ShotEntry> byName;
    for (const std::string& folder : shotFolders) {
        std::vector<std::string> names;
        if (!ListFolder(folder, names, error))
            return false;
        for (const std::string& name : names) {
            ShotEntry& entry = byName[name];
            // The map has just made an empty entry for a new name, so a path already present means
            // an earlier folder holds the same shot.
            if (!entry.shot.empty()) {
                error = name + " is shot twice: in " + fs::path(entry.shot).parent_path().string() + " and " + folder;
                return false;
            }
            entry.name = name;
            entry.shot = (fs::path(folder) / name).string();
        }
    }
    if (withGone) {
        std::vector<std::string> names;
        std::error_code code;
        // A references folder that does not exist yet counts as holding no references, not as an
        // error.
        if (fs::is_directory(references, code) && !ListFolder(references, names, error))
            return false;
        for (const std::string& name : names)
            byName[name].name = name;
    }
    // The caller's list is replaced only once every folder has been read.
    entries.clear();
    for (auto& [name, entry] : byName) {
        entry.own = (fs::path(references) / name).string();
        entry.reference = entry.own;
        std::error_code code;
        entry.hasReference = fs::is_regular_file(entry.reference, code);
        // Only a name with a shot falls back to the base. fromBase is set even if the base lacks
        // the file too; hasReference tells whether it exists.
        if (!entry.hasReference && !base.empty() && !entry.shot.empty()) {
            entry.reference = (fs::path(base) / name).string();
            entry.hasReference = fs::is_regular_file(entry.reference, code);
            entry.fromBase = true;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

std::string DifferencesPath(const std::string& shot)
{
    const std::string extension = PngExtension;
    const std::string stem = EndsWith(shot, extension) ? shot.substr(0, shot.size() - extension.size()) : shot;
    return stem + DifferencesSuffix;
}

Rgb ClearColour()
{
    // Adding a half before the cast rounds to the nearest level: 0.5 gives 127.5, then 128.
    const auto level = static_cast<std::uint8_t>(LevelTable::GreyLevel * 255.0f + 0.5f);
    return Rgb{level, level, level};
}

Checked Check(const ShotEntry& entry)
{
    Checked checked;
    checked.entry = entry;
    std::string error;
    if (!entry.shot.empty() && !ReadPng(entry.shot, checked.shot, error)) {
        checked.outcome = "unreadable shot: " + error;
        return checked;
    }
    if (entry.hasReference && !ReadPng(entry.reference, checked.reference, error)) {
        checked.outcome = "unreadable reference: " + error;
        return checked;
    }
    // Set only after both reads succeed, since callers treat an unreadable row as trouble, not as
    // a difference.
    checked.readable = true;
    if (entry.shot.empty()) {
        checked.outcome = "no play takes this shot any more";
        return checked;
    }
    if (entry.hasReference) {
        checked.comparison = Compare(checked.reference, checked.shot);
        checked.outcome = Describe(checked.comparison);
    } else {
        checked.outcome = "new: no reference yet";
    }
    // Measured for new shots as well, and its words are added to the outcome already set. A run of
    // 7 is let through, 8 fails.
    checked.clearEdgeRun = LongestEdgeRun(checked.shot, ClearColour());
    if (checked.clearEdgeRun >= UncoveredEdgeRun)
        checked.outcome += "; UNCOVERED EDGE: " + std::to_string(checked.clearEdgeRun) +
                           " pixels in a row along an edge show the clear colour";
    return checked;
}

UpdateStep StepFor(const Checked& row, const std::string& base, bool all)
{
    if (row.entry.shot.empty())
        return UpdateStep::Remove;
    // A shot whose edge shows the clear colour fails until its art is mended: no reason to write its reference.
    if (base.empty())
        return all || !row.MatchesReference() ? UpdateStep::Write : UpdateStep::Keep;
    ShotEntry againstBase = row.entry;
    againstBase.reference = (fs::path(base) / row.entry.name).string();
    std::error_code code;
    againstBase.hasReference = fs::is_regular_file(againstBase.reference, code);
    // hasReference alone may speak of the base's file, so fromBase is needed to know that the
    // references folder has its own.
    const bool ownExists = !row.entry.fromBase && row.entry.hasReference;
    // Decided before `all` is looked at: a picture the base already matches is not stored here
    // even when everything is to be rewritten. A missing base file cannot match, so it falls
    // through to the last line.
    if (Check(againstBase).MatchesReference())
        return ownExists ? UpdateStep::Remove : UpdateStep::Keep;
    return all || !ownExists || !row.MatchesReference() ? UpdateStep::Write : UpdateStep::Keep;
}

}  // namespace Look
