/*
 * Decode reads a block's frame header to pick its source format, restarts kit and converter
 * through StartSource when that format changes, feeds the block to the kit until it takes and
 * gives nothing more, and passes each decoded piece through Convert. Convert copies PCM unchanged
 * when there is no converter. Finish drains and drops the converter; the destructor frees both.
 */
#include "production/model/BlockDecoder.h"

#include <algorithm>

#include "audio/MpaFrameHeader.h"
#include "pcmconvert/vemopcmchange.h"

namespace {

// Input limit of one conversion call.
constexpr int kConvertPiece = 32768;

bool SameFormat(const PcmFormat& a, const PcmFormat& b) { return a.rate == b.rate && a.channels == b.channels; }

// A converter is only set up when both formats are usable: a positive rate and one or two
// channels.
bool Usable(const PcmFormat& f) { return f.rate > 0 && f.channels >= 1 && f.channels <= 2; }

}  // namespace

BlockDecoder::BlockDecoder(PcmFormat target) : target_(target), pcm_(kPcmBytes) {}

BlockDecoder::~BlockDecoder() {
  if (kit_ != nullptr) Mp3SscDestroy(kit_);
  if (converter_) converter_->pcm_close();
}

// StartSource also calls this, so the tail of the previous format is appended before the switch.
void BlockDecoder::Finish(std::vector<std::uint8_t>& out) {
  if (!converter_) return;
  for (int r = converter_->pcm_flush(work_.data(), static_cast<int>(work_.size())); r > 0;
       r = converter_->pcm_flush(work_.data(), static_cast<int>(work_.size())))
    out.insert(out.end(), work_.begin(), work_.begin() + r);
  converter_->pcm_close();
  converter_.reset();
}

void BlockDecoder::StartSource(PcmFormat source, std::vector<std::uint8_t>& out) {
  Finish(out);
  if (kit_ != nullptr) Mp3SscDestroy(kit_);
  kit_ = nullptr;
  // Each source format gets a fresh decoder stream, so no state carries across formats.
  Mp3SscCreate(&kit_, 0, 0, 0, 1);
  source_ = source;
  if (SameFormat(source, target_) || !Usable(source) || !Usable(target_)) return;
  converter_ = std::make_unique<Cvemopcmchange>();
  // The ratio is target over source: 22050 Hz into 44100 Hz gives 2.0. The returned size sets
  // work_ to six times it.
  const int n = converter_->pcm_init(static_cast<double>(target_.rate) / source.rate, 0, source.channels, 16);
  if (n <= 0 || converter_->pcm_setch(target_.channels) < 0 || converter_->pcm_setbit(16) < 0) {
    converter_.reset();
    return;
  }
  work_.resize(static_cast<std::size_t>(n) * 6);
}

void BlockDecoder::Convert(std::uint8_t* pcm, int bytes, std::vector<std::uint8_t>& out) {
  if (!converter_) {
    out.insert(out.end(), pcm, pcm + bytes);
    return;
  }
  const int capacity = static_cast<int>(work_.size());
  for (int at = 0; at < bytes; at += kConvertPiece) {
    const int piece = std::min(kConvertPiece, bytes - at);
    // The first call hands in the piece; later calls with no input collect what the converter
    // still has until it gives nothing.
    for (int r = converter_->pcm_change(pcm + at, piece, work_.data(), capacity, true); r > 0;
         r = converter_->pcm_change(nullptr, 0, work_.data(), capacity, true))
      out.insert(out.end(), work_.begin(), work_.begin() + r);
  }
}

void BlockDecoder::Decode(const std::uint8_t* data, int bytes, PcmFormat fallback, std::vector<std::uint8_t>& out) {
  if (data == nullptr || bytes <= 0) return;
  PcmFormat source = fallback;
  MpaFrameHeader header;
  // The header is only parsed when at least 4 bytes are present; otherwise the fallback format
  // holds.
  if (bytes >= 4 && MpaParseHeader(data, &header)) source = {header.sampleRate, header.Channels()};
  if (kit_ == nullptr || !SameFormat(source, source_)) StartSource(source, out);
  if (kit_ == nullptr) return;
  int fed = 0;
  for (;;) {
    int consumed = 0;
    int produced = 0;
    if (fed < bytes) Mp3SscFeed(kit_, data + fed, bytes - fed, &consumed);
    fed += std::max(consumed, 0);
    Mp3SscDecode(kit_, pcm_.data(), kPcmBytes, &produced);
    if (produced > 0) Convert(pcm_.data(), produced, out);
    // Done when everything is fed and decoded; a kit that takes and gives nothing more would spin.
    if (produced <= 0 && (fed >= bytes || consumed <= 0)) break;
  }
}
