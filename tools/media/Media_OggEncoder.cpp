/*
 * Encodes samples, fetched one by one through a callback, into a complete Ogg Vorbis stream in
 * memory. The three header packets go out first; then the loop alternates between feeding a chunk
 * of frames and draining finished packets into pages, until the page marked as the end of the
 * stream is out.
 */
#include "tools/media/Media_OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace Media {

namespace {

constexpr std::uint32_t ChunkFrames = 1024;  // frames handed to the encoder at a time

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
            // A page comes out once enough data has gathered or the stream ends, so packets may
            // wait in the stream between calls.
            while (ogg_stream_pageout(&stream, &page) != 0) {
                PutPage(out, page);
                ended = ended || ogg_page_eos(&page) != 0;
            }
        }
    }
    return ended;
}

}  // namespace

bool EncodeOgg(const OggSettings& settings, const OggSample& sample, std::vector<std::uint8_t>& out)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(settings.channels), settings.rate, settings.quality) != 0) {
        // The info needs clearing even after a refusal; out has not been touched yet.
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
    ogg_stream_init(&stream, settings.serial);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the headers onto pages of their own, so that audio begins on a fresh page,
    // as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        PutPage(out, page);

    std::uint32_t written = 0;
    bool ended = false;
    while (!ended) {
        // 2500 frames go in as 1024, 1024 and 452, and then the count is 0.
        const std::uint32_t count = std::min(ChunkFrames, settings.frames - written);
        if (count == 0) {
            // Writing zero frames declares the end of the input. The encoder then marks its last
            // packet, which is what ends this loop.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::uint32_t i = 0; i < count; ++i)
                for (std::uint32_t c = 0; c < settings.channels; ++c)
                    buffer[c][i] = sample(written + i, c);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            written += count;
        }
        ended = DrainEncoder(dsp, block, stream, out);
    }
    // Torn down in reverse order of set-up, the info last, because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace Media
