/*
 * Turns a WAV or Ogg Vorbis file held in memory into PCM, whole or block by block, and picks the
 * matching OpenAL format. The name sets kind; OpenKnownKind then passes the bytes to OpenWav or
 * OpenOgg, which fill format and finish in ChooseALFormat. After that, either LoadOpened decodes
 * all of it and closes the file, or AllocateBlockBuffers is followed by ReadBlock and Prefetch.
 * Those two share one read position, so a block decoded ahead must be handed out before any direct
 * read. Opening frees the block buffers, so they have to be allocated after it.
 */
#include "sound/Sound_SoundData.h"

#include "sound/Sound_OggFileCheck.h"
#include "sound/Sound_OpenALCalls.h"
#include "sound/Sound_VorbisSetup.h"

#include "core/Core_ByteReader.h"
#include "core/Core_ReadFile.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <utility>

namespace {

constexpr uint16_t WaveFormatPcm = 1;
constexpr uint16_t WaveFormatExtensible = 0xFFFE;
constexpr uint32_t MaxFormatChunkBytes = 44;  // a longer "fmt " chunk is skipped unread
constexpr size_t FormatLayoutBytes = 40;      // WAVEFORMATEXTENSIBLE as stored
constexpr int MaxOggHolesPerRead = 64;        // gaps in a damaged stream skipped before a read gives up
constexpr uint32_t SurroundChannels = 6;
constexpr uint32_t SurroundFrameBytes = SurroundChannels * 2;

// One flag for all records. It starts false, so Ogg files are refused with NoOggDecoder until
// SetOggDecoderAvailable(true) is called; it is atomic because records may be opened on different
// threads.
std::atomic<bool> oggDecoderAvailable{false};

// Compares exactly count bytes and looks for no terminator, so both sides must have that many.
// Only ASCII letters are folded, which keeps the result independent of the locale.
bool SameIgnoringCase(const uint8_t* bytes, const char* text, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(text[i]);
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}

// Asks the driver for the value by name, because the multichannel formats are extensions it may
// lack. ChooseALFormat takes 0 as "not available".
int32_t FormatByName(const char* name)
{
    return static_cast<int32_t>(SoundAL::Locked([name] { return alGetEnumValue(name); }));
}

// A Vorbis stream's last page carries the end-of-stream flag. vorbisfile plays a file cut short, or overwritten
// from some point on, up to its last whole page without a word, so the end is checked here: the last whole page in
// the file must end the stream. A page is at most 65307 bytes, so a whole page starts within two of them of the end.
constexpr size_t OggPageHeaderBytes = 27;
// The header, at most 255 segment lengths, and at most 255 body bytes for each of them: 27 + 255 +
// 65025 = 65307.
constexpr size_t MaxOggPageBytes = OggPageHeaderBytes + 255 + 255 * 255;
constexpr uint8_t OggEndOfStream = 0x04;

bool LastWholeOggPageEndsStream(const std::vector<uint8_t>& bytes)
{
    const size_t size = bytes.size();
    if (size < OggPageHeaderBytes)
        return false;
    // A file of 1,000,000 bytes is searched back to offset 869,386, which is 130,614 bytes from
    // its end; a file no longer than that is searched to its start.
    const size_t lowest = size > 2 * MaxOggPageBytes ? size - 2 * MaxOggPageBytes : 0;
    // Begins at the last offset where a whole header still fits. Decrementing inside the test lets
    // the body run for lowest itself, even when that is 0, without the unsigned index wrapping
    // first.
    for (size_t at = size - OggPageHeaderBytes + 1; at-- > lowest;) {
        const uint8_t* page = bytes.data() + at;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
            continue;
        const size_t segments = page[26];
        // The segment table has to lie inside the file before its entries are summed below.
        if (at + OggPageHeaderBytes + segments > size)
            continue;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += page[OggPageHeaderBytes + i];
        // The first whole page met from the end decides. In a file cut in mid-page, the partial
        // page fails this test and the search goes on to the page before it, which normally lacks
        // the end flag.
        if (at + OggPageHeaderBytes + segments + body <= size)
            return (page[5] & OggEndOfStream) != 0;
    }
    return false;
}

// Gives the phrase that OpenOgg stores as the failure reason. The size is looked at first because
// the code alone does not tell an empty file from a foreign one.
const char* DescribeOggOpenError(int code, size_t size)
{
    if (size == 0)
        return "an empty file, not an Ogg Vorbis file";
    switch (code) {
    case OV_ENOTVORBIS:
        return "not an Ogg Vorbis file: it holds no Vorbis stream";
    case OV_EVERSION:
        return "Ogg Vorbis file of an unsupported version";
    case OV_EBADHEADER:
        return "damaged Ogg Vorbis file: a bad Vorbis header";
    case OV_EREAD:
    case OV_EFAULT:
    default:
        return "not an Ogg Vorbis file, or a damaged one: its stream cannot be opened";
    }
}

// vorbisfile reorders nothing: its 5.1 order is FL, C, FR, RL, RR, LFE; OpenAL's is FL, FR, C, LFE, RL, RR.
void ReorderSurround(uint8_t* bytes, uint32_t length)
{
    // Works in place on whole 12-byte frames; a shorter tail is left as it is.
    for (uint32_t offset = 0; offset + SurroundFrameBytes <= length; offset += SurroundFrameBytes) {
        // The frame is copied out first because the write goes over the same bytes. Using memcpy
        // also means that bytes need not be aligned for int16_t.
        int16_t in[SurroundChannels];
        std::memcpy(in, bytes + offset, sizeof(in));
        // A frame holding 1, 2, 3, 4, 5, 6 comes out as 1, 3, 2, 6, 4, 5.
        const int16_t out[SurroundChannels] = {in[0], in[2], in[1], in[5], in[3], in[4]};
        std::memcpy(bytes + offset, out, sizeof(out));
    }
}

}  // namespace

// An open Ogg stream decoding from the file's bytes in memory. The callbacks keep every read and seek inside
// those bytes, so a damaged file cannot make the decoder look outside them, and show the decoder only the pages
// the setup check walked (Sound_OggPageMap.h).
struct SoundEngine::SoundData::OggStream {
    // Holds decoder state that only ov_clear frees, and this struct has no destructor to do it, so
    // CloseOgg must run before the record goes. The decoder also keeps the record's address for
    // its callbacks, so the record must not move while open.
    OggVorbis_File file{};
    std::vector<uint8_t> bytes;
    SoundVorbis::OggPageMap pages;
    uint32_t sampleWork = SoundVorbis::OrdinarySampleWork;  // of its heaviest stream (Sound_VorbisSetup.h)
    // Never past bytes.size(): Read and Seek both keep to this, and the subtraction in Read relies
    // on it.
    size_t position = 0;
    uint64_t hiddenUntil = 0;  // reading begun at the last seek shows the file from here on
    // Points into memory vorbisfile owns, so it is invalid after ov_clear.
    vorbis_info* info = nullptr;

    // Follows fread: it counts whole items only and returns 0 at the end. With 10 bytes left, a
    // request for 5 items of 4 bytes copies 8 bytes and returns 2.
    static size_t Read(void* target, size_t size, size_t count, void* source)
    {
        auto* stream = static_cast<OggStream*>(source);
        if (size == 0 || count == 0)
            return 0;
        const size_t available = stream->bytes.size() - stream->position;
        const size_t items = std::min(count, available / size);
        if (items == 0)
            return 0;
        auto* out = static_cast<uint8_t*>(target);
        std::memcpy(out, stream->bytes.data() + stream->position, items * size);
        // Masks the decoder's copy, leaving the stored bytes intact. It needs the file offset
        // where the copy began, so it has to run before position advances.
        stream->pages.Mask(stream->position, out, items * size, stream->hiddenUntil);
        stream->position += items * size;
        return items;
    }

    // Follows fseek: 0 on success, -1 on a bad origin or a target outside the file, in which case
    // position stays where it was.
    static int Seek(void* source, ogg_int64_t offset, int whence)
    {
        auto* stream = static_cast<OggStream*>(source);
        const auto size = static_cast<ogg_int64_t>(stream->bytes.size());
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<ogg_int64_t>(stream->position);
        else if (whence == SEEK_END)
            base = size;
        else if (whence != SEEK_SET)
            return -1;
        // Compares against the distance to each end, so base + offset is only added once it is
        // known to fit. With 100 bytes and position 40, offsets from -40 to 60 pass; the end
        // itself is a valid position.
        if (offset < -base || offset > size - base)
            return -1;
        stream->position = static_cast<size_t>(base + offset);
        // The bound belongs to the place just sought, so it is worked out anew on every successful
        // seek; Read applies it until the next one.
        stream->hiddenUntil = stream->pages.HiddenUntil(stream->position);
        return 0;
    }

    // Called by ov_clear. There is nothing to close, since the bytes belong to the record.
    static int Close(void*) { return 0; }

    static long Tell(void* source) { return static_cast<long>(static_cast<OggStream*>(source)->position); }

    // Up to length bytes of 16-bit little-endian PCM (a whole number of frames); 0 at the end. A damaged
    // stream ends the read at its first error, and a chained part whose channel count differs ends it too.
    uint32_t ReadPcm(uint8_t* target, uint32_t length, uint16_t channels)
    {
        // channels must not be 0, or the remainder on the next line divides by 0. For stereo a
        // frame is 4 bytes, so a length of 1002 becomes 1000.
        const uint32_t frameBytes = uint32_t(channels) * 2;
        length -= length % frameBytes;
        uint32_t total = 0;
        int holes = 0;
        while (total < length) {
            int section = 0;
            const int request = static_cast<int>(std::min<uint32_t>(length - total, INT_MAX));
            // Asks for little-endian, 2-byte, signed samples. One call may return far less than
            // requested, hence the loop.
            const long got = ov_read(&file, reinterpret_cast<char*>(target + total), request, 0, 2, 1, &section);
            // Holes are counted over the whole call. The 65th fails this test and, being negative,
            // ends the read just below.
            if (got == OV_HOLE && ++holes <= MaxOggHolesPerRead)
                continue;
            if (got <= 0)
                break;
            // The check comes after decoding, so samples of a part with another channel count may
            // already lie in target; they are left out of total, and the caller must not look past
            // the returned length.
            const vorbis_info* part = ov_info(&file, section);
            if (part == nullptr || part->channels != channels)
                break;
            total += static_cast<uint32_t>(got);
        }
        // Done once over the whole result. target must begin on a frame boundary, or the channels
        // would be shuffled across frames.
        if (channels == SurroundChannels)
            ReorderSurround(target, total);
        return total;
    }
};

// Defined here, where OggStream is a complete type, as the unique_ptr member needs.
SoundEngine::SoundData::SoundData() = default;

SoundEngine::SoundData::~SoundData()
{
    // Deletes the OpenAL names only when this record owns them. With sharedBuffers set they belong
    // to that object, and dropping the reference below is all that is due.
    if (!buffers.empty() && sharedBuffers == nullptr)
        SoundAL::Locked([this] { alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data()); });
    buffers.clear();
    sharedBuffers.reset();
    fileName.clear();
    CloseOgg();
    ResetFormat();
}

void SoundEngine::SoundData::SetOggDecoderAvailable(bool available)
{
    oggDecoderAvailable.store(available);
}

bool SoundEngine::SoundData::IsOggDecoderAvailable()
{
    return oggDecoderAvailable.load();
}

// kind cannot answer this, because DetectKind sets it before anything is opened.
bool SoundEngine::SoundData::IsOpen() const
{
    return wavOpen || ogg != nullptr;
}

// On failure kind keeps its former value. A name under three characters gives Unreadable, any
// other ending Malformed; the length test also keeps the pointer arithmetic below inside the name.
int32_t SoundEngine::SoundData::DetectKind(const Core::String& name)
{
    if (name.size() < 3) {
        failure.Set("not named as a .wav or .ogg file");
        return Unreadable;
    }
    const auto* suffix = reinterpret_cast<const uint8_t*>(name.data() + name.size() - 3);
    if (SameIgnoringCase(suffix, "wav", 3)) {
        kind = KindWav;
        return Ok;
    }
    if (SameIgnoringCase(suffix, "ogg", 3)) {
        kind = KindOgg;
        return Ok;
    }
    failure.Set("not named as a .wav or .ogg file");
    return Malformed;
}

// Lets go of the previous file before reading the new one, so a failed open leaves nothing open
// and no file name.
int32_t SoundEngine::SoundData::Open(const Core::String& path)
{
    CloseOgg();
    ResetFormat();
    fileName.clear();
    alFormat = 0;
    std::vector<uint8_t> bytes;
    if (const int32_t code = ReadSoundFile(path, bytes); code != Ok)
        return code;
    return OpenBytes(path, std::move(bytes));
}

int32_t SoundEngine::SoundData::ReadSoundFile(const Core::String& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    failure.Clear();
    damage.Clear();
    if (const int32_t code = DetectKind(path); code != Ok)
        return code;
    // Checked before the disk is touched, so no file is read that could not be decoded. No failure
    // reason is set, since the file is not at fault.
    if (kind == KindOgg && !IsOggDecoderAvailable())
        return NoOggDecoder;
    if (!Core::ReadFile(path.c_str(), MaxFileBytes, bytes, &failure))
        return Unreadable;
    return Ok;
}

// Repeats the clearing done in Open because it is also called directly, as LoadAllBytes does.
int32_t SoundEngine::SoundData::OpenBytes(const Core::String& name, std::vector<uint8_t> fileBytes)
{
    CloseOgg();
    ResetFormat();
    fileName.clear();
    alFormat = 0;
    failure.Clear();
    damage.Clear();
    if (const int32_t code = DetectKind(name); code != Ok)
        return code;
    if (const int32_t code = OpenKnownKind(std::move(fileBytes)); code != Ok)
        return code;
    // Set last, so after a failed open the name stays empty.
    fileName = name;
    return Ok;
}

int32_t SoundEngine::SoundData::OpenKnownKind(std::vector<uint8_t> fileBytes)
{
    CloseOgg();
    ResetFormat();
    alFormat = 0;
    failure.Clear();
    damage.Clear();
    // The parser moves the bytes into the record once it accepts them; if it refuses earlier, they
    // are freed with this parameter.
    return kind == KindOgg ? OpenOgg(fileBytes) : OpenWav(fileBytes);
}

int32_t SoundEngine::SoundData::OpenOgg(std::vector<uint8_t>& fileBytes)
{
    if (!IsOggDecoderAvailable())
        return NoOggDecoder;
    // vorbisfile builds what every stream's setup header describes, with no bound of its own.
    auto stream = std::make_unique<OggStream>();
    // Must come before vorbisfile sees the data: it fills the page map that the Read and Seek
    // callbacks use, and sampleWork, which LoadOggWhole uses for its limit.
    if (!SoundVorbis::CheckSetupHeaders(fileBytes.data(), fileBytes.size(), stream->pages, stream->sampleWork, failure))
        return Malformed;
    // The bytes must be in place before the open call, which reads through the callbacks at once.
    stream->bytes = std::move(fileBytes);
    const ov_callbacks callbacks = {&OggStream::Read, &OggStream::Seek, &OggStream::Close, &OggStream::Tell};
    // On failure vorbisfile frees its own state; the bytes go with the stream record.
    if (const int opened = ov_open_callbacks(stream.get(), &stream->file, nullptr, 0, callbacks); opened != 0) {
        failure.Set("%s", DescribeOggOpenError(opened, stream->bytes.size()));
        return Malformed;
    }
    stream->info = ov_info(&stream->file, -1);
    const vorbis_info* info = stream->info;
    const ogg_int64_t frames = ov_pcm_total(&stream->file, -1);
    // At most 32767 channels, so that two bytes for each (65534) still fit the 16-bit blockAlign.
    if (info == nullptr || info->channels <= 0 || info->channels > UINT16_MAX / 2 || info->rate <= 0 ||
        info->rate > INT32_MAX || frames < 0) {
        failure.Set("Ogg Vorbis file of an unusable format (%d channels, %ld samples a second)",
                    info != nullptr ? info->channels : 0, info != nullptr ? info->rate : 0L);
        // The stream is still a local here and CloseOgg would not find it, so each refusal from
        // this point clears the decoder itself.
        ov_clear(&stream->file);
        return Malformed;
    }
    format.formatKind = 1;
    format.channels = static_cast<uint16_t>(info->channels);
    format.sampleRate = static_cast<uint32_t>(info->rate);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(format.channels * 2);
    const uint64_t bytesPerSecond = uint64_t(format.blockAlign) * format.sampleRate;
    const uint64_t dataBytes = uint64_t(frames) * format.blockAlign;
    // Both products are taken in 64 bits and tested before being narrowed. At 44.1 kHz stereo,
    // 176,400 bytes a second, the limit falls at about 24,347 seconds.
    if (bytesPerSecond > UINT32_MAX || dataBytes > UINT32_MAX) {
        failure.Set("Ogg Vorbis file too long to play (%llu bytes of samples)",
                    static_cast<unsigned long long>(dataBytes));
        ov_clear(&stream->file);
        return Malformed;
    }
    format.bytesPerSecond = static_cast<uint32_t>(bytesPerSecond);
    format.dataSize = static_cast<uint32_t>(dataBytes);
    // ov_time_total returns a negative code on error, which becomes a duration of 0.
    format.duration = std::max(0.0, ov_time_total(&stream->file, -1));
    format.dataOffset = 0;
    // Only noted, not refused: the file opens and plays what it holds.
    if (!LastWholeOggPageEndsStream(stream->bytes))
        damage.Set("damaged Ogg Vorbis file: its stream breaks off after %.1f seconds, before its last page",
                   format.duration);
    ov_raw_seek(&stream->file, 0);
    // Handed over before ChooseALFormat, which returns NothingOpen unless IsOpen holds. From here
    // on CloseOgg does the clearing.
    ogg = std::move(stream);
    if (const int32_t code = ChooseALFormat(); code != Ok) {
        CloseOgg();
        ResetFormat();
        return code;
    }
    return Ok;
}

// Walks the chunks to the end of the file, so format and data may come in either order and unknown
// chunks are stepped over. If a chunk appears twice, the later one counts.
int32_t SoundEngine::SoundData::OpenWav(std::vector<uint8_t>& fileBytes)
{
    Core::ByteReader reader(fileBytes.data(), fileBytes.size());
    uint8_t riff[4];
    uint8_t wave[4];
    uint32_t riffSize = 0;  // not used: many writers leave it wrong
    if (!reader.ReadBytes(riff, 4) || !reader.ReadU32(riffSize) || !reader.ReadBytes(wave, 4) ||
        !SameIgnoringCase(riff, "riff", 4) || !SameIgnoringCase(wave, "wave", 4)) {
        failure.Set("not a RIFF WAVE file");
        return Malformed;
    }

    // Collected apart from format, which is assigned only when both chunks have been found.
    Format parsed;
    bool haveFormat = false;
    bool haveData = false;
    for (;;) {
        uint8_t id[4];
        uint32_t size = 0;
        if (!reader.ReadBytes(id, 4) || !reader.ReadU32(size))
            break;
        if (SameIgnoringCase(id, "fmt ", 4) && size <= MaxFormatChunkBytes) {
            uint8_t layout[FormatLayoutBytes] = {};  // fields past a short chunk read as 0
            const uint8_t* chunk = reader.Take(size);
            if (chunk == nullptr) {
                failure.Set("damaged WAV file: its format chunk ends early");
                return Malformed;
            }
            // A plain 16-byte chunk fills the fields up to bitsPerSample; extraSize, validBits,
            // channelMask and subFormat then read as 0.
            std::memcpy(layout, chunk, std::min<size_t>(size, FormatLayoutBytes));
            // The fields add up to exactly the 40 bytes of layout, so these reads cannot run short
            // and their results are not tested.
            Core::ByteReader fields(layout, sizeof(layout));
            Format read;
            fields.ReadU16(read.formatTag);
            fields.ReadU16(read.channels);
            fields.ReadU32(read.sampleRate);
            fields.ReadU32(read.bytesPerSecond);
            fields.ReadU16(read.blockAlign);
            fields.ReadU16(read.bitsPerSample);
            fields.ReadU16(read.extraSize);
            fields.ReadU16(read.validBits);
            fields.ReadU32(read.channelMask);
            fields.ReadBytes(read.subFormat, sizeof(read.subFormat));
            if (read.formatTag == WaveFormatPcm || read.formatTag == WaveFormatExtensible) {
                const bool extensible = read.formatTag == WaveFormatExtensible;
                parsed.formatKind = extensible ? 2 : 1;
                parsed.formatTag = read.formatTag;
                parsed.channels = read.channels;
                parsed.sampleRate = read.sampleRate;
                parsed.bytesPerSecond = read.bytesPerSecond;
                parsed.blockAlign = read.blockAlign;
                parsed.bitsPerSample = read.bitsPerSample;
                parsed.extraSize = read.extraSize;
                if (extensible) {
                    parsed.validBits = read.validBits;
                    parsed.channelMask = read.channelMask;
                    std::memcpy(parsed.subFormat, read.subFormat, sizeof(parsed.subFormat));
                }
            }
            // Set for any tag. With an unknown tag as the only format chunk, channels stays 0 and
            // CheckWavFormat refuses the file as unsupported, instead of it being reported as
            // lacking a format chunk.
            haveFormat = true;
        } else if (SameIgnoringCase(id, "data", 4)) {
            // The samples must lie inside the file: a larger size is a damaged or truncated file.
            if (size > reader.Remaining()) {
                failure.Set("damaged WAV file: its data chunk claims %u bytes, only %zu follow", unsigned(size),
                            reader.Remaining());
                return Malformed;
            }
            parsed.dataSize = size;
            parsed.dataOffset = static_cast<uint32_t>(reader.Offset());
            reader.Skip(size);
            haveData = true;
        } else {
            reader.Skip(size);
        }
        // RIFF pads a chunk of odd size with one byte that its size does not count. After a 5-byte
        // chunk the next header starts 6 bytes on; without this step every later id would be read
        // one byte off.
        if (size % 2 == 1)
            reader.Skip(1);
    }
    if (!haveFormat || !haveData) {
        failure.Set("damaged WAV file: it has no %s chunk", haveFormat ? "data" : "format");
        return Malformed;
    }

    format = parsed;
    // Has to pass before the lines below: it establishes that blockAlign and bytesPerSecond are
    // not 0, and both are divisors there.
    if (const int32_t code = CheckWavFormat(); code != Ok) {
        ResetFormat();
        return code;
    }
    // A trailing partial frame cannot be played; the duration follows the whole frames.
    format.dataSize -= format.dataSize % format.blockAlign;
    // For 16-bit stereo at 44.1 kHz, 352,803 data bytes are trimmed to 352,800, which gives 2.0
    // seconds.
    format.duration = double(format.dataSize) / double(format.bytesPerSecond);
    wavFile = std::move(fileBytes);
    // Set before ChooseALFormat, which works only on an open file; ResetFormat takes it back on
    // failure.
    wavOpen = true;
    wavPosition = format.dataOffset;
    if (const int32_t code = ChooseALFormat(); code != Ok) {
        ResetFormat();
        return code;
    }
    return Ok;
}

// Only 8- and 16-bit integer PCM plays as stored; other depths would sound as noise in a 16-bit format.
// The frame size and byte rate must follow from the other fields, or blocks and durations come out wrong.
int32_t SoundEngine::SoundData::CheckWavFormat()
{
    const Format& f = format;
    if (f.channels == 0 || f.sampleRate == 0 || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) {
        failure.Set("WAV file of an unsupported format (tag %u, %u channels, %u bits, %u samples a second)",
                    unsigned(f.formatTag), unsigned(f.channels), unsigned(f.bitsPerSample), unsigned(f.sampleRate));
        return Malformed;
    }
    // For 2 channels of 16 bits this is 4 bytes, so 44,100 samples a second must come with a byte
    // rate of 176,400. The product below is taken in 64 bits so that a huge rate cannot wrap round
    // to a matching value.
    const uint32_t frameBytes = uint32_t(f.channels) * f.bitsPerSample / 8;
    if (f.blockAlign != frameBytes || uint64_t(f.sampleRate) * frameBytes != f.bytesPerSecond) {
        failure.Set("damaged WAV file: its frame size or byte rate does not follow from its format");
        return Malformed;
    }
    return Ok;
}

// Maps the parsed layout to a format name and asks the driver for its value. alFormat changes only
// on success, and the openers zero it beforehand.
int32_t SoundEngine::SoundData::ChooseALFormat()
{
    if (!IsOpen())
        return NothingOpen;
    const Format& f = format;
    const bool eightBit = f.bitsPerSample == 8;
    const char* name = nullptr;
    if (kind == KindOgg) {
        switch (f.channels) {
        case 1:
            name = "AL_FORMAT_MONO16";
            break;
        case 2:
            name = "AL_FORMAT_STEREO16";
            break;
        case 4:
            name = "AL_FORMAT_QUAD16";
            break;
        case 6:
            name = "AL_FORMAT_51CHN16";
            break;
        default:
            break;
        }
    } else if (f.formatKind == 1) {
        // Plain PCM carries no channel mask, so only the channel count and sample size decide.
        if (f.channels == 1)
            name = eightBit ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
        else if (f.channels == 2)
            name = eightBit ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
        else if (f.channels == 4 && f.bitsPerSample == 16)
            name = "AL_FORMAT_QUAD16";
    } else if (f.formatKind == 2) {
        const bool sixteen = f.bitsPerSample == 16;
        // Count and mask must match as a pair: two channels with mask 3 are stereo, with mask 48
        // the rear pair, and with any other mask they are refused.
        if (f.channels == 1 && f.channelMask == 4)
            name = eightBit ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
        else if (f.channels == 2 && f.channelMask == 3)
            name = eightBit ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
        else if (f.channels == 2 && f.channelMask == 48 && sixteen)
            name = "AL_FORMAT_REAR16";
        else if (f.channels == 4 && f.channelMask == 51 && sixteen)
            name = "AL_FORMAT_QUAD16";
        else if (f.channels == 6 && f.channelMask == 63 && sixteen)
            name = "AL_FORMAT_51CHN16";
        else if (f.channels == 7 && f.channelMask == 319 && sixteen)
            name = "AL_FORMAT_61CHN16";
        else if (f.channels == 8 && f.channelMask == 1599 && sixteen)
            name = "AL_FORMAT_71CHN16";
    }
    const int32_t chosen = name != nullptr ? FormatByName(name) : 0;
    // Covers both a layout without a name here and a name the driver does not know.
    if (chosen == 0) {
        failure.Set("%u channels of %u bits: a layout the sound engine cannot play", unsigned(f.channels),
                    unsigned(f.bitsPerSample));
        return Malformed;
    }
    alFormat = chosen;
    return Ok;
}

// Takes the next block from the current position and moves it on; ReadBlock and Prefetch both read
// through here.
int32_t SoundEngine::SoundData::ReadInto(uint8_t* target, uint32_t& bytesRead)
{
    bytesRead = 0;
    if (!IsOpen())
        return NothingOpen;
    // Without block buffers the answer is Ok with 0 bytes, which a caller cannot tell from the end
    // of the file.
    if (target == nullptr || blockSize == 0)
        return Ok;
    if (ogg != nullptr) {
        bytesRead = ogg->ReadPcm(target, blockSize, format.channels);
        return Ok;
    }
    // Reading stops where the data chunk stops, so chunks stored after it are not played. With
    // 10,000 bytes of data and blocks of 4096, reads give 4096, 4096, 1808 and then 0.
    const uint64_t end = uint64_t(format.dataOffset) + format.dataSize;
    const uint64_t left = wavPosition < end ? end - wavPosition : 0;
    bytesRead = static_cast<uint32_t>(std::min<uint64_t>(blockSize, left));
    std::memcpy(target, wavFile.data() + wavPosition, bytesRead);
    wavPosition += bytesRead;
    return Ok;
}

int32_t SoundEngine::SoundData::ReadBlock(uint32_t& bytesRead)
{
    bytesRead = 0;
    if (!IsOpen())
        return NothingOpen;
    // A waiting block precedes anything the decoder would give now, so it must go out first. The
    // swap makes the old pcm block the next one Prefetch overwrites, so a pointer from GetPcm is
    // out of date after this.
    if (prefetchReady) {
        std::swap(pcm, spare);
        bytesRead = spareBytes;
        prefetchReady = false;
        return Ok;
    }
    return ReadInto(pcm.get(), bytesRead);
}

int32_t SoundEngine::SoundData::Prefetch(bool wrap)
{
    if (!IsOpen())
        return NothingOpen;
    // A waiting block is kept, because reading over it would drop a piece of the sound. A null
    // spare means that no block buffers were allocated.
    if (prefetchReady || spare == nullptr)
        return Ok;
    uint32_t bytes = 0;
    int32_t code = ReadInto(spare.get(), bytes);
    // Wraps only when nothing at all was read: a short last block goes out as it is and the
    // following call starts over. There is one retry, so a file without samples cannot loop here.
    if (code == Ok && bytes == 0 && wrap) {
        code = Rewind();
        if (code == Ok)
            code = ReadInto(spare.get(), bytes);
    }
    if (code != Ok)
        return code;
    // An empty block is marked ready too; that is how ReadBlock passes the end on to its caller.
    spareBytes = bytes;
    prefetchReady = true;
    return Ok;
}

int32_t SoundEngine::SoundData::Rewind()
{
    if (!IsOpen())
        return NothingOpen;
    // The waiting block comes from the old position and would otherwise be played before the first
    // sample.
    prefetchReady = false;
    if (ogg != nullptr) {
        if (!IsOggDecoderAvailable())
            return NoOggDecoder;
        return ov_raw_seek(&ogg->file, 0) == 0 ? Ok : Malformed;
    }
    wavPosition = format.dataOffset;
    return Ok;
}

int32_t SoundEngine::SoundData::LoadAll(const Core::String& path)
{
    if (const int32_t code = Open(path); code != Ok)
        return code;
    return LoadOpened();
}

int32_t SoundEngine::SoundData::LoadAllBytes(const Core::String& name, std::vector<uint8_t> fileBytes)
{
    if (const int32_t code = OpenBytes(name, std::move(fileBytes)); code != Ok)
        return code;
    return LoadOpened();
}

// Takes a file just opened, with no block read yet. On Ok the file is closed and pcm holds all
// format.dataSize bytes.
int32_t SoundEngine::SoundData::LoadOpened(uint32_t streamFromBytes)
{
    if (!IsOpen())
        return NothingOpen;
    if (ogg != nullptr)
        return LoadOggWhole(streamFromBytes);
    if (format.dataSize >= streamFromBytes)
        return LongerThanAsked;
    pcm.reset(new uint8_t[std::max<uint32_t>(format.dataSize, 1)]);
    // Must be done before Close, which frees wavFile.
    std::memcpy(pcm.get(), wavFile.data() + format.dataOffset, format.dataSize);
    Close();
    return Ok;
}

// Decodes straight into the PCM buffer, sized from the length the stream claims (within a first cap) and
// doubled while more comes, so the final size need not be known in advance and nothing is copied twice. The
// claimed length decides nothing else: the load ends where the samples pass what it may hold. What it may hold
// counts the decoder's work: an ordinary stream's bytes of samples, fewer where each sample takes more work.
int32_t SoundEngine::SoundData::LoadOggWhole(uint32_t streamFromBytes)
{
    const size_t frameBytes = format.blockAlign;
    // A file of 1000 bytes may give 16,384,000 bytes of samples; from 4096 bytes of file upward
    // the flat 64 MiB cap applies.
    const uint64_t ordinaryBytes =
        std::min<uint64_t>(MaxWholeLoadBytes, uint64_t(MaxWholeLoadBytesPerFileByte) * ogg->bytes.size());
    // Samples that take twice the ordinary work halve the allowance.
    const uint64_t refusedPast = ordinaryBytes * SoundVorbis::OrdinarySampleWork / ogg->sampleWork;
    // True when the caller's streaming length is met before the refusal limit, so that passing
    // most means "stream it" and not "too long". Zero is ruled out first because 1 is subtracted.
    const bool streams = streamFromBytes != 0 && uint64_t(streamFromBytes) - 1 < refusedPast;
    // One less, because reaching streamFromBytes already counts as longer. With 1,000,000 and
    // 4-byte frames, most is 999,996, and one more frame gives LongerThanAsked.
    size_t most = streams ? streamFromBytes - 1 : size_t(refusedPast);
    most -= most % frameBytes;
    size_t capacity = std::min({std::max<size_t>(format.dataSize, frameBytes), size_t(FirstWholeLoadBytes), most});
    capacity -= capacity % frameBytes;
    std::unique_ptr<uint8_t[]> decoded(new uint8_t[std::max<size_t>(capacity, 1)]);
    size_t used = 0;
    for (;;) {
        used += ogg->ReadPcm(decoded.get() + used, static_cast<uint32_t>(capacity - used), format.channels);
        // ReadPcm fills the space unless the stream has ended, so a short read is the end.
        if (used < capacity)
            break;
        // The buffer is full at its limit. One more frame is tried into a scratch array to tell a
        // sound that fits exactly from one that goes on.
        if (capacity == most) {
            uint8_t frame[SurroundFrameBytes];  // an open Ogg stream has six channels at most
            if (ogg->ReadPcm(frame, uint32_t(std::min(frameBytes, sizeof(frame))), format.channels) == 0)
                break;
            // Decoding has run up to the limit, so the stream is set back to its first sample
            // before the caller starts streaming it.
            if (streams && Rewind() == Ok)
                return LongerThanAsked;
            failure.Set("Ogg Vorbis file decoding to more than %llu bytes of samples whole (%u for each byte of the "
                        "file, %u MiB in all, of samples an ordinary stream's work to decode; these take %.1f times "
                        "that)",
                        static_cast<unsigned long long>(most), unsigned(MaxWholeLoadBytesPerFileByte),
                        unsigned(MaxWholeLoadBytes >> 20),
                        double(ogg->sampleWork) / double(SoundVorbis::OrdinarySampleWork));
            CloseOgg();
            ResetFormat();
            return Malformed;
        }
        size_t grown = std::min(std::max(capacity * 2, frameBytes), most);
        // Capacity stays a whole number of frames, as does most, so growth lands on most exactly
        // and the equality test above can end the loop.
        grown -= grown % frameBytes;
        std::unique_ptr<uint8_t[]> larger(new uint8_t[grown]);
        std::memcpy(larger.get(), decoded.get(), used);
        decoded = std::move(larger);
        capacity = grown;
    }
    pcm = std::move(decoded);
    // The claimed size gives way to the count really decoded, which is the valid length of pcm.
    format.dataSize = static_cast<uint32_t>(used);
    Close();
    return Ok;
}

// Needs a parsed format, since blockAlign is 0 without one. With 4-byte frames 4096 is accepted
// and 4098 refused; a refusal leaves the present buffers alone. Both buffers get the same size
// because ReadBlock swaps them.
bool SoundEngine::SoundData::AllocateBlockBuffers(uint32_t blockBytes)
{
    if (format.blockAlign == 0 || blockBytes < format.blockAlign || blockBytes % format.blockAlign != 0)
        return false;
    pcm.reset(new uint8_t[blockBytes]);
    spare.reset(new uint8_t[blockBytes]);
    blockSize = blockBytes;
    prefetchReady = false;
    return true;
}

void SoundEngine::SoundData::CloseOgg()
{
    if (ogg == nullptr)
        return;
    // Comes before the reset, because ov_clear still calls back into the record and frees what the
    // decoder allocated.
    ov_clear(&ogg->file);
    ogg.reset();
}

void SoundEngine::SoundData::Close()
{
    wavOpen = false;
    // Swapping with an empty vector gives the memory back; clear() would keep it reserved.
    std::vector<uint8_t>().swap(wavFile);
    wavPosition = 0;
    CloseOgg();
    prefetchReady = false;
}

// Drops the samples, the block buffers and an open WAV file, but not an Ogg stream: callers pair
// it with CloseOgg, or the stream would stay open with a format that no longer describes it. kind,
// alFormat and fileName are also left alone.
void SoundEngine::SoundData::ResetFormat()
{
    pcm.reset();
    spare.reset();
    blockSize = 0;
    prefetchReady = false;
    wavOpen = false;
    std::vector<uint8_t>().swap(wavFile);
    wavPosition = 0;
    format = Format();
}
