/*
 * Keeps the run flag and the player's playing flag in step: BeginRun claims the run atomically and
 * raises playing, FinishRun lowers both, and StopAndWait lowers playing then polls until FinishRun
 * has run.
 */
#include "pages/ClipPreview.h"

#include <chrono>
#include <cstdarg>
#include <thread>

#include "platform/Platform.h"

bool ClipPreview::BeginRun() {
  bool idle = false;
  // Only one of two racing callers sees false and wins.
  if (!running_.compare_exchange_strong(idle, true)) return false;
  player_.m_bPlaying = 1;
  return true;
}

void ClipPreview::FinishRun() {
  player_.m_bPlaying = 0;
  running_ = false;
}

void ClipPreview::StopAndWait() {
  Stop();
  while (running_) {
    // The run reports with SendMessage and waits for this thread to take it.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

WAVEFORMATEX ClipPreview::Pcm16Format(int rate, int channels) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(channels);
  f.nSamplesPerSec = static_cast<DWORD>(rate);
  f.nBlockAlign = static_cast<WORD>(channels * 2);
  // Example: 44100 Hz stereo gives block align 4 and 176400 bytes a second.
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  f.wBitsPerSample = 16;
  return f;
}

void ClipPreview::ShowText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  port_.ShowStatus(text);
}
