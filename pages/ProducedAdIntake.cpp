/*
 * Takes a produced advertisement MP3 into the clip store. PrepareProducedAd reads the file's facts
 * and first frame, fills a clip record, reserves its peak index and PCM cache files and readies
 * the scan state. RunProducedAdIntake, started on a worker thread through FastCheckThread55, scans
 * the MP3 into those files and checks that they read back whole. Only after that check does it
 * remove the MP3 and tell the report window. A failure after the files are reserved deletes both
 * of them.
 */
#include "pages/ProducedAdIntake.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "audio/Id3v1Tag.h"
#include "clips/ClipFileNames.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipText.h"
#include "clips/Mp3ClipScan.h"
#include "clips/PcmCacheFile.h"
#include "common/PrivateNotify.h"
#include "pages/ClipScanNotice.h"
#include "pages/ProducedAdFiles.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "platform/user/Message.h"

namespace {

constexpr LPARAM kNewestAdReady = 11;
constexpr int kKitDecoder = 1;

}  // namespace

bool PrepareProducedAd(const char* path, const char* text, const std::string& programFolder, const SYSTEMTIME& now,
                       TextClipRecord* record, Mp3FirstFrame* coding, ProducedAdIntake* intake) {
  // A null text is allowed and becomes an empty text field; any other null argument returns false.
  if (path == nullptr || record == nullptr || coding == nullptr || intake == nullptr) return false;
  Mp3FileFacts facts;
  if (ReadMp3FileFacts(path, &facts) != 0) return false;
  // Without its first frame the file cannot be decoded; an earlier intake's state must not stand in.
  if (ReadMp3FirstFrame(path, coding) != 0) {
    ORV_TRACE_WARN("produced ads", "%s has no first frame; not taken in", path);
    return false;
  }
  coding->vbrKind = facts.vbrKind;
  *record = TextClipRecord{};
  if (!FillMp3ClipRecord(record->clip, path, facts, CId3v1Tag().ReadTag(path), true)) return false;
  // The title is cleared after the fill, whatever the tag supplied.
  record->clip.title[0] = '\0';
  CopyTextField(record->text, text != nullptr ? text : "");
  ClipFilePaths files;
  // Both reserved paths are deleted whichever of the three steps failed, including when a path did
  // not fit its field.
  if (!ReserveClipFiles(programFolder, now, false, true, &files) ||
      !CopyTextField(record->clip.peakIndexPath, files.peakIndex.c_str()) ||
      !CopyTextField(record->clip.pcmCachePath, files.pcmCache.c_str())) {
    ORV_TRACE_WARN("produced ads", "the files of %s cannot be made", path);
    DeleteFileA(files.peakIndex.c_str());
    DeleteFileA(files.pcmCache.c_str());
    return false;
  }
  if (!PrepareMp3Scan(intake->scan, record->clip, *coding)) {
    DeleteFileA(files.peakIndex.c_str());
    DeleteFileA(files.pcmCache.c_str());
    return false;
  }
  // The decoder kind is set only after a successful preparation.
  intake->scan.decoderKind = kKitDecoder;
  return true;
}

// The stored peak index must read back with the same count and offsets as the scan's own index,
// and the cache must be longer than the last offset: offsets ending at 40000 need a cache of at
// least 40001 bytes.
bool ClipFilesComplete(const ClipScanState& scan) {
  if (!scan.written || scan.index.Count() < 1) return false;
  const std::int64_t cacheBytes = PcmCacheFile::Size(scan.pcmCachePath.c_str());
  PeakIndex stored;
  if (cacheBytes <= 0 || !PeakIndexFile::Read(scan.peakIndexPath.c_str(), {scan.capacity, cacheBytes}, &stored)) {
    return false;
  }
  return stored.Count() == scan.index.Count() && stored.pcmOffsets == scan.index.pcmOffsets &&
         cacheBytes > stored.pcmOffsets.back();
}

bool DestroyProducedMp3(const std::string& path, const std::string& folder) {
  if (!RegularFileInside(path, folder)) {
    ORV_TRACE_WARN("produced ads", "%s is not a produced file of the output folder; left in place", path.c_str());
    return false;
  }
  const std::string file = PathToNative(path.c_str());
  // Opening with O_TRUNC empties the file before it is unlinked, and O_NOFOLLOW makes the open
  // fail on a link. The file is still unlinked when the open fails.
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return ::unlink(file.c_str()) == 0;
}

int RunProducedAdIntake(ProducedAdIntake& intake) {
  ClipScanState& scan = intake.scan;
  scan.onStage = ScanNoticesTo(intake.reportWnd);
  const int result = ScanMp3Clip(scan);
  // The busy state is released as soon as the scan returns, whatever its result.
  intake.busy.reset();
  if (result != 0) return result;
  if (!ClipFilesComplete(scan)) {
    // The MP3 stays: it is the only whole copy of the voice.
    ORV_TRACE_WARN("produced ads", "the files of %s are incomplete; the MP3 is kept", scan.sourcePath.c_str());
    return 0;
  }
  // The result of the removal is ignored, so the report window is notified even when the MP3 is
  // left in place.
  DestroyProducedMp3(scan.sourcePath, intake.outputFolder);
  if (intake.reportWnd != nullptr)
    SendMessageA(intake.reportWnd, WM_PRIVATE_NOTIFY, PN_SHOW_NEWEST_AD, kNewestAdReady);
  return 0;
}

UINT FastCheckThread55(LPVOID parameter) {
  // The thread takes ownership of the intake and deletes it when RunProducedAdIntake returns.
  std::unique_ptr<ProducedAdIntake> intake(static_cast<ProducedAdIntake*>(parameter));
  return static_cast<UINT>(RunProducedAdIntake(*intake));
}
