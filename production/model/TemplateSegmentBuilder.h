// Turns a loaded voice template into composition segments: the fixed parts between the slots and,
// for every replaceable slot, a clip segment filled with the matching key word or phrase of the
// template's artist (or the template's own recording when there is none).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "production/model/AdVoiceTemplateFile.h"
#include "production/model/SegmentList.h"

// A clip download that a slot waits for.
struct ClipFetchRequest {
  int recordIndex = -1;
  int segmentIndex = -1;
  int kind = 0;
};

struct TemplateSegments {
  // False when the template yields more segments or clip slots than the composition holds.
  bool fits = true;
  std::vector<ClipFetchRequest> fetches;
};

class TemplateSegmentBuilder {
 public:
  TemplateSegmentBuilder(const AdVoiceTemplate& voice, const char* adText, const char* templatePath,
                         std::span<const KeyPhraseRecord> records);

  // Empties list and builds the template's segments into it.
  TemplateSegments Build(SegmentList& list);

  // The first record with this text, kind and artist, preferring the category; -1 for none.
  static int FindRecord(std::span<const KeyPhraseRecord> records, const TemplateSlotRecord& slot, int artist);

 private:
  bool AddTemplatePart(int first, int end, int textStart, int textEnd, int kind, int category, int slotValue,
                       bool evenWhenEmpty);
  bool AddClipSlot(const TemplateSlotRecord& slot, int slotIndex, int recordIndex);

  const AdVoiceTemplate& voice_;
  std::string text_;
  std::string templatePath_;
  std::span<const KeyPhraseRecord> records_;
  SegmentList* list_ = nullptr;
  TemplateSegments result_;
  int nextOrdinal_ = 0;
};
