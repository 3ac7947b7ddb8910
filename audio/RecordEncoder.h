// Encodes captured PCM to MP3 in memory while a recording runs, with the MP3 encoder library
// reached through its bound functions.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// The encoder library's functions, as the program binds them.
struct Mp3EncoderPort {
  int (*init_new)(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps, int channels,
                  int mpegVersion) = nullptr;
  int (*init_vbr)(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps, int channels,
                  int mpegVersion, int quality, int minKbps, int maxKbps) = nullptr;
  int (*init_abr)(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps, int channels,
                  int mpegVersion, int averageKbps) = nullptr;
  int (*code)(short* pcm, int samples, unsigned char* out) = nullptr;
  int (*end)(unsigned char* out) = nullptr;
  bool Complete() const { return init_new && init_vbr && init_abr && code && end; }
};

// The encoder settings of the mix output.
struct Mp3EncoderSettings {
  int mode = 0;  // 0 constant, 1 variable, else average bit rate
  int sampleRate = 44100;
  int channels = 2;
  int mpegVersion = 0;
  int cbrKbps = 128;
  int vbrQuality = 4;
  int vbrMinKbps = 32;
  int vbrMaxKbps = 128;
  int abrKbps = 128;
};

// Starts an encoder run by the settings' mode; writes the samples one call takes and the output
// bytes one call may write. The library's result.
int StartMp3Encoder(const Mp3EncoderPort& port, const Mp3EncoderSettings& settings, int* samplesPerCall,
                    int* outputBytesPerCall);

class RecordEncoder {
 public:
  // Bytes of MP3 a recording may hold per kbit/s of the constant bit rate setting.
  static constexpr std::int64_t kCapacityPerKbps = 614400;
  // Grows the recording to hold at least `bytes`; false when it cannot.
  using Grow = std::function<bool(std::vector<std::uint8_t>& mp3, std::size_t bytes)>;

  RecordEncoder();

  // Starts the encoder and empties the recording; false without a complete port.
  bool Start(const Mp3EncoderPort& port, const Mp3EncoderSettings& settings);
  // Encodes one captured block while the recording is below its capacity; the PCM counts as
  // recorded. False when the recording cannot grow to take the encoder's output.
  bool EncodeRecordedBlock(const std::uint8_t* block, int bytes);
  // Encodes what the encoder still holds. False as for EncodeRecordedBlock.
  bool Finish();
  // Drops the recording.
  void Clear();

  bool Started() const { return started_; }
  // True once an output frame did not fit below the capacity: the recording keeps its first part.
  bool Full() const { return full_; }
  std::int64_t Capacity() const { return capacity_; }
  int BlockBytes() const { return blockBytes_; }
  // Read by the user-interface thread while the recording runs.
  std::int64_t RecordedPcmBytes() const { return recordedPcm_.load(std::memory_order_relaxed); }
  // The recording; read once the capture has ended.
  const std::vector<std::uint8_t>& Mp3() const { return mp3_; }

  void SetGrow(Grow grow) { grow_ = std::move(grow); }

 private:
  // Appends one call's output under the recording's rules; false when the recording cannot grow.
  bool Append(int produced);

  Mp3EncoderPort port_;
  bool started_ = false;
  bool full_ = false;
  int samplesPerCall_ = 0;
  int blockBytes_ = 0;
  std::vector<std::int16_t> input_;
  std::vector<std::uint8_t> output_;
  std::vector<std::uint8_t> mp3_;
  std::int64_t capacity_ = 0;
  std::atomic<std::int64_t> recordedPcm_{0};
  Grow grow_;
};
