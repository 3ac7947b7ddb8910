#include "production/model/AdVoiceComposition.h"

#include <mutex>
#include <optional>
#include <utility>

#include "common/PrivateNotify.h"
#include "production/model/ClipLocation.h"
#include "production/model/KeyPhraseClipFile.h"
#include "production/model/StreamBlockPlayer.h"
#include "program/Globals.h"
#include "webdata/CatalogueRecords.h"

AdVoiceComposition::AdVoiceComposition(CompositionPort* port)
    : port_(port),
      events_(std::make_shared<CompositionEvents>(port)),
      playerFactory_([] { return std::make_unique<StreamBlockPlayer>(); }) {}

AdVoiceComposition::~AdVoiceComposition() { events_->Detach(); }

bool AdVoiceComposition::RecordCopy(int r, KeyPhraseRecord* out) const {
  std::lock_guard<std::mutex> hold(CatalogueMutex());
  if (g_pKeyPhraseRecords == nullptr || r < 0 || r >= g_nKeyPhraseCount) return false;
  *out = g_pKeyPhraseRecords[r];
  return true;
}

void AdVoiceComposition::RebuildDisplay() {
  display_ = CompositionDisplay::Build(list_);
  if (port_ != nullptr) port_->ShowDisplay(display_);
}

void AdVoiceComposition::TogglePause() {
  if (runActive_) events_->pause = !events_->pause;
}

void AdVoiceComposition::Stop() {
  events_->run = false;
  events_->InterruptPlayer();
}

void AdVoiceComposition::ProcessEvents() {
  bool rebuild = false;
  for (const CompositionEvent& e : events_->Take()) ApplyEvent(e, rebuild);
  if (rebuild) RebuildDisplay();
  // A generation's end is told once every event taken is applied: the page hands the voice on and
  // the hub shows its result in a modal box, in which this thread may be asked to wait for the jobs.
  if (std::optional<CompositionEvent> ended = std::exchange(generationEnded_, std::nullopt)) TellGenerationEnded(*ended);
}

void AdVoiceComposition::TellGenerationEnded(const CompositionEvent& e) {
  const auto outcome = static_cast<GenerationOutcome>(e.a);
  if (port_ != nullptr) port_->GenerationEnded(outcome, e.text);
  if (outcome != GenerationOutcome::kCancelled && port_ != nullptr)
    port_->NotifyMainWindow(PN_VOICE_RESULT, outcome == GenerationOutcome::kCompleted ? 80 : 6);
}

void AdVoiceComposition::ApplyEvent(const CompositionEvent& e, bool& rebuild) {
  using Kind = CompositionEvent::Kind;
  const bool stored = e.kind == Kind::kSlotClipStored || e.kind == Kind::kChosenClipStored ||
                      e.kind == Kind::kInsertedClipStored || e.kind == Kind::kSegmentClipStored ||
                      e.kind == Kind::kFetchesEnded;
  if (stored && e.epoch != epoch_) return;
  switch (e.kind) {
    case Kind::kStatus:
      if (port_ != nullptr) port_->ShowStatus(e.text);
      break;
    case Kind::kCursor:
      if (port_ != nullptr) port_->MoveCursor(e.a);
      break;
    case Kind::kSlotClipStored:
      slotFetches_.erase(e.b);
      LoadSegmentClip(e.a, e.b, e.c);
      rebuild = true;
      break;
    case Kind::kChosenClipStored: {
      KeyPhraseRecord record{};
      if (e.a >= 0 && e.a < list_.Count() && RecordCopy(e.b, &record))
        ReadClipInto(e.a, e.b, record, ClipFilePath(record.clip));
      rebuild = true;
      break;
    }
    case Kind::kInsertedClipStored:
      InsertSegmentClip(e.a, e.b, e.c);
      break;
    case Kind::kSegmentClipStored:
      if (e.a >= 0 && e.a < list_.Count()) {
        BlockTables tables;
        CompositionSegment& s = list_[e.a];
        if (KeyPhraseClipFile::ReadTables(s.sourcePath, &tables) == KeyPhraseClipFile::Status::kOk)
          s.TakeAudio(std::move(tables));
      }
      break;
    case Kind::kFetchesEnded:
      rebuild = rebuild || e.a > 0;
      break;
    case Kind::kPlaybackEnded:
      runActive_ = false;
      if (port_ != nullptr) port_->NotifyMainWindow(PN_RUN_ENDED, RUN_ENDED_DETAIL);
      if (port_ != nullptr) port_->PlaybackEnded();
      break;
    case Kind::kGenerationEnded: {
      runActive_ = false;
      const auto outcome = static_cast<GenerationOutcome>(e.a);
      // Only a whole voice file uses the composition up; after a stop or a failure it stays.
      if (outcome == GenerationOutcome::kCompleted) list_.Clear();
      generationEnded_ = e;
      break;
    }
    case Kind::kJobEnded:
      if (jobs_ > 0) --jobs_;
      break;
  }
}
