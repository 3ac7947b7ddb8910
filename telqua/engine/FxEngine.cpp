/*
 * Runs interleaved 16-bit PCM blocks in place through every switched-on effect, in the row order
 * held in order_, all under mutex_. Settings reach the engine as a whole record (Set, then
 * ApplyLocked), as one group (SetGroup) or through the equaliser controls. Each is first passed
 * through SanitizedFxSettings, stored in values_ and then pushed into the effect objects by
 * ConfigureGroupLocked. Change does nothing until Init accepts a format and sets prepared_, and
 * Close clears it again. Stereo effects run either on the interleaved block, on both float
 * channels side by side, or one channel at a time through the work buffers, which the vector
 * helpers fill and empty four frames at a time.
 */
#include "telqua/engine/FxEngine.h"

#include <cstddef>
#include <cstring>

#include "telqua/engine/FxSettingsCheck.h"
#include "telqua/engine/FxWindowPort.h"

namespace {

// Indexed by effect id minus one, so the rows follow the order of FxEffectId.
const char* const kEffectNames[kFxEffectCount] = {"图形均衡器", "压缩效果器",     "音调变化器", "失真效果器",
                                                  "过载效果器", "调幅效果器",     "回响效果器", "飘忽效果器",
                                                  "移相效果器", "降噪效果器",     "合唱效果器", "混响效果器",
                                                  "WaWa效果器", "超重低音效果器", "取反效果器", "颤音效果器"};

// Formats the engine accepts; anything else leaves it unprepared.
bool ValidFormat(int rate, int channels) {
  // Example: 44100 Hz stereo passes, while 2000 Hz or 3 channels fail, and Init then returns
  // before it touches any state.
  return (channels == 1 || channels == 2) && rate >= 4000 && rate <= 192000;
}

// Holds each group once, so ApplyLocked can set up every effect with one loop, in this order.
const FxParamGroup kAllGroups[] = {
    FxParamGroup::kNoiseGate, FxParamGroup::kDistortion, FxParamGroup::kOverdrive, FxParamGroup::kReverb,
    FxParamGroup::kCompressor, FxParamGroup::kModulation, FxParamGroup::kPhaser, FxParamGroup::kPitch,
    FxParamGroup::kFlanger, FxParamGroup::kChorus, FxParamGroup::kEcho, FxParamGroup::kWah,
    FxParamGroup::kBass, FxParamGroup::kVibrato};

// The bytes of the settings record that each group owns, in the order of FxParamGroup.
struct GroupFields {
  // first is the byte offset of a group's first field and end is one past its last, so end - first
  // is the length SetGroup copies.
  std::size_t first, end;
};
// end is taken as four bytes past the start of the last field, so a range is exact only when that
// field is four bytes wide and the group's fields lie next to each other.
#define ORV_FIELDS(first, last) {offsetof(FxSettingsRecord, first), offsetof(FxSettingsRecord, last) + 4}
// Indexed by static_cast<int>(FxParamGroup), so the rows must keep the enum's order, from kEcho to
// kVibrato.
const GroupFields kGroupFields[] = {
    ORV_FIELDS(echoDelaySec, echoLevel),       ORV_FIELDS(pitchOctaves, pitchOversampling),
    ORV_FIELDS(flangerFeedback, flangerFreq),  ORV_FIELDS(chorusDepth, chorusFeedback),
    ORV_FIELDS(phaserMinHz, phaserDepth),      ORV_FIELDS(modGainDbCopy, modShape),
    ORV_FIELDS(compThresholdDb, compReleaseMs), ORV_FIELDS(reverbTaps, reverbFeedbackDb),
    ORV_FIELDS(overdriveSensitivity, overdriveLowPassOn), ORV_FIELDS(distortionThreshold, distortionNoiseHz),
    ORV_FIELDS(gateOpenThreshold, gateCloseThreshold), ORV_FIELDS(wahFreq, wahFeedback),
    ORV_FIELDS(bassFreqHz, bassGainDb),        ORV_FIELDS(vibratoFreq, vibratoDepth)};
#undef ORV_FIELDS

// Offsets of the three bytes after each on-flag: they carry nothing and keep the caller's values.
const int kPadOffsets[] = {1, 201, 209, 221, 237, 261, 285, 309, 333, 353, 385, 401, 425, 449, 469, 481};

// What ToPcm16 gives for a float, held first, so that a loop of it needs no branches.
inline std::int16_t FloatSampleToPcm16(float v) {
  // NaN is the only value unequal to itself, and it becomes silence.
  v = v != v ? 0.0f : v;
  // Clamped before the cast, because converting an out-of-range float to int is undefined; e.g.
  // 40000.0 gives 32767 and -1e6 gives -32768.
  v = v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v;
  // The cast truncates toward zero, so 1.9 gives 1 and -1.9 gives -1.
  return static_cast<std::int16_t>(static_cast<int>(v));
}

// Compiler vector types: four floats, four and eight 32-bit ints, eight and four 16-bit samples.
typedef float F4 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));
typedef std::int32_t I8 __attribute__((vector_size(32)));
typedef std::int16_t S8 __attribute__((vector_size(16)));
typedef std::int16_t S4 __attribute__((vector_size(8)));

// A stereo block into its two channels as floats, four frames at a time.
void Deinterleave(const std::int16_t* pcm, float* left, float* right, int frames) {
  // i carries over from the vector loop into the scalar tail.
  int i = 0;
  // Each pass reads eight interleaved samples, which are four stereo frames.
  for (; i + 4 <= frames; i += 4) {
    S8 s;
    // memcpy rather than a cast, since pcm need not be 16-byte aligned.
    std::memcpy(&s, pcm + 2 * i, sizeof(s));
    // Even lanes are left and odd lanes are right; each set is narrowed to four shorts and then
    // widened to floats.
    const F4 l = __builtin_convertvector(S4(__builtin_shufflevector(s, s, 0, 2, 4, 6)), F4);
    const F4 r = __builtin_convertvector(S4(__builtin_shufflevector(s, s, 1, 3, 5, 7)), F4);
    std::memcpy(left + i, &l, sizeof(l));
    std::memcpy(right + i, &r, sizeof(r));
  }
  // Handles the frames left when the count is not a multiple of four; e.g. 10 frames make two
  // vector passes and two scalar ones.
  for (; i < frames; ++i) {
    left[i] = pcm[2 * i];
    right[i] = pcm[2 * i + 1];
  }
}

// FloatSampleToPcm16 of four samples.
I4 ToPcm16x4(F4 v) {
  // The bounds are the same as in FloatSampleToPcm16.
  const F4 zero = {0, 0, 0, 0}, lo = {-32768.0f, -32768.0f, -32768.0f, -32768.0f},
           hi = {32767.0f, 32767.0f, 32767.0f, 32767.0f};
  // Works lane by lane: the comparison gives a mask, and NaN lanes, which are unequal to
  // themselves, take zero.
  v = v == v ? v : zero;
  // Clamped lane by lane before the conversion, so every lane fits the int range.
  v = v < lo ? lo : v > hi ? hi : v;
  // Truncates toward zero, like the scalar version.
  return __builtin_convertvector(v, I4);
}

// The two channels back into the stereo block, four frames at a time.
void Interleave(const float* left, const float* right, std::int16_t* pcm, int frames) {
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    F4 l, r;
    std::memcpy(&l, left + i, sizeof(l));
    std::memcpy(&r, right + i, sizeof(r));
    // Lanes 0..3 come from left and 4..7 from right; the mask alternates them into L R L R order.
    const I8 both = __builtin_shufflevector(ToPcm16x4(l), ToPcm16x4(r), 0, 4, 1, 5, 2, 6, 3, 7);
    // Narrowing to 16 bits loses nothing, because each lane is already within the short range.
    const S8 s = __builtin_convertvector(both, S8);
    std::memcpy(pcm + 2 * i, &s, sizeof(s));
  }
  for (; i < frames; ++i) {
    // Tail frames go through the scalar conversion, which gives the same result as the vector
    // lanes.
    pcm[2 * i] = FloatSampleToPcm16(left[i]);
    pcm[2 * i + 1] = FloatSampleToPcm16(right[i]);
  }
}

}  // namespace

const char* FxEffectName(int id) {
  // Ids 1..16 map to rows 0..15; 0, 17 or a negative id gives nullptr.
  return id >= 1 && id <= kFxEffectCount ? kEffectNames[id - 1] : nullptr;
}

FxEngine::FxEngine() {
  // Every flag starts off, including the unused slot 0.
  for (auto& f : on_) f.store(0);
  // The default chain is ids 1..16 in id order, which matches orderRows_ starting at 16.
  for (int i = 0; i < 16; ++i) order_[i] = static_cast<std::uint8_t>(i + 1);
  // Defaults at 44100 Hz stereo, so values_ holds a full record before Init supplies the real
  // format.
  values_ = DefaultFxSettings(44100, 2);
}

FxEngine::~FxEngine() = default;

int FxEngine::eqTableRate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Taken under the lock because Init and SetEqBands change the equaliser's table.
  return eq_.tableRate();
}

void FxEngine::Begin(const std::string& libraryFolder) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the path is stored; nothing in this file reads from it.
    presetPath_ = libraryFolder + "/vemoeqset.eq";
    // Ten default bands, so the equaliser has a table before any Init.
    eq_.setBandCount(10);
    eq_.InitDefault();
  }
  if (!window_) {
    // Made outside the lock (the window reads the engine while it initialises), handed over under
    // it, as a processing thread reads the pointer to pass on its levels.
    std::unique_ptr<FxWindowPort> window;
    // Without a factory, window_ stays null and every window call below is skipped.
    if (FxWindowFactory factory = GetFxWindowFactory()) window.reset(factory(*this));
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = std::move(window);
  }
  // Begin leaves the window hidden and shown_ at 0, so Change measures no levels until SetDisplay
  // or Init shows the window.
  if (window_) window_->Show(false);
  shown_.store(0);
}

void FxEngine::Close() {
  // The window is taken out under the lock and destroyed after the lock is released, just as Begin
  // makes it outside the lock.
  std::unique_ptr<FxWindowPort> window;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    window = std::move(window_);
  }
  window.reset();
  // Locked again so that no block runs during the teardown; with prepared_ false afterwards,
  // Change hands blocks back untouched.
  std::lock_guard<std::mutex> lock(mutex_);
  echo_.Free();
  flanger_.Free();
  chorus_.Free();
  vibrato_.Free();
  for (auto& f : on_) f.store(0);
  shown_.store(0);
  prepared_ = false;
}

void FxEngine::Init(int rate, int channels, int show) {
  // A format that is not accepted returns before the lock and leaves rate, channels and prepared_
  // as they were.
  if (!ValidFormat(rate, channels)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // initRate_ and initChannels_ keep the format that Set checks; rate_ and channels_ are what
    // the effects and SanitizedFxSettings use.
    initRate_ = rate_ = rate;
    initChannels_ = channels_ = channels;
    // All effects go off; ApplyLocked then loads the default record's flags, which are all zero.
    for (auto& f : on_) f.store(0);

    // The defaults depend on the format because the gate's times are sample counts; e.g. 48000 Hz
    // stereo gives a hold of 48000*2*2/1000 = 192 samples.
    FxSettingsRecord d = DefaultFxSettings(rate, channels);
    // The WaWa, bass and vibrato values belong to their page and survive an initialisation.
    d.wahFreq = values_.wahFreq;
    d.wahOffset = values_.wahOffset;
    d.wahDepth = values_.wahDepth;
    d.wahFeedback = values_.wahFeedback;
    d.bassFreqHz = values_.bassFreqHz;
    d.bassGainDb = values_.bassGainDb;
    d.vibratoFreq = values_.vibratoFreq;
    d.vibratoDepth = values_.vibratoDepth;

    // The delay-line effects are sized for the new format before ApplyLocked configures them.
    echo_.Init(rate, channels);
    flanger_.Init(rate, channels);
    chorus_.Init(rate, channels);
    overdrive_.Init(rate, channels);
    pitch_.Init(rate, channels);
    gate_.Reset();
    compressor_ = Compressor{};
    phaser_.Reset();
    modulation_.ResetPhase();
    // Sanitises d, stores it in values_, configures every group, and loads the flags and chain
    // order from it.
    ApplyLocked(d);
    // Initialisation gives its own oscillator states rather than the pages' values.
    wah_.Init(rate);
    bass_.Init(rate);
    vibrato_.Init(rate, channels);
    // Set after ApplyLocked, so this is the last feedback value the phaser receives here.
    phaser_.SetFeedback(0.7f);
    // Second pass off and ten bands at the new rate, whatever the default record holds.
    eq_.setSecondPass(false);
    eq_.SetBands(10, rate, channels);
    prepared_ = true;
  }
  // Without a window, initialisation ends here.
  if (!window_) return;
  // The equaliser has bands for every accepted rate.
  window_->EnableEqSwitch(true);
  // Only show == 1 opens the window; any other value leaves it and shown_ as they were.
  if (show == 1) {
    shown_.store(1);
    window_->ArrangeButtons(displayMode_, true);
    window_->Show(true);
  }
  // ResetPages runs whether or not the window was shown.
  window_->ResetPages();
}

void FxEngine::ResetReverbLocked() {
  // Copies the reverb fields from values_ into the reverb's own settings type.
  const FxSettingsRecord& r = values_;
  ReverbSettings s;
  s.taps = r.reverbTaps;
  s.spread = r.reverbSpread;
  s.preDelay = r.reverbPreDelay;
  s.decay = r.reverbDecay;
  s.feedbackLength = r.reverbFeedbackLength;
  s.wetDb = r.reverbWetDb;
  s.feedbackDb = r.reverbFeedbackDb;
  // The record holds both gains in whole decibels; they are converted to linear factors once and
  // used for both channels.
  const float wet = static_cast<float>(DbToLinear(static_cast<short>(s.wetDb)));
  const float feedback = static_cast<float>(DbToLinear(static_cast<short>(s.feedbackDb)));
  // Each channel is rebuilt from scratch, so a reverb change drops the tail in its ring; the
  // channels draw their taps in turn from the shared random_.
  for (ReverbChannel& ch : reverb_) {
    ch = ReverbChannel{};
    ch.SetGains(wet, feedback);
    ch.DrawTaps(s, rate_, random_);
    // The feedback delay is twice the sample count that ReverbSamples gives for the length at
    // rate_.
    ch.SetFeedbackDelay(2 * ReverbSamples(s.feedbackLength, rate_));
  }
}

void FxEngine::ConfigureGroupLocked(FxParamGroup group) {
  const FxSettingsRecord& r = values_;
  // Each case reads only its own group's fields from values_, so values_ must be updated before
  // the call.
  switch (group) {
    case FxParamGroup::kNoiseGate:
      // The gate's times are already sample counts, scaled by rate and channels in the record.
      gate_.Configure(GateSettings{r.gateOpenThreshold, static_cast<std::uint32_t>(r.gateHoldSamples),
                                   static_cast<std::uint32_t>(r.gateReleaseSamples),
                                   static_cast<std::uint32_t>(r.gateAttackSamples), r.gateCloseThreshold});
      return;
    case FxParamGroup::kDistortion:
      distortion_.Configure(DistortionSettings{r.distortionThreshold, r.distortionOutGain, r.distortionDrive,
                                               r.distortionLowPassHz, r.distortionNoiseHz},
                            rate_, channels_);
      return;
    case FxParamGroup::kOverdrive:
      overdrive_.Configure(OverdriveSettings{r.overdriveSensitivity, r.overdriveLowPassHz, r.overdriveLowPassOn});
      return;
    case FxParamGroup::kReverb:
      ResetReverbLocked();
      return;
    case FxParamGroup::kCompressor:
      compressor_.Configure(
          CompressorSettings{r.compThresholdDb, r.compRatioTenths, r.compAttackMs, r.compReleaseMs}, rate_);
      return;
    case FxParamGroup::kModulation:
      // modShape becomes a bool, so every nonzero shape acts the same.
      modulation_.Configure(r.modDepthPercent, r.modPeriodMs, r.modShape != 0);
      return;
    case FxParamGroup::kPhaser:
      // The phaser's float fields are truncated to ints.
      phaser_.Configure(PhaserSettings{static_cast<int>(r.phaserMinHz), static_cast<int>(r.phaserMaxHz),
                                       static_cast<int>(r.phaserRate), static_cast<int>(r.phaserDepth),
                                       static_cast<int>(r.phaserFeedback)},
                        rate_);
      return;
    case FxParamGroup::kPitch:
      pitch_.Configure(PitchSettings{r.pitchOctaves, r.pitchFrameSize, r.pitchOversampling});
      // Marked dirty after it is configured, as DataRefresh also does.
      pitch_.MarkDirty();
      return;
    case FxParamGroup::kFlanger:
      flanger_.Configure(
          SweepSettings{r.flangerWet, r.flangerDry, r.flangerDepth, r.flangerFreq, r.flangerFeedback});
      return;
    case FxParamGroup::kChorus:
      chorus_.Configure(SweepSettings{r.chorusWet, r.chorusDry, r.chorusDepth, r.chorusFreq, r.chorusFeedback});
      return;
    case FxParamGroup::kEcho:
      echo_.Configure(r.echoDelaySec, r.echoLevel);
      return;
    case FxParamGroup::kWah:
      wah_.Configure(r.wahFreq, r.wahDepth, r.wahFeedback, rate_);
      return;
    case FxParamGroup::kBass:
      bass_.Configure(r.bassFreqHz, r.bassGainDb, rate_);
      return;
    case FxParamGroup::kVibrato:
      vibrato_.Configure(r.vibratoFreq, r.vibratoDepth, rate_, channels_);
      return;
  }
}

void FxEngine::ApplyLocked(const FxSettingsRecord& in) {
  // Sanitised against the current format, so the gate sample limits follow rate_ and channels_.
  const FxSettingsRecord r = SanitizedFxSettings(in, rate_, channels_);
  values_ = r;
  // Every effect is configured again from the new record, even groups that did not change.
  for (FxParamGroup group : kAllGroups) ConfigureGroupLocked(group);
  // The modulation phase and the flanger and chorus lines are cleared, so a whole-record change
  // starts these from rest, unlike SetGroup.
  modulation_.ResetPhase();
  flanger_.ClearLines();
  chorus_.ClearLines();
  ApplyEqualizerLocked(r);

  // Slot 0 holds a placeholder so that flags[id] lines up with FxEffectId.
  const std::uint8_t flags[kFxEffectCount + 1] = {
      0,          r.eqOn,   r.compOn,    r.pitchOn,  r.distortionOn, r.overdriveOn,
      r.modOn,    r.echoOn, r.flangerOn, r.phaserOn, r.gateOn,       r.chorusOn,
      r.reverbOn, r.wahOn,  r.bassOn,    r.invertOn, r.vibratoOn};
  for (int id = 1; id <= kFxEffectCount; ++id) on_[id].store(flags[id]);

  // Rows are rebuilt from chainOrder, keeping only bytes 1..16 in their order; e.g. {3, 0, 1, 99,
  // ...} gives rows 3, 1 and orderRows_ 2. Duplicates stay, so an effect listed twice runs twice
  // per block.
  orderRows_ = 0;
  std::memset(order_, 0, sizeof(order_));
  for (std::uint8_t id : r.chainOrder) {
    if (id >= 1 && id <= kFxEffectCount) order_[orderRows_++] = id;
  }
}

FxSettingsRecord FxEngine::Values() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_;
}

void FxEngine::SetGroup(FxParamGroup group, const FxSettingsRecord& values) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The whole record is sanitised but only the group's bytes are copied, so every other field of
  // values_ stays as it was.
  const FxSettingsRecord checked = SanitizedFxSettings(values, rate_, channels_);
  // The enum value is the row index into kGroupFields.
  const GroupFields& fields = kGroupFields[static_cast<int>(group)];
  std::memcpy(reinterpret_cast<std::uint8_t*>(&values_) + fields.first,
              reinterpret_cast<const std::uint8_t*>(&checked) + fields.first, fields.end - fields.first);
  // Keeps the copy equal to modGainDb, as SanitizedFxSettings and Get also do.
  if (group == FxParamGroup::kModulation) values_.modGainDbCopy = values_.modGainDb;
  ConfigureGroupLocked(group);
}

void FxEngine::SetEqGain(int band, float db) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A band past the current count or the equaliser's maximum is ignored; -1 passes through and
  // addresses the pre-gain.
  if (band >= eq_.bandCount() || band >= IirEqualizer::kMaxBands) return;
  // Each channel's equaliser gets the value without rounding.
  for (int c = 0; c < channels_; ++c) eq_.SetGain(db, band, c);
  // The record keeps whole decibels within the sliders' range.
  if (band >= 0) values_.eqPreset.gainDb[band] = db < -20 ? -20 : db > 20 ? 20 : static_cast<int>(db);
}

void FxEngine::SetEqPreGainPosition(int position) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Positions step by 1.5 dB around 12; e.g. 12 gives 0 dB, 0 gives -18 dB and 24 gives +18 dB.
  values_.eqPreGainPos = position < 0 ? 0 : position > 24 ? 24 : position;
  for (int c = 0; c < channels_; ++c) eq_.SetGain(static_cast<float>((values_.eqPreGainPos - 12) * 1.5), -1, c);
}

void FxEngine::SetEqBands(int bands) {
  // Checked before the lock; an unsupported count changes nothing.
  if (!IirEqualizer::IsBandCount(bands)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Keeps the equaliser's current table rate, not rate_.
  eq_.SetBands(bands, eq_.tableRate(), channels_);
  values_.eqPreset.bandCount = bands;
  // The record's gains go back to 0 dB with the new count.
  std::memset(values_.eqPreset.gainDb, 0, sizeof(values_.eqPreset.gainDb));
}

void FxEngine::SetEqSecondPass(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  eq_.setSecondPass(on);
  values_.eqSecondPass = on ? 1 : 0;
}

int FxEngine::EqBandCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eq_.bandCount();
}

int FxEngine::EqBands(EqBand* out, int max) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int rows = 0;
  // rows receives the number of bands the table has for this rate and count.
  const EqBand* table = IirEqualizer::Table(eq_.tableRate(), eq_.bandCount(), &rows);
  // Copies the smaller of the table's rows and max, so out must hold at least max entries.
  const int n = rows < max ? rows : max;
  for (int i = 0; i < n; ++i) out[i] = table[i];
  return n;
}

void FxEngine::ApplyEqualizerLocked(const FxSettingsRecord& r) {
  const EqPresetRecord& p = r.eqPreset;
  // The second pass is set first, then the bands, then every band gain and the pre-gain for each
  // channel, all from the sanitised record.
  eq_.setSecondPass(r.eqSecondPass != 0);
  eq_.SetBands(p.bandCount, rate_, channels_);
  for (int c = 0; c < channels_; ++c) {
    for (int b = 0; b < p.bandCount; ++b) eq_.SetGain(static_cast<float>(p.gainDb[b]), b, c);
    eq_.SetGain(static_cast<float>((r.eqPreGainPos - 12) * 1.5), -1, c);
  }
}

void FxEngine::Set(const FxSettingsRecord& record) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Refused unless Init accepted a format that the equaliser has a table for and prepared_ is
    // set; then nothing changes and the window is not told.
    if (!IirEqualizer::IsEqRate(initRate_) || (initChannels_ != 1 && initChannels_ != 2) || !prepared_)
      return;
    ApplyLocked(record);
  }
  // The window is refreshed after the lock is released.
  if (window_) window_->ShowSettings();
}

void FxEngine::Get(FxSettingsRecord* out) {
  if (!out) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy of values_ is filled in and only then written to out with one memcpy.
  FxSettingsRecord r = values_;
  const auto* caller = reinterpret_cast<const std::uint8_t*>(out);
  auto* bytes = reinterpret_cast<std::uint8_t*>(&r);
  // The three bytes at each of kPadOffsets are taken from the caller's record, so those bytes come
  // back as they went in.
  for (int offset : kPadOffsets) std::memcpy(bytes + offset, caller + offset, 3);
  // Starts from the caller's chain bytes; the first orderRows_ are replaced by the live rows, and
  // bytes past them keep the caller's values.
  std::memcpy(r.chainOrder, out->chainOrder, sizeof(r.chainOrder));
  std::memset(r.chainOrder, 0, orderRows_);
  std::memcpy(r.chainOrder, order_, orderRows_);

  // The preset name, built-in mark and padding come back zeroed; the band count and second pass
  // are read from the equaliser itself, not from values_.
  std::memset(r.eqPreset.name, 0, sizeof(r.eqPreset.name));
  r.eqPreset.builtIn = 0;
  std::memset(r.eqPreset.padding, 0, sizeof(r.eqPreset.padding));
  r.eqPreset.bandCount = eq_.bandCount();
  r.eqSecondPass = eq_.secondPass() ? 1 : 0;
  r.modGainDbCopy = r.modGainDb;

  std::uint8_t* flags[kFxEffectCount + 1] = {
      nullptr,     &r.eqOn,   &r.compOn,    &r.pitchOn,  &r.distortionOn, &r.overdriveOn,
      &r.modOn,    &r.echoOn, &r.flangerOn, &r.phaserOn, &r.gateOn,       &r.chorusOn,
      &r.reverbOn, &r.wahOn,  &r.bassOn,    &r.invertOn, &r.vibratoOn};
  // Flags come from the atomics, so switches set by SetOnFlag without a full Set show up here.
  for (int id = 1; id <= kFxEffectCount; ++id) *flags[id] = on_[id].load();
  std::memcpy(out, &r, sizeof(r));
}

void FxEngine::SetOnFlag(int id, int value) {
  if (id < 1 || id > kFxEffectCount) return;
  // Only the low byte is kept; e.g. 0x101 gives 1 (on) and 0x100 gives 0 (off).
  const std::uint8_t low = static_cast<std::uint8_t>(value & 0xFF);
  // Change runs an effect only when its flag is exactly 1, so a stored 2 leaves it off.
  on_[id].store(low);
  if (window_ && (id == kFxEqualizer || id == kFxEcho)) window_->SetSwitch(id, low != 0);
}

void FxEngine::SetDisplay(char show) {
  if (!window_) return;
  // Only 1 shows the window; any other value hides it and is stored as it is in shown_, and Change
  // measures levels only at 1.
  if (show == 1) {
    window_->ArrangeButtons(displayMode_, true);
    window_->Show(true);
    shown_.store(1);
  } else {
    window_->Show(false);
    shown_.store(static_cast<std::uint8_t>(show));
  }
}

void FxEngine::SetDisplayMode(int mode) {
  displayMode_ = mode;
  if (window_) window_->ArrangeButtons(mode, false);
}

void FxEngine::SetChainOrder(const std::uint8_t* ids, int rows) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Clamped to 0..16, so ids must hold at least that many bytes.
  if (rows < 0) rows = 0;
  if (rows > 16) rows = 16;
  std::memset(order_, 0, sizeof(order_));
  // Copied as given; Change skips bytes outside 1..16 when it walks the rows.
  std::memcpy(order_, ids, rows);
  orderRows_ = rows;
}

int FxEngine::ChainOrder(std::uint8_t* ids) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Always copies all 16 bytes, with rows past the count zeroed by SetChainOrder or ApplyLocked.
  std::memcpy(ids, order_, 16);
  return orderRows_;
}

void FxEngine::DataRefresh() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Before Init there is nothing to clear.
  if (!prepared_) return;
  // Clears sample memories only; settings and flags stay.
  pitch_.MarkDirty();
  for (ReverbChannel& ch : reverb_) ch.ClearRing();
  modulation_.ResetPhase();
  flanger_.ClearLines();
  chorus_.ClearLines();
  echo_.Clear();
  eq_.ClearHistory();
}

int FxEngine::Change(std::int16_t* pcm, int byteCount) {
  // The count always comes back unchanged, on this path and every other.
  if (!pcm || byteCount <= 0) return byteCount;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!prepared_) return byteCount;
  // byteCount counts bytes of 16-bit samples; e.g. 8192 bytes of stereo is 8192/2/2 = 2048 frames,
  // and a partial trailing frame is dropped.
  const int frames = byteCount / 2 / channels_;
  // Blocks longer than the work buffer run in pieces; each piece walks the whole chain.
  for (int start = 0; start < frames; start += kMaxFrames) {
    // E.g. 10000 frames run as 4096, 4096 and 1808.
    const int n = frames - start < kMaxFrames ? frames - start : kMaxFrames;
    // The offset is in samples: frames times channels.
    std::int16_t* piece = pcm + static_cast<long>(start) * channels_;
    for (int row = 0; row < orderRows_; ++row) {
      const int id = order_[row];
      // Each row is checked again, and only a flag of exactly 1 runs the effect.
      if (id >= 1 && id <= kFxEffectCount && on_[id].load() == 1) RunEffect(id, piece, n);
    }
  }
  // Levels are taken from the block after every effect has run, still under the lock.
  if (frames > 0 && shown_.load() == 1) ShowLevels(pcm, frames);
  return byteCount;
}

void FxEngine::ShowLevels(const std::int16_t* pcm, int frames) {
  if (!window_) return;
  int width = 0, height = 0;
  // Nothing is measured while the window reports no size.
  if (!window_->DisplaySize(&width, &height)) return;
  levels_.Measure(pcm, frames, channels_);
  // The window hears of levels only when Average reports them ready.
  if (levels_.Average(width)) window_->LevelsReady(levels_);
}

void FxEngine::RunEffect(int id, std::int16_t* pcm, int frames) {
  switch (id) {
    case kFxEqualizer:
      // The equaliser and the echo take the interleaved block directly; the echo is given a count
      // of samples, not frames.
      eq_.Process(pcm, frames, channels_);
      return;
    case kFxEcho:
      echo_.Process(pcm, frames * channels_);
      return;
    default:
      // Every other id goes through the float path.
      RunPerChannel(id, pcm, frames);
  }
}

bool FxEngine::RunPair(int id, std::int16_t* pcm, int frames) {
  float* left = work_;
  float* right = workRight_;
  switch (id) {
    case kFxDistortion:
    case kFxOverdrive:
    case kFxPhaser:
    case kFxWah:
    case kFxSuperBass:
      break;
    default:
      // Other ids fall back to running one channel at a time in RunPerChannel.
      return false;
  }
  // These run on the block itself where they can, without the conversions around them.
  if (id == kFxOverdrive && overdrive_.ProcessInterleaved(pcm, frames)) return true;
  if (id == kFxWah && wah_.ProcessInterleaved(pcm, frames)) return true;
  if (id == kFxDistortion && distortion_.ProcessInterleaved(pcm, frames)) return true;
  // Both channels are converted once, processed together, and converted back with clamping and
  // truncation toward zero.
  Deinterleave(pcm, left, right, frames);
  switch (id) {
    case kFxDistortion:
      distortion_.ProcessPair(left, right, frames);
      break;
    case kFxOverdrive:
      overdrive_.ProcessPair(left, right, frames);
      break;
    case kFxPhaser:
      phaser_.ProcessPair(left, right, frames);
      break;
    case kFxWah:
      wah_.ProcessPair(left, right, frames);
      break;
    case kFxSuperBass:
      bass_.ProcessPair(left, right, frames);
      break;
    default:
      break;
  }
  Interleave(left, right, pcm, frames);
  return true;
}

void FxEngine::RunPerChannel(int id, std::int16_t* pcm, int frames) {
  // Only stereo blocks try the pair path first.
  if (channels_ == 2 && RunPair(id, pcm, frames)) return;
  if (channels_ == 2) {
    // Both channels out at once and back at once; each still runs whole before the next.
    Deinterleave(pcm, work_, workRight_, frames);
    // An id that RunChannel does not know leaves the block untouched, because the conversion back
    // is skipped.
    if (!RunChannel(id, work_, frames, 0)) return;
    RunChannel(id, workRight_, frames, 1);
    Interleave(work_, workRight_, pcm, frames);
    return;
  }
  // Mono: the block goes to floats, with one sample per frame.
  for (int i = 0; i < frames; ++i) work_[i] = pcm[i];
  if (!RunChannel(id, work_, frames, 0)) return;
  // Converted back with the same clamping and NaN handling as Interleave.
  for (int i = 0; i < frames; ++i) pcm[i] = FloatSampleToPcm16(work_[i]);
}

bool FxEngine::RunChannel(int id, float* buf, int frames, int ch) {
  switch (id) {
    case kFxCompressor:
      // The compressor and the gate take no channel index, so one state serves both channels in
      // turn.
      compressor_.Process(buf, frames);
      return true;
    case kFxPitchShifter:
      pitch_.Process(buf, frames, ch);
      return true;
    case kFxDistortion:
      distortion_.Process(buf, frames, ch);
      return true;
    case kFxOverdrive:
      overdrive_.Process(buf, frames, ch);
      return true;
    case kFxModulation:
      // Modulation also shares one state between channels and is given the rate on every call.
      modulation_.Process(buf, frames, rate_);
      return true;
    case kFxFlanger:
      flanger_.Process(buf, frames, ch);
      return true;
    case kFxPhaser:
      phaser_.Process(buf, frames, ch);
      return true;
    case kFxNoiseGate:
      gate_.Process(buf, frames);
      return true;
    case kFxChorus:
      chorus_.Process(buf, frames, ch);
      return true;
    case kFxReverb:
      // The reverb keeps a separate object per channel, indexed by ch (0 or 1).
      reverb_[ch].Process(buf, frames);
      return true;
    case kFxWah:
      wah_.Process(buf, frames, ch);
      return true;
    case kFxSuperBass:
      bass_.Process(buf, frames, ch);
      return true;
    case kFxInvert:
      InvertProcess(buf, frames);
      return true;
    case kFxVibrato:
      vibrato_.Process(buf, frames, ch);
      return true;
    default:
      return false;
  }
}
