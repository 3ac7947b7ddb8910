// The voice template of one catalogue entry: header, slot records, block tables and the MP3 data
// (unscrambled). Every count, range and offset is checked against its table and the file's size
// before it is used, so a damaged file is refused without being read past.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "production/model/BlockTables.h"
#include "production/model/TemplateRecords.h"

// The MP3 data of a template: a plain memory block (mp3len + 100 bytes at most) shared by the
// composition and the runs that read it.
struct TemplateAudio {
  TemplateAudio() = default;
  ~TemplateAudio();
  TemplateAudio(const TemplateAudio&) = delete;
  TemplateAudio& operator=(const TemplateAudio&) = delete;

  std::uint8_t* data = nullptr;
  int bytes = 0;  // data bytes held, at most mp3len
};

struct AdVoiceTemplate {
  std::int32_t type = 0;
  AdVoiceTemplateHeader header{};
  std::vector<TemplateAuxEntry> aux;
  std::vector<TemplateSlotRecord> slots;  // text zero-terminated
  BlockTables blocks;
  std::shared_ptr<TemplateAudio> audio;

  int BlockCount() const { return blocks.Count(); }
};

enum class TemplateReadStatus {
  kLoaded,
  kMissing,       // the file does not open
  kNotATemplate,  // the type word is neither 1 nor 2
  kNoBlocks,      // a block count of 0 or less: nothing to load
  kDamaged,       // a count, range or table that the file cannot hold
};

class AdVoiceTemplateFile {
 public:
  static TemplateReadStatus Read(const char* path, AdVoiceTemplate* out);
  // size: the bytes the file holds from its start.
  static TemplateReadStatus Read(FILE* file, long size, AdVoiceTemplate* out);

  // Data chunk of the read: a scrambled chunk is unscrambled in place, so the data is never
  // copied twice.
  static constexpr int kChunkBytes = 4096;
  static constexpr int kSpareAudioBytes = 100;
};
