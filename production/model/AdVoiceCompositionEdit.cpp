// Editing the composition: clips chosen, inserted, loaded for a slot, and segments deleted.
#include <cstring>

#include "production/model/AdVoiceComposition.h"
#include "production/model/ClipLocation.h"
#include "production/model/KeyPhraseClipFile.h"

namespace {

// A clip file whose audio can be read, with its tables.
bool ReadClip(const std::string& path, BlockTables* tables) {
  return !path.empty() && KeyPhraseClipFile::ReadTables(path.c_str(), tables) == KeyPhraseClipFile::Status::kOk;
}

// A key word or phrase taken into a segment from its record and clip file.
void TakeClip(CompositionSegment& segment, const KeyPhraseRecord& record, const std::string& path,
              BlockTables&& tables, int kind, int audioSource, int r) {
  segment.TakeAudio(std::move(tables));
  segment.FillFromRecord(record, path.c_str());
  segment.kind = kind;
  segment.category = record.category;
  segment.slotValue = record.carried24;
  segment.audioSource = audioSource;
  segment.recordIndex = r;
}

}  // namespace

SegmentLimitResult AdVoiceComposition::CheckSegmentLimits(int recordIndex) const {
  KeyPhraseRecord record{};
  return ::CheckSegmentLimits(list_, RecordCopy(recordIndex, &record) ? record.text : "");
}

bool AdVoiceComposition::ReadClipInto(int s, int r, const KeyPhraseRecord& record, const std::string& path) {
  BlockTables tables;
  if (!ReadClip(path, &tables)) return false;
  CompositionSegment& segment = list_[s];
  segment.TakeAudio(std::move(tables));
  segment.FillFromRecord(record, path.c_str());
  segment.firstBlock = record.begin;
  segment.endBlock = record.end;
  segment.recordIndex = r;
  // A slot that kept the template's recording plays its clip from now on.
  if (!segment.IsClip()) segment.audioSource = s;
  return true;
}

AdVoiceComposition::EditResult AdVoiceComposition::ReplaceSegmentClip(int s, int r) {
  if (!EditingAllowed()) return EditResult::kRefused;
  KeyPhraseRecord record{};
  if (s < 0 || s >= list_.Count() || !RecordCopy(r, &record)) return EditResult::kNothing;
  const std::string path = ClipFilePath(record.clip);
  if (ReadClipInto(s, r, record, path)) return EditResult::kDone;
  return StartFetchChosenClipThread(s, r) ? EditResult::kFetching : EditResult::kNothing;
}

void AdVoiceComposition::LoadSegmentClip(int r, int s, int kind) {
  KeyPhraseRecord record{};
  if (s < 0 || s >= list_.Count() || !RecordCopy(r, &record)) return;
  const std::string path = ClipFilePath(record.clip);
  BlockTables tables;
  if (!ReadClip(path, &tables)) return;
  TakeClip(list_[s], record, path, std::move(tables), kind, s, r);
}

bool AdVoiceComposition::InsertSegmentClip(int r, int p, int kind) {
  KeyPhraseRecord record{};
  if (p < 0 || p > list_.Count() || list_.Full() || !RecordCopy(r, &record)) return false;
  const std::string path = ClipFilePath(record.clip);
  BlockTables tables;
  if (!ReadClip(path, &tables) || !list_.OpenEntry(p)) return false;
  CompositionSegment& segment = list_[p];
  TakeClip(segment, record, path, std::move(tables), kind, p, r);
  segment.firstBlock = record.begin;
  segment.endBlock = record.end;
  list_.CountOpenedEntry();
  list_.RenumberSlots();
  RebuildDisplay();
  return true;
}

AdVoiceComposition::EditResult AdVoiceComposition::InsertKeyPhrase(int r, int p, int kind) {
  if (!EditingAllowed()) return EditResult::kRefused;
  if (CheckSegmentLimits(r).code < 0) return EditResult::kRefused;
  if (InsertSegmentClip(r, p, kind)) return EditResult::kDone;
  KeyPhraseRecord record{};
  if (p < 0 || p > list_.Count() || !RecordCopy(r, &record)) return EditResult::kNothing;
  return StartFetchInsertedClipThread(r, p, kind) ? EditResult::kFetching : EditResult::kNothing;
}

AdVoiceComposition::EditResult AdVoiceComposition::DeleteSegment(int p) {
  if (!EditingAllowed()) return EditResult::kRefused;
  if (p < 0 || p >= list_.Count()) return EditResult::kNothing;
  list_.CloseEntry(p);
  RebuildDisplay();
  return EditResult::kDone;
}

void AdVoiceComposition::GiveUp() {
  Stop();
  list_.ReleaseAllAudio();
}
