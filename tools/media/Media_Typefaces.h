#pragma once

// The DejaVu faces the drawings set their words in, loaded once from the TrueType folder through FreeType and
// handed to cairo. cairo locks a FreeType face while it renders from it, so one set serves every drawing thread.

#include <string>

typedef struct _cairo_font_face cairo_font_face_t;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace Media {

enum class Face { Sans, SansBold, SerifItalic, Count };

class Typefaces {
public:
    Typefaces() = default;
    ~Typefaces();
    Typefaces(const Typefaces&) = delete;
    Typefaces& operator=(const Typefaces&) = delete;

    // Loads every face from the folder. False, with the reason, when a file is missing or not a font.
    [[nodiscard]] bool Load(const std::string& trueTypeFolder, std::string& error);

    // The face for cairo; null before Load succeeded.
    [[nodiscard]] cairo_font_face_t* Get(Face face) const { return cairoFaces[int(face)]; }

private:
    FT_Library library = nullptr;
    FT_Face faces[int(Face::Count)] = {};  // owned by their cairo faces
    cairo_font_face_t* cairoFaces[int(Face::Count)] = {};
};

}  // namespace Media
