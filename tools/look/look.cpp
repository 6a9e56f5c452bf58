// zan_look: compares the pictures the scripted plays take with their references, and shows what changed.
//
//   zan_look compare <reference.png> <shot.png> [<differences.png>]
//       one shot against one reference; the difference picture is written when they differ
//   zan_look check <references folder> <shots folder> [--base <folder>]
//       every "look-*.png" shot of one play's folder against its reference; a shot that differs gets its
//       difference picture beside it ("look-*.differences.png"), a shot without a reference fails, and so does a
//       shot whose edge shows the screens' clear colour (Look_Shots.h)
//   zan_look sheet <sheet.png> <references folder> <shots folder>... [--base <folder>]
//       the contact sheet of every shot in the folders: reference, new shot and differences side by side
//   zan_look update <references folder> <shots folder>... [--sheet <sheet.png>] [--all] [--prune] [--base <folder>]
//       writes the reference of every shot that differs from its own or has none (--all: of every shot), at half
//       the shot's size; --sheet first draws the contact sheet of the old references against the new shots;
//       --prune removes the references no shot in the folders names (give it the shot folders of every play)
//
// --base makes the references folder a second screen's: it holds only the pictures that screen shows differently,
// and a shot without one there is compared with the base folder's (Look_Shots.h). Its update writes a screen's own
// reference only for a shot that differs from the base's, and removes the own references that the base's match.
//
// Look_Compare.h says how pictures are compared. Exit codes: 0 every shot passes (or the update is written), 1 a
// shot differs or has no reference, 2 bad arguments or a file that cannot be read or written.

#include "tools/look/Look_Compare.h"
#include "tools/look/Look_Picture.h"
#include "tools/look/Look_Sheet.h"
#include "tools/look/Look_Shots.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int ExitPasses = 0;
constexpr int ExitDiffers = 1;
constexpr int ExitTrouble = 2;

int Usage()
{
    std::fprintf(stderr, "usage: zan_look compare <reference.png> <shot.png> [<differences.png>]\n"
                         "       zan_look check <references folder> <shots folder> [--base <folder>]\n"
                         "       zan_look sheet <sheet.png> <references folder> <shots folder>... [--base <folder>]\n"
                         "       zan_look update <references folder> <shots folder>... [--sheet <sheet.png>] [--all] "
                         "[--prune] [--base <folder>]\n");
    return ExitTrouble;
}

int Trouble(const std::string& error)
{
    std::fprintf(stderr, "zan_look: %s\n", error.c_str());
    return ExitTrouble;
}

// Takes "--base <folder>" out of the arguments. False when it is given without a folder or twice.
bool TakeBase(std::vector<std::string>& arguments, std::string& base)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--base")
            continue;
        if (i + 1 >= arguments.size() || !base.empty())
            return false;
        base = arguments[i + 1];
        arguments.erase(arguments.begin() + std::ptrdiff_t(i), arguments.begin() + std::ptrdiff_t(i) + 2);
        --i;
    }
    return true;
}

bool WriteDifferences(const Look::Picture& shot, const Look::Comparison& comparison, const std::string& path)
{
    std::string error;
    if (Look::WritePng(Look::DrawDifferences(shot, comparison), path, error))
        return true;
    std::fprintf(stderr, "zan_look: %s\n", error.c_str());
    return false;
}

int CompareOne(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2 || arguments.size() > 3)
        return Usage();
    Look::Picture reference, shot;
    std::string error;
    if (!Look::ReadPng(arguments[0], reference, error) || !Look::ReadPng(arguments[1], shot, error))
        return Trouble(error);
    const Look::Comparison comparison = Look::Compare(reference, shot);
    std::printf("%s: %s\n", arguments[1].c_str(), Look::Describe(comparison).c_str());
    if (comparison.Passes())
        return ExitPasses;
    if (arguments.size() == 3 && !WriteDifferences(shot, comparison, arguments[2]))
        return ExitTrouble;
    return ExitDiffers;
}

int CheckFolder(std::vector<std::string> arguments)
{
    std::string base;
    if (!TakeBase(arguments, base) || arguments.size() != 2)
        return Usage();
    std::vector<Look::ShotEntry> entries;
    std::string error;
    if (!Look::ListShots(arguments[0], {arguments[1]}, false, entries, error, base))
        return Trouble(error);
    int result = ExitPasses;
    for (const Look::ShotEntry& entry : entries) {
        const Look::Checked checked = Look::Check(entry);
        std::printf("look: %s: %s\n", entry.name.c_str(), checked.outcome.c_str());
        if (checked.Passes())
            continue;
        if (!checked.readable)
            return ExitTrouble;
        result = ExitDiffers;
        if (checked.comparison.comparable && !checked.comparison.Passes()) {
            const std::string path = Look::DifferencesPath(entry.shot);
            if (!WriteDifferences(checked.shot, checked.comparison, path))
                return ExitTrouble;
            std::printf("look: the differences are marked in %s\n", path.c_str());
        }
    }
    return result;
}

std::vector<Look::Checked> CheckAll(const std::vector<Look::ShotEntry>& entries, bool& readable)
{
    std::vector<Look::Checked> rows;
    readable = true;
    for (const Look::ShotEntry& entry : entries) {
        rows.push_back(Look::Check(entry));
        readable = readable && rows.back().readable;
    }
    return rows;
}

int Sheet(std::vector<std::string> arguments)
{
    std::string base;
    if (!TakeBase(arguments, base) || arguments.size() < 3)
        return Usage();
    std::vector<Look::ShotEntry> entries;
    std::string error;
    const std::vector<std::string> folders(arguments.begin() + 2, arguments.end());
    if (!Look::ListShots(arguments[1], folders, false, entries, error, base))
        return Trouble(error);
    bool readable = true;
    const std::vector<Look::Checked> rows = CheckAll(entries, readable);
    if (!Look::WriteSheet(rows, ZAN_TRUETYPE_FOLDER, arguments[0], error))
        return Trouble(error);
    int differing = 0;
    for (const Look::Checked& row : rows)
        differing += row.Passes() ? 0 : 1;
    std::printf("look: %zu shots, %d differing, on %s\n", rows.size(), differing, arguments[0].c_str());
    return !readable ? ExitTrouble : differing > 0 ? ExitDiffers : ExitPasses;
}

struct UpdateOptions {
    std::string references;
    std::vector<std::string> folders;
    std::string sheet;
    std::string base;
    bool all = false;
    bool prune = false;
};

bool ParseUpdate(std::vector<std::string> arguments, UpdateOptions& options)
{
    if (!TakeBase(arguments, options.base))
        return false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--sheet" && i + 1 < arguments.size())
            options.sheet = arguments[++i];
        else if (argument == "--all")
            options.all = true;
        else if (argument == "--prune")
            options.prune = true;
        else if (argument.rfind("--", 0) == 0)
            return false;
        else if (options.references.empty())
            options.references = argument;
        else
            options.folders.push_back(argument);
    }
    return !options.references.empty() && !options.folders.empty();
}

// Writes one reference (in the references folder) from its shot; false when the shot cannot be reduced or the file
// written.
bool WriteReference(const Look::Checked& row, std::string& error)
{
    const Look::Picture reduced = Look::Reduce(row.shot, Look::ReferenceFactor);
    if (reduced.width <= 0) {
        error = row.entry.shot + ": its sides are not multiples of " + std::to_string(Look::ReferenceFactor);
        return false;
    }
    return Look::WritePng(reduced, row.entry.own, error);
}

int Update(const std::vector<std::string>& arguments)
{
    UpdateOptions options;
    if (!ParseUpdate(arguments, options))
        return Usage();
    std::vector<Look::ShotEntry> entries;
    std::string error;
    if (!Look::ListShots(options.references, options.folders, options.prune, entries, error, options.base))
        return Trouble(error);
    bool readable = true;
    const std::vector<Look::Checked> rows = CheckAll(entries, readable);
    if (!readable) {
        for (const Look::Checked& row : rows) {
            if (!row.readable)
                std::fprintf(stderr, "zan_look: %s: %s\n", row.entry.name.c_str(), row.outcome.c_str());
        }
        return ExitTrouble;
    }
    if (!options.sheet.empty()) {
        if (!Look::WriteSheet(rows, ZAN_TRUETYPE_FOLDER, options.sheet, error))
            return Trouble(error);
        std::printf("look: the contact sheet is %s\n", options.sheet.c_str());
    }
    std::error_code code;
    std::filesystem::create_directories(options.references, code);
    if (code)
        return Trouble(options.references + ": " + code.message());
    int written = 0, removed = 0, kept = 0;
    for (const Look::Checked& row : rows) {
        switch (Look::StepFor(row, options.base, options.all)) {
        case Look::UpdateStep::Remove:
            if (!std::filesystem::remove(row.entry.own, code) || code)
                return Trouble(row.entry.own + ": cannot be removed");
            std::printf("look: removed %s (%s)\n", row.entry.name.c_str(),
                        row.entry.shot.empty() ? row.outcome.c_str() : "the base's reference matches");
            ++removed;
            break;
        case Look::UpdateStep::Write:
            if (!WriteReference(row, error))
                return Trouble(error);
            std::printf("look: wrote %s (%s)\n", row.entry.name.c_str(), row.outcome.c_str());
            ++written;
            break;
        case Look::UpdateStep::Keep:
            ++kept;
            break;
        }
    }
    std::printf("look: %d references written, %d removed, %d kept\n", written, removed, kept);
    return ExitPasses;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    if (command == "compare")
        return CompareOne(arguments);
    if (command == "check")
        return CheckFolder(arguments);
    if (command == "sheet")
        return Sheet(arguments);
    if (command == "update")
        return Update(arguments);
    return Usage();
}
