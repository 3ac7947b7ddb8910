// The speech page's clip list: its rows, choosing a clip into the waveform view, deleting one, and
// listing a clip the main window rendered.
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clips/ClipFileNames.h"
#include "clips/ClipListFile.h"
#include "clips/ClipOwnFiles.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipScanState.h"
#include "clips/ClipText.h"
#include "clips/ClipTrack.h"
#include "clips/PcmCacheFile.h"
#include "clips/WavClipScan.h"
#include "clips/WavHeader.h"
#include "common/PrivateNotify.h"
#include "pages/SpeechClipRows.h"
#include "pages/TtsPage.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "skin/paint/SkinColor.h"

namespace {

constexpr int kSourceColumn = 12;
constexpr int kColouredColumns = 8;
constexpr int kTextColumn = 2;

struct Column {
  const char* heading;
  int width;
};
const Column kColumns[] = {
    {"序号", 40},     {"名称", 40},     {"文字", 240},    {"播放速率", 80}, {"播放时间", 80},
    {"声音模式", 100}, {"采样率", 80},   {"文件大小", 80}, {"编码类型", 80}, {"编码方式", 80},
    {"编码层次", 80}, {"专集", 80},     {"  ", 400},
};

std::string Number(long value) {
  return std::to_string(value);
}

}  // namespace

// Colours are set before the columns go in; InitList only builds the empty list, and LoadClipList
// fills it.
void CTtsPage::InitList() {
  m_list.SetBkColor(RGB(30, 96, 246));
  m_list.SetTextBkColor(RGB(92, 32, 20));
  m_list.SetTextColor(RGB(255, 255, 0));
  m_list.CreateScrollBars();
  int index = 0;
  for (const Column& c : kColumns) m_list.InsertColumnEx(index++, c.heading, LVCFMT_LEFT, c.width);
  m_list.SetExStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_list.ShowGridLines(TRUE);
  m_list.SetCheckMode(2);
  m_list.EnableEditing(FALSE);
}

// Clears every row and rebuilds one row per record from the speech list file, so rows and table
// entries start in the same order.
void CTtsPage::LoadClipList() {
  m_list.DeleteItemsByState(kListAnyItem);
  m_clips.Load(ClipListPath(kSpeechListFile));
  for (int i = 0; i < m_clips.Count(); ++i) InsertRow(i);
}

// Column 0 holds the record's table index and the item data holds index + 1; columns 1 to
// kSourceColumn take texts[c - 1] from SpeechRowTexts, which must give at least kSourceColumn
// texts.
void CTtsPage::InsertRow(int index) {
  const int row = m_list.InsertItemEx(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(), Number(index).c_str(), 0, 0,
                                      0, index + 1);
  const std::vector<std::string> texts = SpeechRowTexts(m_clips.At(index));
  for (int c = 1; c <= kSourceColumn; ++c) m_list.SetItemTextEx(row, c, texts[c - 1].c_str());
}

// The step passed to the colour helpers falls by 20 per column: column 0 uses 160 + 10 and 160 +
// 21, column 7 uses 20 + 10 and 20 + 21. Row -1 applies the colour to the whole column, and the
// single Invalidate repaints once after all eight changes.
void CTtsPage::ColourColumns() {
  for (int c = 0; c < kColouredColumns; ++c) {
    const int step = (kColouredColumns - c) * 20;
    m_list.SetItemTextColor(-1, c, ColorBrighten(g_crThemeText, step + 10), FALSE);
    m_list.SetItemBkColor(-1, c, ColorDarken(g_crThemeShade, step + 21), FALSE);
  }
  m_list.Invalidate();
}

// A failed write is only traced; the table in memory keeps its records.
void CTtsPage::SaveClipList() {
  if (!m_clips.Save(ClipListPath(kSpeechListFile))) {
    ORV_TRACE_ERROR("speech page", "%s was not written", kSpeechListFile);
  }
}

void CTtsPage::OnListClick(NMHDR*, LRESULT* result) {
  *result = 0;
  // A click is ignored while another job holds the busy flag or a clip plays, because SelectClip
  // would replace the view that the playback sends cursor messages to.
  if (g_bBusy || Playing()) return;
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  // Exactly one row stays checked, the one clicked; OnDelete finds its target as the checked row.
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemChecked(i, FALSE);
  m_list.SetItemChecked(row, TRUE);
  // Records are found by the text in the source column, not by row position, so the lookup still
  // works after rows have been deleted and their column-0 numbers no longer match table indexes.
  const CString source = m_list.GetItemText(row, kSourceColumn);
  const int index = m_clips.FindBySource(source);
  if (index < 0) return;
  m_edtText.SetWindowText(m_clips.At(index).text);
  SelectClip(index);
}

void CTtsPage::SelectClip(int index) {
  // Refused while playing, since the running playback sends cursor messages to the current view's
  // window.
  if (index < 0 || index >= m_clips.Count() || Playing()) return;
  const ClipRecord& r = m_clips.At(index).clip;
  // Each choice builds a fresh view placed over the placeholder label's rectangle, moved 2 pixels
  // up and left.
  delete m_pView;
  m_pView = new mydrawview;
  m_pView->SetScrollSizes(MM_TEXT, CSize(100, 10));
  CRect place;
  m_lblPlace.GetWindowRect(&place);
  ScreenToClient(&place);
  place.OffsetRect(-2, -2);
  m_pView->ownerWnd = m_hWnd;
  m_pView->selEditing = false;
  m_pView->pickStart = false;
  m_pView->pickEnd = false;
  m_pView->dragMode = 0;
  m_pView->rate = r.sampleRate;
  m_pView->channels = r.channels;
  m_pView->seconds = r.seconds;
  m_pView->kind = r.kind;
  m_pView->samplesPerBlock = r.frameLength;
  m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, place, this, IDC_TTS_VIEW);
  m_pView->UpdateWindow();
  m_pView->CreateFonts(false);
  m_pView->SetTrackPath(r.path);
  m_pView->LoadTimeInfo();
  // The count is zeroed before loading, so if the track fails to load, OnPlay (count < 1) and the
  // zoom commands (count <= 10) refuse the empty view.
  m_pView->count = 0;
  ClipTrack track;
  if (!LoadClipTrack(r, &track)) {
    m_pView->Invalidate();
    return;
  }
  // A rendered speech clip keeps its PCM in a cache as the MP3 clips do.
  if (track.pcm.empty() && r.pcmCachePath[0] != '\0' && track.index.Count() > 0) {
    // The cache is read up to the last block's PCM offset, so the bytes loaded match what the
    // block index covers.
    PcmCacheFile::Load(r.pcmCachePath, static_cast<std::size_t>(track.index.pcmOffsets.back()), &track.pcm);
  }
  const int blocks = track.index.Count();
  m_pView->SetBlocks(std::move(track.index));
  m_pView->pcm = std::move(track.pcm);
  m_pView->pcmBytes = static_cast<int>(m_pView->pcm.size());
  // The voice adjustment is reinitialised only when it is bound and its rate or channel count
  // differs from the clip's. For example, a 16000 Hz mono clip after a 44100 Hz stereo one
  // triggers it; a second clip in the same format does not.
  if (g_Brevix.get_sample && g_Brevix.init &&
      (g_Brevix.get_sample() != r.sampleRate || g_Brevix.get_ch() != r.channels)) {
    g_Brevix.init(r.sampleRate, r.channels, 0);
  }
  // The scroll width is one unit per block, and the selection is set to cover every block, from 0
  // to blocks - 1.
  m_pView->SetScrollSizes(MM_TEXT, CSize(blocks, 80));
  m_pView->selEnd = blocks - 1;
  m_pView->selStart = 0;
  m_pView->Invalidate();
  GetDlgItem(IDC_TTS_PAUSE)->SetFocus();
  // Choosing a clip also offers it to the main window as the voice of the mix.
  Notify(PN_MIX_SOURCE, MIX_VOICE_CHOSEN);
}

void CTtsPage::OnDelete() {
  // The shown clip's PCM must not go while the playback reads it.
  if (Playing()) return;
  if (m_list.GetSelectedCount() == 0) {
    ::MessageBoxA(m_hWnd, "没有选择删除的tts文件", "TTS记录删除", MB_OK);
    return;
  }
  // OnListClick keeps one row checked, and that row, not the highlighted one, is what gets
  // deleted.
  const int row = m_list.FindPrevItemByState(kListChecked);
  if (row < 0) return;
  const int index = m_clips.FindBySource(m_list.GetItemText(row, kSourceColumn));
  if (index < 0) return;
  const TextClipRecord record = m_clips.At(index);
  char question[700];
  // A path too long for the 700-byte buffer is cut off in the question, not overrun.
  std::snprintf(question, sizeof question, "确认删除tts文件%s记录", record.clip.path);
  if (::MessageBoxA(m_hWnd, question, "tts文件记录删除", MB_YESNO) != IDYES) return;
  // The view is emptied only if it shows the deleted file, compared by path.
  if (m_pView != nullptr && std::strcmp(m_pView->trackPath, record.clip.path) == 0) m_pView->ClearTrack();
  // Order: the clip's own files go first, then the list row and the table entry, which are removed
  // separately because nothing links them, and finally the list file is rewritten.
  DeleteOwnClipFiles(ProgramFolderGb(), record.clip);
  m_list.DeleteItemEx(row, FALSE);
  m_clips.Remove(index);
  SaveClipList();
}

// The clip the main window rendered: a WAV file of the output folder, kept where it is. Its peak
// index and a PCM cache of its data go beside the program, so it shows and plays as the others do.
void CTtsPage::TakeSpeechClip(const char* path) {
  // Nothing is listed before the page's window exists or once the table holds kClipAddLimit
  // records.
  if (m_hWnd == nullptr || path == nullptr || m_clips.Count() >= kClipAddLimit) return;
  TextClipRecord record{};
  WavLayout wav;
  // Only 16-bit WAV files are taken; ReadWavLayout must return more than 10 and the record must
  // fill.
  if (ReadWavLayout(path, &wav) <= 10 || wav.format.wBitsPerSample != 16 ||
      !FillWavClipRecord(record.clip, path, wav.format, wav.riffSize)) {
    ORV_TRACE_ERROR("speech page", "%s is not a clip the page can list", path);
    return;
  }
  // The stored text is the one the page took from its box for the speech command, not the box's
  // current contents.
  CopyTextField(record.text, m_szSpeechText);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  ClipFilePaths files;
  if (!ReserveClipFiles(ProgramFolderGb(), now, true, true, &files)) return;
  CopyTextField(record.clip.peakIndexPath, files.peakIndex.c_str());
  CopyTextField(record.clip.pcmCachePath, files.pcmCache.c_str());
  ClipScanState scan;
  // If the scan fails, the peak index and PCM cache files just reserved are removed again, so no
  // orphans remain.
  if (!PrepareWavScan(scan, record.clip) || ScanWavClip(scan) != 0) {
    DeleteOwnClipFiles(ProgramFolderGb(), record.clip);
    return;
  }
  if (FILE* source = PlatformFopen(path, "rb")) {
    fseeko(source, static_cast<off_t>(wav.dataOffset), SEEK_SET);
    std::uint8_t buffer[65536];
    PcmCacheFile cache;
    bool ok = cache.Create(record.clip.pcmCachePath);
    // Copies only the data chunk, in pieces of at most 64 KiB. For example, 150000 data bytes are
    // read as 65536, 65536 and 18928, and a short read of 0 ends the copy early.
    for (std::int64_t left = wav.dataBytes; ok && left > 0;) {
      const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof buffer)), source);
      if (got == 0) break;
      ok = cache.Append(buffer, got);
      left -= static_cast<std::int64_t>(got);
    }
    cache.Close();
    std::fclose(source);
  }
  // After adding, the list is saved and the new clip is selected, which shows it and offers it to
  // the mix.
  m_clips.Add(record);
  InsertRow(m_clips.Count() - 1);
  ColourColumns();
  SaveClipList();
  SelectClip(m_clips.Count() - 1);
}
