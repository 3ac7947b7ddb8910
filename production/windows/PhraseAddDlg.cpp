/*
 * A modal dialog for picking a key word (mode 2) or phrase (mode 3) of the default artist from the
 * shared catalogue: the category box narrows the entry box, the chosen record's text is shown, and
 * Audition plays its clip, fetching it from the server first when no local file opens. Catalogue
 * globals are read only under CatalogueMutex, and the chosen record is copied into members so the
 * workers never touch the table. The fetch and audition workers report through SendMessage to the
 * window thread; a stored fetch ends in kFetchEnded, which starts the audition, and m_stop with
 * the player's playing flag end them.
 */
#include "production/windows/PhraseAddDlg.h"

#include <cstdlib>
#include <mutex>
#include <span>

#include "common/PrivateNotify.h"
#include "online/HttpClient.h"
#include "pagebase/PageBase.h"
#include "production/model/ClipDownload.h"
#include "production/model/ClipLocation.h"
#include "production/model/KeyPhraseClipFile.h"
#include "production/model/StatusText.h"
#include "program/CatalogueTables.h"
#include "program/FrameAttach.h"
#include "program/Globals.h"
#include "program/Notify.h"

BEGIN_MESSAGE_MAP(CPhraseAddDlg, CSkinDialog)
  ON_BN_CLICKED(IDC_PHR_AUDITION, OnAudition)
  ON_BN_CLICKED(IDC_PHR_STOP, OnStop)
  ON_BN_CLICKED(IDC_PHR_CONFIRM, OnConfirm)
  ON_BN_CLICKED(IDC_PHR_GIVE_UP, OnGiveUp)
  ON_CBN_SELCHANGE(IDC_PHR_CATEGORY, OnSelChangeCategory)
  ON_CBN_SELCHANGE(IDC_PHR_ENTRY, OnSelChangeEntry)
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnPrivateNotify)
  ON_MESSAGE(CPhraseAddDlg::kWorkerStatus, OnWorkerStatus)
  ON_MESSAGE(CPhraseAddDlg::kAuditionEnded, OnAuditionEnded)
  ON_MESSAGE(CPhraseAddDlg::kFetchEnded, OnFetchEnded)
END_MESSAGE_MAP()

namespace {

constexpr char kChoose[] = "请选择关键字或短语";
constexpr char kOpenFailed[] = "打开%s失败";
constexpr char kPlayStart[] = "开始播放";
constexpr char kPlaySeconds[] = "播放 [%d/%d]秒";
constexpr char kPlayDone[] = "播放完成，请选择其他功能";
constexpr char kFetchStart[] = "开始从服务器提取MP3 %s";
constexpr char kFetchDone[] = "提取广告声音文件 %s 结束";
constexpr char kFetchNotFound[] = "提取广告声音文件 %s 失败，请检查服务器网络文件是否存在";
constexpr char kFetchShort[] = "提取广告声音文件 %s 失败，[%d/%d]长度大小错误 请检查服务器网络设置";
constexpr char kFetchNotStored[] = "保存广告声音文件 %s 失败";

constexpr COLORREF kBoxSelection = RGB(255, 2, 2);
constexpr COLORREF kBoxText = RGB(255, 255, 32);
constexpr COLORREF kBoxBack = RGB(42, 42, 255);
constexpr COLORREF kLabelText = RGB(5, 5, 105);
constexpr COLORREF kStatusFill = RGB(16, 52, 242);
constexpr COLORREF kStatusText = RGB(8, 8, 8);
constexpr int kReadBuffer = 8192;

// Copies the record under the catalogue lock and forces both strings to end inside their arrays;
// an index of -1 (nothing chosen) or a missing table gives false.
bool CopyKeyPhrase(int index, KeyPhraseRecord* out) {
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  if (g_pKeyPhraseRecords == nullptr || index < 0 || index >= g_nKeyPhraseCount) return false;
  *out = g_pKeyPhraseRecords[index];
  out->text[sizeof out->text - 1] = '\0';
  out->clip[sizeof out->clip - 1] = '\0';
  return true;
}

// Mode 2 reads the key-word type table and mode 3 the phrase type table; any other mode gets a
// count of 0, so the returned pointer is not read. Callers hold the catalogue lock.
const DictEntry* CategoryTable(int mode, int* count) {
  *count = mode == 2 ? g_nKeyTypeDictCount.load() : mode == 3 ? g_nPhraseTypeDictCount.load() : 0;
  return mode == 2 ? g_aKeyTypeDict : g_aPhraseTypeDict;
}

}  // namespace

CPhraseAddDlg::CPhraseAddDlg() : CSkinDialog(IDD, nullptr) {}

CPhraseAddDlg::~CPhraseAddDlg() {
  // Dropping the playing flag lets the audition loop end and m_stop lets a fetch end, before the
  // join waits for both.
  m_player.m_bPlaying = 0;
  m_stop = true;
  m_workers.StopAndJoin();
}

void CPhraseAddDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PHR_CATEGORY_LABEL, m_lblCategory);
  DDX_Control(pDX, IDC_PHR_ENTRY_LABEL, m_lblEntry);
  DDX_Control(pDX, IDC_PAGE_STATUS, m_lblStatus);
  DDX_Control(pDX, IDC_PHR_AUDITION, m_btnAudition);
  DDX_Control(pDX, IDC_PHR_STOP, m_btnStop);
  DDX_Control(pDX, IDC_PHR_CONFIRM, m_btnConfirm);
  DDX_Control(pDX, IDC_PHR_GIVE_UP, m_btnGiveUp);
  DDX_Control(pDX, IDC_PHR_CATEGORY, m_cmbCategory);
  DDX_Control(pDX, IDC_PHR_ENTRY, m_cmbEntry);
  DDX_Text(pDX, IDC_PHR_TEXT, m_strText);
}

BOOL CPhraseAddDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_PAGE_BACK);
  AttachSkinFrameOnce(m_frame, *this, m_bAttachFrame, true);
  for (CColorComboBox* box : {&m_cmbCategory, &m_cmbEntry}) {
    box->m_nTextEffect = 1;
    box->m_nGradientStyle = 21;
    box->m_crSelection = kBoxSelection;
    box->SetNextTextColor(kBoxText);
    box->SetNextBkColor(kBoxBack);
  }
  // State is reset on each show; only modes 2 and 3 fill the boxes, so in any other mode the entry
  // list stays empty and Audition and Confirm do nothing.
  m_entries.clear();
  m_nArtistId = g_nDefaultArtistId;
  m_nCategoryId = 0;
  m_nChosenRecord = -1;
  if (m_nMode == 2 || m_nMode == 3) {
    FillCategories();
    FillEntries();
  }
  StyleControls();
  m_bConfirmed = 0;
  ShowChosenText();
  return TRUE;
}

void CPhraseAddDlg::StyleControls() {
  ApplyMainButtonLook(m_btnAudition, PageButtonLook(IDI_PLAY, "播放"));
  ApplyMainButtonLook(m_btnStop, PageButtonLook(IDI_STOP, "停止"));
  ApplyMainButtonLook(m_btnConfirm, PageButtonLook(IDI_PHRASE_CONFIRM, "返回主应用程序"));
  ApplyMainButtonLook(m_btnGiveUp, PageButtonLook(IDI_NOTICE_CLOSE, "输出文件路径选择"));
  for (CSkinLabel* label : {&m_lblCategory, &m_lblEntry}) {
    label->SetForeColor(kLabelText);
    label->SetTransparentBack(TRUE);
  }
  m_lblStatus.SetFillColor(kStatusFill);
  m_lblStatus.SetGradientFill(TRUE, 0x000000);
  m_lblStatus.SetForeColor(kStatusText);
  m_lblStatus.SetCharHeight(12);
  m_lblStatus.SetCaption(kChoose);
}

void CPhraseAddDlg::FillCategories() {
  m_cmbCategory.ResetContent();
  m_cmbCategory.ClearItems();
  std::lock_guard<std::mutex> lock(CatalogueMutex());
  int count = 0;
  const DictEntry* table = CategoryTable(m_nMode, &count);
  for (int i = 0; i < count; ++i) m_cmbCategory.AddItem(table[i].name);
  // The first category becomes current, matching the selected row 0; with no categories the id is
  // 0.
  m_nCategoryId = count > 0 ? table[0].id : 0;
  m_cmbCategory.SetCurSel(0);
}

void CPhraseAddDlg::FillEntries() {
  m_cmbEntry.ResetContent();
  m_cmbEntry.ClearItems();
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    // The entry list is built as a snapshot under the lock and the box is filled from it after the
    // lock is released; box row i maps to m_entries[i].record.
    const int records = g_pKeyPhraseRecords != nullptr ? g_nKeyPhraseCount.load() : 0;
    m_entries = ListPhraseEntries(std::span<const KeyPhraseRecord>(g_pKeyPhraseRecords, static_cast<std::size_t>(records)),
                                  m_nMode, m_nArtistId, m_nCategoryId);
  }
  for (const PhraseListEntry& e : m_entries) m_cmbEntry.AddItem(e.text.c_str());
  m_cmbEntry.SetCurSel(0);
  // The first entry is chosen, matching row 0; an empty list leaves no record (-1).
  m_nChosenRecord = m_entries.empty() ? -1 : m_entries.front().record;
}

void CPhraseAddDlg::ShowChosenText() {
  KeyPhraseRecord record{};
  m_strText = CopyKeyPhrase(m_nChosenRecord, &record) ? record.text : "";
  // UpdateData(FALSE) pushes m_strText into the text control; no record shows an empty text.
  UpdateData(FALSE);
}

// The category and the entry as the boxes show them.
void CPhraseAddDlg::ReadChoices() {
  // Selections out of range, such as -1 with nothing selected, keep the earlier ids.
  if (m_nMode != 2 && m_nMode != 3) return;
  const int category = m_cmbCategory.GetCurSel();
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    int count = 0;
    const DictEntry* table = CategoryTable(m_nMode, &count);
    if (category >= 0 && category < count) m_nCategoryId = table[category].id;
  }
  const int entry = m_cmbEntry.GetCurSel();
  if (entry >= 0 && entry < static_cast<int>(m_entries.size()))
    m_nChosenRecord = m_entries[static_cast<std::size_t>(entry)].record;
}

void CPhraseAddDlg::OnSelChangeCategory() {
  const int category = m_cmbCategory.GetCurSel();
  if (category < 0) return;
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    int count = 0;
    const DictEntry* table = CategoryTable(m_nMode, &count);
    // Returning here still releases the lock through the lock_guard.
    if (category >= count) return;
    m_nCategoryId = table[category].id;
  }
  // A new category rebuilds the entry list, which resets the chosen record to its first entry.
  FillEntries();
  ShowChosenText();
}

void CPhraseAddDlg::OnSelChangeEntry() {
  const int entry = m_cmbEntry.GetCurSel();
  if (entry < 0 || entry >= static_cast<int>(m_entries.size())) return;
  m_nChosenRecord = m_entries[static_cast<std::size_t>(entry)].record;
  ShowChosenText();
}

void CPhraseAddDlg::OnAudition() {
  // Nothing to hear while the list is empty, and one audition or download at a time.
  if (Busy() || m_entries.empty()) return;
  ReadChoices();
  KeyPhraseRecord record{};
  if (!CopyKeyPhrase(m_nChosenRecord, &record)) return;
  // The record's fields are copied into members so the worker threads use them without the
  // catalogue lock.
  m_nAuditionRecord = m_nChosenRecord;
  m_nRate = record.sample;
  m_nChannels = record.ch;
  m_nDecoderKind = record.mp3vbr;
  m_nSeconds = record.mp3time;
  m_nClipBytes = record.mp3len;
  m_strClipText = record.text;
  m_strClipName = record.clip;
  m_strClipPath = ClipFilePath(record.clip);
  m_strClipAddress = ClipAddress(record.clip);
  // Opening the file only tests that it exists; an empty path counts as missing and leads to a
  // download.
  FILE* probe = m_strClipPath.empty() ? nullptr : PlatformFopen(m_strClipPath.c_str(), "rb");
  if (probe != nullptr) {
    std::fclose(probe);
    StartAudition();
    return;
  }
  m_bFetching = true;
  // If the worker does not start, the fetching flag goes back down; the lambda passed to Start
  // sets m_stop.
  if (m_workers.Start(&FetchClipThread, this, THREAD_PRIORITY_NORMAL, {[this] { m_stop = true; }, {}}) == nullptr)
    m_bFetching = false;
}

void CPhraseAddDlg::StartAudition() {
  // The playing flag goes up before the thread runs, so a second press finds it set.
  m_player.m_bPlaying = 1;
  // Playback runs at time-critical priority; its lambda also drops the playing flag, which is what
  // ends the play loop.
  if (m_workers.Start(&AuditionThread, this, THREAD_PRIORITY_TIME_CRITICAL,
                      {[this] {
                         m_stop = true;
                         m_player.m_bPlaying = 0;
                       },
                       {}}) == nullptr)
    m_player.m_bPlaying = 0;
}

// Only the flag drops; the audition thread sees it at its next read and closes playback itself.
void CPhraseAddDlg::OnStop() { m_player.m_bPlaying = 0; }

void CPhraseAddDlg::OnConfirm() {
  // A record must be chosen to be confirmed; an audition must be stopped first.
  if (Playing() || m_entries.empty()) return;
  ReadChoices();
  End(true);
}

void CPhraseAddDlg::OnGiveUp() {
  if (Playing()) return;
  End(false);
}

// Enter and Escape both go through OnGiveUp, so they too are refused while playing.
void CPhraseAddDlg::OnOK() { OnGiveUp(); }

void CPhraseAddDlg::OnCancel() { OnGiveUp(); }

LRESULT CPhraseAddDlg::OnPrivateNotify(WPARAM code, LPARAM detail) {
  // The frame's close button gives up, as Escape does.
  if (code == PN_FRAME_COMMAND && detail == 1) OnGiveUp();
  return 0;
}

void CPhraseAddDlg::End(bool confirmed) {
  // The dialog ends with IDOK either way; m_bConfirmed tells the caller whether to take the
  // choice. Workers are stopped and joined before EndDialog.
  m_bConfirmed = confirmed ? 1 : 0;
  m_entries.clear();
  m_entries.shrink_to_fit();
  m_stop = true;
  m_workers.StopAndJoin();
  EndDialog(IDOK);
}

void CPhraseAddDlg::ShowStatus(const char* text) {
  m_lblStatus.SetCaption(text);
  m_lblStatus.Invalidate();
  m_lblStatus.UpdateWindow();
}

LRESULT CPhraseAddDlg::OnWorkerStatus(WPARAM, LPARAM text) {
  // lParam points at a std::string owned by the sending worker, which stays blocked in SendMessage
  // until this returns.
  if (text != 0) ShowStatus(reinterpret_cast<const std::string*>(text)->c_str());
  return 0;
}

// SendMessage waits until the window thread has handled the message, so the pointer to the
// caller's string, even a FormatStatus result, stays valid for OnWorkerStatus.
void CPhraseAddDlg::TellStatus(const std::string& text) {
  ::SendMessageA(m_hWnd, kWorkerStatus, 0, reinterpret_cast<LPARAM>(&text));
}

LRESULT CPhraseAddDlg::OnAuditionEnded(WPARAM, LPARAM) {
  // Sent by the audition thread once playback is closed.
  m_btnAudition.SetWindowText("试听");
  return 0;
}

LRESULT CPhraseAddDlg::OnFetchEnded(WPARAM stored, LPARAM) {
  m_bFetching = false;
  // wParam is 1 only when the file was stored; m_stop keeps a new audition from starting once the
  // dialog is ending.
  if (stored != 0 && !m_stop) StartAudition();
  return 0;
}

UINT CPhraseAddDlg::AuditionThread(LPVOID dialog) {
  return static_cast<UINT>(static_cast<CPhraseAddDlg*>(dialog)->Audition());
}

int CPhraseAddDlg::Audition() {
  // Without a rate or channel count, or once stopping, nothing plays and the flag is dropped so
  // another audition can start.
  if (m_nRate < 1 || m_nChannels < 1 || m_stop) {
    m_player.m_bPlaying = 0;
    return -1;
  }
  KeyPhraseClipFile clip;
  // A clip that does not open is reported by its text, not its file name.
  if (clip.Open(m_strClipPath.c_str()) != KeyPhraseClipFile::Status::kOk) {
    m_player.m_bPlaying = 0;
    TellStatus(FormatStatus(kOpenFailed, m_strClipText.c_str()));
    return -1;
  }
  const long fileLength = clip.FileSize();
  WAVEFORMATEX format{};
  // Output is 16-bit PCM: for 44100 Hz and 2 channels, 176400 bytes a second in blocks of 4 bytes.
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(m_nChannels);
  format.nSamplesPerSec = static_cast<DWORD>(m_nRate);
  format.nAvgBytesPerSec = static_cast<DWORD>(m_nRate * m_nChannels * 2);
  format.nBlockAlign = static_cast<WORD>(m_nChannels * 2);
  format.wBitsPerSample = 16;
  // Only a 0 from OpenPlayback leads to playing; any other result skips to the done report below.
  if (m_player.OpenPlayback(format) == 0) {
    // A negative decoder kind closes playback and reports the run's end without reading the clip.
    if (m_nDecoderKind < 0) {
      m_player.m_bPlaying = 0;
      m_player.ClosePlayback();
      SendPrivateNotify(g_hMainWnd, PN_RUN_ENDED, RUN_ENDED_DETAIL);
      return 0;
    }
    // Each read takes 768 bytes for rates of 32000 Hz and up, 384 below.
    const int step = m_nRate >= 32000 ? 768 : 384;
    TellStatus(kPlayStart);
    BusyJob busy(g_bBusy);
    m_player.BeginRun(m_nDecoderKind);
    std::vector<std::uint8_t> read(kReadBuffer);
    // data counts bytes read from the clip's data; position is the file offset used for the
    // progress seconds.
    long position = clip.DataOffset();
    std::int32_t data = 0;
    int lastShown = -1;
    while (m_player.m_bPlaying) {
      const int got = clip.ReadData(data, step, read.data());
      data += got;
      position += got;
      // Seconds come from the share of the file passed, computed in long long so the product stays
      // in range: 30 seconds at position 50000 of 100000 gives 15. The status is sent only when
      // the second grows.
      const int second = fileLength > 0 ? static_cast<int>(static_cast<long long>(m_nSeconds) * position / fileLength) : 0;
      if (second > lastShown) {
        TellStatus(FormatStatus(kPlaySeconds, second, m_nSeconds));
        lastShown = second;
      }
      if (got > 0) m_player.FeedMp3Stream(read.data(), got, m_nDecoderKind, 0);
      // A short read is the end of the data; that last partial chunk was already fed.
      if (got < step) break;
    }
    clip.Close();
    // The busy mark is released before playback is closed; kAuditionEnded then restores the
    // button's caption on the window thread.
    busy.Release();
    m_player.ClosePlayback();
    m_player.EndRun(m_nDecoderKind);
    ::SendMessageA(m_hWnd, kAuditionEnded, 0, 0);
  }
  // Reached after a played clip and when playback did not open: the flag drops, the done text
  // shows and the main window hears the run ended.
  m_player.m_bPlaying = 0;
  TellStatus(kPlayDone);
  SendPrivateNotify(g_hMainWnd, PN_RUN_ENDED, RUN_ENDED_DETAIL);
  return 0;
}

UINT CPhraseAddDlg::FetchClipThread(LPVOID parameter) {
  auto* dlg = static_cast<CPhraseAddDlg*>(parameter);
  // g_bBusy stays marked for the whole download through BusyJob.
  BusyJob busy(g_bBusy);
  const char* name = dlg->m_strClipName.c_str();
  bool stored = false;
  dlg->TellStatus(FormatStatus(kFetchStart, name));
  // Fetch is given m_stop so it can be abandoned; after a stop no verdict or status is reported.
  const ClipDownload download = ClipDownload::Fetch(dlg->m_strClipAddress, &dlg->m_stop);
  if (!dlg->m_stop) {
    // The reply is judged against the byte count from the record; only an accepted reply is
    // written to the clip path.
    switch (download.Judge(dlg->m_nClipBytes, false)) {
      case ClipReplyVerdict::kAccepted:
        stored = download.Store(dlg->m_strClipPath);
        dlg->TellStatus(FormatStatus(stored ? kFetchDone : kFetchNotStored, name));
        break;
      case ClipReplyVerdict::kTooShort:
      case ClipReplyVerdict::kNotOnServer:
        // Too-short and not-on-server replies both report the received size against the expected
        // one.
        dlg->TellStatus(FormatStatus(kFetchShort, name, download.Size(), dlg->m_nClipBytes));
        break;
      case ClipReplyVerdict::kNoReply:
      case ClipReplyVerdict::kErrorPage:
        dlg->TellStatus(FormatStatus(kFetchNotFound, name));
        break;
    }
  }
  // kFetchEnded is sent on every path, so m_bFetching comes down; wParam says whether the file was
  // stored.
  busy.Release();
  ::SendMessageA(dlg->m_hWnd, kFetchEnded, stored ? 1 : 0, 0);
  return 0;
}
