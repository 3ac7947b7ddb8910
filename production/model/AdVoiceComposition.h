// The advertisement being composed on the editing page: the loaded voice template, the segment
// list, the displays rebuilt from it, and the jobs that run on it (clip downloads, playback,
// voice generation). The editing page owns one and drives it from the window thread; the jobs run
// on worker threads that hand their results back through ProcessEvents (see CompositionPort).
//
// Editing commands are refused while any job of the composition runs, so a job never sees the
// segments change under it. A job that is still running when the composition is destroyed keeps
// what it uses and ends on its own; what it hands over then is dropped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/base/WinThread.h"
#include "production/model/BlockPlayer.h"
#include "production/model/CompositionDisplay.h"
#include "production/model/CompositionEvents.h"
#include "production/model/CompositionPort.h"
#include "production/model/CompositionTrack.h"
#include "production/model/SegmentLimits.h"
#include "production/model/SegmentList.h"
#include "production/model/TemplateSegmentBuilder.h"
#include "production/model/VoiceEncoderRun.h"

class AdVoiceComposition {
 public:
  enum class LoadResult {
    kLoaded,
    kBusy,          // a job of the program runs
    kNoTemplate,    // no such catalogue record, or its template file does not open
    kNotATemplate,  // the file's type word is neither 1 nor 2
    kNoBlocks,      // the template has no blocks: the composition stays as it was
    kDamaged,       // refused with a status text; the composition stays as it was
  };
  enum class EditResult { kDone, kFetching, kRefused, kNothing };

  using PlayerFactory = std::function<std::unique_ptr<BlockPlayer>()>;

  explicit AdVoiceComposition(CompositionPort* port);
  ~AdVoiceComposition();
  AdVoiceComposition(const AdVoiceComposition&) = delete;
  AdVoiceComposition& operator=(const AdVoiceComposition&) = delete;

  // Template loading. LoadAdVoiceTemplate reads the template of catalogue record `index`, builds the
  // segments, starts the downloads of missing slot clips and then StartComposition.
  LoadResult LoadAdVoiceTemplate(int index);
  // The status text of the last refused load; the page the user chose it on shows it too.
  const std::string& RefusalText() const { return refusal_; }
  // Displays rebuilt and every segment's missing clip fetched.
  void StartComposition();
  // The track and every segment emptied; a run is stopped and what running downloads store is
  // not applied any more.
  void ResetComposition();
  // Giving up: a run is stopped and every segment's audio is freed (the count stays).
  void GiveUp();

  // Editing (refused while a job runs).
  bool EditingAllowed() const { return jobs_ == 0; }
  SegmentLimitResult CheckSegmentLimits(int recordIndex) const;
  // Segment s takes record r's clip; the clip is fetched first when it is not there. The caller
  // rebuilds the display.
  EditResult ReplaceSegmentClip(int s, int r);
  // A key word or phrase (kind 2 or 3) of record r goes in at position p, fetched first when its
  // clip is not there.
  EditResult InsertKeyPhrase(int r, int p, int kind);
  // Fills a new entry at p from record r's clip file; false (the list unchanged) when the file
  // holds no audio. InsertKeyPhrase and the download of an inserted clip use it.
  bool InsertSegmentClip(int r, int p, int kind);
  // The template loader's slot s takes record r's clip, fetched for it.
  void LoadSegmentClip(int r, int s, int kind);
  EditResult DeleteSegment(int p);
  void RebuildDisplay();

  // The run of the page: playback or generation. Each returns -1 when it does not start: another
  // job runs, nothing is composed, the template file is gone (told in the status line) or the
  // template's channel mode is negative.
  int Play();
  int Generate(const std::string& outputPath);
  bool Running() const { return runActive_; }
  bool Paused() const { return events_->pause; }
  void TogglePause();
  // Ends a run at its next block.
  void Stop();

  // Window thread: applies what the workers handed over.
  void ProcessEvents();

  const SegmentList& Segments() const { return list_; }
  // For the key-word view's layout rectangles.
  SegmentList& Segments() { return list_; }
  const CompositionDisplay& Display() const { return display_; }
  const CompositionTrack& Track() const { return track_; }
  int ActiveJobs() const { return jobs_; }

  // The player of playback (the wave output by default) and the encoder of generation (the bound
  // library by default).
  void SetPlayerFactory(PlayerFactory factory) { playerFactory_ = std::move(factory); }
  void SetEncoder(const QuorbelApi& api) { encoder_ = api; }

  // The shortest reply the download of a segment's missing clip takes.
  static constexpr int kSegmentFetchMinimum = 512;

 private:
  struct FetchJob;
  struct RunJob;

  bool RecordCopy(int r, KeyPhraseRecord* out) const;
  void ApplyEvent(const CompositionEvent& e, bool& rebuild);
  // The page, then the hub, learn of a generation's end.
  void TellGenerationEnded(const CompositionEvent& e);
  bool ReadClipInto(int s, int r, const KeyPhraseRecord& record, const std::string& path);
  bool CanRun() const;
  bool StartJob(std::unique_ptr<FetchJob> job);
  // The download of record r's clip for a segment; null when the record is gone or its clip's name
  // makes no file name (told in the status line when tellUnusable).
  std::unique_ptr<FetchJob> RecordClipJob(AFX_THREADPROC proc, int r, int segment, int kind, bool tellUnusable);
  void StartFetchClipThread(const ClipFetchRequest& request);
  void StartFetchClipsThread();
  // False when no download starts (the clip's name makes no file name).
  bool StartFetchChosenClipThread(int s, int r);
  bool StartFetchInsertedClipThread(int r, int p, int kind);
  int StartRun(bool generate, const std::string& outputPath);

  static UINT FetchClipThread(LPVOID job);
  static UINT FetchClipsThread(LPVOID job);
  static UINT FetchChosenClipThread(LPVOID job);
  static UINT FetchInsertedClipThread(LPVOID job);
  static UINT PlayThread(LPVOID job);
  static UINT GenerateThread(LPVOID job);

  CompositionPort* port_;
  std::string refusal_;
  std::shared_ptr<CompositionEvents> events_;
  SegmentList list_;
  CompositionDisplay display_;
  CompositionTrack track_;
  int jobs_ = 0;
  int epoch_ = 0;
  bool runActive_ = false;
  // The end of a generation taken with the events being applied, told after them.
  std::optional<CompositionEvent> generationEnded_;
  // Segments whose clip the template loader is fetching.
  std::set<int> slotFetches_;
  PlayerFactory playerFactory_;
  // The encoder a test or benchmark puts in place of the bound library, which is taken as it is
  // bound when a generation starts.
  std::optional<QuorbelApi> encoder_;
};
