// The runs of the page: playback and voice generation. Each walks its own copy of the segments,
// so nothing the window thread does can pull them from under it.
#include <algorithm>
#include <memory>
#include <vector>

#include "common/PrivateNotify.h"
#include "online/KeyDataFiles.h"
#include "platform/base/Path.h"
#include "platform/base/WinThread.h"
#include "production/model/AdVoiceComposition.h"
#include "production/model/BlockDecoder.h"
#include "production/model/CompositionWalk.h"
#include "production/model/StatusText.h"
#include "program/Globals.h"
#include "program/Settings.h"

namespace {

// Status formats; each %s takes a file path or the track's text.
constexpr char kOpenFailed[] = "打开文件%s失败";
constexpr char kStart[] = "开始播放[%s]";
constexpr char kPlayDone[] = "[%s]播放完成，请选择其他功能";
constexpr char kGenerated[] = "生成完成，请选择其他功能";
constexpr char kGenerateCancelled[] = "生成已取消，请选择其他功能";
constexpr char kGenerateFailed[] = "生成失败，请选择其他功能";

}  // namespace

// Everything one run thread needs, copied on the window thread; the thread owns the job and frees
// it when it returns.
struct AdVoiceComposition::RunJob {
  explicit RunJob(std::shared_ptr<CompositionEvents> e) : events(std::move(e)) {}

  std::shared_ptr<CompositionEvents> events;
  BusyJob busy{g_bBusy};
  std::vector<CompositionSegment> segments;
  CompositionTrack track;
  std::vector<std::int32_t> pcmOffsets;
  int pcmBytes = 0;
  std::unique_ptr<BlockPlayer> player;
  QuorbelApi encoder;
  Mp3EncoderSettings settings;
  std::string outputPath;

  // The end every run shares: the job no longer counts as busy, the flags are down and the
  // cursor is back at the start.
  void Finish() {
    busy.Release();
    events->run = false;
    events->pause = false;
    events->Cursor(0);
  }
};

// A run needs no other run or job, the busy flag down, at least one displayed block and a loaded
// track with a rate and channel count of at least 1.
bool AdVoiceComposition::CanRun() const {
  return !runActive_ && jobs_ == 0 && !g_bBusy && display_.count >= 1 && track_.Loaded() && track_.rate >= 1 &&
         track_.channels >= 1;
}

int AdVoiceComposition::Play() { return StartRun(false, std::string()); }

int AdVoiceComposition::Generate(const std::string& outputPath) { return StartRun(true, outputPath); }

// Returns 0 once the thread has started, -1 otherwise. The template file is probed first, so a
// file gone since the load is reported before any flag changes; a negative decoder kind only tells
// the main window the run ended.
int AdVoiceComposition::StartRun(bool generate, const std::string& outputPath) {
  if (!CanRun()) return -1;
  FILE* probe = PlatformFopen(track_.path.c_str(), "rb");
  if (probe == nullptr) {
    if (port_ != nullptr) port_->ShowStatus(FormatStatus(kOpenFailed, track_.path.c_str()));
    return -1;
  }
  std::fclose(probe);
  if (track_.decoderKind < 0) {
    if (port_ != nullptr) port_->NotifyMainWindow(PN_RUN_ENDED, RUN_ENDED_DETAIL);
    return -1;
  }

  auto job = std::make_unique<RunJob>(events_);
  for (int i = 0; i < list_.Count(); ++i) {
    // The corrected range stays in the segment, as the display shows it next time.
    if (list_[i].IsClip()) list_[i].NormaliseUsedRange();
    job->segments.push_back(list_[i]);
  }
  job->track = track_;
  // The PCM offsets and fixed byte count come from the last built display, not from the segments.
  job->pcmOffsets = display_.track.pcmOffsets;
  job->pcmBytes = display_.pcmBytes;
  if (generate) {
    // An encoder set on this composition is used, else the global one.
    job->encoder = encoder_.value_or(g_Quorbel);
    job->settings = CurrentEncoderSettings();
    job->outputPath = outputPath;
  } else {
    job->player = playerFactory_();
    // A factory that gives no player ends the call before any flag is raised.
    if (!job->player) return -1;
  }
  // Flags and counters are raised before the thread starts, since the thread may finish at once;
  // when the start fails they are lowered again and the job freed here.
  events_->run = true;
  events_->pause = false;
  runActive_ = true;
  ++jobs_;
  RunJob* raw = job.release();
  if (AfxBeginThread(generate ? &GenerateThread : &PlayThread, raw, THREAD_PRIORITY_TIME_CRITICAL) == nullptr) {
    delete raw;
    events_->run = false;
    runActive_ = false;
    --jobs_;
    return -1;
  }
  return 0;
}

// The thread takes back ownership of the job. A player that does not open skips the walk, but the
// run still finishes, reports done and posts its end.
UINT AdVoiceComposition::PlayThread(LPVOID parameter) {
  std::unique_ptr<RunJob> job(static_cast<RunJob*>(parameter));
  CompositionEvents& events = *job->events;
  const CompositionTrack& track = job->track;
  if (job->player->Open({track.rate, track.channels})) {
    // The player is known to the events only while it is open; it is removed before the job, and
    // with it the player, is destroyed.
    events.SetPlayer(job->player.get());
    events.Status(FormatStatus(kStart, track.text.c_str()));
    CompositionWalk walk(events, track, std::move(job->pcmOffsets), WalkKind::kPlayback);
    BlockPlayer& player = *job->player;
    walk.Walk(job->segments, [&player](const std::uint8_t* data, int bytes, const CompositionSegment& segment) {
      player.Play(data, bytes, segment);
    });
    // The busy state is dropped before Close, so it is not held while queued audio plays out.
    job->busy.Release();
    // Closing plays out what is queued, unless the run was stopped.
    player.Close();
    events.SetPlayer(nullptr);
  }
  job->Finish();
  events.Status(FormatStatus(kPlayDone, track.text.c_str()));
  events.Post(CompositionEvent(CompositionEvent::Kind::kPlaybackEnded));
  events.JobEnded();
  return 0;
}

// The outcome starts as failed and becomes completed only when the walk was whole, the encoder
// never failed and the file was written and committed.
UINT AdVoiceComposition::GenerateThread(LPVOID parameter) {
  std::unique_ptr<RunJob> job(static_cast<RunJob*>(parameter));
  CompositionEvents& events = *job->events;
  const CompositionTrack& track = job->track;
  const Mp3EncoderSettings& settings = job->settings;
  VoiceEncoderRun encoder(job->encoder, settings);
  GenerationOutcome outcome = GenerationOutcome::kFailed;
  // Written under a temporary name and renamed at the end, so that no output is left unless the
  // voice is whole.
  std::unique_ptr<AtomicFileWriter> file;
  if (encoder.Start()) file = std::make_unique<AtomicFileWriter>(job->outputPath);
  if (file != nullptr && file->IsOpen()) {
    events.Status(FormatStatus(kStart, track.text.c_str()));
    // Samples times channels: for 44100 Hz stereo, 88200. This much silence goes before the voice,
    // twice as much after it.
    const long halfSecond = static_cast<long>(settings.sampleRate) * settings.channels;
    // The reserve is the larger of 70% of the fixed PCM bytes and (seconds + 3) × rate / 2: with
    // 1,000,000 bytes, 60 s and 44100 Hz, that is max(700,000, 1,389,150).
    encoder.Reserve(std::max(static_cast<long>(job->pcmBytes) * 7 / 10,
                             (static_cast<long>(track.seconds) + 3) * settings.sampleRate / 2));
    encoder.EncodeSilence(halfSecond);
    BlockDecoder decoder({settings.sampleRate, settings.channels});
    std::vector<std::uint8_t> pcm;
    CompositionWalk walk(events, track, std::move(job->pcmOffsets), WalkKind::kGeneration);
    // Each block is decoded into the target format and fed straight to the encoder; pcm is reused
    // between blocks.
    const bool whole = walk.Walk(job->segments, [&](const std::uint8_t* data, int bytes, const CompositionSegment& s) {
      pcm.clear();
      decoder.Decode(data, bytes, {s.sampleRate, s.channels}, pcm);
      encoder.EncodePcm(pcm.data(), static_cast<long>(pcm.size()));
      // A failed encoder ends the run: what it gave can no longer make a whole voice.
      if (encoder.Failed()) events.run = false;
    });
    // A walk cut short while the encoder still works is a cancel; any encoder failure stays a
    // failure.
    if (!whole && !encoder.Failed()) {
      outcome = GenerationOutcome::kCancelled;
    } else if (!encoder.Failed()) {
      // What the converter still holds is encoded, then the closing silence, then the encoder is
      // drained; empty output is no success.
      pcm.clear();
      decoder.Finish(pcm);
      encoder.EncodePcm(pcm.data(), static_cast<long>(pcm.size()));
      encoder.EncodeSilence(2 * halfSecond);
      encoder.Drain();
      const std::vector<std::uint8_t>& voice = encoder.Output();
      if (!encoder.Failed() && !voice.empty() && file->Write(voice.data(), voice.size()) && file->Commit())
        outcome = GenerationOutcome::kCompleted;
    }
  }
  // The writer is closed before the job finishes and the outcome is reported, so an uncommitted
  // file does not outlive the run.
  file.reset();
  job->Finish();
  events.Status(outcome == GenerationOutcome::kCompleted   ? kGenerated
                : outcome == GenerationOutcome::kCancelled ? kGenerateCancelled
                                                           : kGenerateFailed);
  // The outcome travels as an int with the output path in the posted event.
  events.Post(CompositionEvent(CompositionEvent::Kind::kGenerationEnded, static_cast<int>(outcome), 0, 0, job->outputPath));
  events.JobEnded();
  return 0;
}
