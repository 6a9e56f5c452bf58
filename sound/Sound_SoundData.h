#pragma once

#include "sound/Sound_Engine.h"

#include "core/Core_FailureReason.h"
#include "core/Core_String.h"

#include <cstdint>
#include <memory>
#include <vector>

// One sound file as the engine plays it: a RIFF WAVE or Ogg Vorbis file, parsed and then either decoded whole
// (a static sound) or kept open and delivered block by block (a stream). It chooses the OpenAL buffer format
// and owns the OpenAL buffers the engine makes for it, or shares them with the engine's decoded store.
//
// The whole file is read into memory through Core::ReadFile and parsed with Core::ByteReader; an Ogg stream
// decodes from that memory through bounded callbacks, once its setup headers have been read within bounds
// (Sound_OggFileCheck.h), and those callbacks show the decoder only the pages that check walked
// (Sound_OggPageMap.h). Files above MaxFileBytes are refused, and a whole load is weighed by what it decodes to.
//
// A stream has two block buffers: the one the engine queues from, and one the streaming thread decodes the
// next block into ahead of time (Prefetch). ReadBlock hands the prefetched block over by swapping the two, so
// the engine's refill under its source lock costs no decoding.
class SoundEngine::SoundData {
public:
    enum Kind : int32_t { KindWav = 0, KindOgg = 1 };

    // Result codes.
    static constexpr int32_t Ok = 0;
    static constexpr int32_t Unreadable = -1;
    static constexpr int32_t Malformed = -2;
    static constexpr int32_t NothingOpen = -13;
    static constexpr int32_t NoOggDecoder = -16;
    // LoadOpened: the samples come to the length the caller streams from; nothing is loaded, the file stays open
    // at its first sample.
    static constexpr int32_t LongerThanAsked = 1;

    static constexpr uint32_t MaxFileBytes = 256u << 20;  // a larger sound file is refused (-1)
    // PCM of one whole load; more is refused (-2). Six minutes of 44.1 kHz stereo: longer sounds stream. This and
    // MaxWholeLoadBytesPerFileByte count samples an ordinary stream's work to decode: an Ogg stream whose samples
    // take more work (a floor of type 0) is held to as much work, in fewer bytes (Sound_VorbisSetup.h).
    static constexpr uint32_t MaxWholeLoadBytes = 64u << 20;
    static constexpr uint32_t FirstWholeLoadBytes = 16u << 20;  // what a claimed length may reserve at once
    // PCM of one whole load of an Ogg file per byte of the file; more is refused (-2). A packet of a byte or two can
    // stand for a block of up to 8192 samples on every channel, so a small file can decode to hundreds of MiB;
    // digital silence from libvorbisenc, the densest real output, comes to about 8,000 bytes a byte.
    static constexpr uint32_t MaxWholeLoadBytesPerFileByte = 16384;

    // The parsed format and the PCM; ResetFormat restores these values.
    struct Format {
        int32_t formatKind = 1;  // 1 plain PCM (and every Ogg file), 2 WAVE_FORMAT_EXTENSIBLE
        uint16_t formatTag = 0;
        uint16_t channels = 0;
        uint32_t sampleRate = 0;
        uint32_t bytesPerSecond = 0;
        uint16_t blockAlign = 0;  // bytes per frame, all channels
        uint16_t bitsPerSample = 0;
        uint16_t extraSize = 0;
        uint16_t validBits = 0;
        uint32_t channelMask = 0;
        uint8_t subFormat[16] = {};
        uint32_t dataSize = 0;    // PCM bytes in the file; after a whole load the bytes decoded
        double duration = 0.0;    // seconds
        uint32_t dataOffset = 0;  // first PCM byte of a WAV file; 0 for Ogg
    };

    SoundData();
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // Sets the kind from the name's last three characters (WAV or OGG, any case).
    int32_t DetectKind(const Core::String& name);
    // Reads and parses the file and leaves it at its first PCM byte with the OpenAL format chosen.
    int32_t Open(const Core::String& path);
    // The file's bytes with the checks Open makes first (the kind by name, the Ogg decoder bound, the size);
    // sets the kind only.
    int32_t ReadSoundFile(const Core::String& path, std::vector<uint8_t>& bytes);
    // Open over a file's contents already in memory; name decides the kind and becomes the file name.
    int32_t OpenBytes(const Core::String& name, std::vector<uint8_t> fileBytes);
    // OpenBytes for the kind already set (DetectKind, ReadSoundFile), leaving the file name as it is. It makes no
    // engine string, so any thread may open a record of its own with it.
    int32_t OpenKnownKind(std::vector<uint8_t> fileBytes);
    int32_t ChooseALFormat();
    // The next block (block size bytes at most) into the PCM buffer; bytesRead 0 at the end.
    int32_t ReadBlock(uint32_t& bytesRead);
    int32_t Rewind();
    // Open, the whole PCM into the PCM buffer, Close.
    int32_t LoadAll(const Core::String& path);
    int32_t LoadAllBytes(const Core::String& name, std::vector<uint8_t> fileBytes);
    // The opened file's whole PCM into the PCM buffer, then Close; or LongerThanAsked once the samples come to
    // streamFromBytes. An Ogg file is weighed by what it decodes to, never by the length it claims.
    int32_t LoadOpened(uint32_t streamFromBytes = UINT32_MAX);
    // Closes the file; the format and PCM stay.
    void Close();
    void ResetFormat();

    // Gives the data two block buffers of blockBytes (a whole number of frames, at least one) for streaming.
    bool AllocateBlockBuffers(uint32_t blockBytes);
    // Decodes the next block into the spare block buffer unless one is waiting there. With wrap, an ended
    // file starts again from its first PCM byte within the same block.
    int32_t Prefetch(bool wrap);
    [[nodiscard]] bool HasPrefetched() const { return prefetchReady; }

    [[nodiscard]] bool IsOpen() const;
    [[nodiscard]] int32_t GetKind() const { return kind; }
    [[nodiscard]] const Core::String& GetFileName() const { return fileName; }
    [[nodiscard]] double GetDuration() const { return format.duration; }
    [[nodiscard]] const Format& GetFormat() const { return format; }
    [[nodiscard]] int32_t GetALFormat() const { return alFormat; }
    [[nodiscard]] const uint8_t* GetPcm() const { return pcm.get(); }
    [[nodiscard]] uint32_t GetBlockSize() const { return blockSize; }
    [[nodiscard]] float GetLoopPoint() const { return loopPoint; }
    [[nodiscard]] const std::vector<uint32_t>& GetBuffers() const { return buffers; }
    // Why the last read, open or whole load failed with Unreadable or Malformed: the file's fault, as a phrase
    // for the load-failure log.
    [[nodiscard]] const Core::FailureReason& GetFailureReason() const { return failure; }
    // Why a file that opened holds less than it should (an Ogg stream that breaks off before its last page, as a
    // file cut short does); it plays what it holds. Unset for a whole file.
    [[nodiscard]] const Core::FailureReason& GetDamage() const { return damage; }

    // The decoder entry points are usable; cleared, every Ogg operation fails with NoOggDecoder.
    static void SetOggDecoderAvailable(bool available);
    [[nodiscard]] static bool IsOggDecoderAvailable();

private:
    friend class SoundEngine;
    struct OggStream;

    int32_t OpenOgg(std::vector<uint8_t>& fileBytes);
    int32_t OpenWav(std::vector<uint8_t>& fileBytes);
    int32_t CheckWavFormat();
    int32_t ReadInto(uint8_t* target, uint32_t& bytesRead);
    int32_t LoadOggWhole(uint32_t streamFromBytes);
    void CloseOgg();

    int32_t kind = KindWav;
    Format format;
    std::unique_ptr<uint8_t[]> pcm;  // the whole PCM of a static sound, or a stream's current block
    std::unique_ptr<OggStream> ogg;  // non-null exactly while an Ogg stream is open
    std::vector<uint8_t> wavFile;    // an open WAV file's bytes; empty when none is open
    bool wavOpen = false;
    uint32_t wavPosition = 0;  // read position in wavFile
    Core::String fileName;
    int32_t alFormat = 0;
    std::vector<uint32_t> buffers;                       // OpenAL buffer names made by the engine
    std::shared_ptr<const SharedBuffers> sharedBuffers;  // what owns buffers when the record does not
    uint32_t blockSize = 0;
    float loopPoint = 0.0f;
    uint64_t serial = 0;  // given when the engine publishes the data; what its handles check
    Core::FailureReason failure;
    Core::FailureReason damage;

    std::unique_ptr<uint8_t[]> spare;  // the prefetched block of a stream
    uint32_t spareBytes = 0;
    bool prefetchReady = false;
};
