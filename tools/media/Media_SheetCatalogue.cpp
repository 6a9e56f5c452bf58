#include "tools/media/Media_SheetCatalogue.h"

#include "game/content/tables/Sugarloom_CollisionActorTable.h"
#include "game/content/tables/Sugarloom_ContentSheets.h"
#include "game/content/tables/Sugarloom_LevelContent.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace Media {

namespace {

namespace Actors = CollisionActorTable;

// The rectangle every frame of the named animation has (the actor table proves there is one per name); null for
// a name the table does not hold.
const Actors::Rect* RectangleOfName(const std::string& name)
{
    for (std::int32_t actor = 0; actor < Actors::ActorCount; ++actor) {
        const Actors::ActorRows& rows = Actors::Actors[std::size_t(actor)];
        for (std::int32_t a = 0; a < rows.animations.count; ++a) {
            if (name == Actors::Animations[rows.animations.first + a].name)
                return Actors::FindRectangle(actor, a, 0);
        }
    }
    return nullptr;
}

// A row's animation sized by its own actor: its animation of the same index, else its first.
const Actors::Rect* RectangleOfRow(const ContentRows::ObjectRow& row, std::int32_t animation)
{
    if (const Actors::Rect* rect = Actors::FindRectangle(row.actor, animation, 0))
        return rect;
    return Actors::FindRectangle(row.actor, 0, 0);
}

// Sizes the sheet by the rectangle. False when no rectangle sizes it.
bool SizeBy(const Actors::Rect* rect, SheetPlan& sheet, std::string& error)
{
    if (rect == nullptr) {
        error = "no collision actor gives the frame size of the sheet " + sheet.name;
        return false;
    }
    sheet.frameWidth = 2 * std::max(std::abs(rect->left), std::abs(rect->right));
    sheet.frameHeight = 2 * std::max(std::abs(rect->top), std::abs(rect->bottom));
    sheet.figure = Box{double(rect->left), double(-rect->top), double(rect->right), double(-rect->bottom)};
    if (sheet.frameWidth <= 0 || sheet.frameHeight <= 0) {
        error = "the collision actor of the sheet " + sheet.name + " has an empty rectangle";
        return false;
    }
    return true;
}

bool SameCut(const SheetPlan& a, const SheetPlan& b)
{
    return a.columns == b.columns && a.rows == b.rows && a.frameWidth == b.frameWidth && a.frameHeight == b.frameHeight;
}

// Adds the sheet of one animation, sized by the actor that names it (else by the row's own actor), checking that
// it is cut the same way wherever it appears. `user` names the row or table that shows it.
bool AddAnimationSheet(std::map<std::string, SheetPlan>& sheets, const ContentRows::AnimationRow& animation,
                       const std::string& user, const Actors::Rect* rowRectangle, std::string& error)
{
    SheetPlan sheet;
    sheet.name = animation.name;
    sheet.columns = animation.columns;
    sheet.rows = animation.rows;
    sheet.frameCount = std::max<std::int32_t>(animation.delays.count, 1);
    if (sheet.columns <= 0 || sheet.rows <= 0 || sheet.frameCount > sheet.columns * sheet.rows) {
        error = user + " cuts the sheet " + sheet.name + " into fewer cells than it has frames";
        return false;
    }
    const Actors::Rect* rect = RectangleOfName(sheet.name);
    if (!SizeBy(rect != nullptr ? rect : rowRectangle, sheet, error))
        return false;
    const auto [known, added] = sheets.emplace(sheet.name, sheet);
    if (!added && !SameCut(known->second, sheet)) {
        error = user + " cuts the sheet " + sheet.name + " differently from another";
        return false;
    }
    if (!added)
        known->second.frameCount = std::max(known->second.frameCount, sheet.frameCount);
    return true;
}

// Adds every sheet the rows name.
bool AddRowSheets(std::map<std::string, SheetPlan>& sheets, std::string& error)
{
    for (const auto& level : LevelContent::Layers) {
        for (const LevelContent::Rows& layer : level) {
            for (const ContentRows::ObjectRow& row : layer) {
                if (row.kind != ContentRows::Kind::Sprite)
                    continue;
                for (std::int32_t a = 0; a < row.animations.count; ++a) {
                    if (!AddAnimationSheet(sheets, row.animations[a], "the row " + std::string(row.name),
                                           RectangleOfRow(row, a), error))
                        return false;
                }
            }
        }
    }
    return true;
}

// Adds the play layers' sheets, so that its sheets are cut by their own grid before any row shows them.
bool AddCatalogueSheets(std::map<std::string, SheetPlan>& sheets, std::string& error)
{
    for (const ContentRows::AnimationRow& animation : Sheets::PlayLayerSheets) {
        if (!AddAnimationSheet(sheets, animation, "the play-layer catalogue", nullptr, error))
            return false;
    }
    return true;
}

// Adds the actor table's names that no row uses: one row of cells, one per frame.
bool AddActorSheets(std::map<std::string, SheetPlan>& sheets, std::string& error)
{
    for (const Actors::AnimationRow& animation : Actors::Animations) {
        if (sheets.count(animation.name) != 0)
            continue;
        SheetPlan sheet;
        sheet.name = animation.name;
        sheet.columns = animation.frameCount;
        sheet.frameCount = animation.frameCount;
        if (!SizeBy(RectangleOfName(sheet.name), sheet, error))
            return false;
        sheets.emplace(sheet.name, sheet);
    }
    return true;
}

}  // namespace

bool BuildSheetCatalogue(std::vector<SheetPlan>& sheets, std::string& error)
{
    std::map<std::string, SheetPlan> byName;
    if (!AddRowSheets(byName, error) || !AddCatalogueSheets(byName, error) || !AddActorSheets(byName, error))
        return false;
    std::vector<SheetPlan> list;
    list.reserve(byName.size());
    for (auto& [name, sheet] : byName) {
        sheet.art = FindSheetArt(name);
        if (sheet.art == nullptr) {
            error = "no drawing for the sheet " + name;
            return false;
        }
        list.push_back(sheet);
    }
    sheets = std::move(list);
    return true;
}

}  // namespace Media
