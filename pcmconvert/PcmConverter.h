// One conversion run of interleaved integer PCM: sample rate (libsoxr), channel count and sample
// width. 16-bit input to 16-bit output takes a direct path: channels mapped as integers and the rate
// converted on 16-bit samples, with the mapping done on the side with fewer channels. Every other
// width goes through floats in -1..1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct soxr* soxr_t;

class PcmConverter {
 public:
  enum class Path { kAuto, kGeneral };  // kGeneral: floats even for 16 bits, to measure against

  PcmConverter() = default;
  ~PcmConverter();
  PcmConverter(const PcmConverter&) = delete;
  PcmConverter& operator=(const PcmConverter&) = delete;

  // ratio = output rate / input rate; output channels and width start as the input's and 16.
  bool Start(double ratio, int srcChannels, int srcBits, Path path = Path::kAuto);
  // Output channels 1..8 and width 8, 16, 24 or 32: set before the first block, refused after it.
  bool SetOutputChannels(int channels);
  bool SetOutputBits(int bits);
  // Converts whole input frames (bytes short of a frame wait for the rest) and writes what fits into
  // out; the rest waits for the next call. Returns the bytes written, -1 without a run or converter.
  int Convert(const std::uint8_t* in, int inBytes, std::uint8_t* out, int capacity);
  // Drains the rate converter after the last block; call until it returns 0.
  int Flush(std::uint8_t* out, int capacity);
  void Stop();

  static constexpr int kMaxChannels = 8;

 private:
  bool Begin();
  void ConvertFrames(const std::uint8_t* frames, std::size_t count);
  void ConvertGeneral(const std::uint8_t* frames, std::size_t count);
  void ConvertDirect(const std::uint8_t* frames, std::size_t count);
  // Runs frames (nullptr: drain) through the rate converter; its output goes to Emit.
  template <typename Sample>
  void Resample(const Sample* in, std::size_t frames, std::vector<Sample>& room);
  void Emit(const float* samples, std::size_t frames);
  void Emit(const std::int16_t* samples, std::size_t frames);
  int Deliver(std::uint8_t* out, int capacity);

  bool running_ = false, started_ = false, direct_ = false, drained_ = false;
  Path path_ = Path::kAuto;
  double ratio_ = 1;
  int srcChannels_ = 2, srcBits_ = 16, outChannels_ = 2, outBits_ = 16;
  // Channels the rate converter runs on: the output's on the general path, the fewer of input and
  // output on the direct one.
  int rateChannels_ = 2;
  soxr_t soxr_ = nullptr;
  std::vector<std::uint8_t> partial_;  // bytes short of a whole input frame
  std::vector<float> floats_, floatsOut_;
  std::vector<std::int16_t> shorts_, shortsOut_;
  std::vector<std::uint8_t> pending_;  // output bytes waiting for room in the caller's buffer
  std::size_t pendingAt_ = 0;
};
