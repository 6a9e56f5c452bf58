#include "window/PAL_JpegDecoder.h"

#include "core/Core_FailureReason.h"
#include "window/PAL_ImageLimits.h"

// jpeglib.h expects FILE and size_t to be declared before it.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

// libjpeg's error exit must not return; ours jumps back to the stage that called the library. Each stage is a
// small C-style function that sets the jump target, holds no C++ object, and returns false when the library
// jumps back to it; the C++ code around the stages owns the decompressor and the pixel memory.
namespace {

constexpr int RgbaChannels = 4;
constexpr uint8_t Opaque = 0xFF;
constexpr int FullChannel = 255;
// The library's working buffers (a progressive image keeps all its coefficients) may take this much; a larger
// need is an error.
constexpr long MaxWorkBytes = 512L << 20;
// A progressive image usually has about ten scans; many more only repeat work on the same coefficients.
constexpr int MaxScans = 256;
// Each scan decodes every block of the components it holds, so a file of many scans over a large picture costs
// many times a baseline one of its size. The scans together may decode this many times the picture's blocks:
// libjpeg's own progressive scripts decode them about five or six times, and a baseline file once.
constexpr int64_t MaxScanPasses = 20;
// Blocks the scans may decode beyond those passes, so that a small picture may have many scans: a pass over a
// 2048 x 2048 grey picture.
constexpr int64_t FreeScanBlocks = int64_t(1) << 16;

// Marker codes, each after a 0xFF byte. A segment's marker is followed by its length (two bytes, big-endian,
// counting themselves); the markers below with no segment are not. Inside a scan's coded data a 0xFF byte is
// followed by a stuffed zero, and any marker may be preceded by fill bytes (more 0xFF).
constexpr uint8_t MarkerPrefix = 0xFF;
constexpr uint8_t StuffedZero = 0x00;
constexpr uint8_t Temporary = 0x01;                         // TEM, no segment
constexpr uint8_t FirstRestart = 0xD0, LastRestart = 0xD7;  // RSTn, no segment
constexpr uint8_t EndOfImage = 0xD9;
constexpr uint8_t StartOfScan = 0xDA;  // its segment is the scan's header; the coded data follows it
constexpr size_t StartOfImageBytes = 2;
constexpr size_t SegmentLengthBytes = 2;

struct ErrorManager {
    jpeg_error_mgr base;  // first, so that the library's pointer to it points to the whole manager
    std::jmp_buf jump;
    Core::FailureReason* why;
};

// The progress monitor, with the blocks the scans counted so far have left to decode.
struct ScanBudget {
    jpeg_progress_mgr base;  // first, so that the library's pointer to it points to the whole budget
    int countedScan;         // the last scan whose blocks are counted
    int64_t blocksLeft;
};

// The library's text for the current message becomes the reason, if the caller wants one.
[[noreturn]] void OnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (errors->why != nullptr && !errors->why->IsSet()) {
        char message[JMSG_LENGTH_MAX] = {};
        info->err->format_message(info, message);
        Core::Explain(errors->why, "damaged JPEG image: %s", message);
    }
    std::longjmp(errors->jump, 1);
}

// Warnings that mean pixels were lost or made up: the data ended early or its coded data is corrupt. Others
// (extra bytes between markers, an unknown JFIF version) leave the image whole.
bool IsDataLoss(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

// Level -1 is a warning; higher levels are trace messages.
void OnMessage(j_common_ptr info, int level)
{
    if (level < 0 && IsDataLoss(info->err->msg_code))
        OnError(info);
}

void OnOutput(j_common_ptr)
{}

// The library calls it before it reads each scan's data (and on its way through the rest); a scan is counted the
// first time it is seen, once the library has set up what it covers, and refused before it is decoded.
void OnProgress(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    auto* decompressor = reinterpret_cast<j_decompress_ptr>(info);
    auto* budget = reinterpret_cast<ScanBudget*>(info->progress);
    const int scan = decompressor->input_scan_number;
    if (scan == budget->countedScan)
        return;
    budget->countedScan = scan;
    budget->blocksLeft -= int64_t(decompressor->MCUs_per_row) * int64_t(decompressor->MCU_rows_in_scan) *
                          int64_t(decompressor->blocks_in_MCU);
    if (scan <= MaxScans && budget->blocksLeft >= 0)
        return;
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    Core::Explain(errors->why, "JPEG image of more scans than its size allows (refused at scan %d)", scan);
    OnError(info);
}

bool IsRestart(uint8_t code)
{
    return code >= FirstRestart && code <= LastRestart;
}

// The offset of the code of the first marker at or after at, past whatever comes before it, as the library
// searches for it between segments; size when there is none.
size_t NextMarkerCode(const uint8_t* data, size_t size, size_t at)
{
    const void* found = at < size ? std::memchr(data + at, MarkerPrefix, size - at) : nullptr;
    if (found == nullptr)
        return size;
    at = size_t(static_cast<const uint8_t*>(found) - data);
    while (at < size && data[at] == MarkerPrefix)
        ++at;
    return at;
}

// Adds the coded bytes of the scan whose data starts at at to coded; returns the offset of the code of the
// marker that ends the scan (size when the file ends first).
size_t CountScanData(const uint8_t* data, size_t size, size_t at, size_t& coded)
{
    while (at < size) {
        const void* found = std::memchr(data + at, MarkerPrefix, size - at);
        const size_t prefix = found != nullptr ? size_t(static_cast<const uint8_t*>(found) - data) : size;
        coded += prefix - at;
        at = prefix;
        while (at < size && data[at] == MarkerPrefix)
            ++at;
        if (at == size)
            break;
        if (data[at] == StuffedZero)
            ++coded;  // a 0xFF byte of coded data
        else if (!IsRestart(data[at]))
            return at;
        ++at;
    }
    return size;
}

// The blocks of every component of the picture, as each holds them whole.
int64_t PictureBlocks(j_decompress_ptr info)
{
    int64_t blocks = 0;
    for (int c = 0; c < info->num_components; ++c)
        blocks += int64_t(info->comp_info[c].width_in_blocks) * int64_t(info->comp_info[c].height_in_blocks);
    return blocks;
}

// Reads the markers up to the first scan and asks for RGBA pixels (CMYK for four-channel files, converted
// afterwards).
bool ReadHeader(j_decompress_ptr info, ErrorManager& errors, const uint8_t* data, size_t size)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    const bool fourChannels = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = fourChannels ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(info);
    return true;
}

bool ReadRows(j_decompress_ptr info, ErrorManager& errors, ScanBudget& budget, uint8_t* pixels, size_t rowBytes)
{
    if (setjmp(errors.jump))
        return false;
    budget.countedScan = 0;
    budget.blocksLeft = MaxScanPasses * PictureBlocks(info) + FreeScanBlocks;
    if (!jpeg_start_decompress(info))
        return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = pixels + size_t(info->output_scanline) * rowBytes;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

// CMYK as Adobe writes it (inverted: 255 is no ink) into RGB, in place.
void ConvertCmyk(std::vector<uint8_t>& pixels)
{
    for (size_t i = 0; i + RgbaChannels <= pixels.size(); i += RgbaChannels) {
        uint8_t* p = pixels.data() + i;
        const int black = p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t((p[c] * black + FullChannel / 2) / FullChannel);
        p[3] = Opaque;
    }
}

// The decompressor with its error manager and progress monitor, destroyed together.
class JpegReader {
public:
    explicit JpegReader(Core::FailureReason* why)
    {
        errors.why = why;
        info.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = OnError;
        errors.base.emit_message = OnMessage;
        errors.base.output_message = OnOutput;
        budget.base.progress_monitor = OnProgress;
        created = CreateDecompressor(info, errors);
        if (created) {
            info.progress = &budget.base;
            info.mem->max_memory_to_use = MaxWorkBytes;
        }
    }
    ~JpegReader()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    jpeg_decompress_struct info{};
    ErrorManager errors{};
    ScanBudget budget{};
    bool created = false;

private:
    static bool CreateDecompressor(jpeg_decompress_struct& info, ErrorManager& errors)
    {
        if (setjmp(errors.jump))
            return false;
        jpeg_create_decompress(&info);
        return true;
    }
};

}  // namespace

size_t PAL::JpegCodedBytes(const uint8_t* data, size_t size)
{
    size_t coded = 0;
    if (data == nullptr)
        return coded;
    size_t at = NextMarkerCode(data, size, StartOfImageBytes);
    while (at < size) {
        const uint8_t code = data[at++];
        if (code == EndOfImage)
            break;
        if (code == StuffedZero || code == Temporary || IsRestart(code)) {
            at = NextMarkerCode(data, size, at);
            continue;
        }
        if (size - at < SegmentLengthBytes)
            break;
        const size_t length = size_t(data[at]) << 8 | data[at + 1];
        if (length < SegmentLengthBytes || length > size - at)
            break;
        at += length;
        at = code == StartOfScan ? CountScanData(data, size, at, coded) : NextMarkerCode(data, size, at);
    }
    return coded;
}

bool PAL::DecodeJpeg(const uint8_t* data, size_t size, int maxDimension, DecodedImage& image, Core::FailureReason* why)
{
    if (data == nullptr || size == 0) {
        Core::Explain(why, "an empty file, not a JPEG image");
        return false;
    }
    JpegReader reader(why);
    if (!reader.created || !ReadHeader(&reader.info, reader.errors, data, size)) {
        Core::Explain(why, "damaged JPEG image");
        return false;
    }
    const JDIMENSION width = reader.info.output_width;
    const JDIMENSION height = reader.info.output_height;
    if (!FitsImageLimits(width, height, maxDimension, size, MaxCompressedPixelsPerByte, why))
        return false;
    const size_t coded = JpegCodedBytes(data, size);
    if (int64_t(width) * int64_t(height) > MaxPixelsPerCodedByte * int64_t(coded) + FreeCodedPixels) {
        Core::Explain(why, "the header claims %u x %u pixels, more than %zu bytes of coded data can hold",
                      unsigned(width), unsigned(height), coded);
        return false;
    }
    if (reader.info.output_components != RgbaChannels) {
        Core::Explain(why, "JPEG image of an unsupported colour layout");
        return false;
    }
    const size_t rowBytes = size_t(width) * RgbaChannels;
    std::vector<uint8_t> pixels(rowBytes * height);
    if (!ReadRows(&reader.info, reader.errors, reader.budget, pixels.data(), rowBytes)) {
        Core::Explain(why, "damaged JPEG image");
        return false;
    }
    if (reader.info.out_color_space == JCS_CMYK)
        ConvertCmyk(pixels);
    image.width = int(width);
    image.height = int(height);
    image.rgba = std::move(pixels);
    return true;
}
