// One encoding run of the MP3 encoder library: LAME state, carried samples and whole-frame output.
#pragma once

#include <cstdint>
#include <vector>

#include "encoder/MpegFrameSplitter.h"

struct lame_global_struct;

enum class BitRateMode { kConstant, kVariable, kAverage };

struct EncoderConfig {
  int sampleRate = 44100;
  int channels = 2;
  BitRateMode mode = BitRateMode::kConstant;
  int cbrKbps = 128;
  int vbrQuality = 4;
  int vbrMinKbps = 32;
  int vbrMaxKbps = 128;
  int abrKbps = 128;
};

class EncoderRun {
 public:
  EncoderRun() = default;
  EncoderRun(const EncoderRun&) = delete;
  EncoderRun& operator=(const EncoderRun&) = delete;
  ~EncoderRun() { Close(); }

  // Starts a new run, discarding the previous one. False when the settings cannot be encoded;
  // the sizes are sane either way so that callers never allocate from garbage.
  bool Start(const EncoderConfig& config);
  int SamplesPerCall() const { return m_samplesPerCall; }
  int OutputBytesPerCall() const { return m_outputBytes; }

  // Encodes count interleaved values; returns the whole frames written to out, 0 when none
  // is complete yet, -1 without a started run.
  int Encode(const std::int16_t* pcm, int count, std::uint8_t* out);
  // Encodes what the encoder still holds; returns whole frames as Encode does. Calls after
  // the first return what did not fit before, then 0.
  int Flush(std::uint8_t* out);

 private:
  void Close();
  int Deliver(std::uint8_t* out);

  lame_global_struct* m_lame = nullptr;
  int m_channels = 2;
  int m_samplesPerCall = 2304;
  int m_outputBytes = 8640;
  bool m_flushed = false;
  bool m_haveOdd = false;
  std::int16_t m_odd = 0;
  std::vector<std::int16_t> m_left, m_right;
  std::vector<std::uint8_t> m_lameOut;
  MpegFrameSplitter m_frames;
};
