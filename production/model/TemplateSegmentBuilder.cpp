/*
 * Builds a template's segment list in one pass over its slots: each stretch of blocks and text
 * between slots becomes a fixed part, and each replaceable slot becomes either a clip segment from
 * the matching record or, with none, a part holding the template's own recording. Build sets list_
 * and resets the ordinals and the result, so it must run before either adder. Clip files missing
 * on disk come back as fetch requests.
 */
#include "production/model/TemplateSegmentBuilder.h"

#include <algorithm>
#include <cstring>

#include "production/model/ClipLocation.h"
#include "production/model/KeyPhraseClipFile.h"

// voice and records are held by reference and span, so both must outlive the builder.
TemplateSegmentBuilder::TemplateSegmentBuilder(const AdVoiceTemplate& voice, const char* adText,
                                               const char* templatePath, std::span<const KeyPhraseRecord> records)
    : voice_(voice), text_(adText != nullptr ? adText : ""), templatePath_(templatePath != nullptr ? templatePath : ""), records_(records) {}

int TemplateSegmentBuilder::FindRecord(std::span<const KeyPhraseRecord> records, const TemplateSlotRecord& slot,
                                       int artist) {
  if (slot.text[0] == '\0') return -1;
  // The first pass also demands the slot's category and the second drops it. With records 0
  // (category 5) and 1 (category 7) alike otherwise, slot category 7 gives 1 and slot category 9
  // gives 0.
  for (int withCategory = 1; withCategory >= 0; --withCategory) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      const KeyPhraseRecord& r = records[i];
      if (r.kind != slot.kind || r.artistId != artist || (withCategory != 0 && r.category != slot.category))
        continue;
      if (strncmp(r.text, slot.text, sizeof r.text) == 0) return static_cast<int>(i);
    }
  }
  return -1;
}

bool TemplateSegmentBuilder::AddTemplatePart(int first, int end, int textStart, int textEnd, int kind,
                                             int category, int slotValue, bool evenWhenEmpty) {
  // Text positions come from the file: they are kept inside the catalogue's text.
  const int length = static_cast<int>(text_.size());
  const int from = std::clamp(textStart, 0, length);
  const int to = std::clamp(textEnd, from, length);
  const int n = end - first;
  // A part with no text or no blocks adds nothing yet counts as fitting. Example: length 100,
  // textStart 40 and textEnd 30 clamp to 40..40. Only a template without slots forces its one
  // segment.
  if (!evenWhenEmpty && (to <= from || n <= 0)) return true;

  const AdCatalogueRecord& h = voice_.header.record;
  CompositionSegment s;
  s.SetText(text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)).c_str());
  s.sampleRate = h.sample;
  s.channels = h.ch;
  s.seconds = h.mp3time;
  s.vbrKind = h.mp3vbr;
  s.channelMode = h.mp3mode;
  s.sourceStartValue = h.aux_1576;
  std::memcpy(s.keyCopy, h.mp3cmp, sizeof s.keyCopy);
  s.SetSourcePath(templatePath_.c_str());
  s.firstBlock = first;
  s.endBlock = end;
  s.textStart = textStart;
  s.textEnd = textEnd;
  s.kind = kind;
  s.category = category;
  s.slotValue = slotValue;
  s.audioSource = -1;
  s.slotOrdinal = kNoSlot;
  if (n > 0) {
    s.blocks.AppendRange(voice_.blocks, first, n);
    // The start of the next block ends the part's last one; the template's last block runs to the
    // end of the loaded data.
    const int total = voice_.BlockCount();
    if (end < total) {
      s.blocks.AppendEndOffset(voice_.blocks.srcOffsets[static_cast<std::size_t>(end)]);
    } else if (voice_.audio != nullptr) {
      s.blocks.AppendEndOffset(voice_.audio->bytes);
    }
    s.blockCount = s.blocks.Count();
  }
  return list_->Append(std::move(s));
}

bool TemplateSegmentBuilder::AddClipSlot(const TemplateSlotRecord& slot, int slotIndex, int recordIndex) {
  const KeyPhraseRecord& r = records_[static_cast<std::size_t>(recordIndex)];
  const std::string path = ClipFilePath(r.clip);
  CompositionSegment s;
  s.FillFromRecord(r, path.c_str());
  s.SetText(slot.text);
  s.sourceStartValue = r.begin;
  s.kind = slot.kind;
  s.slotValue = r.carried24;
  s.category = r.category;
  // A clip's blocks come from the record's begin and end, and its text positions count from 0 in
  // the slot text.
  s.firstBlock = r.begin;
  s.endBlock = r.end;
  s.textStart = 0;
  s.textEnd = static_cast<std::int32_t>(std::strlen(s.text));
  s.audioSource = slotIndex;
  s.recordIndex = recordIndex;
  // Key words and phrases take ordinals 0, 1, ... in slot order; past SegmentList::kSlotBoxes the
  // slot does not fit.
  if (slot.kind == kKeyWord || slot.kind == kPhrase) {
    if (nextOrdinal_ >= SegmentList::kSlotBoxes) return false;
    s.slotOrdinal = nextOrdinal_++;
  } else {
    s.slotOrdinal = kOtherClipSlot;
  }
  bool fetch = false;
  if (!path.empty()) {
    BlockTables tables;
    // Only kOk loads audio and only kMissing asks for a download; other statuses or an empty path
    // leave neither.
    const auto status = KeyPhraseClipFile::ReadTables(path.c_str(), &tables);
    if (status == KeyPhraseClipFile::Status::kOk) s.TakeAudio(std::move(tables));
    fetch = status == KeyPhraseClipFile::Status::kMissing;
  }
  const int index = list_->Count();
  if (!list_->Append(std::move(s))) return false;
  if (fetch) result_.fetches.push_back({recordIndex, index, slot.kind});
  return true;
}

TemplateSegments TemplateSegmentBuilder::Build(SegmentList& list) {
  list_ = &list;
  list.Clear();
  result_ = {};
  nextOrdinal_ = 0;
  const std::vector<TemplateSlotRecord>& slots = voice_.slots;
  const int n = voice_.BlockCount();
  const int length = static_cast<int>(text_.size());
  const int slotCount = static_cast<int>(slots.size());
  if (slotCount == 0) {
    result_.fits = AddTemplatePart(0, n, 0, length, kFixedPart, 0, 0, true);
    return result_;
  }
  const int artist = voice_.header.record.artist_id;
  bool fits = true;
  // Step u adds the part before slot u, then slot u itself; the last step adds the part after the
  // last slot. With 100 blocks and slots at 10..20 and 50..60 the parts are 0..10, slot, 20..50,
  // slot, 60..100.
  for (int u = 0; u <= slotCount && fits; ++u) {
    const bool last = u == slotCount;
    const int first = u == 0 ? 0 : slots[u - 1].endBlock;
    const int end = last ? n : slots[u].startBlock;
    const int textStart = u == 0 ? 0 : slots[u - 1].textEnd;
    const int textEnd = last ? length : slots[u].textStart;
    fits = AddTemplatePart(first, end, textStart, textEnd, kFixedPart, last ? 0 : slots[u].category,
                           last ? 0 : slots[u].slotValue, false);
    // A slot of kind 1 or less adds no segment, so its own blocks and text fall in neither
    // neighbouring part.
    if (last || !fits || slots[u].kind <= 1) continue;
    const TemplateSlotRecord& slot = slots[u];
    const int record = FindRecord(records_, slot, artist);
    fits = record >= 0 ? AddClipSlot(slot, u, record)
                       : AddTemplatePart(slot.startBlock, slot.endBlock, slot.textStart, slot.textEnd, slot.kind,
                                         slot.category, slot.slotValue, false);
  }
  result_.fits = fits;
  return result_;
}
