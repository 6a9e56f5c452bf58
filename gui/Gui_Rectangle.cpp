/*
 * Computes, clips, saves and loads the GUI's rectangles. IntersectRectangles does the edge
 * arithmetic, and ClipTexturedRectangle builds on it to trim texture coordinates by the same share
 * as the sides. Both Load methods read through ReadFloats into local storage and assign only when
 * everything has been read, so a bad file does not leave a half-changed rectangle.
 */
#include "gui/Gui_Rectangle.h"

#include "core/Core_File.h"

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

// Stops at the first short read or at a NaN or infinity. Values read before that stay in the
// array, so callers pass a scratch buffer.
bool ReadFloats(Core::File& file, float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!file.ReadFloat(values[i]) || !std::isfinite(values[i]))
            return false;
    return true;
}

}  // namespace

bool NRectangle::IsInside(float x, float y) const
{
    // Edges are inclusive, so neighbours share their border: (10, 5) is inside both (0, 0, 10, 10)
    // and (10, 0, 10, 10). A negative width or height contains no point.
    return left <= x && x <= GetRight() && bottom <= y && y <= GetTop();
}

bool NRectangle::IsDifferent(const NRectangle& other) const
{
    // An exact comparison without tolerance, so the smallest rounding difference counts.
    return left != other.left || bottom != other.bottom || width != other.width || height != other.height;
}

void NRectangle::Save(Core::File& file) const
{
    file.WriteFloat(left);
    file.WriteFloat(bottom);
    file.WriteFloat(width);
    file.WriteFloat(height);
}

bool NRectangle::Load(Core::File& file)
{
    float values[4];
    if (!ReadFloats(file, values, 4))
        return false;
    *this = NRectangle(values[0], values[1], values[2], values[3]);
    return true;
}

TRectangle::TRectangle()
{
    SetDefaultTexCoords();
}

TRectangle::TRectangle(float left, float bottom, float width, float height) : NRectangle(left, bottom, width, height)
{
    SetDefaultTexCoords();
}

TRectangle::TRectangle(const NRectangle& rectangle) : NRectangle(rectangle)
{
    SetDefaultTexCoords();
}

void TRectangle::SetDefaultTexCoords()
{
    texCoords[0] = Math::Vector2D(0.0f, 0.0f);
    texCoords[1] = Math::Vector2D(1.0f, 0.0f);
    texCoords[2] = Math::Vector2D(1.0f, 1.0f);
    texCoords[3] = Math::Vector2D(0.0f, 1.0f);
}

void TRectangle::SetTexCoord(int corner, const Math::Vector2D& uv)
{
    if (corner >= 0 && corner < CornerCount)
        texCoords[corner] = uv;
}

Math::Vector2D TRectangle::GetTexCoord(int corner) const
{
    return corner >= 0 && corner < CornerCount ? texCoords[corner] : Math::Vector2D();
}

void TRectangle::Save(Core::File& file) const
{
    // Save is not virtual: called through an NRectangle reference, it writes the four bounds
    // without the texture coordinates.
    NRectangle::Save(file);
    for (const Math::Vector2D& uv : texCoords) {
        file.WriteFloat(uv.x);
        file.WriteFloat(uv.y);
    }
}

bool TRectangle::Load(Core::File& file)
{
    NRectangle bounds;
    float uv[CornerCount * 2];
    if (!bounds.Load(file) || !ReadFloats(file, uv, CornerCount * 2))
        return false;
    // Assigns only the base part; the corners follow from the interleaved pairs, corner 2 taking
    // uv[4] and uv[5].
    static_cast<NRectangle&>(*this) = bounds;
    for (int i = 0; i < CornerCount; ++i)
        texCoords[i] = Math::Vector2D(uv[2 * i], uv[2 * i + 1]);
    return true;
}

bool IntersectRectangles(NRectangle& out, const NRectangle& a, const NRectangle& b)
{
    const float left = std::max(a.GetLeft(), b.GetLeft());
    const float bottom = std::max(a.GetBottom(), b.GetBottom());
    // The smaller right edge minus the larger left one: spans 0 to 10 and 6 to 20 give left 6 and
    // width 4. Spans 0 to 10 and 20 to 30 give 10 - 20 = -10.
    const float width = std::min(a.GetRight(), b.GetRight()) - left;
    const float height = std::min(a.GetTop(), b.GetTop()) - bottom;
    out = NRectangle(left, bottom, width, height);
    return out.IsValid();
}

bool ClipTexturedRectangle(TRectangle& out, const TRectangle& in, const NRectangle& clip)
{
    NRectangle inside;
    if (!IntersectRectangles(inside, in, clip))
        return false;
    const Math::Vector2D t0 = in.GetTexCoord(0), t1 = in.GetTexCoord(1);
    const Math::Vector2D t2 = in.GetTexCoord(2), t3 = in.GetTexCoord(3);
    // u is measured along the bottom edge and v along the left one, then applied to the opposite
    // edges too, which suits an image mapped without rotation or skew.
    const float du = t1.x - t0.x;
    const float dv = t3.y - t0.y;
    // Fractions of the source cut away on each side; a source of size 0 cannot reach here (the intersection would
    // be empty).
    const float cutLeft = (inside.GetLeft() - in.GetLeft()) / in.GetWidth();
    const float cutBottom = (inside.GetBottom() - in.GetBottom()) / in.GetHeight();
    const float cutRight = (in.GetRight() - inside.GetRight()) / in.GetWidth();
    const float cutTop = (in.GetTop() - inside.GetTop()) / in.GetHeight();
    TRectangle result(inside);
    result.SetTexCoord(0, Math::Vector2D(t0.x + du * cutLeft, t0.y + dv * cutBottom));
    result.SetTexCoord(1, Math::Vector2D(t1.x - du * cutRight, t1.y + dv * cutBottom));
    result.SetTexCoord(2, Math::Vector2D(t2.x - du * cutRight, t2.y - dv * cutTop));
    result.SetTexCoord(3, Math::Vector2D(t3.x + du * cutLeft, t3.y - dv * cutTop));
    // Written last, after all reads of in and clip, so out may be the same object as in.
    out = result;
    return true;
}

}  // namespace GUI
