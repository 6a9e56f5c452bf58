#pragma once

#include "core/Core_String.h"
#include "math/Math_Vector3D.h"
#include "platform/PAL_ThreadManager.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

// The program's one audio engine, over OpenAL. It loads sound files whole (static sounds, cached by name and
// loop point; their decoded samples outlive ReleaseAll in a bounded store, Sound_DecodedStore.h) or as
// streams, hands out sources that play them, and keeps the listener. Its streaming thread
// (SoundEngine::Streamer, Sound_Streamer.h) refills streams, loops intro-and-loop sounds, restarts starved
// streams and clears the playing flag of finished sources; the engine starts it after making the locks and
// stops it, waiting for its end, before it frees anything the thread reads.
//
// Locks, always taken in this order and never the other way round:
//   decode lock  - held while a stream's read position or block buffers change outside the source lock:
//                  the streaming thread decodes the next block of each playing stream under it, and the
//                  main thread takes it before anything that rewinds or frees a stream.
//   source lock  - the source list and every source's playback state and buffer queue.
// The streaming pass holds the source lock only to unqueue, fill and queue buffers; blocks are decoded ahead
// of time outside it, so main-thread calls such as Play wait at most for the queue operations. No lock is held
// while another subsystem is called.
class SoundEngine {
public:
    class SoundData;
    class Source;
    struct DecodedSound;
    class SharedBuffers;
    class DecodedStore;
    class ReadAhead;

    // How long the streaming thread held its locks, for measuring: the source lock per pass (the longest hold
    // counts the short hold that picks the streams to decode too), and the decode lock while decoding ahead.
    struct PassTimes {
        uint64_t passes = 0;
        double totalMilliseconds = 0.0;
        double maxMilliseconds = 0.0;
        double maxDecodeMilliseconds = 0.0;
    };

    SoundEngine();
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Opens the device (an index into GetDeviceNames; any other value means the default device) and starts
    // the streaming thread, which sleeps pollMilliseconds between passes. False when already initialised or
    // when no device or context can be had; the engine is then silent but every operation stays safe, and it
    // says so in one line on stderr ("sound: no audio device (...); the game plays silent"): what the libraries
    // below print while the device opens is kept back (Sound_LibraryMessages.h).
    bool Initialize(int32_t deviceIndex, int32_t pollMilliseconds);
    // Initialize with the device opened on a worker thread (opening it may take tens of milliseconds), so the
    // caller goes on meanwhile. The engine waits for the worker and ends the start-up as Initialize would, with
    // the same outcome, at its first use that needs the device, or at FinishInitialize. Until then
    // SetMasterVolume and SetDistanceModel are kept and give true: they take effect then, and are dropped as a
    // failed call would be when no device opened. False when already initialised or when the streaming thread
    // cannot start; a failure to open shows afterwards as for Initialize (IsInitialized stays false).
    bool BeginInitialize(int32_t deviceIndex, int32_t pollMilliseconds);
    // Waits for a device BeginInitialize is opening and ends the start-up; what Initialize would have given.
    // Without an opening under way, IsInitialized.
    bool FinishInitialize();
    [[nodiscard]] bool IsOpening() const { return opener != nullptr; }
    // Joins the streaming thread, releases every source and sound, closes the device.
    void Shutdown();
    [[nodiscard]] bool IsInitialized() const;

    // The Ogg decoder is usable while at least one engine (or other binder) holds it.
    static void BindOggDecoder();
    static void ReleaseOggDecoder();
    [[nodiscard]] static bool IsOggDecoderBound();

    // Loading (main thread). Null on any failure, with nothing left behind.
    SoundData* LoadSound(const Core::String& path, uint32_t thresholdBytes);
    SoundData* LoadStatic(const Core::String& path, float loopPoint);
    SoundData* LoadStream(const Core::String& path, float blockSeconds, uint32_t bufferCount);
    [[nodiscard]] SoundData* FindCached(const Core::String& path, float loopPoint) const;
    // Starts decoding, on threads of its own, those of the files that LoadSound with this threshold (or
    // LoadStatic) would load whole, for their loads to find in the decoded store; files it holds for the same
    // bytes are not decoded again. It outlives ReleaseAll: a level change may ask for it before the old level
    // goes. A load of one of the files, another read-ahead, Shutdown and the engine's end wait for the decoding
    // (helping with what is left); the same request while it runs changes nothing. Files that cannot be read or
    // opened, or that would stream, are left to their loads.
    void ReadAheadWhole(std::vector<Core::String> paths, uint32_t thresholdBytes);

    // Sources. Every operation that takes a source looks it up in the list first and gives false for a null
    // source or one not listed; it never reads a record that is not listed. A pointer kept across frames may
    // come to name a later record at the same address, so clients keep a Handle (below) instead.
    Source* CreateSource(SoundData* data, bool relative, bool looping);
    bool ReleaseSource(Source* source);
    bool Play(Source* source);
    bool Stop(Source* source);
    bool Pause(Source* source);
    bool Rewind(Source* source);
    [[nodiscard]] bool IsPlaying(const Source* source) const;
    [[nodiscard]] bool GetPlayingFlag(const Source* source) const;
    // Deletes every source and every sound; all pointers handed out become invalid at once. Decoded samples
    // stay in the decoded store for the next loads of the same files.
    void ReleaseAll();

    // What a client keeps of a source or a sound between frames. Only the engine reads a handle: Resolve gives
    // the record while this engine still holds it under the serial it had when the handle was made (serials
    // are unique in the process and never reused), else null. So a handle kept past ReleaseSource, ReleaseAll
    // or its engine's end never reaches freed memory, nor a later record that took the same address.
    template <typename Record>
    class Handle {
    public:
        Handle() = default;
        [[nodiscard]] bool IsEmpty() const { return record == nullptr; }

    private:
        friend class SoundEngine;
        Handle(Record* held, uint64_t heldSerial) : record(held), serial(heldSerial) {}

        Record* record = nullptr;
        uint64_t serial = 0;
    };
    using SourceHandle = Handle<Source>;
    using DataHandle = Handle<SoundData>;
    // An empty handle for null or for a record this engine does not hold.
    [[nodiscard]] SourceHandle HandleOf(Source* source) const;
    [[nodiscard]] DataHandle HandleOf(SoundData* data) const;
    [[nodiscard]] Source* Resolve(const SourceHandle& handle) const;
    [[nodiscard]] SoundData* Resolve(const DataHandle& handle) const;

    // Listener.
    bool SetListenerPosition(const Math::Vector3D& position);
    [[nodiscard]] const Math::Vector3D& GetListenerPosition() const { return listenerPosition; }
    bool SetMasterVolume(float volume);
    [[nodiscard]] float GetMasterVolume() const;
    // Kinds 0..6: none, inverse, inverse clamped, linear, linear clamped, exponent, exponent clamped. Any
    // other kind is stored without reaching OpenAL.
    bool SetDistanceModel(int32_t kind);
    [[nodiscard]] int32_t GetDistanceModel() const;
    [[nodiscard]] float GetSpeedOfSound() const;

    [[nodiscard]] const std::vector<Core::String>& GetDeviceNames() const { return deviceNames; }
    [[nodiscard]] int32_t GetDefaultDevice() const { return defaultDevice; }
    [[nodiscard]] const Core::String& GetVendor() const;
    [[nodiscard]] const Core::String& GetVersion() const;
    [[nodiscard]] const Core::String& GetRenderer() const;
    [[nodiscard]] size_t GetSourceCount() const;
    [[nodiscard]] size_t GetSoundDataCount() const { return soundData.size(); }
    // The sounds decoded whole that outlive ReleaseAll (Sound_DecodedStore.h).
    [[nodiscard]] const DecodedStore& GetDecodedStore() const { return *decodedStore; }

    [[nodiscard]] PassTimes GetPassTimes() const;
    void ResetPassTimes();

private:
    class Streamer;
    struct CacheEntry {
        Core::String name;
        float loopPoint = 0.0f;
        SoundData* data = nullptr;  // owned by soundData
    };
    using SourceList = std::list<Source>;

    // Loading's last steps: a sound decoded whole, or an opened stream, gets its buffers and joins the engine. A
    // sound the decoded store keeps (kept) is played whole from one buffer the store holds: made at its first
    // publishing, which hands the samples over to it, and shared by every later one.
    SoundData* PublishStatic(const Core::String& path, DecodedSound& decoded, float loopPoint, bool kept);
    // A published static sound joins the engine's records and its cache.
    SoundData* Join(std::unique_ptr<SoundData> data, const Core::String& path, float loopPoint);
    SoundData* PublishStream(std::unique_ptr<SoundData> data, float blockSeconds, uint32_t bufferCount);
    // Publishes a sound decoded whole and keeps it in the decoded store with the file's bytes.
    SoundData* PublishWhole(const Core::String& path, DecodedSound decoded, std::vector<uint8_t> fileBytes,
                            float loopPoint);
    // Decodes the opened data whole into decoded (SoundData::LoadOpened), with the longer of the length it
    // claimed when opened and the length it decoded to.
    static int32_t TakeWhole(SoundData& data, DecodedSound& decoded, uint32_t streamFromBytes = UINT32_MAX);
    // Reads and decodes a file as LoadSound would with this threshold; false when it cannot, when it would
    // stream, or when the file holds the stored bytes (if given). Any thread: it touches nothing of an engine.
    static bool DecodeFile(const Core::String& path, uint32_t thresholdBytes, const std::vector<uint8_t>* stored,
                           std::vector<uint8_t>& fileBytes, DecodedSound& decoded);
    // Hands a read-ahead's sounds to the store once they are decoded, when it names the path. Its threads may
    // still be ending.
    void AwaitReadAhead(const Core::String& path);
    // AwaitReadAhead, then waits for its threads and drops it.
    void EndReadAhead();

    bool StartStreaming(int32_t pollMilliseconds);
    bool OpenDevice(int32_t deviceIndex);
    static void RunOpener(PAL::ThreadInfo* thread);
    // The rest of Initialize once the device is open (or could not be).
    bool CompleteInitialize(bool opened);
    // Ends an opening under way first: every use that needs the device calls it. The engine is never a const
    // object, so the const form may end the start-up too.
    void AwaitDevice();
    void AwaitDevice() const;
    void AbandonInitialize();
    void DestroyLocks();
    void CloseDevice();
    void ListDevices();
    bool CreateALSource(Source& source, bool relative, bool looping);
    // Kinds 0..6, the ones SetDistanceModel hands to OpenAL.
    static bool IsListedModel(int32_t kind);
    // Takes the decoding lock, then the source lock, and runs step on the source when this engine lists it.
    bool RunOnListedSource(Source* source, bool (SoundEngine::*step)(Source&));

    // These expect the source lock held.
    SourceList::iterator FindSource(const Source* source);
    [[nodiscard]] bool IsListed(const Source* source) const;
    bool IsStreamInUse(const SoundData* data) const;
    bool AttachLocked(Source& source, SoundData* data);
    bool DetachLocked(Source& source, bool rewindStream);
    void DeleteLocked(SourceList::iterator record);
    bool StopLocked(Source& source);
    // The streaming thread rewinds an ended stream with it too.
    bool RewindLocked(Source& source);

    bool initialised = false;
    PAL::ThreadManager threadManager;
    // The opening worker: it writes device, context, opened and deviceFailure only; the main thread reads them
    // after its end.
    PAL::ThreadInfo* opener = nullptr;
    int32_t openerDeviceIndex = -1;
    bool opened = false;
    Core::String deviceFailure;  // what failed when the device did not open
    // Listener settings made while the device opens, applied when it is open.
    bool volumeRequested = false;
    float requestedVolume = 1.0f;
    bool modelRequested = false;  // the last kind of all
    int32_t requestedModel = 0;
    bool listedModelRequested = false;  // the last kind that reaches OpenAL
    int32_t requestedListedModel = 0;
    bool unlistedModelRequested = false;  // the last kind that does not, kept even without a device
    int32_t requestedUnlistedModel = 0;
    PAL::MutexHandle decodeLock = nullptr;
    PAL::MutexHandle sourceLock = nullptr;
    std::unique_ptr<Streamer> streamer;

    std::vector<Core::String> deviceNames;
    int32_t defaultDevice = 0;
    void* device = nullptr;   // ALCdevice
    void* context = nullptr;  // ALCcontext
    Core::String vendor;
    Core::String version;
    Core::String renderer;

    std::vector<SoundData*> soundData;           // owned: every sound loaded, static or streamed
    std::vector<CacheEntry> cache;               // static sounds only; streams are never shared
    std::unique_ptr<DecodedStore> decodedStore;  // never null
    std::unique_ptr<ReadAhead> readAhead;        // while files are decoded ahead
    Math::Vector3D listenerPosition;
    float masterVolume = 1.0f;
    float speedOfSound = 0.0f;
    int32_t distanceModel = 2;
    SourceList sources;  // records never move while listed: callers hold pointers to them

    // RewindLocked's scratch, reserved once and guarded by the source lock (both threads rewind under it).
    std::vector<uint32_t> unqueued;
};
