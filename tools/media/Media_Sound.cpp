#include "tools/media/Media_Sound.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Media {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr float Amplitude = 0.5f;            // half scale: no clipping after Vorbis' ringing
constexpr float OggQuality = 0.1f;           // small files; the tests check lengths and playback, not fidelity
constexpr int OggSerial = 7;                 // any fixed value keeps the files the same from build to build
constexpr std::uint32_t ChunkFrames = 1024;  // frames handed to the encoder at a time

float Sample(const SoundRecipe& recipe, std::uint32_t frame)
{
    return Amplitude * static_cast<float>(std::sin(2.0 * Pi * recipe.hertz * frame / recipe.rate));
}

std::uint32_t FrameCount(const SoundRecipe& recipe)
{
    return static_cast<std::uint32_t>(recipe.seconds * recipe.rate);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

std::vector<std::uint8_t> MakeWav(const SoundRecipe& recipe)
{
    const std::uint32_t frames = FrameCount(recipe);
    const std::uint32_t blockAlign = recipe.channels * 2;
    const std::uint32_t dataBytes = frames * blockAlign;
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // plain PCM
    PutU16(out, recipe.channels);
    PutU32(out, recipe.rate);
    PutU32(out, recipe.rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        const auto value = static_cast<std::int16_t>(std::lround(Sample(recipe, frame) * 32767.0f));
        for (std::uint32_t c = 0; c < recipe.channels; ++c)
            PutU16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

void PutPage(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Feeds the encoder's finished packets into the stream; true once the last page is out.
bool DrainEncoder(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::vector<std::uint8_t>& out)
{
    bool ended = false;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&stream, &page) != 0) {
                PutPage(out, page);
                ended = ended || ogg_page_eos(&page) != 0;
            }
        }
    }
    return ended;
}

bool MakeOgg(const SoundRecipe& recipe, std::vector<std::uint8_t>& out)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(recipe.channels), static_cast<long>(recipe.rate), OggQuality) !=
        0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, OggSerial);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        PutPage(out, page);

    const std::uint32_t frames = FrameCount(recipe);
    std::uint32_t written = 0;
    bool ended = false;
    while (!ended) {
        const std::uint32_t count = std::min(ChunkFrames, frames - written);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::uint32_t i = 0; i < count; ++i)
                for (std::uint32_t c = 0; c < recipe.channels; ++c)
                    buffer[c][i] = Sample(recipe, written + i);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            written += count;
        }
        ended = DrainEncoder(dsp, block, stream, out);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace

bool WriteSound(const SoundRecipe& recipe, const std::string& resourceFolder, std::string& error)
{
    const std::filesystem::path path = std::filesystem::path(resourceFolder) / recipe.file;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::vector<std::uint8_t> bytes;
    if (path.extension() == ".wav") {
        bytes = MakeWav(recipe);
    } else if (!MakeOgg(recipe, bytes)) {
        error = std::string("cannot encode ") + recipe.file;
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace Media
