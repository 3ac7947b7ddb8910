// The clip downloads of the composition. Each runs on a thread of its own with what it needs
// copied in, and hands the stored clip back to the window thread, which loads it.
#include <memory>
#include <vector>

#include "platform/base/WinThread.h"
#include "production/model/AdVoiceComposition.h"
#include "production/model/ClipDownload.h"
#include "production/model/ClipLocation.h"
#include "production/model/StatusText.h"
#include "program/Globals.h"

namespace {

constexpr char kFetchData[] = "开始从服务器提取数据 %s";
constexpr char kFetchChosen[] = "开始从服务器提取广告声音文件 %s";
constexpr char kFetchInserted[] = "开始从服务器提取MP3 %s";
constexpr char kFetchDone[] = "提取广告声音文件 %s 结束";
constexpr char kNotFound[] = "提取广告声音文件 %s 失败，请检查服务器网络文件是否存在";
constexpr char kNotOnServer[] = "提取广告声音文件 %s 失败，声音文件不存在 请检查与服务商联系";
constexpr char kWrongLength[] = "提取广告声音文件 %s 失败，[%d/%d]长度大小错误 请检查服务器网络设置";
constexpr char kNotStored[] = "保存广告声音文件 %s 失败";
constexpr char kUnusableName[] = "广告声音文件名 %s 无效，无法提取";

}  // namespace

// One download job: a clip for a slot, a chosen or an inserted clip, or every missing clip.
struct AdVoiceComposition::FetchJob {
  FetchJob(std::shared_ptr<CompositionEvents> e, AFX_THREADPROC p) : events(std::move(e)), proc(p) {}

  std::shared_ptr<CompositionEvents> events;
  AFX_THREADPROC proc;
  BusyJob busy{g_bBusy};
  int epoch = 0;
  int record = -1;
  int segment = -1;
  int kind = 0;
  std::string label;  // the clip's name as stored, or the segment's text
  std::string address;
  std::string path;
  int expected = 0;  // the record's "mp3len"
  struct Target {
    int segment;
    std::string text, address, path;
    int expected;
  };
  std::vector<Target> targets;

  // Stores an accepted reply; otherwise tells why not. True when the clip is stored.
  bool Take(const ClipDownload& download, ClipReplyVerdict verdict, const std::string& what, int expectedBytes,
            const std::string& to) {
    const char* name = what.c_str();
    switch (verdict) {
      case ClipReplyVerdict::kAccepted:
        if (download.Store(to)) return true;
        events->Status(FormatStatus(kNotStored, name));
        return false;
      case ClipReplyVerdict::kNotOnServer:
        events->Status(FormatStatus(kNotOnServer, name));
        return false;
      case ClipReplyVerdict::kTooShort:
        events->Status(FormatStatus(kWrongLength, name, download.Size(), expectedBytes));
        return false;
      case ClipReplyVerdict::kNoReply:
      case ClipReplyVerdict::kErrorPage:
        events->Status(FormatStatus(kNotFound, name));
        return false;
    }
    return false;
  }

  // The download of a record's clip (a chosen or an inserted one): true when it is stored.
  bool FetchRecordClip(std::string startText) {
    events->Status(std::move(startText));
    const ClipDownload download = ClipDownload::Fetch(address);
    return Take(download, download.Judge(expected, true), label, expected, path);
  }

  // Hands a stored clip (or the end of the downloads) to the window thread.
  void Stored(CompositionEvent::Kind kind, int a, int b = 0, int c = 0) {
    CompositionEvent event(kind, a, b, c);
    event.epoch = epoch;
    events->Post(std::move(event));
  }

  void End() {
    busy.Release();
    events->JobEnded();
  }
};

bool AdVoiceComposition::StartJob(std::unique_ptr<FetchJob> job) {
  job->epoch = epoch_;
  ++jobs_;
  FetchJob* raw = job.release();
  if (AfxBeginThread(raw->proc, raw, THREAD_PRIORITY_NORMAL) != nullptr) return true;
  delete raw;
  --jobs_;
  return false;
}

std::unique_ptr<AdVoiceComposition::FetchJob> AdVoiceComposition::RecordClipJob(AFX_THREADPROC proc, int r,
                                                                              int segment, int kind,
                                                                              bool tellUnusable) {
  KeyPhraseRecord record{};
  if (!RecordCopy(r, &record)) return nullptr;
  auto job = std::make_unique<FetchJob>(events_, proc);
  job->record = r;
  job->segment = segment;
  job->kind = kind;
  job->label = record.clip;
  job->address = ClipAddress(record.clip);
  job->path = ClipFilePath(record.clip);
  job->expected = record.mp3len;
  if (!job->path.empty()) return job;
  if (tellUnusable && port_ != nullptr) port_->ShowStatus(FormatStatus(kUnusableName, record.clip));
  return nullptr;
}

void AdVoiceComposition::StartFetchClipThread(const ClipFetchRequest& request) {
  auto job = RecordClipJob(&FetchClipThread, request.recordIndex, request.segmentIndex, request.kind, false);
  if (!job) return;
  slotFetches_.insert(request.segmentIndex);
  StartJob(std::move(job));
}

UINT AdVoiceComposition::FetchClipThread(LPVOID parameter) {
  std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(parameter));
  const ClipDownload download = ClipDownload::Fetch(job->address);
  // The loader's downloads fail silently: the slot keeps its text without audio.
  if (download.Judge(job->expected, false) == ClipReplyVerdict::kAccepted && download.Store(job->path))
    job->Stored(CompositionEvent::Kind::kSlotClipStored, job->record, job->segment, job->kind);
  job->End();
  return 0;
}

void AdVoiceComposition::StartFetchClipsThread() {
  auto job = std::make_unique<FetchJob>(events_, &FetchClipsThread);
  for (int i = 0; i < list_.Count(); ++i) {
    const CompositionSegment& s = list_[i];
    if (s.blockCount >= 1 || s.slotOrdinal < 0 || slotFetches_.count(i) != 0) continue;
    const std::string address = ClipAddressOfPath(s.sourcePath);
    if (address.empty()) continue;
    KeyPhraseRecord record{};
    const int expected = RecordCopy(s.recordIndex, &record) ? record.mp3len : kSegmentFetchMinimum;
    job->targets.push_back({i, s.text, address, s.sourcePath, expected});
  }
  if (!job->targets.empty()) StartJob(std::move(job));
}

UINT AdVoiceComposition::FetchClipsThread(LPVOID parameter) {
  std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(parameter));
  int loaded = 0;
  for (const FetchJob::Target& t : job->targets) {
    job->events->Status(FormatStatus(kFetchData, t.text.c_str()));
    const ClipDownload download = ClipDownload::Fetch(t.address);
    const ClipReplyVerdict verdict = download.Judge(kSegmentFetchMinimum, false);
    if (!job->Take(download, verdict, t.text, t.expected, t.path)) continue;
    job->Stored(CompositionEvent::Kind::kSegmentClipStored, t.segment);
    job->events->Status(FormatStatus(kFetchDone, t.text.c_str()));
    ++loaded;
  }
  job->Stored(CompositionEvent::Kind::kFetchesEnded, loaded);
  job->End();
  return 0;
}

bool AdVoiceComposition::StartFetchChosenClipThread(int s, int r) {
  auto job = RecordClipJob(&FetchChosenClipThread, r, s, 0, true);
  return job != nullptr && StartJob(std::move(job));
}

UINT AdVoiceComposition::FetchChosenClipThread(LPVOID parameter) {
  std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(parameter));
  if (job->FetchRecordClip(FormatStatus(kFetchChosen, job->label.c_str()))) {
    job->Stored(CompositionEvent::Kind::kChosenClipStored, job->segment, job->record);
    job->events->Status(FormatStatus(kFetchDone, job->label.c_str()));
  }
  job->End();
  return 0;
}

bool AdVoiceComposition::StartFetchInsertedClipThread(int r, int p, int kind) {
  auto job = RecordClipJob(&FetchInsertedClipThread, r, p, kind, true);
  return job != nullptr && StartJob(std::move(job));
}

UINT AdVoiceComposition::FetchInsertedClipThread(LPVOID parameter) {
  std::unique_ptr<FetchJob> job(static_cast<FetchJob*>(parameter));
  if (job->FetchRecordClip(FormatStatus(kFetchInserted, job->label.c_str()))) {
    job->events->Status(FormatStatus(kFetchDone, job->label.c_str()));
    job->Stored(CompositionEvent::Kind::kInsertedClipStored, job->record, job->segment, job->kind);
  }
  job->End();
  return 0;
}
