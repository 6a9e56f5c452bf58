#include "window/PAL_JpegDecoder.h"

#include "core/Core_FailureReason.h"
#include "window/PAL_ImageLimits.h"

// jpeglib.h expects FILE and size_t to be declared before it.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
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
