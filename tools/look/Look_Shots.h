#pragma once
// The shots the plays take for comparison and their references. A play names such a shot "look-<moment>.png";
// each play writes its shots into a folder of its own, and the reference of a shot is the file of the same name
// in the references folder, stored at half the shot's size (ReferenceFactor). A failing shot gets its difference
// picture beside it, "<shot name without .png>.differences.png".

#include "tools/look/Look_Compare.h"

#include <string>
#include <vector>

namespace Look {

constexpr const char* ShotPrefix = "look-";
constexpr int ReferenceFactor = 2;  // each side of a reference: the shot's over this

// A shot fails, whatever its reference, when this many pixels in a row along one of its edges show the colour the
// screens are cleared to (the levels' grey, LevelTable::Grey): the screen's art leaves its border uncovered there.
// Fewer are the art's own pixels of that grey.
[[nodiscard]] Rgb ClearColour();
constexpr int UncoveredEdgeRun = 8;

// One shot, its reference, or both, by name.
struct ShotEntry {
    std::string name;
    std::string shot;       // the shot's path; empty when no folder holds it
    std::string reference;  // the path of the reference it is compared with, whether or not it exists
    bool hasReference = false;
    std::string own;        // the reference's path in the references folder (the same as `reference` without a base)
    bool fromBase = false;  // `reference` is the base folder's: the references folder has none of this name
};

// Every shot in the folders and, with `withGone`, every reference no shot names, sorted by name. False, with the
// reason, when a folder cannot be listed or two folders hold a shot of the same name.
//
// With a `base` folder, the references folder holds only what one screen shows differently (a second screen's
// pictures): a shot with no reference of its name there is compared with the base's. Gone references are looked for
// in the references folder alone.
[[nodiscard]] bool ListShots(const std::string& references, const std::vector<std::string>& shotFolders, bool withGone,
                             std::vector<ShotEntry>& entries, std::string& error, const std::string& base = {});

// The difference picture's path beside a shot.
[[nodiscard]] std::string DifferencesPath(const std::string& shot);

// A shot read and compared with its reference. `outcome` is one line for people.
struct Checked {
    ShotEntry entry;
    bool readable = false;  // both pictures read (or the reference is missing, and the shot read)
    Picture reference, shot;
    Comparison comparison;
    int clearEdgeRun = 0;  // the shot's LongestEdgeRun of the clear colour
    std::string outcome;

    [[nodiscard]] bool MatchesReference() const { return readable && entry.hasReference && comparison.Passes(); }
    [[nodiscard]] bool Passes() const { return MatchesReference() && clearEdgeRun < UncoveredEdgeRun; }
};
[[nodiscard]] Checked Check(const ShotEntry& entry);

// What an update does with a checked shot's reference in the references folder: removes it when no shot names it;
// writes it when the shot has none or differs from it (`all`: always). With a `base` folder (a second screen's
// references, as in ListShots) the folder keeps a picture only where the base's does not match the shot: one that
// the base's matches is removed, or not written.
enum class UpdateStep { Keep, Write, Remove };
[[nodiscard]] UpdateStep StepFor(const Checked& row, const std::string& base, bool all);

}  // namespace Look
