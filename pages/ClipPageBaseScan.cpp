// A clip's scan on the page's worker: its files reserved, written by the scan, found whole
// and only then the clip listed; a listed clip whose peak index is refused is analysed again.
#include "clips/ClipFileNames.h"
#include "clips/ClipText.h"
#include "clips/ClipTrack.h"
#include "clips/Mp3ClipScan.h"
#include "clips/WavClipScan.h"
#include "pages/ClipPageBase.h"
#include "pages/ClipScanNotice.h"
#include "pages/ClipScanProgress.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "program/WorkerThreads.h"

namespace {

SYSTEMTIME LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

}  // namespace

bool CClipPageBase::StartScan(ClipRecord& record, bool wav, const Mp3FirstFrame* firstFrame, bool listed) {
  // The page has one scan state: a second scan would overwrite the running one's.
  if (m_bScanning) return false;
  ClipFilePaths files;
  if (!listed) {
    if (!ReserveClipFiles(ProgramFolderGb(), LocalNow(), wav, !wav, &files)) {
      TellFilesNotWritten();
      return false;
    }
    if (!CopyTextField(record.peakIndexPath, files.peakIndex.c_str()) ||
        !CopyTextField(record.pcmCachePath, files.pcmCache.c_str())) {
      RemoveScannedFiles(record);
      return false;
    }
  }
  const bool ready = wav ? PrepareWavScan(m_scan, record) : PrepareMp3Scan(m_scan, record, *firstFrame);
  if (!ready) {
    if (!listed) RemoveScannedFiles(record);
    return false;
  }
  m_scanRecord = record;
  m_bScanListed = listed;
  if (!m_pScanProgress) m_pScanProgress = std::make_unique<CClipScanProgress>();
  m_scan.onStage = ScanNoticesTo(g_hMainWnd);
  m_scan.progress = m_pScanProgress.get();
  m_scanStop = false;
  m_scan.stop = &m_scanStop;
  m_bScanWav = wav;
  m_bScanning = true;
  m_scanJob.emplace(g_bBusy);
  WorkerStop stop;
  stop.stop = [this] { m_scanStop = true; };
  if (!ProgramWorkers().Start(&CClipPageBase::ScanThread, this, THREAD_PRIORITY_NORMAL, stop)) {
    m_scanJob.reset();
    m_bScanning = false;
    if (!listed) RemoveScannedFiles(record);
    return false;
  }
  return true;
}

// The page stays scanning until its own thread has taken the result.
UINT CClipPageBase::ScanThread(LPVOID param) {
  auto* page = static_cast<CClipPageBase*>(param);
  const UINT result = page->m_bScanWav ? ScanWavThread(&page->m_scan) : ScanMp3Thread(&page->m_scan);
  if (!::PostMessageA(page->m_hWnd, WM_SCAN_ENDED, 0, 0)) {
    page->m_scanJob.reset();
    page->m_bScanning = false;
  }
  return result;
}

// The cache itself is not read back: the index takes only offsets inside it, and the view loads
// it when the clip is chosen. Read here, a long clip's cache held a close for seconds.
bool CClipPageBase::ScanReadsBack(const ClipRecord& record) const {
  if (!m_scan.written) return false;
  PeakIndex index;
  std::int64_t cacheBytes = -1;
  if (!LoadClipIndex(record, &index, &cacheBytes)) return false;
  return record.kind == kClipWav || (cacheBytes > 0 && index.Count() > 0 && index.pcmOffsets.back() > 0);
}

void CClipPageBase::RemoveScannedFiles(const ClipRecord& record) const {
  if (record.peakIndexPath[0]) DeleteFileA(record.peakIndexPath);
  if (record.kind != kClipWav && record.pcmCachePath[0]) DeleteFileA(record.pcmCachePath);
}

void CClipPageBase::TellFilesNotWritten() {
  MessageBoxA(m_hWnd, "MP3文件分析结果无法写入，请检查磁盘空间", "MP3文件增加", MB_OK);
}

// A new clip is listed, and the list saved, only once its peak index and cache are found whole: a
// crash or a full disk before that leaves no entry that shows nothing and is never analysed again.
LRESULT CClipPageBase::OnScanEnded(WPARAM, LPARAM) {
  m_scanJob.reset();
  m_bScanning = false;
  const ClipRecord& record = m_scanRecord;
  if (m_scanStop) {
    // The program is closing: the clip is not listed, and nothing went wrong to tell.
    if (!m_bScanListed) RemoveScannedFiles(record);
    return 0;
  }
  if (!ScanReadsBack(record)) {
    ORV_TRACE_WARN("pages", "the analysis of %s could not be written", record.path);
    RemoveScannedFiles(record);
    TellFilesNotWritten();
    return 0;
  }
  if (m_bScanListed) {
    const int index = m_table.Find(record.path);
    if (index >= 0) ShowClip(index);
    return 0;
  }
  ListScannedClip();
  return 0;
}

void CClipPageBase::ListScannedClip() {
  if (m_table.Full() || m_table.Find(m_scanRecord.path) >= 0) {
    RemoveScannedFiles(m_scanRecord);
    return;
  }
  m_table.Fresh() = m_scanRecord;
  m_table.Append();
  m_table.Save();
  AppendRow(m_table.Count() - 1, ClipRowOrigin::kAdded, m_scanColumns);
  if (m_table.Count() > 0) ApplyColumnColours();
}

bool CClipPageBase::AnalyseAgain(const ClipRecord& record) {
  if (g_bBusy || m_bScanning || !PlatformOpenFile(record.path, "rb")) return false;
  ClipRecord copy = record;
  if (record.kind == kClipWav) return StartScan(copy, true, nullptr, true);
  Mp3FirstFrame first;
  return ReadMp3FirstFrame(record.path, &first) == 0 && StartScan(copy, false, &first, true);
}
