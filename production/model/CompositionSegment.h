// One segment of the advertisement being composed: a fixed part of the voice template (its text and
// a stretch of the template's audio) or a clip segment (a key word or phrase whose audio is a clip
// file in the key-data folder).
#pragma once

#include <cstdint>

#include "production/model/BlockTables.h"
#include "webdata/CatalogueRecords.h"

constexpr int kSegmentPathBytes = 520;
constexpr int kSegmentTextBytes = 1024;
// Segment kinds: a fixed template part; key words and phrases are the record kinds 2 and 3.
constexpr std::int32_t kFixedPart = -1;
constexpr std::int32_t kKeyWord = 2;
constexpr std::int32_t kPhrase = 3;
// Slot ordinals other than 0..127.
constexpr std::int32_t kNoSlot = -1;
constexpr std::int32_t kOtherClipSlot = -2;

struct CompositionSegment {
  std::int32_t sourceStartValue = 0;  // copied from the source record; nothing reads it
  std::int32_t sampleRate = 0;
  std::int32_t channels = 0;
  std::int32_t seconds = 0;
  std::int32_t vbrKind = 0;
  std::int32_t channelMode = 0;
  std::uint8_t keyCopy[4] = {};  // the source record's "mp3cmp", for information only
  char sourcePath[kSegmentPathBytes] = {};
  char text[kSegmentTextBytes] = {};
  // Blocks of the audio; 0 while a clip is missing. A template part carries one more source offset
  // than blocks where the template has one, so that its last block has a length too.
  std::int32_t blockCount = 0;
  BlockTables blocks;
  std::int32_t audioSource = -1;  // below 0: the template audio; else the clip at sourcePath
  std::int32_t slotOrdinal = kNoSlot;
  std::int32_t slotValue = 0;
  std::int32_t category = 0;
  std::int32_t kind = kFixedPart;
  std::int32_t firstBlock = 0;
  std::int32_t endBlock = 0;
  std::int32_t textStart = 0;
  std::int32_t textEnd = 0;
  std::int32_t layoutLeft = 0, layoutTop = 0, layoutWidth = 0, layoutHeight = 0;
  // The key-word record the clip came from, -1 for none: the expected length of its download.
  std::int32_t recordIndex = -1;

  bool IsClip() const { return audioSource >= 0; }
  bool HasAudio() const { return blockCount > 0; }
  void ReleaseAudio();
  void SetText(const char* from);
  void SetSourcePath(const char* from);
  // Text, the five source facts, the key copy and the source path from a key-word record.
  void FillFromRecord(const KeyPhraseRecord& record, const char* clipPath);
  // Takes a clip's tables as the segment's audio.
  void TakeAudio(BlockTables&& tables);
  // Brings first and end block inside the clip: the blocks used are first .. end - 1.
  void NormaliseUsedRange();
};
