#include "encoder/Quorbel.h"

#include <mutex>

#include "encoder/EncoderRun.h"

namespace {

std::mutex g_lock;
EncoderRun g_run;

int StartRun(int* samplesPerCall, int* outBufferBytes, const EncoderConfig& config) {
  std::lock_guard<std::mutex> hold(g_lock);
  const bool ok = g_run.Start(config);
  if (samplesPerCall != nullptr) *samplesPerCall = g_run.SamplesPerCall();
  if (outBufferBytes != nullptr) *outBufferBytes = g_run.OutputBytesPerCall();
  return ok ? 0 : -1;
}

EncoderConfig BaseConfig(int sampleRate, int cbrKbps, int channels) {
  EncoderConfig config;
  config.sampleRate = sampleRate;
  config.cbrKbps = cbrKbps;
  config.channels = channels;
  return config;
}

}  // namespace

// The MPEG version follows from the sample rate, so the setting itself is not needed.
int quorbelinit_new(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps, int channels,
                    int /*mpegVersion*/) {
  EncoderConfig config = BaseConfig(sampleRate, cbrKbps, channels);
  config.mode = BitRateMode::kConstant;
  return StartRun(samplesPerCall, outBufferBytes, config);
}

int quorbelinit_vbr(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps, int channels,
                    int /*mpegVersion*/, int quality, int minKbps, int maxKbps) {
  EncoderConfig config = BaseConfig(sampleRate, cbrKbps, channels);
  config.mode = BitRateMode::kVariable;
  config.vbrQuality = quality;
  config.vbrMinKbps = minKbps;
  config.vbrMaxKbps = maxKbps;
  return StartRun(samplesPerCall, outBufferBytes, config);
}

int quorbelinit_abr(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps, int channels,
                    int /*mpegVersion*/, int averageKbps) {
  EncoderConfig config = BaseConfig(sampleRate, cbrKbps, channels);
  config.mode = BitRateMode::kAverage;
  config.abrKbps = averageKbps;
  return StartRun(samplesPerCall, outBufferBytes, config);
}

int quorbelcode(short* pcm, int samples, unsigned char* out) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_run.Encode(pcm, samples, out);
}

int quorbelend(unsigned char* out) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_run.Flush(out);
}

int quorbel_vbrheader(unsigned char* /*out*/) {
  return 0;
}
