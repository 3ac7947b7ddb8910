// Records of an advertisement voice template file. The bytes in memory are the bytes on disk
// (little-endian, no padding), so every offset here is part of the file format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "webdata/CatalogueRecords.h"

#pragma pack(push, 1)

// The head of a template: a catalogue record, then the key of the audio scramble.
struct AdVoiceTemplateHeader {
  AdCatalogueRecord record;  // artist_id, mp3len, sample ... slot_count, aux_count, block_count
  std::int32_t spare1636;
  std::uint8_t key[4];  // XOR key of the MP3 data of a type-2 file
  std::uint8_t spare1644[92];
};

// Carried with the template and not interpreted.
struct TemplateAuxEntry {
  std::uint8_t bytes[8];
};

// One replaceable place of the template, in the order of the advertisement text.
struct TemplateSlotRecord {
  std::int32_t spare0;
  std::int32_t startBlock;  // first template block of the recorded word
  std::int32_t endBlock;    // block after its last one
  std::int32_t kind;        // 2 key word, 3 phrase; 1 or less: not replaceable
  std::int32_t category;    // the "typeid" a clip must have
  std::int32_t slotValue;
  std::int32_t textStart;   // byte positions in the catalogue record's text
  std::int32_t textEnd;
  char text[256];
};

#pragma pack(pop)

static_assert(sizeof(AdVoiceTemplateHeader) == 1736);
static_assert(offsetof(AdVoiceTemplateHeader, key) == 1640);
static_assert(sizeof(TemplateAuxEntry) == 8);
static_assert(sizeof(TemplateSlotRecord) == 288);
static_assert(offsetof(TemplateSlotRecord, text) == 32);

// The file's type word.
constexpr std::int32_t kTemplatePlain = 1;
constexpr std::int32_t kTemplateScrambled = 2;
// Room of the entry and slot tables.
constexpr int kMaxTemplateAuxEntries = 256;
constexpr int kMaxTemplateSlots = 256;
