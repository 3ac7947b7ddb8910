// Brings a selected stretch of a track to the output rate, channel count and mono mode through the
// PCM conversion class, block by block as the track's block table cuts it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "audio/TrackSnapshot.h"

class Cvemopcmchange;

struct PcmFormat {
  int rate = 44100;
  int channels = 2;
};

struct OutputFormat {
  int rate = 44100;
  int channels = 2;
  int monoMode = 0;  // mono output: 0 both channels mixed, 1 left channel, 2 right channel
};

// A selection of a track: bytes [pcmOffsets[selStart], pcmOffsets[selEnd]) of its PCM, where
// pcmOffsets[i] is where block i begins and the last entry where the PCM ends.
struct TrackSelection {
  // A snapshot's selection as its view draws it and its preview plays it: from where block selStart
  // begins to where block selEnd begins, or to the end of the PCM when selEnd is the last block (a
  // view holds no samples past the start of its last block). The selection holds the snapshot's PCM
  // for as long as it lives.
  static TrackSelection Of(const TrackSnapshot& track);

  std::span<const std::uint8_t> pcm;
  std::span<const std::int32_t> pcmOffsets;
  int blocks = 0;
  int selStart = 0;
  int selEnd = 0;
  PcmFormat format;
  int samplesPerBlock = 0;
  // Its length as its page shows it, in whole seconds: the track's own length (the one its list
  // shows) when all of it is selected, else the seconds of the part selected; -1 when not known.
  int shownSeconds = -1;
  bool part = false;

  // The selected bytes, empty when the selection does not lie inside the PCM and its tables.
  std::span<const std::uint8_t> Selected() const;

  // What the spans of a selection made from a snapshot point into.
  SharedBuffer<std::uint8_t> heldPcm{};
  SharedBuffer<std::int32_t> heldBounds{};
};

struct ConversionProgress {
  std::function<void(int done, int total)> step;  // after each block
  std::function<void()> finished;
};

struct ConvertedPcm {
  std::vector<std::uint8_t> pcm;
  int samplesPerBlock = 0;  // one source block in output frames, 0 when unknown
};

// `selected` holds the selection's bytes (the track's own or an adjusted copy of them); the
// track's block table cuts it. Every selected byte is converted, the converter's tail included.
ConvertedPcm ConvertSelection(Cvemopcmchange& converter, std::span<const std::uint8_t> selected,
                              const TrackSelection& track, const OutputFormat& out,
                              const ConversionProgress& progress);
