#include "tools/media/Media_Typefaces.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace Media {

namespace {

// Below the TrueType folder, in the order of Face.
const cairo_user_data_key_t FaceKey{};

void ReleaseFace(void* face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}

constexpr const char* FaceFiles[int(Face::Count)] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Italic.ttf"};

}  // namespace

Typefaces::~Typefaces()
{
    // cairo's font caches may hold a face past this point: each FreeType face is released with the last cairo
    // reference to it (FaceKey), and the library stays for the life of the process.
    for (cairo_font_face_t* face : cairoFaces) {
        if (face != nullptr)
            cairo_font_face_destroy(face);
    }
}

bool Typefaces::Load(const std::string& trueTypeFolder, std::string& error)
{
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        error = "cannot start FreeType";
        return false;
    }
    for (int i = 0; i < int(Face::Count); ++i) {
        if (cairoFaces[i] != nullptr)
            continue;
        const std::string path = trueTypeFolder + "/" + FaceFiles[i];
        if (FT_New_Face(library, path.c_str(), 0, &faces[i]) != 0) {
            faces[i] = nullptr;
            error = "cannot read the TrueType font " + path;
            return false;
        }
        cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(faces[i], 0);
        if (cairo_font_face_set_user_data(cairoFaces[i], &FaceKey, faces[i], ReleaseFace) != CAIRO_STATUS_SUCCESS) {
            FT_Done_Face(faces[i]);
            error = "cairo cannot use the font " + path;
            return false;
        }
    }
    return true;
}

}  // namespace Media
