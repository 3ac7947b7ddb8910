/*
 * Plays walked blocks. Open sets up a 16-bit PCM output in the track's format together with a
 * decoder. Play decodes each block at its segment's rate and channels and queues the PCM. Close
 * queues whatever the decoder still holds before closing the output.
 */
#include "production/model/StreamBlockPlayer.h"

StreamBlockPlayer::StreamBlockPlayer() : player_(kBlocks, false) {}

bool StreamBlockPlayer::Open(PcmFormat format) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = static_cast<WORD>(format.channels);
  wave.nSamplesPerSec = static_cast<DWORD>(format.rate);
  wave.wBitsPerSample = 16;
  wave.nBlockAlign = static_cast<WORD>(format.channels * 2);
  // 44100 Hz stereo gives a block align of 4 and 176400 bytes per second.
  wave.nAvgBytesPerSec = static_cast<DWORD>(format.rate) * wave.nBlockAlign;
  if (player_.OpenPlayback(wave) != 0) return false;
  decoder_ = std::make_unique<BlockDecoder>(format);
  player_.m_bPlaying = 1;
  return true;
}

void StreamBlockPlayer::Play(const std::uint8_t* data, int bytes, const CompositionSegment& segment) {
  // Blocks played before a successful Open are dropped.
  if (!decoder_) return;
  pcm_.clear();
  decoder_->Decode(data, bytes, {segment.sampleRate, segment.channels}, pcm_);
  if (!pcm_.empty()) player_.QueuePcm(pcm_.data(), static_cast<int>(pcm_.size()));
}

// Only clears the playing flag; the output and decoder stay until Close.
void StreamBlockPlayer::Interrupt() { player_.m_bPlaying = 0; }

void StreamBlockPlayer::Close() {
  if (decoder_) {
    pcm_.clear();
    decoder_->Finish(pcm_);
    if (!pcm_.empty()) player_.QueuePcm(pcm_.data(), static_cast<int>(pcm_.size()));
  }
  player_.ClosePlayback();
  player_.m_bPlaying = 0;
  decoder_.reset();
}
