/*
 * Cuts a track's PCM down to its selection and brings that selection to the output format through
 * Cvemopcmchange. TrackSelection::Of keeps the snapshot's buffers so the selection's spans stay
 * valid, and Selected maps the block range to bytes. ConvertSelection initialises the converter
 * and feeds each block in pieces through ConvertPiece, which drains all ready output after each
 * feed. It then flushes, closes and derives the output block length.
 */
#include "audio/MixConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pcmconvert/vemopcmchange.h"

TrackSelection TrackSelection::Of(const TrackSnapshot& track) {
  TrackSelection s;
  const int blocks = std::max(track.count, 0);
  // Keeps the first count block starts and appends the PCM length as the end entry, so entry i+1
  // closes block i.
  std::vector<std::int32_t> bounds(track.pcmOffsets.begin(), track.pcmOffsets.begin() + blocks);
  bounds.push_back(track.pcmBytes);
  s.heldPcm = track.pcm;
  s.heldBounds = std::move(bounds);
  s.pcm = std::span<const std::uint8_t>(s.heldPcm.data(), static_cast<std::size_t>(std::max(track.pcmBytes, 0)));
  s.pcmOffsets = std::span<const std::int32_t>(s.heldBounds.data(), s.heldBounds.size());
  s.blocks = blocks;
  s.selStart = track.selStart;
  // A selection ending on the last block is widened to the end entry so that block's bytes are
  // included. Example: with 10 blocks, selEnd 9 becomes 10.
  s.selEnd = track.selEnd == blocks - 1 ? blocks : track.selEnd;
  s.format = PcmFormat{track.rate, track.channels};
  s.samplesPerBlock = track.samplesPerBlock;
  s.part = track.selStart > 0 || track.selEnd < blocks - 1;
  const int bytesPerSecond = track.BytesPerSecond();
  if (!s.part)
    s.shownSeconds = track.seconds;
  else if (bytesPerSecond > 0)
    s.shownSeconds = static_cast<int>(s.Selected().size()) / bytesPerSecond;
  return s;
}

std::span<const std::uint8_t> TrackSelection::Selected() const {
  const long entries = static_cast<long>(pcmOffsets.size());
  if (selStart < 0 || selEnd < selStart || selEnd >= entries) return {};
  const long from = pcmOffsets[static_cast<size_t>(selStart)];
  const long to = pcmOffsets[static_cast<size_t>(selEnd)];
  // Empty, reversed or out-of-range offsets give an empty span, never a partial one.
  if (from < 0 || to - from < 1 || to > static_cast<long>(pcm.size())) return {};
  return pcm.subspan(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

namespace {

// Feeds one piece and takes everything the converter has ready, reducing stereo to the chosen
// channel for mono output.
void ConvertPiece(Cvemopcmchange& converter, std::uint8_t* piece, int bytes, std::vector<std::uint8_t>& work,
                  const OutputFormat& out, std::vector<std::uint8_t>& result) {
  const int capacity = static_cast<int>(work.size());
  int r = bytes > 0 ? converter.pcm_change(piece, bytes, work.data(), capacity, true)
                    : converter.pcm_flush(work.data(), capacity);
  while (r > 0) {
    if (out.channels == 1 && out.monoMode > 0)
      r = converter.pcm_getch(work.data(), work.data(), r, 2, std::min(out.monoMode, 2) - 1, 16);
    result.insert(result.end(), work.begin(), work.begin() + r);
    // Feeds no new input until the converter returns 0, so nothing produced by this piece stays
    // queued.
    r = bytes > 0 ? converter.pcm_change(nullptr, 0, work.data(), capacity, true)
                  : converter.pcm_flush(work.data(), capacity);
  }
}

}  // namespace

ConvertedPcm ConvertSelection(Cvemopcmchange& converter, std::span<const std::uint8_t> selected,
                              const TrackSelection& track, const OutputFormat& out,
                              const ConversionProgress& progress) {
  ConvertedPcm converted;
  const PcmFormat& src = track.format;
  if (selected.empty() || src.rate < 1 || src.channels < 1 || out.rate < 1 || track.selStart < 0 ||
      track.selEnd < track.selStart || track.selEnd >= static_cast<int>(track.pcmOffsets.size()))
    return converted;
  const double ratio = static_cast<double>(out.rate) / src.rate;
  const int n = converter.pcm_init(ratio, 0, src.channels, 16);
  if (n <= 0) return converted;
  // Mono with a chosen channel still comes out as stereo so that ConvertPiece can pick one channel
  // from it.
  converter.pcm_setch(out.channels == 2 || out.monoMode > 0 ? 2 : 1);
  converter.pcm_setbit(16);

  const long srcSecond = static_cast<long>(src.rate) * src.channels * 2;
  const long outSecond = static_cast<long>(out.rate) * out.channels * 2;
  // Reserves one output second beyond the whole input seconds. Example: 300,000 bytes of 44100 Hz
  // stereo into 22050 Hz mono reserves (1+1)*44100 = 88200 bytes.
  converted.pcm.reserve(
      static_cast<size_t>((static_cast<long>(selected.size()) / srcSecond + 1) * outSecond));
  std::vector<std::uint8_t> work(static_cast<size_t>(n) * 6);

  const auto& offsets = track.pcmOffsets;
  const long base = offsets[static_cast<size_t>(track.selStart)];
  const long firstBlock = offsets.size() > 2 ? offsets[2] - offsets[1] : 0;
  // Four times the second block's length, and at least 4096 bytes.
  std::vector<std::uint8_t> block(static_cast<size_t>(4 * std::max(1024L, firstBlock)));
  const int total = track.selEnd - track.selStart;
  for (int i = track.selStart + 1; i <= track.selEnd; ++i) {
    // Block i-1 spans offsets[i-1] to offsets[i], taken relative to the selection start and
    // clipped to the selected bytes.
    const long from = std::max(0L, offsets[static_cast<size_t>(i - 1)] - base);
    const long to = std::min(static_cast<long>(selected.size()), offsets[static_cast<size_t>(i)] - base);
    // A block longer than the block buffer goes through in pieces rather than being left out.
    for (long at = from; at < to;) {
      const long bytes = std::min(to - at, static_cast<long>(block.size()));
      std::memcpy(block.data(), selected.data() + at, static_cast<size_t>(bytes));
      ConvertPiece(converter, block.data(), static_cast<int>(bytes), work, out, converted.pcm);
      at += bytes;
    }
    if (progress.step) progress.step(i - track.selStart, total);
  }
  ConvertPiece(converter, nullptr, 0, work, out, converted.pcm);
  converter.pcm_close();
  if (progress.finished) progress.finished();

  // The source's block length in output frames (taken from the block table when the track has
  // no length of its own), so that the mixed track's blocks last as long as the source's.
  long srcBlockFrames = track.samplesPerBlock;
  if (srcBlockFrames < 1 && total > 0)
    srcBlockFrames = (offsets[static_cast<size_t>(track.selStart + 1)] - base) / (2L * src.channels);
  // Example: 1152 frames per block at 44100 Hz into 22050 Hz gives 576.
  converted.samplesPerBlock = static_cast<int>(std::lround(static_cast<double>(srcBlockFrames) * ratio));
  return converted;
}
