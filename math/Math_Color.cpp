/*
 * Writes and reads a colour as four consecutive floats, so both operators must keep the same
 * channel order.
 */
#include "math/Math_Color.h"

#include "core/Core_File.h"

namespace Math {

Core::File& operator<<(Core::File& file, const Color& color)
{
    file.WriteFloat(color.r);
    file.WriteFloat(color.g);
    file.WriteFloat(color.b);
    file.WriteFloat(color.a);
    return file;
}

Core::File& operator>>(Core::File& file, Color& color)
{
    // Reading into a temporary keeps a partly read colour from reaching the caller.
    Color read;
    const bool readR = file.ReadFloat(read.r);
    const bool readG = file.ReadFloat(read.g);
    const bool readB = file.ReadFloat(read.b);
    const bool readA = file.ReadFloat(read.a);
    if (readR && readG && readB && readA && !file.HasFailed())
        color = read;
    return file;
}

}  // namespace Math
