/*
 * Builds sound files in memory for tests and measures decoded samples. MakeWav writes RIFF chunks
 * by hand, so that its options can produce odd or broken files, and MakeOgg encodes a tone through
 * the media encoder. AddCodebooks takes a finished Ogg file apart, enlarges its setup header and
 * puts new header pages before the untouched audio pages. WriteFile stores such bytes in one
 * scratch folder that is removed at exit, and ChannelRms gives the loudness of one channel.
 */
#include "SoundTestFiles.h"

#include "VorbisCraft.h"

#include "sound/Sound_VorbisSetup.h"
#include "tools/media/Media_OggEncoder.h"

#include <ogg/ogg.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr float OggQuality = 0.3f;
constexpr double ToneHertz = 110.0;

// Low byte first, as RIFF requires; PutU32 builds on this by writing its low half first.
void PutU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutText(std::vector<uint8_t>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
}

// Writes the format chunk. A negative bytesPerSecond or blockAlign means that the value is derived
// from the rate and frame size; other values are written as given, even if they contradict the
// rest.
void PutFormat(std::vector<uint8_t>& out, const SoundTest::WavFormat& wav, uint32_t frameBytes)
{
    if (wav.omitFormat)
        return;
    const bool extensible = wav.tag == 0xFFFE;
    PutText(out, "fmt ");
    // The extensible form adds a 2-byte size field and the 22 bytes it announces to the basic 16.
    // Extra bytes are counted here and appended as zeros at the end, so the chunk size stays true.
    PutU32(out, (extensible ? 40 : 16) + wav.extraFormatBytes);
    PutU16(out, wav.tag);
    PutU16(out, wav.channels);
    PutU32(out, wav.rate);
    PutU32(out, wav.bytesPerSecond >= 0 ? uint32_t(wav.bytesPerSecond) : wav.rate * frameBytes);
    PutU16(out, wav.blockAlign >= 0 ? uint32_t(wav.blockAlign) : frameBytes);
    PutU16(out, wav.bits);
    if (extensible) {
        PutU16(out, 22);
        PutU16(out, wav.bits);
        PutU32(out, wav.channelMask);
        static const uint8_t PcmSubFormat[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        out.insert(out.end(), PcmSubFormat, PcmSubFormat + 16);
    }
    out.insert(out.end(), wav.extraFormatBytes, 0);
}

using VorbisCraft::BitLength;
using VorbisCraft::BitWriter;
using VorbisCraft::LatticeValues;

// Appends one Vorbis codebook bit by bit. The number of entries must be a power of two and at
// least 2, because all codewords get the same length and have to fill the code tree.
void PutCodebook(BitWriter& out, const SoundTest::ExtraCodebooks& book)
{
    out.Put(0x564342, 24);
    out.Put(book.dimensions, 16);
    out.Put(book.entries, 24);
    out.Put(1, 1);                                   // lengths in runs
    // The field stores the length minus one: 256 entries have a bit length of 9, so 7 is written
    // for codewords of 8 bits.
    out.Put(BitLength(book.entries) - 2, 5);         // every codeword log2(entries) bits long
    out.Put(book.entries, BitLength(book.entries));  // one run of every entry
    out.Put(book.valueMap ? 1 : 0, 4);
    if (!book.valueMap)
        return;
    out.Put(0, 32 + 32 + 4 + 1);  // minimum, delta, one bit a value, no sequence
    // Each lattice value takes one bit, so the number of values is also the number of zero bits to
    // write.
    out.Put(0, LatticeValues(book.entries, book.dimensions));
}

}  // namespace

// Returns the file with the given books added to its setup header, or an empty vector if the
// headers cannot be read, the books exceed 256 or the new headers need a different number of
// pages.
std::vector<uint8_t> SoundTest::AddCodebooks(const std::vector<uint8_t>& ogg, const std::vector<ExtraCodebooks>& books)
{
    // The three header packets, and where the pages that hold them end.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(ogg.size()));
    std::memcpy(buffer, ogg.data(), ogg.size());
    ogg_sync_wrote(&sync, long(ogg.size()));
    ogg_stream_state in{};
    std::vector<std::vector<uint8_t>> headers;
    size_t headerEnd = 0;
    int headerPages = 0;
    ogg_page page;
    // Stops at any result other than a whole page, so no bytes are skipped and headerEnd remains
    // an exact offset into ogg.
    while (headers.size() < 3 && ogg_sync_pageout(&sync, &page) == 1) {
        // The stream state needs the serial number, which is first known from the first page.
        if (headerPages++ == 0)
            ogg_stream_init(&in, ogg_page_serialno(&page));
        headerEnd += size_t(page.header_len + page.body_len);
        ogg_stream_pagein(&in, &page);
        ogg_packet packet;
        while (headers.size() < 3 && ogg_stream_packetout(&in, &packet) == 1)
            headers.emplace_back(packet.packet, packet.packet + packet.bytes);
    }
    // Taken before ogg_stream_clear, which wipes the state. The new pages must carry the same
    // serial as the audio pages.
    const int serial = in.serialno;
    if (headerPages > 0)
        ogg_stream_clear(&in);
    ogg_sync_clear(&sync);
    SoundVorbis::CodebookCost cost;
    Core::FailureReason reason;
    if (headers.size() < 3 || !SoundVorbis::ReadCodebooks(headers[2].data(), headers[2].size(), cost, reason))
        return {};

    // The setup header with the books added after the encoder's, before its floors.
    uint32_t count = cost.books;
    for (const ExtraCodebooks& book : books)
        count += book.copies;
    if (count > 256)
        return {};
    const std::vector<uint8_t>& setup = headers[2];
    BitWriter rebuilt;
    // The packet type and the word "vorbis" take 7 bytes; the book count follows in one byte,
    // stored minus one, which is why 256 is the limit.
    rebuilt.Copy(setup, 0, 7 * 8);
    rebuilt.Put(count - 1, 8);
    rebuilt.Copy(setup, 8 * 8, cost.endBit);
    for (const ExtraCodebooks& book : books)
        for (uint32_t i = 0; i < book.copies; ++i)
            PutCodebook(rebuilt, book);
    // The added books need not end on a byte boundary, so the rest is copied by bits and may land
    // shifted.
    rebuilt.Copy(setup, cost.endBit, setup.size() * 8);
    headers[2] = rebuilt.bytes;

    // New header pages; the audio pages follow unchanged, so their page numbers must still follow.
    std::vector<uint8_t> out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    int pages = 0;
    for (size_t i = 0; i < headers.size(); ++i) {
        ogg_packet packet{};
        packet.packet = headers[i].data();
        packet.bytes = long(headers[i].size());
        packet.b_o_s = i == 0 ? 1 : 0;
        packet.packetno = ogg_int64_t(i);
        ogg_stream_packetin(&stream, &packet);
        // The comment header is not flushed by itself and shares pages with the setup header. The
        // first header is flushed at once, as Vorbis wants it alone on its page.
        if (i == 1)
            continue;
        while (ogg_stream_flush(&stream, &page) != 0) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
            ++pages;
        }
    }
    ogg_stream_clear(&stream);
    if (pages != headerPages)
        return {};
    out.insert(out.end(), ogg.begin() + long(headerEnd), ogg.end());
    return out;
}

// A sine of 220 Hz in channel 0, 440 Hz in channel 1 and so on, computed for 8000 frames a second
// whatever rate the WAV header states.
int16_t SoundTest::TestSample(uint32_t frame, uint32_t channel)
{
    const double hertz = 220.0 * (channel + 1);
    return static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * Pi * hertz * frame / 8000.0)));
}

std::vector<uint8_t> SoundTest::MakeWav(const WavFormat& wav)
{
    const uint32_t bytesPerSample = wav.bits / 8;
    const uint32_t frameBytes = wav.channels * bytesPerSample;
    std::vector<uint8_t> samples;
    for (uint32_t frame = 0; frame < wav.frames; ++frame)
        for (uint32_t channel = 0; channel < wav.channels; ++channel) {
            const int16_t value = TestSample(frame, channel);
            // 8-bit WAV samples are unsigned with silence at 128, so the peak of 12000 becomes 46
            // + 128 = 174.
            if (wav.bits == 8)
                samples.push_back(uint8_t((value >> 8) + 128));
            else
                for (uint32_t b = 0; b < bytesPerSample; ++b)  // 16 bits and up: the value in the top bytes
                    samples.push_back(b + 2 < bytesPerSample ? 0 : uint8_t(value >> (8 * (b + 2 - bytesPerSample))));
        }

    std::vector<uint8_t> out;
    PutText(out, wav.lowerCaseHeader ? "riff" : "RIFF");
    PutU32(out, 0);  // patched below
    PutText(out, wav.lowerCaseHeader ? "wave" : "WAVE");
    if (wav.listBeforeFormat) {
        PutText(out, "LIST");
        PutU32(out, 6);
        PutText(out, "INFOab");
    }
    if (!wav.formatAfterData)
        PutFormat(out, wav, frameBytes);
    if (wav.oddChunkBeforeData) {
        PutText(out, "junk");
        PutU32(out, 3);
        PutText(out, "abc");
        out.push_back(0);  // pad byte
    }
    if (!wav.omitData) {
        PutText(out, "data");
        PutU32(out, wav.dataSize >= 0 ? uint32_t(wav.dataSize) : uint32_t(samples.size()));
        out.insert(out.end(), samples.begin(), samples.end());
        // Chunks start at even offsets. The pad byte is not counted in the chunk's own size.
        if (samples.size() % 2 == 1)
            out.push_back(0);
    }
    if (wav.formatAfterData)
        PutFormat(out, wav, frameBytes);
    // Computed before the cut, so a shortened file still claims its full length.
    const uint32_t riffSize = uint32_t(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);
    if (wav.cutTo < out.size())
        out.resize(wav.cutTo);
    return out;
}

// Makes one channel per amplitude, all with the same tone, so channels differ only in loudness.
// The result is empty if encoding fails.
std::vector<uint8_t> SoundTest::MakeOgg(const std::vector<float>& amplitudes, long rate, uint32_t frames, int serial)
{
    std::vector<uint8_t> out;
    const Media::OggSettings settings{uint32_t(amplitudes.size()), rate, frames, OggQuality, serial};
    const auto sample = [&](uint32_t frame, uint32_t channel) {
        return amplitudes[channel] * float(std::sin(2.0 * Pi * ToneHertz * double(frame) / double(rate)));
    };
    if (!Media::EncodeOgg(settings, sample, out))
        out.clear();
    return out;
}

const std::string& SoundTest::ScratchFolder()
{
    // Kept for the whole run: the exit handler that removes the folder runs after static destructors.
    static const std::string& folder = *new std::string([] {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string. If
        // it fails, the system's temporary folder is used and no removal is registered for it.
        std::string pattern = std::string(P_tmpdir) + "/zan_sound_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr)
            return std::string(P_tmpdir);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return std::string(made);
    }());
    return folder;
}

// Replaces a file of the same name. The path is returned even when the file could not be opened.
std::string SoundTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return path;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// Expects interleaved 16-bit samples and at least one channel. A partial frame at the end is
// ignored, and no whole frame gives 0.
double SoundTest::ChannelRms(const uint8_t* bytes, size_t byteCount, uint32_t channels, uint32_t channel)
{
    const size_t frames = byteCount / (channels * 2);
    if (frames == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t f = 0; f < frames; ++f) {
        int16_t value = 0;
        // In stereo, frame 3 of channel 1 is at byte (3 * 2 + 1) * 2 = 14. Copying avoids any need
        // for the bytes to be aligned.
        std::memcpy(&value, bytes + (f * channels + channel) * 2, 2);
        sum += double(value) * value;
    }
    return std::sqrt(sum / double(frames));
}
