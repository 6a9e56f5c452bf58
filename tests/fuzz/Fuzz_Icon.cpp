// Feeds arbitrary bytes to the .ico decoder as a whole file, once for the window-icon size and once for the
// largest entry size, so that both ends of the entry choice are reached. A decode either fails and leaves the
// image as it was, or gives an image within the size cap whose pixel buffer matches its size.

#include "core/Core_FailureReason.h"
#include "window/PAL_IconFile.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int UntouchedSide = -7;  // no decode can give this size
constexpr size_t RgbaBytes = 4;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int preferredSize : {PAL::DefaultIconSize, PAL::MaxIconDimension}) {
        PAL::IconImage image;
        image.width = UntouchedSide;
        image.height = UntouchedSide;
        Core::FailureReason why;
        if (!PAL::DecodeIcon(data, size, preferredSize, image, &why)) {
            Check(image.width == UntouchedSide && image.height == UntouchedSide && image.pixels.empty());
            Check(why.IsSet());
            continue;
        }
        Check(image.width >= 1 && image.width <= PAL::MaxIconDimension);
        Check(image.height >= 1 && image.height <= PAL::MaxIconDimension);
        Check(image.pixels.size() == size_t(image.width) * size_t(image.height) * RgbaBytes);
    }
    return 0;
}
