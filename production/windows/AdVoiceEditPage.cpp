/*
 * Builds the editing page and relays each user command to the composition, which does the work on
 * its own workers. The page holds two scroll views created in place of dialog placeholders, the
 * coloured text control and the buttons. Results come back through the CompositionPort overrides:
 * a worker calls Wake, which posts kCompositionEvents, and OnCompositionEvents lets the
 * composition process what its workers handed over on the window thread. That processing ends in
 * calls such as ShowDisplay, TrackLoaded, PlaybackEnded or GenerationEnded. Text-menu commands and
 * slot choices arrive as private notifications in OnStatus. Edits first ask EditingAllowed and are
 * refused with a status message while a job runs. A completed generation sends PN_VOICE_DIALOG 2
 * to the owner.
 */
#include "production/windows/AdVoiceEditPage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "common/PrivateNotify.h"
#include "online/KeyDataFiles.h"
#include "pagebase/PageBase.h"
#include "production/display/CompositionTrackView.h"
#include "production/model/StatusText.h"
#include "production/windows/PhraseAddDlg.h"
#include "program/Globals.h"
#include "program/Notify.h"

BEGIN_MESSAGE_MAP(CAdVoiceEditPage, CSkinDialog)
  ON_BN_CLICKED(IDC_EDIT_PLAY, OnPlay)
  ON_BN_CLICKED(IDC_EDIT_STOP, OnStop)
  ON_BN_CLICKED(IDC_EDIT_GIVE_UP, OnGiveUp)
  ON_BN_CLICKED(IDC_EDIT_CONFIRM, OnConfirm)
  ON_BN_CLICKED(IDC_EDIT_ZOOM_IN, OnZoomIn)
  ON_BN_CLICKED(IDC_EDIT_ZOOM_OUT, OnZoomOut)
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnStatus)
  ON_MESSAGE(CAdVoiceEditPage::kCompositionEvents, OnCompositionEvents)
END_MESSAGE_MAP()

namespace {

constexpr char kPaused[] = "播放暂停文件 %s";
constexpr char kDeleteQuestion[] = "确认广告短语[%s]删除？(Y/N)";
constexpr char kBusyEditing[] = "正在播放、生成或下载广告声音，请等它结束或停止后再修改";
constexpr int kFontHeight = 12;
constexpr int kViewGap = 6;
// Zoom is halved or doubled and stays between 0.1 and 17. The scroll width is count / zoom + 20,
// so a larger zoom shows more blocks per unit of width.
constexpr float kFinestZoom = 0.1f;
constexpr float kCoarsestZoom = 17.0f;
// Tracks of ten blocks or fewer are not zoomed at all.
constexpr int kZoomMinimumBlocks = 10;
constexpr COLORREF kStatusText = RGB(8, 8, 8);

void MakeGuiFont(CFont& font, int height) {
  LOGFONT lf{};
  ::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // Starts from the stock GUI font and changes only the height. The old font object is deleted
  // first so the CFont can be created again.
  lf.lfHeight = height;
  font.DeleteObject();
  font.CreateFontIndirect(&lf);
}

// A placeholder's rectangle in the page's client coordinates.
CRect PlaceOf(CWnd& page, int id) {
  CRect r;
  CWnd* placeholder = page.GetDlgItem(id);
  // A missing placeholder gives an empty rectangle, so the view is then made with zero size.
  if (placeholder == nullptr) return r;
  placeholder->GetWindowRect(&r);
  page.ScreenToClient(&r);
  return r;
}

}  // namespace

CAdVoiceEditPage::CAdVoiceEditPage() : CSkinDialog(IDD, nullptr) {}

CAdVoiceEditPage::~CAdVoiceEditPage() {
  // The composition goes first: its workers then drop what they still hand over.
  m_composition.reset();
  // The two views are raw pointers owned by the page and created in CreateComposition.
  delete m_pKeyWordView;
  delete m_pWaveView;
}

void CAdVoiceEditPage::CreateComposition() {
  // Each part is created only when missing, so the dialog's early call and OnInitDialog's later
  // call do not create anything twice.
  if (m_pWaveView == nullptr) m_pWaveView = new mydrawview;
  if (m_pKeyWordView == nullptr) m_pKeyWordView = new myscrollview;
  m_pKeyWordView->fillStyle = 21;
  if (!m_composition) m_composition = std::make_unique<AdVoiceComposition>(this);
}

void CAdVoiceEditPage::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EDIT_GIVE_UP, m_btnGiveUp);
  DDX_Control(pDX, IDC_EDIT_CONFIRM, m_btnConfirm);
  DDX_Control(pDX, IDC_EDIT_STOP, m_btnStop);
  DDX_Control(pDX, IDC_EDIT_PLAY, m_btnPlay);
  DDX_Control(pDX, IDC_EDIT_ZOOM_OUT, m_btnZoomOut);
  DDX_Control(pDX, IDC_EDIT_ZOOM_IN, m_btnZoomIn);
  DDX_Control(pDX, IDC_EDIT_STATUS, m_lblStatus);
  DDX_Control(pDX, IDC_AD_TEXT, m_txtAd);
}

BOOL CAdVoiceEditPage::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_PAGE_BACK);
  // Repeats the dialog's early call; nothing is recreated.
  CreateComposition();
  CreateViews();
  StyleControls();
  m_txtAd.SetReadOnly(TRUE);
  return TRUE;
}

void CAdVoiceEditPage::CreateViews() {
  mydrawview& wave = *m_pWaveView;
  wave.SetScrollSizes(MM_TEXT, CSize(100, 10));
  wave.ownerWnd = m_hWnd;
  wave.selEditing = false;
  wave.pickStart = true;
  wave.pickEnd = false;
  wave.dragMode = 0;
  const CRect wavePlace = PlaceOf(*this, IDC_EDIT_WAVE_PLACE);
  // The wave view keeps the placeholder's size but is placed at (12, 10), not at the placeholder's
  // position. The word view goes kViewGap pixels below it.
  const CRect waveRect(12, 10, 12 + wavePlace.Width(), 10 + wavePlace.Height());
  wave.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, waveRect, this, kWaveViewId);
  wave.CreateFonts(false);
  wave.LoadTimeInfo();
  // Once the time info is loaded the width becomes count + 20 and the height 80. Rezoom keeps the
  // same +20 margin and divides count by zoom.
  wave.SetScrollSizes(MM_TEXT, CSize(wave.count + 20, 80));

  myscrollview& words = *m_pKeyWordView;
  words.SetScrollSizes(MM_TEXT, CSize(100, 10));
  const CRect wordPlace = PlaceOf(*this, IDC_EDIT_WORD_PLACE);
  const int top = waveRect.bottom + kViewGap;
  words.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
               CRect(12, top, 12 + wordPlace.Width(), top + wordPlace.Height()), this, kKeyWordViewId);
  // Its boxes are tabbed through with the page's controls.
  ::SetWindowLongA(words.m_hWnd, GWL_EXSTYLE,
                   ::GetWindowLongA(words.m_hWnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  MakeGuiFont(words.textFont, kFontHeight);
  words.Invalidate();
  words.owner = m_hWnd;
  words.CreateCombos();
  // The views stand where the placeholders were, in the tab order too.
  const struct {
    int id;
    CWnd* view;
  } places[] = {{IDC_EDIT_WAVE_PLACE, &wave}, {IDC_EDIT_WORD_PLACE, &words}};
  for (const auto& [id, view] : places) {
    CWnd* placeholder = GetDlgItem(id);
    if (placeholder == nullptr) continue;
    placeholder->ShowWindow(SW_HIDE);
    ::SetWindowPos(view->m_hWnd, placeholder->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void CAdVoiceEditPage::StyleControls() {
  ApplyMainButtonLook(m_btnPlay, PageButtonLook(IDI_PLAY, "播放"));
  ApplyMainButtonLook(m_btnStop, PageButtonLook(IDI_STOP, "停止"));
  MainButtonLook zoomIn = PageButtonLook(IDI_ZOOM_IN, "增加波形显示精度");
  zoomIn.transparent = true;
  ApplyMainButtonLook(m_btnZoomIn, zoomIn);
  MainButtonLook zoomOut = PageButtonLook(IDI_ZOOM_OUT, "减少波形显示精度");
  zoomOut.transparent = true;
  ApplyMainButtonLook(m_btnZoomOut, zoomOut);
  ApplyMainButtonLook(m_btnConfirm, PageButtonLook(IDI_CONFIRM, "返回主应用程序"));
  ApplyMainButtonLook(m_btnGiveUp, PageButtonLook(IDI_NOTICE_CLOSE, "输出文件路径选择"));
  m_lblStatus.SetFillColor(g_crInterfaceTint);
  m_lblStatus.SetForeColor(kStatusText);
  m_lblStatus.SetCharHeight(kFontHeight);
  m_lblStatus.SetGradientFill(TRUE, 0x000000);
  m_lblStatus.m_nGradientStyle = 21;
}

void CAdVoiceEditPage::ResetComposition() {
  if (m_composition) m_composition->ResetComposition();
}

void CAdVoiceEditPage::StopAndWaitForJobs() {
  if (!m_composition) return;
  m_composition->Stop();
  // Stop only asks the jobs to end. The window thread is blocked in this loop, so
  // OnCompositionEvents cannot run and the events are processed here instead. PeekMessage with
  // PM_NOREMOVE lets messages sent from other threads be delivered meanwhile.
  while (m_composition->ActiveJobs() > 0) {
    m_composition->ProcessEvents();
    // Serves what the workers send this thread while they finish.
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    // A 10 ms pause between polls keeps the wait from spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// ---- The composition's port

void CAdVoiceEditPage::Wake() {
  // Before the window exists a wake is dropped. Posting rather than sending lets a worker thread
  // call this without waiting for the window thread.
  if (m_hWnd != nullptr) ::PostMessageA(m_hWnd, kCompositionEvents, 0, 0);
}

LRESULT CAdVoiceEditPage::OnCompositionEvents(WPARAM, LPARAM) {
  // A message that arrives after the composition is released does nothing.
  if (m_composition) m_composition->ProcessEvents();
  return 0;
}

void CAdVoiceEditPage::ShowStatus(const std::string& text) {
  // UpdateWindow repaints at once, so the text shows even while the window thread is busy in a
  // long handler.
  m_lblStatus.SetCaption(text.c_str());
  m_lblStatus.Invalidate();
  m_lblStatus.UpdateWindow();
}

void CAdVoiceEditPage::MoveCursor(int block) {
  // Sent, not posted, so the cursor has moved when this returns. It is skipped before the wave
  // view's window exists.
  if (m_pWaveView != nullptr && m_pWaveView->m_hWnd != nullptr)
    SendPrivateNotify(m_pWaveView->m_hWnd, PN_VIEW_CURSOR, block);
}

void CAdVoiceEditPage::TrackLoaded(const CompositionTrack& track) {
  CompositionTrackView::ShowTemplate(*m_pWaveView, track);
  m_pKeyWordView->artistId = track.artistId;
}

void CAdVoiceEditPage::TrackCleared() { CompositionTrackView::Clear(*m_pWaveView); }

void CAdVoiceEditPage::ShowDisplay(const CompositionDisplay& display) {
  // Order: wave, text, status, then the key-word layout. The layout writes each segment's
  // rectangle back into the composition's list.
  CompositionTrackView::ShowComposition(*m_pWaveView, display);
  ShowText(display);
  ShowStatus(display.statusText);
  LayOutKeyWordView();
}

void CAdVoiceEditPage::ShowText(const CompositionDisplay& display) {
  // The control is writable only while it is refilled, and read-only again at the end.
  m_txtAd.SetReadOnly(FALSE);
  m_txtAd.ClearText();
  for (const TextRun& run : display.runs) m_txtAd.AppendRun(run.text.c_str(), run.colour, run.heightTwips);
  // At most kMaxAdTextRanges ranges reach the control; segments beyond the 256th have no range
  // there.
  std::vector<AdTextRange> ranges(std::min(display.ranges.size(), static_cast<std::size_t>(kMaxAdTextRanges)));
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const TextRangeOfSegment& from = display.ranges[i];
    ranges[i].firstChar = from.firstChar;
    ranges[i].endChar = from.endChar;
    ranges[i].kind = from.kind;
    CopyText(ranges[i].text, sizeof ranges[i].text, from.text);
  }
  m_txtAd.SetRanges(ranges.data(), static_cast<int>(ranges.size()));
  m_txtAd.ownerWnd = m_hWnd;
  // kSegmentMenu makes BuildAdTextMenu offer the segment tables rather than the tagging one.
  m_txtAd.menuMode = kSegmentMenu;
  m_txtAd.SetReadOnly(TRUE);
}

void CAdVoiceEditPage::LayOutKeyWordView() {
  SegmentList& list = m_composition->Segments();
  // One entry per segment, in list order. Only as many rectangles as both the list and the view's
  // result hold are copied back.
  std::vector<KeyWordSegment> segments(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    const CompositionSegment& s = list[i];
    segments[static_cast<std::size_t>(i)] = {s.slotOrdinal, s.kind, s.category, s.text};
  }
  const std::vector<KeyWordRect>& rects = m_pKeyWordView->LayoutSegments(segments, g_szUserName);
  for (int i = 0; i < list.Count() && i < static_cast<int>(rects.size()); ++i) {
    const KeyWordRect& r = rects[static_cast<std::size_t>(i)];
    list[i].layoutLeft = r.x;
    list[i].layoutTop = r.y;
    list[i].layoutWidth = r.width;
    list[i].layoutHeight = r.height;
  }
}

void CAdVoiceEditPage::PlaybackEnded() { m_btnPlay.SetWindowText("播放"); }

void CAdVoiceEditPage::GenerationEnded(GenerationOutcome outcome, const std::string&) {
  // The play button returns to its idle caption for every outcome.
  m_btnPlay.SetWindowText("播放");
  // The composition has applied its events: the dialog hands the voice to the main window's list
  // now, before the hub shows the result.
  if (outcome == GenerationOutcome::kCompleted) HandVoiceOn();
}

void CAdVoiceEditPage::NotifyMainWindow(WPARAM code, LPARAM detail) {
  if (g_hMainWnd != nullptr) SendPrivateNotify(g_hMainWnd, code, detail);
}

void CAdVoiceEditPage::HandVoiceOn() {
  // Detail 2 makes the dialog copy OutputPath, tell the main window and end.
  if (m_hOwner != nullptr) SendPrivateNotify(m_hOwner, PN_VOICE_DIALOG, 2);
}

// ---- Commands

LRESULT CAdVoiceEditPage::OnStatus(WPARAM code, LPARAM detail) {
  // A slot choice is encoded in the code itself: PN_SLOT_CHOSEN plus the segment index (0 to 999),
  // with the chosen record in detail. For example, code PN_SLOT_CHOSEN + 4 with detail 17 asks to
  // replace segment 4's clip with record 17.
  if (code >= PN_SLOT_CHOSEN && code < PN_SLOT_CHOSEN + 1000) {
    ChooseSlotClip(static_cast<int>(code - PN_SLOT_CHOSEN), static_cast<int>(detail));
    return 0;
  }
  if (code != PN_TEXT_COMMAND) return 0;
  // The details are those of AdTextCommandOf's table: 2 deletes, 3/4 inserts a phrase
  // before/after, and 23/24 inserts a key word before/after the current segment. The mode passed
  // on is the range kind: 3 phrase, 2 key word.
  switch (detail) {
    case 2:
      DeleteCurrentSegment();
      break;
    case 3:
    case 4:
      InsertAtCurrentSegment(3, detail == 4);
      break;
    case 23:
    case 24:
      InsertAtCurrentSegment(2, detail == 24);
      break;
    default:
      break;
  }
  return 0;
}

bool CAdVoiceEditPage::EditingRefused() {
  if (m_composition->EditingAllowed()) return false;
  ShowStatus(kBusyEditing);
  return true;
}

void CAdVoiceEditPage::ChooseSlotClip(int segment, int record) {
  // A record outside the key-phrase table is ignored without a message.
  if (record >= 0 && record < g_nKeyPhraseCount && !EditingRefused())
    m_composition->ReplaceSegmentClip(segment, record);
  // Also after a refusal: the box shows the segment's clip again.
  m_composition->RebuildDisplay();
}

void CAdVoiceEditPage::DeleteCurrentSegment() {
  const int current = m_txtAd.currentRange;
  // currentRange is set by the text menu. It must index both the control's ranges (for the
  // question's text) and the composition's segments.
  if (current < 0 || current >= m_txtAd.rangeCount || current >= m_composition->Segments().Count()) return;
  if (EditingRefused()) return;
  const std::string question = FormatStatus(kDeleteQuestion, m_txtAd.ranges[current].text);
  if (::MessageBoxA(m_hWnd, question.c_str(), "广告短语删除", MB_YESNO) != IDYES) return;
  m_composition->DeleteSegment(current);
  // The wave view is repainted to show the shortened track.
  m_pWaveView->Invalidate();
}

void CAdVoiceEditPage::InsertAtCurrentSegment(int mode, bool after) {
  const int current = m_txtAd.currentRange;
  if (current < 0 || current >= m_composition->Segments().Count()) return;
  if (EditingRefused()) return;
  CPhraseAddDlg dialog;
  // Cleared before DoModal, so a dialog closed any other way counts as cancelled; only exactly 1
  // goes on.
  dialog.m_bConfirmed = 0;
  dialog.m_nMode = mode;
  dialog.DoModal();
  if (dialog.m_bConfirmed != 1) return;
  const int record = dialog.m_nChosenRecord;
  // A negative code refuses the insertion with the limit's own message and title.
  const SegmentLimitResult limits = m_composition->CheckSegmentLimits(record);
  if (limits.code < 0) {
    ::MessageBoxA(m_hWnd, limits.message, limits.title, MB_OK);
    return;
  }
  // "After" inserts at current + 1 and "before" at current, so the new segment takes that index;
  // with current 2, after inserts at 3.
  if (m_composition->InsertKeyPhrase(record, after ? current + 1 : current, mode) ==
      AdVoiceComposition::EditResult::kRefused)
    ShowStatus(kBusyEditing);
  m_pWaveView->Invalidate();
}

bool CAdVoiceEditPage::RunRefused() {
  // Refused while the program is busy with something other than this composition's run, with no
  // loaded track, or when the key-word view's CheckAllChosen fails.
  if (g_bBusy && !m_composition->Running()) return true;
  if (m_pWaveView == nullptr || m_pWaveView->count < 1) return true;
  return !m_pKeyWordView->CheckAllChosen();
}

void CAdVoiceEditPage::OnPlay() {
  if (RunRefused()) return;
  // While running, the button toggles pause instead of starting again; its caption names the
  // action it will do next.
  if (m_composition->Running()) {
    m_composition->TogglePause();
    if (m_composition->Paused()) {
      ShowStatus(FormatStatus(kPaused, m_pWaveView->trackPath));
      m_btnPlay.SetWindowText("播放");
    } else {
      m_btnPlay.SetWindowText("暂停");
    }
    return;
  }
  m_pWaveView->ScrollToPosition(CPoint(0, 0));
  // Play returns 0 on a start; any other result leaves the caption unchanged.
  if (m_composition->Play() == 0) m_btnPlay.SetWindowText("暂停");
}

void CAdVoiceEditPage::OnStop() { m_composition->Stop(); }

void CAdVoiceEditPage::OnGiveUp() {
  m_composition->GiveUp();
  // Detail 1 ends the dialog without a result.
  if (m_hOwner != nullptr) SendPrivateNotify(m_hOwner, PN_VOICE_DIALOG, 1);
}

void CAdVoiceEditPage::OnConfirm() {
  if (RunRefused() || m_composition->Running()) return;
  const SYSTEMTIME now = m_namer.Now();
  m_pWaveView->ScrollToPosition(CPoint(0, 0));
  SendPrivateNotify(g_hMainWnd, PN_MIX_RESULT, MIX_RESULT_NAME_OUTPUT);
  const std::string path = m_namer.Reserve(VoiceOutputName(g_szOutputDir, now));
  CopyText(m_szOutputPath, sizeof m_szOutputPath, path);
  // m_szOutputPath keeps the path that the dialog reads through OutputPath when the generation
  // completes.
  m_composition->Generate(m_szOutputPath);
  const CString text = m_txtAd.Text();
  // The advertisement text goes into the shared produced-text buffer when generation starts; the
  // dialog clears that buffer on opening.
  CopyText(g_szProducedAdText, sizeof g_szProducedAdText, text, static_cast<std::size_t>(text.GetLength()));
}

void CAdVoiceEditPage::OnZoomIn() {
  if (m_pWaveView == nullptr || m_pWaveView->count <= kZoomMinimumBlocks) return;
  const float zoom = m_pWaveView->zoom;
  // For example, zoom 0.4 becomes 0.2 and 0.2 becomes 0.1, but 0.1 stays because 0.05 is below
  // kFinestZoom.
  if (zoom / 2 >= kFinestZoom) Rezoom(zoom / 2);
}

void CAdVoiceEditPage::OnZoomOut() {
  if (m_pWaveView == nullptr || m_pWaveView->count <= kZoomMinimumBlocks) return;
  const float zoom = m_pWaveView->zoom;
  // halfTrack is half the track's width at the current zoom, and zooming out needs it wider than
  // half the view. For example, count 4000, zoom 2 and clientWidth 600 give halfTrack 1000 > 300,
  // so zoom becomes 4.
  const int halfTrack = static_cast<int>(m_pWaveView->count / zoom / 2);
  if (zoom * 2 < kCoarsestZoom && halfTrack > m_pWaveView->clientWidth / 2) Rezoom(zoom * 2);
}

void CAdVoiceEditPage::Rezoom(float zoom) {
  m_pWaveView->zoom = zoom;
  m_pWaveView->SetScrollSizes(MM_TEXT, CSize(static_cast<int>(m_pWaveView->count / zoom + 20), 80));
  m_pWaveView->Invalidate();
}
