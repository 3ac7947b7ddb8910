// The effects engine: sixteen in-place effects run in a user-chosen order.
// Processing runs on the host's audio threads while controls change settings on the user-interface
// thread: every change is made under a short lock that a block also holds from start to end, so a
// block sees each change whole. On-flags are atomic; the engine never calls into the window while
// it holds the lock from the processing side except to hand over finished level buffers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "dsp/Compressor.h"
#include "dsp/EqPresetTable.h"
#include "dsp/IirEqualizer.h"
#include "dsp/LevelDisplay.h"
#include "dsp/Reverb.h"
#include "telqua/engine/DynamicsEffects.h"
#include "telqua/engine/FxSettingsRecord.h"
#include "telqua/engine/ModulationEffects.h"
#include "telqua/engine/PitchShifter.h"
#include "telqua/engine/WahBass.h"

class FxWindowPort;

enum FxEffectId : int {
  kFxEqualizer = 1,
  kFxCompressor,
  kFxPitchShifter,
  kFxDistortion,
  kFxOverdrive,
  kFxModulation,
  kFxEcho,
  kFxFlanger,
  kFxPhaser,
  kFxNoiseGate,
  kFxChorus,
  kFxReverb,
  kFxWah,
  kFxSuperBass,
  kFxInvert,
  kFxVibrato,
  kFxEffectCount = 16
};

// Name of an effect in the chain list; nullptr outside 1..16.
const char* FxEffectName(int id);

// The parameters of one effect as the settings record carries them; the window's pages change one
// group at a time.
enum class FxParamGroup {
  kEcho,
  kPitch,
  kFlanger,
  kChorus,
  kPhaser,
  kModulation,
  kCompressor,
  kReverb,
  kOverdrive,
  kDistortion,
  kNoiseGate,
  kWah,
  kBass,
  kVibrato,
};

class FxEngine {
 public:
  static constexpr int kMaxFrames = 4096;

  FxEngine();
  ~FxEngine();

  void Begin(const std::string& libraryFolder);
  void Close();
  void Init(int rate, int channels, int show);
  int Change(std::int16_t* pcm, int byteCount);
  void DataRefresh();
  void Get(FxSettingsRecord* out);
  void Set(const FxSettingsRecord& record);

  // Low byte of value; the window's switch follows for the equaliser and the echo.
  void SetOnFlag(int id, int value);
  std::uint8_t OnFlag(int id) const { return id >= 1 && id <= kFxEffectCount ? on_[id].load() : 0; }

  void SetDisplay(char show);
  std::uint8_t DisplayStatus() const { return shown_.load(); }
  void SetDisplayMode(int mode);
  int displayMode() const { return displayMode_; }
  void SetHostWindow(void* hwnd) { hostWindow_ = hwnd; }
  void* hostWindow() const { return hostWindow_; }
  void SetTransparency(int on) { transparent_ = on > 0; }
  int Transparency() const { return transparent_ ? 1 : -1; }

  // The settings as the pages show them.
  FxSettingsRecord Values() const;
  // Takes one group's fields from `values`, checked as a settings record is, and sets that effect up
  // again; its sample memories are kept, so a slider that moves does not interrupt the sound.
  void SetGroup(FxParamGroup group, const FxSettingsRecord& values);

  // The equaliser page: a band's gain (band -1: the pre-gain) for every channel, the band count
  // (every gain and the pre-gain back to 0 dB), the second pass, and the table of the current bands.
  void SetEqGain(int band, float db);
  void SetEqPreGainPosition(int position);
  void SetEqBands(int bands);
  void SetEqSecondPass(bool on);
  int EqBandCount() const;
  // Copies the current band table (at most max entries); returns the entries it has.
  int EqBands(EqBand* out, int max) const;

  // Chain rows, top first; 0 ends nothing, bytes outside 1..16 stand for no effect.
  void SetChainOrder(const std::uint8_t* ids, int rows);
  int ChainOrder(std::uint8_t* ids) const;

  const std::string& presetPath() const { return presetPath_; }
  EqPresetTable& presets() { return presets_; }
  int workingRate() const { return rate_; }
  int channels() const { return channels_; }
  bool prepared() const { return prepared_; }
  int eqTableRate() const;

 private:
  void ApplyLocked(const FxSettingsRecord& r);
  void ConfigureGroupLocked(FxParamGroup group);
  void ApplyEqualizerLocked(const FxSettingsRecord& r);
  void ResetReverbLocked();
  void RunEffect(int id, std::int16_t* pcm, int frames);
  void RunPerChannel(int id, std::int16_t* pcm, int frames);
  // One channel through an effect that runs channel by channel; false for an id that names none.
  bool RunChannel(int id, float* buf, int frames, int ch);
  // Stereo through the effects whose two channels run side by side; false for the others.
  bool RunPair(int id, std::int16_t* pcm, int frames);
  void ShowLevels(const std::int16_t* pcm, int frames);

  mutable std::mutex mutex_;
  std::atomic<std::uint8_t> on_[kFxEffectCount + 1];
  std::atomic<std::uint8_t> shown_{0};
  std::uint8_t order_[16];
  int orderRows_ = 16;

  int initRate_ = 1, initChannels_ = 0;
  int rate_ = -1, channels_ = 2;
  bool prepared_ = false;
  int displayMode_ = 0;
  void* hostWindow_ = nullptr;
  bool transparent_ = true;
  std::string presetPath_;
  std::unique_ptr<FxWindowPort> window_;

  FxSettingsRecord values_;
  EqPresetTable presets_;
  FxRandom random_;
  IirEqualizer eq_;
  Compressor compressor_;
  Distortion distortion_;
  Overdrive overdrive_;
  NoiseGate gate_;
  Echo echo_;
  FlangerChorus flanger_{0};
  FlangerChorus chorus_{1};
  Phaser phaser_;
  Vibrato vibrato_;
  AmpModulation modulation_;
  PitchShifter pitch_;
  ReverbChannel reverb_[2];
  Wah wah_;
  SuperBass bass_;
  LevelDisplay levels_;
  float work_[kMaxFrames];
  float workRight_[kMaxFrames];
};
