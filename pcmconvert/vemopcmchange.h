// PCM conversion: sample rate, channel count and sample width of interleaved integer PCM,
// and streaming low-pass and high-pass filters. Linked by the program; one object serves one
// conversion run at a time, bracketed by pcm_init and pcm_close.
#pragma once

#define VEMOPCM_API __attribute__((visibility("default")))

class VEMOPCM_API Cvemopcmchange {
 public:
  Cvemopcmchange();
  ~Cvemopcmchange();
  Cvemopcmchange(const Cvemopcmchange&) = delete;
  Cvemopcmchange& operator=(const Cvemopcmchange&) = delete;

  // Starts a run: ratio = output rate / input rate; the output takes the input's channels and
  // 16 bits until pcm_setch and pcm_setbit say otherwise. Returns N > 0, a conversion buffer of
  // N x 6 bytes holds one call's output for input blocks of up to 32768 bytes; -1 when the
  // arguments cannot be converted.
  int pcm_init(double ratio, int mode, int srcChannels, int srcBits);
  // Output channels 1..8 and width 8, 16, 24 or 32, set before the first pcm_change of a run; they
  // return the value, -1 when refused. 16 bits in and out take a direct path without floats.
  int pcm_setch(int channels);
  int pcm_setbit(int bits);
  // Converts one block. Returns the bytes written to out (at most outCapacity), 0 when nothing
  // is ready yet, -1 without a run. Output that does not fit waits for the next call, and
  // input bytes short of a whole frame wait for the rest of their frame.
  int pcm_change(unsigned char* in, int inBytes, unsigned char* out, int outCapacity, bool saturate);
  // Drains what the rate converter still holds after the last block; call until it returns 0.
  int pcm_flush(unsigned char* out, int outCapacity);
  int pcm_close();

  // Copies channel `index` of `channels`-channel PCM into mono; in and out may be the same.
  // Returns the mono bytes, 0 when the arguments do not describe PCM.
  int pcm_getch(unsigned char* in, unsigned char* out, int bytes, int channels, int index, int bits);

  // Low-pass (removes above cutoffHz) and high-pass (removes below cutoffHz) sections with
  // quality q; their data functions change 16-bit PCM in place, keeping state between blocks.
  int set_low_filter(int cutoffHz, double q, int rate, int channels);
  int set_high_filter(int cutoffHz, double q, int rate, int channels);
  int low_filter_data(unsigned char* pcm, int bytes, int channels, int bits);
  int high_filter_data(unsigned char* pcm, int bytes, int channels, int bits);

 private:
  struct Impl;
  Impl* m_impl;
};
