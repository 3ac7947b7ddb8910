// Records that cross the library boundary or live in files: their layout is fixed to the byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/EqPresetRecord.h"

#pragma pack(push, 1)

// Every setting of the sixteen effects; passed by value to vemomix_set.
struct FxSettingsRecord {
  // Each effect's group opens with a one-byte on-flag and three padding bytes, so every 4-byte
  // value after it starts on a multiple of four even under pack(1); echoOn at 208 puts
  // echoDelaySec at 212 and echoLevel at 216.
  std::uint8_t eqOn;
  std::uint8_t pad0[3];
  // Spans bytes 4 to 199: the asserts put eqPreset at 4 and eqSecondPass at 200, so EqPresetRecord
  // must stay 196 bytes wide.
  EqPresetRecord eqPreset;
  std::uint8_t eqSecondPass;
  std::uint8_t pad1[3];
  // An int32 at 204, closing the equaliser group at 208 where echoOn begins.
  std::int32_t eqPreGainPos;

  std::uint8_t echoOn;
  std::uint8_t pad2[3];
  float echoDelaySec;
  float echoLevel;
  std::uint8_t pitchOn;
  std::uint8_t pad3[3];
  float pitchOctaves;
  std::int32_t pitchFrameSize;
  std::int32_t pitchOversampling;
  std::uint8_t flangerOn;
  std::uint8_t pad4[3];
  std::int32_t flangerFeedback;
  std::int32_t flangerDepth;
  std::int32_t flangerWet;
  std::int32_t flangerDry;
  std::int32_t flangerFreq;
  std::uint8_t chorusOn;
  std::uint8_t pad5[3];
  std::int32_t chorusDepth;
  std::int32_t chorusFreq;
  std::int32_t chorusWet;
  std::int32_t chorusDry;
  std::int32_t chorusFeedback;
  std::uint8_t phaserOn;
  std::uint8_t pad6[3];
  float phaserMinHz;
  float phaserMaxHz;
  float phaserRate;
  float phaserFeedback;
  float phaserDepth;
  // Five int32 values follow at 312 to 328, so modShape at 328 is the group's last and compOn
  // lands at 332.
  std::uint8_t modOn;
  std::uint8_t pad7[3];
  std::int32_t modGainDbCopy;
  std::int32_t modDepthPercent;
  std::int32_t modPeriodMs;
  std::int32_t modGainDb;
  std::int32_t modShape;

  std::uint8_t compOn;
  std::uint8_t pad8[3];
  std::int32_t compThresholdDb;
  std::int32_t compRatioTenths;
  std::int32_t compAttackMs;
  std::int32_t compReleaseMs;
  std::uint8_t reverbOn;
  std::uint8_t pad9[3];
  std::int32_t reverbTaps;
  std::int32_t reverbSpread;
  std::int32_t reverbPreDelay;
  std::int32_t reverbDecay;
  std::int32_t reverbFeedbackLength;
  std::int32_t reverbWetDb;
  std::int32_t reverbFeedbackDb;
  std::uint8_t overdriveOn;
  std::uint8_t pad10[3];
  std::int32_t overdriveSensitivity;
  std::int32_t overdriveLowPassHz;
  std::int32_t overdriveLowPassOn;
  std::uint8_t distortionOn;
  std::uint8_t pad11[3];
  std::int32_t distortionThreshold;
  std::int32_t distortionOutGain;
  std::int32_t distortionDrive;
  std::int32_t distortionLowPassHz;
  std::int32_t distortionNoiseHz;
  std::uint8_t gateOn;
  std::uint8_t pad12[3];
  std::int32_t gateOpenThreshold;
  std::int32_t gateHoldSamples;
  std::int32_t gateReleaseSamples;
  std::int32_t gateAttackSamples;
  std::int32_t gateCloseThreshold;

  std::uint8_t wahOn;
  std::uint8_t pad13[3];
  std::int32_t wahFreq;
  std::int32_t wahOffset;
  std::int32_t wahDepth;
  std::int32_t wahFeedback;
  std::uint8_t bassOn;
  std::uint8_t pad14[3];
  std::int32_t bassFreqHz;
  std::int32_t bassGainDb;
  std::uint8_t vibratoOn;
  std::uint8_t pad15[3];
  std::int32_t vibratoFreq;
  std::int32_t vibratoDepth;
  // Not followed by padding: chainOrder starts straight after it, at 493.
  std::uint8_t invertOn;
  // Sixteen bytes ending the record: 493 + 16 = 509, the size the first assert requires.
  std::uint8_t chainOrder[16];
};

#pragma pack(pop)

// The size and offset asserts pin the layout that crosses the library boundary and lives in files:
// adding, removing or resizing any field, or changing EqPresetRecord's size, stops the build
// instead of silently shifting later fields. Each group's on-flag and last value are checked; e.g.
// the flanger runs 236 + 4 flag bytes + 5 * 4 = 260, where chorusOn sits.
static_assert(sizeof(FxSettingsRecord) == 509);
static_assert(offsetof(FxSettingsRecord, eqPreset) == 4);
static_assert(offsetof(FxSettingsRecord, eqSecondPass) == 200);
static_assert(offsetof(FxSettingsRecord, eqPreGainPos) == 204);
static_assert(offsetof(FxSettingsRecord, echoOn) == 208);
static_assert(offsetof(FxSettingsRecord, echoLevel) == 216);
static_assert(offsetof(FxSettingsRecord, pitchOn) == 220);
static_assert(offsetof(FxSettingsRecord, pitchOversampling) == 232);
static_assert(offsetof(FxSettingsRecord, flangerOn) == 236);
static_assert(offsetof(FxSettingsRecord, flangerFreq) == 256);
static_assert(offsetof(FxSettingsRecord, chorusOn) == 260);
static_assert(offsetof(FxSettingsRecord, chorusFeedback) == 280);
static_assert(offsetof(FxSettingsRecord, phaserOn) == 284);
static_assert(offsetof(FxSettingsRecord, phaserDepth) == 304);
static_assert(offsetof(FxSettingsRecord, modOn) == 308);
static_assert(offsetof(FxSettingsRecord, modShape) == 328);
static_assert(offsetof(FxSettingsRecord, compOn) == 332);
static_assert(offsetof(FxSettingsRecord, compReleaseMs) == 348);
static_assert(offsetof(FxSettingsRecord, reverbOn) == 352);
static_assert(offsetof(FxSettingsRecord, reverbFeedbackDb) == 380);
static_assert(offsetof(FxSettingsRecord, overdriveOn) == 384);
static_assert(offsetof(FxSettingsRecord, overdriveLowPassOn) == 396);
static_assert(offsetof(FxSettingsRecord, distortionOn) == 400);
static_assert(offsetof(FxSettingsRecord, distortionNoiseHz) == 420);
static_assert(offsetof(FxSettingsRecord, gateOn) == 424);
static_assert(offsetof(FxSettingsRecord, gateCloseThreshold) == 444);
static_assert(offsetof(FxSettingsRecord, wahOn) == 448);
static_assert(offsetof(FxSettingsRecord, wahFeedback) == 464);
static_assert(offsetof(FxSettingsRecord, bassOn) == 468);
static_assert(offsetof(FxSettingsRecord, bassGainDb) == 476);
static_assert(offsetof(FxSettingsRecord, vibratoOn) == 480);
static_assert(offsetof(FxSettingsRecord, vibratoDepth) == 488);
static_assert(offsetof(FxSettingsRecord, invertOn) == 492);
// chainOrder is the only field at an odd offset; it holds single bytes, so the packing costs it no
// misaligned access.
static_assert(offsetof(FxSettingsRecord, chainOrder) == 493);
