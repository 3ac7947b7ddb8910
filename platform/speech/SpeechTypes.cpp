#include "platform/speech/SpeechTypes.h"

namespace {

const DWORD kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr int kFirstId = 4;
constexpr int kRateCount = static_cast<int>(sizeof(kRates) / sizeof(kRates[0]));

}  // namespace

bool SpeechFormatFromId(int id, WAVEFORMATEX* format) {
  if (format == nullptr || id < kFirstId || id >= kFirstId + 4 * kRateCount) return false;
  const int kind = (id - kFirstId) % 4;
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nSamplesPerSec = kRates[(id - kFirstId) / 4];
  f.nChannels = static_cast<WORD>(kind % 2 == 0 ? 1 : 2);
  f.wBitsPerSample = static_cast<WORD>(kind < 2 ? 8 : 16);
  f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  *format = f;
  return true;
}

int SpeechFormatToId(const WAVEFORMATEX& format) {
  if (format.wFormatTag != WAVE_FORMAT_PCM || format.nChannels < 1 || format.nChannels > 2) return -1;
  if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return -1;
  for (int i = 0; i < kRateCount; ++i) {
    if (kRates[i] != format.nSamplesPerSec) continue;
    return kFirstId + 4 * i + (format.wBitsPerSample == 16 ? 2 : 0) + (format.nChannels - 1);
  }
  return -1;
}
