#include "renderer/Renderer_ImageScaler.h"

#include "window/PAL_ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Separable resampling, vertical pass first: each destination row gathers its weighted source rows into one
// row of column sums (source width long, a plane per sum), which the horizontal pass then reduces to
// destination pixels. So the only scratch is one row of sums and one source row as floats, however large the
// image.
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

// Sums per source column, one plane of source width floats each: alpha, colour x alpha, and plain colour for
// wholly transparent footprints.
enum Plane { AlphaSum, WeightedRed, PlainRed = WeightedRed + 3, PlaneCount = PlainRed + 3 };

// Floats from one plane to the next: the width rounded up to whole cache lines plus one more, so that planes of
// a power-of-two width do not all fall into the same cache sets (which made a 1024-wide image ten times slower).
size_t PlaneStride(int width)
{
    constexpr size_t LineFloats = 16;  // a 64-byte cache line
    return (size_t(width) + LineFloats - 1) / LineFloats * LineFloats + LineFloats;
}

// One source row's channels as floats, one plane each; four pixels at a time where SSE is there (byte to float
// conversions are exact either way).
void SplitRow(const uint8_t* row, int width, size_t stride, float* __restrict channels)
{
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= size_t(width); x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * Channels));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        __m128 p0 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero));
        __m128 p1 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
        __m128 p2 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
        __m128 p3 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
        _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // now red, green, blue, alpha of the four pixels
        _mm_storeu_ps(channels + x, p0);
        _mm_storeu_ps(channels + stride + x, p1);
        _mm_storeu_ps(channels + 2 * stride + x, p2);
        _mm_storeu_ps(channels + 3 * stride + x, p3);
    }
#endif
    for (; x < size_t(width); ++x)
        for (size_t c = 0; c < Channels; ++c)
            channels[c * stride + x] = row[x * Channels + c];
}

// Adds one weighted source row to the column sums: sum += channel x weight per plane, four columns at a time
// where SSE is there. Vector lanes round each product and sum exactly as the scalar loop does, and each column's
// sums are made with the same operations in the same order, so both give the same bits. The plain sums serve
// only wholly transparent footprints; a source without a transparent pixel has none and skips them.
template <bool Plain>
void AccumulateRow(const float* channels, float weight, int width, size_t stride, float* sums)
{
    const float* red = channels;
    const float* green = channels + stride;
    const float* blue = channels + 2 * stride;
    const float* alphas = channels + AlphaChannel * stride;
    float* alphaSum = sums + AlphaSum * stride;
    float* weighted[3] = {sums + WeightedRed * stride, sums + (WeightedRed + 1) * stride,
                          sums + (WeightedRed + 2) * stride};
    float* plain[3] = {sums + PlainRed * stride, sums + (PlainRed + 1) * stride, sums + (PlainRed + 2) * stride};
    const float* colours[3] = {red, green, blue};
    size_t x = 0;
#if defined(__SSE2__)
    const __m128 w = _mm_set1_ps(weight);
    for (; x + 4 <= size_t(width); x += 4) {
        const __m128 alpha = _mm_mul_ps(_mm_loadu_ps(alphas + x), w);
        _mm_storeu_ps(alphaSum + x, _mm_add_ps(_mm_loadu_ps(alphaSum + x), alpha));
        for (int c = 0; c < 3; ++c) {
            const __m128 colour = _mm_loadu_ps(colours[c] + x);
            _mm_storeu_ps(weighted[c] + x, _mm_add_ps(_mm_loadu_ps(weighted[c] + x), _mm_mul_ps(colour, alpha)));
            if (Plain)
                _mm_storeu_ps(plain[c] + x, _mm_add_ps(_mm_loadu_ps(plain[c] + x), _mm_mul_ps(colour, w)));
        }
    }
#endif
    for (; x < size_t(width); ++x) {
        const float alpha = alphas[x] * weight;
        alphaSum[x] += alpha;
        for (int c = 0; c < 3; ++c) {
            weighted[c][x] += colours[c][x] * alpha;
            if (Plain)
                plain[c][x] += colours[c][x] * weight;
        }
    }
}

// Scanned in blocks, each without a branch per pixel, so that an opaque picture is read quickly.
bool HasTransparentPixel(const PAL::DecodedImage& image)
{
    constexpr size_t BlockPixels = 256;
    constexpr uint8_t AlphaBytes[Channels] = {0, 0, 0, 0xFF};
    uint32_t alphaMask = 0;  // the alpha byte of a pixel read as one word, in the machine's byte order
    std::memcpy(&alphaMask, AlphaBytes, sizeof(alphaMask));
    const size_t pixels = size_t(image.width) * size_t(image.height);
    const uint8_t* rgba = image.rgba.data();
    for (size_t start = 0; start < pixels; start += BlockPixels) {
        const size_t end = std::min(pixels, start + BlockPixels);
        bool found = false;
        for (size_t p = start; p < end; ++p) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, rgba + p * Channels, sizeof(pixel));
            found |= (pixel & alphaMask) == 0;
        }
        if (found)
            return true;
    }
    return false;
}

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
    const size_t stride = PlaneStride(source.width);
    std::vector<float> channels(Channels * stride);
    std::vector<float> sums(PlaneCount * stride);
    // Without a transparent pixel every footprint's alpha is positive, so the plain sums are never read.
    const bool plain = HasTransparentPixel(source);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int t = rows.first[size_t(y)]; t < rows.first[size_t(y) + 1]; ++t) {
            const Tap tap = rows.taps[size_t(t)];
            SplitRow(source.rgba.data() + size_t(tap.index) * size_t(source.width) * Channels, source.width, stride,
                     channels.data());
            if (plain)
                AccumulateRow<true>(channels.data(), tap.weight, source.width, stride, sums.data());
            else
                AccumulateRow<false>(channels.data(), tap.weight, source.width, stride, sums.data());
        }
        uint8_t* out = result.rgba.data() + size_t(y) * size_t(width) * Channels;
        for (int x = 0; x < width; ++x) {
            float alpha = 0.0f;
            float weighted[3] = {};
            float plainSums[3] = {};
            for (int t = columns.first[size_t(x)]; t < columns.first[size_t(x) + 1]; ++t) {
                const Tap tap = columns.taps[size_t(t)];
                const size_t column = size_t(tap.index);
                alpha += sums[AlphaSum * stride + column] * tap.weight;
                for (size_t c = 0; c < 3; ++c)
                    weighted[c] += sums[(WeightedRed + c) * stride + column] * tap.weight;
                for (size_t c = 0; plain && c < 3; ++c)
                    plainSums[c] += sums[(PlainRed + c) * stride + column] * tap.weight;
            }
            uint8_t* pixel = out + size_t(x) * Channels;
            for (int c = 0; c < 3; ++c)
                pixel[c] = ToByte(alpha > 0.0f ? weighted[c] / alpha : plainSums[c]);
            pixel[AlphaChannel] = ToByte(alpha);
        }
    }
    return result;
}
