/*
 * Finds a drawing by exact, case-sensitive name: four tables are searched in turn, the first match
 * wins, and the result points into its table.
 */
#include "tools/media/Media_SheetArt.h"

#include "tools/media/Media_ArtTables.h"

namespace Media {

const SheetArt* FindSheetArt(const std::string& name)
{
    for (const std::vector<SheetArt>* table :
         {&StageSheetArt(), &HintSheetArt(), &ScreenSheetArt(), &PictureSheetArt()}) {
        for (const SheetArt& art : *table) {
            if (name == art.name)
                return &art;
        }
    }
    return nullptr;
}

}  // namespace Media
