#pragma once

// Image files built byte by byte for the decoder tests: PNGs of any colour type and depth from raw samples
// (each chunk with its CRC, the image data as one zlib stream), JPEGs encoded by libjpeg or written segment by
// segment, and uncompressed BMPs.

#include <zlib.h>

// jpeglib.h expects FILE and size_t to be declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace TestImages {

using Bytes = std::vector<uint8_t>;

inline void PutBig32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

inline void PutLittle(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A chunk: length, type, data, CRC of type and data.
inline Bytes PngChunk(const char* type, const Bytes& data)
{
    Bytes chunk;
    PutBig32(chunk, uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, uInt(chunk.size() - 4));
    PutBig32(chunk, uint32_t(crc));
    return chunk;
}

inline constexpr uint8_t Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6;  // PNG colour types

struct PngContent {
    uint32_t width = 1, height = 1;
    uint8_t bitDepth = 8;
    uint8_t colourType = Rgba;
    Bytes samples;        // rows top first, packed as the file stores them, without filter bytes
    Bytes palette;        // PLTE data (R, G, B per entry) when not empty
    Bytes transparency;   // tRNS data when not empty
    Bytes ancillaryText;  // a tEXt chunk's data before the image data when not empty
    Bytes beforeData;     // whole chunks written just before the image data
    Bytes afterData;      // whole chunks written just after it
    Bytes pastRows;       // bytes the zlib stream inflates to after the rows
};

// A zlib stream of the bytes, compressed as zlib does by default.
inline Bytes Deflate(const Bytes& bytes)
{
    uLongf compressedBytes = compressBound(uLong(bytes.size()));
    Bytes compressed(compressedBytes);
    if (compress(compressed.data(), &compressedBytes, bytes.data(), uLong(bytes.size())) != Z_OK)
        std::abort();
    compressed.resize(compressedBytes);
    return compressed;
}

// Offset of the first chunk after the signature and IHDR (8 + 25 bytes).
inline constexpr size_t FirstChunkAfterHeader = 33;

inline Bytes EncodePng(const PngContent& content)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, content.width);
    PutBig32(header, content.height);
    header.insert(header.end(), {content.bitDepth, content.colourType, 0, 0, 0});
    const Bytes ihdr = PngChunk("IHDR", header);
    png.insert(png.end(), ihdr.begin(), ihdr.end());
    auto append = [&png](const Bytes& chunk) { png.insert(png.end(), chunk.begin(), chunk.end()); };
    if (!content.ancillaryText.empty())
        append(PngChunk("tEXt", content.ancillaryText));
    if (!content.palette.empty())
        append(PngChunk("PLTE", content.palette));
    if (!content.transparency.empty())
        append(PngChunk("tRNS", content.transparency));
    const size_t rowBytes = content.height == 0 ? 0 : content.samples.size() / content.height;
    Bytes filtered;
    for (uint32_t y = 0; y < content.height; ++y) {
        filtered.push_back(0);  // no filter
        filtered.insert(filtered.end(), content.samples.begin() + long(y * rowBytes),
                        content.samples.begin() + long((y + 1) * rowBytes));
    }
    filtered.insert(filtered.end(), content.pastRows.begin(), content.pastRows.end());
    append(content.beforeData);
    append(PngChunk("IDAT", Deflate(filtered)));
    append(content.afterData);
    append(PngChunk("IEND", {}));
    return png;
}

// The offset of the first chunk of the given type (its length field), or 0.
inline size_t FindPngChunk(const Bytes& png, const char* type)
{
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length =
            uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | uint32_t(png[at + 3]);
        if (std::string(png.begin() + long(at + 4), png.begin() + long(at + 8)) == type)
            return at;
        at += 12 + size_t(length);
    }
    return 0;
}

// Rewrites the CRC of the chunk at offset to match its contents.
inline void FixPngCrc(Bytes& png, size_t at)
{
    const uint32_t length =
        uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | uint32_t(png[at + 3]);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + at + 4, uInt(4 + length));
    for (int i = 0; i < 4; ++i)
        png[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
}

// The scans of a JPEG and their coding: one baseline scan, libjpeg's own progressive script, or the script given;
// Huffman tables of libjpeg's defaults or made for the picture, or arithmetic coding; a restart marker after every
// so many units of coded blocks (none at 0); the first component's sampling, the others' being 1 x 1.
struct JpegScans {
    bool progressive = false;
    std::vector<jpeg_scan_info> script;
    bool arithmetic = false;
    bool optimised = false;
    unsigned restartInterval = 0;
    int lumaSampling[2] = {1, 1};  // horizontal, vertical
};

// The progressive script of a one-component JPEG in the given number of scans (64 to 190): the DC coefficients in
// one scan, each AC coefficient alone in another, then the first coefficients refined, twice at most each.
inline JpegScans SingleCoefficientScans(int scans)
{
    JpegScans result;
    result.progressive = true;
    result.script.push_back(jpeg_scan_info{1, {0}, 0, 0, 0, 0});
    int refinements = scans - 64;
    for (int k = 1; k < 64; ++k) {
        const int steps = refinements < 2 ? refinements : 2;
        refinements -= steps;
        result.script.push_back(jpeg_scan_info{1, {0}, k, k, 0, steps});
        for (int bit = steps; bit > 0; --bit)
            result.script.push_back(jpeg_scan_info{1, {0}, k, k, bit, bit - 1});
    }
    return result;
}

// An 8-bit JPEG of RGB pixels (rows top first), of grey samples when components is 1, or of CMYK samples when
// it is 4 (stored as given, with an Adobe marker); full-resolution chroma unless the scans say otherwise, so that
// small images keep their colours.
inline Bytes EncodeJpeg(int width, int height, int components, const Bytes& samples, int quality = 100,
                        const JpegScans& scans = {})
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long bytes = 0;
    jpeg_mem_dest(&info, &buffer, &bytes);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.comp_info[0].h_samp_factor = scans.lumaSampling[0];
    info.comp_info[0].v_samp_factor = scans.lumaSampling[1];
    info.arith_code = scans.arithmetic;
    info.optimize_coding = scans.optimised;
    info.restart_interval = scans.restartInterval;
    if (!scans.script.empty()) {
        info.scan_info = scans.script.data();
        info.num_scans = int(scans.script.size());
    } else if (scans.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = size_t(width) * size_t(components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(samples.data()) + size_t(info.next_scanline) * rowBytes;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes jpeg(buffer, buffer + bytes);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return jpeg;
}

// A JPEG segment: its marker, its length (two bytes, big-endian, counting themselves) and its body.
inline Bytes JpegSegment(uint8_t marker, const Bytes& body)
{
    Bytes segment = {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
    segment.insert(segment.end(), body.begin(), body.end());
    return segment;
}

inline constexpr uint8_t BaselineFrame = 0xC0, ProgressiveFrame = 0xC2, ArithmeticFrame = 0xC9,
                         ArithmeticProgressiveFrame = 0xCA;

// A scan of a JPEG written by hand: the components it holds (indices from 0), its band of coefficients, and its
// coded data as the file stores it (stuffing, restart markers and all).
struct HandScan {
    Bytes components;
    uint8_t first = 0, last = 63;
    Bytes coded;
};

// A JPEG no encoder writes, segment by segment: the frame (components of 1 x 1 sampling quantised by one table of
// ones), the segments given, then the scans. A Huffman frame also gets one DC and one AC table, each of a single
// one-bit code 0 (a DC difference of 0, the end of a block), so that two zero bits code a flat block.
struct HandJpeg {
    uint8_t frame = BaselineFrame;
    uint16_t width = 8, height = 8;
    uint8_t components = 1;
    Bytes segments;
    std::vector<HandScan> scans;
};

inline Bytes BuildJpeg(const HandJpeg& jpeg)
{
    Bytes file = {0xFF, 0xD8};
    auto append = [&file](const Bytes& bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); };
    Bytes table = {0};
    table.insert(table.end(), 64, 1);
    append(JpegSegment(0xDB, table));
    Bytes frame = {8,
                   uint8_t(jpeg.height >> 8),
                   uint8_t(jpeg.height),
                   uint8_t(jpeg.width >> 8),
                   uint8_t(jpeg.width),
                   jpeg.components};
    for (uint8_t c = 0; c < jpeg.components; ++c)
        frame.insert(frame.end(), {uint8_t(c + 1), 0x11, 0});
    append(JpegSegment(jpeg.frame, frame));
    if (jpeg.frame == BaselineFrame || jpeg.frame == ProgressiveFrame)
        for (uint8_t tableClass : {0x00, 0x10}) {
            Bytes huffman = {tableClass, 1};
            huffman.insert(huffman.end(), 15, 0);
            huffman.push_back(0);
            append(JpegSegment(0xC4, huffman));
        }
    append(jpeg.segments);
    for (const HandScan& scan : jpeg.scans) {
        Bytes header = {uint8_t(scan.components.size())};
        for (uint8_t c : scan.components)
            header.insert(header.end(), {uint8_t(c + 1), 0});
        header.insert(header.end(), {scan.first, scan.last, 0});
        append(JpegSegment(0xDA, header));
        append(scan.coded);
    }
    append({0xFF, 0xD9});
    return file;
}

// An uncompressed BMP with a 40-byte header: pixels (rows top first) of bitCount 8 (indices into the
// palette of 0xRRGGBB entries), 24 or 32 (B, G, R[, A] bytes as given); rows are stored top-down when asked.
inline Bytes EncodeBmp(int width, int height, int bitCount, const Bytes& samples,
                       const std::vector<uint32_t>& palette = {}, bool topDown = false)
{
    const size_t sampleRow = size_t(width) * size_t(bitCount / 8);
    const size_t stride = (sampleRow + 3) / 4 * 4;
    const uint32_t pixelOffset = uint32_t(14 + 40 + palette.size() * 4);
    Bytes bmp = {'B', 'M'};
    PutLittle(bmp, uint32_t(pixelOffset + stride * size_t(height)), 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, pixelOffset, 4);
    PutLittle(bmp, 40, 4);
    PutLittle(bmp, uint32_t(width), 4);
    PutLittle(bmp, uint32_t(topDown ? -height : height), 4);
    PutLittle(bmp, 1, 2);
    PutLittle(bmp, uint32_t(bitCount), 2);
    PutLittle(bmp, 0, 4);  // uncompressed
    PutLittle(bmp, uint32_t(stride * size_t(height)), 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, uint32_t(palette.size()), 4);
    PutLittle(bmp, 0, 4);
    for (uint32_t colour : palette)
        PutLittle(bmp, colour & 0xFFFFFF, 4);  // B, G, R, 0
    for (int i = 0; i < height; ++i) {
        const int row = topDown ? i : height - 1 - i;
        const auto begin = samples.begin() + long(size_t(row) * sampleRow);
        bmp.insert(bmp.end(), begin, begin + long(sampleRow));
        bmp.insert(bmp.end(), stride - sampleRow, 0);
    }
    return bmp;
}

}  // namespace TestImages
