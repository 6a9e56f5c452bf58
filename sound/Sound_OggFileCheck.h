#pragma once
// The check of a whole Ogg file before the decoder sees it: every page walked as the decoder's page reader walks
// it, every Vorbis stream's headers read within the bounds of Sound_VorbisSetup.h, and the file held to links the
// decoder opens.
// sound/ only.
#include "sound/Sound_OggPageMap.h"

#include "core/Core_FailureReason.h"

#include <cstddef>
#include <cstdint>

namespace SoundVorbis {

// Over the file: what the decoder holds at once, and the work of one pass through it.
constexpr uint64_t MaxFileHeldBytes = 96u << 20;
constexpr uint64_t MaxPassWorkBytes = 192u << 20;

// Walks every page of an Ogg file as the decoder's page reader does and reads the headers of every Vorbis stream
// that begins, chained and multiplexed streams included, each checked as ReadSetup does and then by libvorbis's own
// header reader; holds the file to links the decoder opens, so that it never refuses a link after the first (which
// loses what it read of the links before); then bounds what the decoder holds at once over the file and the work of
// one pass through it. False, with the reason, for the first that fails. map receives what the decoder may be shown
// of the file (Sound_OggPageMap.h), sampleWork the work of the heaviest stream's samples (SetupCost::sampleWork).
bool CheckSetupHeaders(const uint8_t* bytes, size_t size, OggPageMap& map, uint32_t& sampleWork,
                       Core::FailureReason& reason);

}  // namespace SoundVorbis
