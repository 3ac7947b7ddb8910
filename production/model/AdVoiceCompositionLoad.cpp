// Loading a voice template into the composition.
#include <cstring>
#include <mutex>

#include "online/KeyDataFiles.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Trace.h"
#include "production/model/AdVoiceComposition.h"
#include "production/model/StatusText.h"
#include "program/Globals.h"
#include "webdata/CatalogueRecords.h"

namespace {

// Status formats shown through the port, each filled by FormatStatus with the record's name for
// its %s: the first for every refusal of the file reader, the second when the built segments do
// not fit.
constexpr char kDamagedTemplate[] = "广告模板文件%s已损坏，无法载入";
constexpr char kTooLargeTemplate[] = "广告模板文件%s的关键词和短语超过系统范围，无法载入";

// Copies one record under the catalogue lock, so the load works on a snapshot while the shared
// array may be rebuilt. The last byte of text and name is forced to zero, so both are terminated
// even when the stored fields are full. False for a null catalogue or an index outside [0, count).
bool CatalogueRecordCopy(int index, AdCatalogueRecord* out) {
  std::lock_guard<std::mutex> hold(CatalogueMutex());
  if (g_pAdCatalogue == nullptr || index < 0 || index >= g_nAdCatalogueCount) return false;
  *out = g_pAdCatalogue[index];
  out->text[sizeof out->text - 1] = '\0';
  out->name[sizeof out->name - 1] = '\0';
  return true;
}

// The record says again what the key-data folder holds; only a record that still names this
// template learns it (the catalogue may have been rebuilt meanwhile).
void RefreshCataloguePresence(int index, const AdCatalogueRecord& chosen) {
  std::lock_guard<std::mutex> hold(CatalogueMutex());
  if (g_pAdCatalogue == nullptr || index < 0 || index >= g_nAdCatalogueCount) return;
  AdCatalogueRecord& record = g_pAdCatalogue[index];
  // The comparison is bounded by the field size, since the live record's name need not be
  // terminated.
  if (std::strncmp(record.name, chosen.name, sizeof record.name) == 0) RefreshTemplatePresence(record);
}

}  // namespace

// A load replaces list_ and track_, which StartRun copies into its job, so it gives kBusy while
// the global busy flag is up or jobs_ counts any unfinished job.
AdVoiceComposition::LoadResult AdVoiceComposition::LoadAdVoiceTemplate(int index) {
  if (g_bBusy || jobs_ > 0) return LoadResult::kBusy;
  AdCatalogueRecord record{};
  // A name that is no plain file name counts as no template, so KeyDataPath is only ever built
  // from plain names.
  if (!CatalogueRecordCopy(index, &record) || !IsPlainFileName(record.name)) return LoadResult::kNoTemplate;
  const std::string path = KeyDataPath(record.name);
  AdVoiceTemplate voice;
  LoadResult refused = LoadResult::kLoaded;
  switch (AdVoiceTemplateFile::Read(path.c_str(), &voice)) {
    case TemplateReadStatus::kLoaded: break;
    // A missing file is not deleted; the live record is only refreshed so that it no longer claims
    // the file.
    case TemplateReadStatus::kMissing:
      RefreshCataloguePresence(index, record);
      return LoadResult::kNoTemplate;
    case TemplateReadStatus::kNotATemplate: refused = LoadResult::kNotATemplate; break;
    case TemplateReadStatus::kNoBlocks: refused = LoadResult::kNoBlocks; break;
    case TemplateReadStatus::kDamaged: refused = LoadResult::kDamaged; break;
  }
  if (refused != LoadResult::kLoaded) {
    // Only a template that is missing is fetched: a refused one goes, and its record says so, so
    // that the next choice fetches it again.
    if (!DeleteFileA(path.c_str())) ORV_TRACE_WARN("production", "refused template %s stays", path.c_str());
    RefreshCataloguePresence(index, record);
    // refusal_ keeps the text after the call; with no port the status is only stored there.
    refusal_ = FormatStatus(kDamagedTemplate, record.name);
    if (port_ != nullptr) port_->ShowStatus(refusal_);
    return refused;
  }

  // The segments are built apart first, so that a template the list cannot hold changes nothing.
  auto built = std::make_unique<SegmentList>();
  // The key-phrase table is shared with the catalogue, so the builder reads it under the same
  // lock; a null table is handed over as an empty span.
  TemplateSegments result;
  {
    std::lock_guard<std::mutex> hold(CatalogueMutex());
    const int records = g_pKeyPhraseRecords != nullptr ? g_nKeyPhraseCount.load() : 0;
    TemplateSegmentBuilder builder(voice, record.text, path.c_str(),
                                   std::span<const KeyPhraseRecord>(g_pKeyPhraseRecords, static_cast<std::size_t>(records)));
    result = builder.Build(*built);
  }
  // Nothing has been reset yet, so a template whose segments do not fit leaves the current
  // composition, track and display as they were.
  if (!result.fits) {
    refusal_ = FormatStatus(kTooLargeTemplate, record.name);
    if (port_ != nullptr) port_->ShowStatus(refusal_);
    return LoadResult::kDamaged;
  }

  // Only from here is the old composition replaced: it is stopped and cleared first, then track_
  // is filled from the template header and the port told.
  ResetComposition();
  const AdCatalogueRecord& h = voice.header.record;
  track_.rate = h.sample;
  track_.channels = h.ch;
  track_.seconds = h.mp3time;
  track_.path = path;
  track_.text = record.text;
  track_.decoderKind = h.mp3mode;
  track_.artistId = h.artist_id;
  track_.templateBlocks = voice.BlockCount();
  track_.templateTables = voice.blocks;
  track_.audio = voice.audio;
  if (port_ != nullptr) port_->TrackLoaded(track_);

  // The list built earlier moves in after the reset; a fetch thread starts for each clip request
  // the builder gathered.
  list_ = std::move(*built);
  for (const ClipFetchRequest& request : result.fetches) StartFetchClipThread(request);
  StartComposition();
  return LoadResult::kLoaded;
}

// Playback stops before the list is emptied, then epoch_ advances and display and per-slot fetch
// records are dropped.
void AdVoiceComposition::ResetComposition() {
  Stop();
  ++epoch_;
  list_.Clear();
  display_ = CompositionDisplay{};
  slotFetches_.clear();
  if (port_ != nullptr) port_->TrackCleared();
}

// The run flag goes down and the display is rebuilt from the new list before the clip-fetching
// thread starts.
void AdVoiceComposition::StartComposition() {
  events_->run = false;
  RebuildDisplay();
  StartFetchClipsThread();
}
