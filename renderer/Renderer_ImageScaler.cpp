#include "renderer/Renderer_ImageScaler.h"

#include "window/PAL_ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Separable resampling, vertical pass first: each destination row gathers its weighted source rows into one
// row of accumulators (source width long), which the horizontal pass then reduces to destination pixels. So
// the only scratch is one accumulator row, however large the image.
namespace {

constexpr int Channels = 4;
constexpr int AlphaChannel = 3;
constexpr float ByteMax = 255.0f;

struct Tap {
    int index;
    float weight;
};

// Per destination index, the source indices and normalised weights that make it.
struct AxisFilter {
    std::vector<int> first;  // destination index -> first tap; one extra entry closes the last run
    std::vector<Tap> taps;
};

AxisFilter BuildAxisFilter(int sourceSize, int destinationSize)
{
    AxisFilter filter;
    filter.first.reserve(size_t(destinationSize) + 1);
    const double scale = double(sourceSize) / destinationSize;
    const double radius = std::max(1.0, scale);
    for (int d = 0; d < destinationSize; ++d) {
        filter.first.push_back(int(filter.taps.size()));
        const double centre = (d + 0.5) * scale - 0.5;
        const int low = int(std::floor(centre - radius)) + 1;
        const int high = int(std::ceil(centre + radius)) - 1;
        const size_t begin = filter.taps.size();
        float total = 0.0f;
        for (int s = low; s <= high; ++s) {
            const float weight = float(1.0 - std::fabs(s - centre) / radius);
            if (weight <= 0.0f)
                continue;
            filter.taps.push_back(Tap{std::clamp(s, 0, sourceSize - 1), weight});
            total += weight;
        }
        if (total <= 0.0f) {  // cannot happen for a positive radius; keeps the pixel defined regardless
            filter.taps.push_back(Tap{std::clamp(int(centre + 0.5), 0, sourceSize - 1), 1.0f});
            total = 1.0f;
        }
        for (size_t t = begin; t < filter.taps.size(); ++t)
            filter.taps[t].weight /= total;
    }
    filter.first.push_back(int(filter.taps.size()));
    return filter;
}

// Accumulated per source column: alpha, colour × alpha, and plain colour for wholly transparent footprints.
struct Accumulator {
    float alpha;
    float weighted[3];
    float plain[3];
};

uint8_t ToByte(float value)
{
    return uint8_t(std::clamp(value, 0.0f, ByteMax) + 0.5f);
}

}  // namespace

PAL::DecodedImage Renderer::ScaleImage(const PAL::DecodedImage& source, int width, int height)
{
    PAL::DecodedImage result;
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0 ||
        source.rgba.size() < size_t(source.width) * size_t(source.height) * Channels)
        return result;
    result.width = width;
    result.height = height;
    if (width == source.width && height == source.height) {
        result.rgba = source.rgba;
        return result;
    }
    result.rgba.resize(size_t(width) * size_t(height) * Channels);

    const AxisFilter rows = BuildAxisFilter(source.height, height);
    const AxisFilter columns = BuildAxisFilter(source.width, width);
    std::vector<Accumulator> line(size_t(source.width));
    for (int y = 0; y < height; ++y) {
        std::fill(line.begin(), line.end(), Accumulator{});
        for (int t = rows.first[size_t(y)]; t < rows.first[size_t(y) + 1]; ++t) {
            const Tap tap = rows.taps[size_t(t)];
            const uint8_t* row = source.rgba.data() + size_t(tap.index) * size_t(source.width) * Channels;
            for (int x = 0; x < source.width; ++x) {
                const uint8_t* pixel = row + size_t(x) * Channels;
                const float alpha = pixel[AlphaChannel] * tap.weight;
                Accumulator& sum = line[size_t(x)];
                sum.alpha += alpha;
                for (int c = 0; c < 3; ++c) {
                    sum.weighted[c] += pixel[c] * alpha;
                    sum.plain[c] += pixel[c] * tap.weight;
                }
            }
        }
        uint8_t* out = result.rgba.data() + size_t(y) * size_t(width) * Channels;
        for (int x = 0; x < width; ++x) {
            Accumulator sum{};
            for (int t = columns.first[size_t(x)]; t < columns.first[size_t(x) + 1]; ++t) {
                const Tap tap = columns.taps[size_t(t)];
                const Accumulator& column = line[size_t(tap.index)];
                sum.alpha += column.alpha * tap.weight;
                for (int c = 0; c < 3; ++c) {
                    sum.weighted[c] += column.weighted[c] * tap.weight;
                    sum.plain[c] += column.plain[c] * tap.weight;
                }
            }
            uint8_t* pixel = out + size_t(x) * Channels;
            for (int c = 0; c < 3; ++c)
                pixel[c] = ToByte(sum.alpha > 0.0f ? sum.weighted[c] / sum.alpha : sum.plain[c]);
            pixel[AlphaChannel] = ToByte(sum.alpha);
        }
    }
    return result;
}
