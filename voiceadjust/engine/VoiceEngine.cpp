#include "voiceadjust/engine/VoiceEngine.h"

#include <cstring>

#include "dsp/FxBlocks.h"
#include "voiceadjust/engine/VoiceWindowPort.h"

namespace {

bool ValidFormat(int rate, int channels) {
  return (channels == 1 || channels == 2) && rate >= 4000 && rate <= 192000;
}

int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

ReverbSettings Checked(const ReverbSettings& in) {
  ReverbSettings s = in;
  s.taps = Clamp(in.taps, 1, 100);
  s.spread = Clamp(in.spread, 0, 1000);
  s.preDelay = Clamp(in.preDelay, 0, 100);
  s.decay = Clamp(in.decay, 1, 1000);
  s.feedbackLength = Clamp(in.feedbackLength, 1, 1000);
  s.wetDb = Clamp(in.wetDb, -80, 0);
  s.feedbackDb = Clamp(in.feedbackDb, -100, 0);
  return s;
}

CompressorSettings Checked(const CompressorSettings& in) {
  return CompressorSettings{Clamp(in.thresholdDb, -60, -1), Clamp(in.ratioTenths, 0, 10),
                            Clamp(in.attackMs, 1, 1000), Clamp(in.releaseMs, 1, 1000)};
}

}  // namespace

VoiceEngine::VoiceEngine() = default;
VoiceEngine::~VoiceEngine() = default;

int VoiceEngine::eqTableRate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eq_.tableRate();
}

int VoiceEngine::EqBandTable(EqBand* out, int max) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const int rows = eq_.tableRows() < max ? eq_.tableRows() : max;
  for (int i = 0; i < rows; ++i) out[i] = eq_.table()[i];
  return rows;
}

float VoiceEngine::eqBandGain(int band, int channel) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eq_.bandGain(band, channel);
}

float VoiceEngine::eqPreGain(int channel) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eq_.preGain(channel);
}

void VoiceEngine::Begin(COLORREF skin, const std::string& libraryFolder) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    skin_ = skin;
    presetPath_ = libraryFolder + "/audioeqset.eq";
    eq_.setBandCount(10);
    eq_.InitDefault();
  }
  if (!window_) {
    changed_.store(false);
    if (VoiceWindowFactory factory = GetVoiceWindowFactory()) {
      // Creating the window forgets the host; the host sets it again after this call.
      host_.store(nullptr);
      window_.reset(factory(*this));
    }
  }
  if (window_) window_->Show(false);
  shown_.store(0);
}

void VoiceEngine::Close() {
  if (window_) {
    window_->Minimize();
    window_.reset();
  }
  reverbOn_.store(0);
  compOn_.store(0);
  shown_.store(0);
}

void VoiceEngine::Init(int rate, int channels, int show) {
  if (!ValidFormat(rate, channels)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    initChannels_ = channels_ = channels;
    initRate_ = rate_ = rate;
    reverbOn_.store(0);
    reverbSettings_ = ReverbSettings{};
    for (ReverbChannel& ch : reverb_) ch.ClearRing();
    DeriveReverbLocked(false);
    reverb_[0].DrawTaps(reverbSettings_, rate_, random_);
    reverb_[1].DrawTaps(reverbSettings_, rate_, random_);
    compOn_.store(0);
    // The mean square carries over from the previous stream; the gain starts again at 1.
    const float meanSquare = compressor_.meanSquare();
    compressor_ = Compressor{};
    compressor_.RestoreMeanSquare(meanSquare);
    compressor_.Configure(CompressorSettings{}, rate_);
    eqOn_.store(0);
    eq_.setSecondPass(false);
    eq_.SetBands(10, rate_, channels_);
    prepared_ = true;
  }
  if (!window_) return;
  if (show == 1) {
    shown_.store(1);
    window_->Show(true);
  }
  window_->RefreshPages();
}

void VoiceEngine::DeriveReverbLocked(bool drawTaps) {
  const ReverbSettings& s = reverbSettings_;
  // The gain control sets the level of the taps, the feedback control the ring's recirculation.
  const float wet = static_cast<float>(DbToLinear(static_cast<short>(s.wetDb)));
  const float feedback = static_cast<float>(DbToLinear(static_cast<short>(s.feedbackDb)));
  for (ReverbChannel& ch : reverb_) {
    ch.SetGains(wet, feedback);
    ch.SetFeedbackDelay(2 * ReverbSamples(s.feedbackLength, rate_));
  }
  if (drawTaps) {
    reverb_[1].DrawTaps(s, rate_, random_);
    reverb_[0].DrawTaps(s, rate_, random_);
  }
}

void VoiceEngine::DataRefresh() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!prepared_) return;
  for (ReverbChannel& ch : reverb_) ch.ClearRing();
  eq_.ClearHistory();
}

void VoiceEngine::SetDisplay(std::uint8_t show) {
  if (!window_) return;
  if (show == 1) {
    window_->Show(true);
    shown_.store(1);
  } else {
    window_->Show(false);
    shown_.store(show);
  }
}

int VoiceEngine::SetTitle(const char* title) {
  if (!title) return 0;
  // The caption keeps at most 511 bytes and its terminator.
  const size_t n = strnlen(title, sizeof(title_) - 1);
  std::memcpy(title_, title, n);
  title_[n] = 0;
  if (window_) return window_->SetTitle(title_);
  return static_cast<int>(n + 1);
}

void VoiceEngine::SetReverbOn(bool on) {
  if (reverbOn_.exchange(on ? 1 : 0) != (on ? 1 : 0)) changed_.store(true);
}

void VoiceEngine::SetCompressorOn(bool on) {
  if (compOn_.exchange(on ? 1 : 0) != (on ? 1 : 0)) changed_.store(true);
}

void VoiceEngine::SetEqualizerSwitch(bool on) {
  if (eqOn_.exchange(on ? 1 : 0) != (on ? 1 : 0)) changed_.store(true);
}

void VoiceEngine::SetReverbFirst(bool reverbFirst) {
  if (reverbFirst_.exchange(reverbFirst ? 1 : 0) != (reverbFirst ? 1 : 0)) changed_.store(true);
}

void VoiceEngine::SetReverb(const ReverbSettings& s, bool derive) {
  std::lock_guard<std::mutex> lock(mutex_);
  reverbSettings_ = Checked(s);
  if (derive) DeriveReverbLocked(true);
  changed_.store(true);
}

void VoiceEngine::SetCompressor(const CompressorSettings& s) {
  std::lock_guard<std::mutex> lock(mutex_);
  compressor_.Configure(Checked(s), rate_ > 0 ? rate_ : 44100);
  changed_.store(true);
}

void VoiceEngine::SetEqSecondPass(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  eq_.setSecondPass(on);
  changed_.store(true);
}

void VoiceEngine::SetEqBands(int bands) {
  if (!IirEqualizer::IsBandCount(bands)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  eq_.SetBands(bands, rate_, channels_);
  changed_.store(true);
}

void VoiceEngine::SetEqGain(float db, int band) {
  if (!(db >= -20 && db <= 20) || band >= IirEqualizer::kMaxBands) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (int c = 0; c < channels_; ++c) eq_.SetGain(db, band < 0 ? -1 : band, c);
  changed_.store(true);
}

ReverbSettings VoiceEngine::reverbSettings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reverbSettings_;
}

CompressorSettings VoiceEngine::compressorSettings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return compressor_.settings();
}

void VoiceEngine::NotifyHostIfChanged() {
  const HWND host = host_.load();
  const HostNotice notice = notice_.load();
  if (!host || !notice || !changed_.load()) return;
  notice(host);
  changed_.store(false);
}

int VoiceEngine::Change(std::int16_t* pcm, int byteCount, std::uint8_t draw) {
  if (!pcm || byteCount <= 0) return byteCount;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!prepared_) return byteCount;
  const int frames = byteCount / 2 / channels_;
  // Blocks longer than the work buffer run in pieces.
  for (int start = 0; start < frames; start += kMaxFrames) {
    const int n = frames - start < kMaxFrames ? frames - start : kMaxFrames;
    std::int16_t* piece = pcm + static_cast<long>(start) * channels_;
    if (reverbFirst_.load() == 0) {
      EqualizerStep(piece, n);
      ReverbStep(piece, n);
    } else {
      ReverbStep(piece, n);
      EqualizerStep(piece, n);
    }
    if (compOn_.load() == 1) compressor_.ProcessInterleaved(piece, n, channels_);
  }
  if (draw == 1 && frames > 0 && shown_.load() == 1) ShowLevels(pcm, frames);
  return byteCount;
}

void VoiceEngine::EqualizerStep(std::int16_t* pcm, int frames) {
  if (eqOn_.load() != 1) return;
  eq_.Process(pcm, frames, channels_);
}

void VoiceEngine::ReverbStep(std::int16_t* pcm, int frames) {
  if (reverbOn_.load() != 1) return;
  for (int c = 0; c < channels_; ++c) {
    for (int i = 0; i < frames; ++i) work_[i] = pcm[static_cast<long>(i) * channels_ + c];
    reverb_[c].Process(work_, frames);
    for (int i = 0; i < frames; ++i) pcm[static_cast<long>(i) * channels_ + c] = ToPcm16(work_[i]);
  }
}

void VoiceEngine::ShowLevels(const std::int16_t* pcm, int frames) {
  if (!window_) return;
  int width = 0, height = 0;
  if (!window_->DisplaySize(&width, &height)) return;
  levels_.Measure(pcm, frames, channels_);
  if (levels_.Average(width)) window_->LevelsReady(levels_);
}
