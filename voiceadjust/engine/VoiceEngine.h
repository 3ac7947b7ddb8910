// The voice chain: equaliser and reverb in a chosen order, then the compressor, over interleaved
// 16-bit PCM in place. Settings change on the user-interface thread under a short lock that each
// block holds from start to end; on-flags are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "dsp/Compressor.h"
#include "dsp/FxRandom.h"
#include "dsp/IirEqualizer.h"
#include "dsp/LevelDisplay.h"
#include "dsp/Reverb.h"
#include "platform/base/Types.h"

class VoiceWindowPort;

class VoiceEngine {
 public:
  static constexpr int kMaxFrames = 4096;

  VoiceEngine();
  ~VoiceEngine();

  void Begin(COLORREF skin, const std::string& libraryFolder);
  void Close();
  void Init(int rate, int channels, int show);
  int Change(std::int16_t* pcm, int byteCount, std::uint8_t draw);
  void DataRefresh();

  void SetEqOn(std::uint8_t on) { eqOn_.store(on); }
  void SetDisplay(std::uint8_t show);
  std::uint8_t DisplayStatus() const { return shown_.load(); }
  int InitRate() const { return initRate_; }
  int InitChannels() const { return initChannels_; }
  void SetHostWindow(HWND hwnd) { host_.store(hwnd); }
  // What tells the host window that the settings changed; the library's exports set it.
  using HostNotice = void (*)(HWND host);
  void SetHostNotice(HostNotice notice) { notice_.store(notice); }
  HWND hostWindow() const { return host_.load(); }
  int SetTitle(const char* title);
  const char* title() const { return title_; }
  const std::string& presetPath() const { return presetPath_; }
  COLORREF skinColor() const { return skin_; }

  // Controls of the tool window. Each change marks the settings changed for the next notice.
  void SetReverbOn(bool on);
  void SetCompressorOn(bool on);
  void SetEqualizerSwitch(bool on);
  void SetReverbFirst(bool reverbFirst);
  // Without `derive` the settings are only stored: levels, feedback delay and taps keep their
  // values until a later call derives them (a slider being dragged).
  void SetReverb(const ReverbSettings& s, bool derive = true);
  void SetCompressor(const CompressorSettings& s);
  void SetEqSecondPass(bool on);
  void SetEqBands(int bands);
  void SetEqGain(float db, int band);  // band < 0: the pre-gain; every channel
  // "调整" and "关闭": notifies the host when a change is pending. Sends without holding any lock,
  // because the host re-enters the library before it returns.
  void NotifyHostIfChanged();

  std::uint8_t eqOn() const { return eqOn_.load(); }
  std::uint8_t reverbOn() const { return reverbOn_.load(); }
  std::uint8_t compressorOn() const { return compOn_.load(); }
  std::uint8_t reverbFirst() const { return reverbFirst_.load(); }
  bool settingsChanged() const { return changed_.load(); }
  int workingRate() const { return rate_; }
  ReverbSettings reverbSettings() const;
  CompressorSettings compressorSettings() const;
  const ReverbChannel& reverbChannel(int c) const { return reverb_[c]; }
  int eqTableRate() const;
  // Copies the rows of the equaliser's current band table; returns how many.
  int EqBandTable(EqBand* out, int max) const;
  float eqBandGain(int band, int channel) const;
  float eqPreGain(int channel) const;

 private:
  void DeriveReverbLocked(bool drawTaps);
  void EqualizerStep(std::int16_t* pcm, int frames);
  void ReverbStep(std::int16_t* pcm, int frames);
  void ShowLevels(const std::int16_t* pcm, int frames);

  mutable std::mutex mutex_;
  std::atomic<std::uint8_t> eqOn_{0}, reverbOn_{0}, compOn_{0}, reverbFirst_{0}, shown_{0};
  std::atomic<bool> changed_{false};
  std::atomic<HWND> host_{nullptr};
  std::atomic<HostNotice> notice_{nullptr};
  int rate_ = -1, channels_ = 2;
  int initRate_ = 1, initChannels_ = 0;
  bool prepared_ = false;
  COLORREF skin_ = 0x804004;
  char title_[512] = {};
  std::string presetPath_;
  std::unique_ptr<VoiceWindowPort> window_;

  FxRandom random_;
  IirEqualizer eq_;
  ReverbSettings reverbSettings_;
  ReverbChannel reverb_[2];
  Compressor compressor_;
  LevelDisplay levels_;
  float work_[kMaxFrames];
};
