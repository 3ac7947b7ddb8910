/*
 * The speech page: the user types text, picks a voice and sends speak, pause, stop or convert. The
 * commands and text changes go to the main window through WM_PRIVATE_NOTIFY. The text is copied
 * into m_szSpeechText before each command, and the clip list is kept in m_clips.
 */
#include "pages/TtsPage.h"

#include <cstring>

#include "clips/ClipText.h"
#include "common/PrivateNotify.h"
#include "platform/speech/SpeechVoice.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"

namespace {

constexpr char kConvertTitle[] = "TTS 文字转换声音";
constexpr COLORREF kLabelText = RGB(2, 2, 2);

// Points at a button member, so one table can style every button of the page.
struct ButtonFace {
  CSkinButton CTtsPage::*button;
  UINT icon;
  const char* tip;
};

}  // namespace

BEGIN_MESSAGE_MAP(CTtsPage, CPageBase)
  ON_BN_CLICKED(IDC_TTS_SPEAK, OnSpeak)
  ON_BN_CLICKED(IDC_TTS_PAUSE, OnSpeakPause)
  ON_BN_CLICKED(IDC_TTS_STOP, OnSpeakStop)
  ON_BN_CLICKED(IDC_TTS_CONVERT, OnConvert)
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_TTS_VOLUME, OnVolumeReleased)
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_TTS_RATE, OnRateReleased)
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_TTS_PITCH, OnPitchReleased)
  ON_EN_CHANGE(IDC_TTS_VOLUME_BOX, OnVolumeEdit)
  ON_EN_CHANGE(IDC_TTS_RATE_BOX, OnRateEdit)
  ON_EN_CHANGE(IDC_TTS_PITCH_BOX, OnPitchEdit)
  ON_WM_HSCROLL()
  ON_CBN_SELCHANGE(IDC_TTS_VOICES, OnVoiceChange)
  ON_EN_CHANGE(IDC_TTS_TEXT, OnTextChange)
  ON_NOTIFY(NM_CLICK, IDC_TTS_CLIPS, OnListClick)
  ON_BN_CLICKED(IDC_TTS_PLAY, OnPlay)
  ON_BN_CLICKED(IDC_TTS_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_TTS_ZOOM_OUT, OnZoomOut)
  ON_BN_CLICKED(IDC_TTS_ZOOM_IN, OnZoomIn)
  ON_BN_CLICKED(IDC_TTS_VOICE_ADJUST, OnVoiceAdjust)
  ON_MESSAGE(CTtsPage::kPlayUiMessage, OnPlayUi)
END_MESSAGE_MAP()

CTtsPage::CTtsPage() : CPageBase(IDD) {}

// Playback is waited for before the view is deleted.
CTtsPage::~CTtsPage() {
  WaitForPlayback();
  delete m_pView;
}

// m_pView is reset so that the destructor's later delete acts on a null pointer and does nothing.
void CTtsPage::OnMainWindowClosing() {
  WaitForPlayback();
  delete m_pView;
  m_pView = nullptr;
}

void CTtsPage::DoDataExchange(CDataExchange* pDX) {
  CPageBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TTS_TEXT, m_edtText);
  DDX_Control(pDX, IDC_TTS_VOICES, m_cmbVoices);
  DDX_Control(pDX, IDC_TTS_SPEAK, m_btnSpeak);
  DDX_Control(pDX, IDC_TTS_PAUSE, m_btnPause);
  DDX_Control(pDX, IDC_TTS_STOP, m_btnStop);
  DDX_Control(pDX, IDC_TTS_CONVERT, m_btnConvert);
  DDX_Control(pDX, IDC_TTS_PLAY, m_btnPlay);
  DDX_Control(pDX, IDC_TTS_DELETE, m_btnDelete);
  DDX_Control(pDX, IDC_TTS_ZOOM_OUT, m_btnZoomOut);
  DDX_Control(pDX, IDC_TTS_ZOOM_IN, m_btnZoomIn);
  DDX_Control(pDX, IDC_TTS_VOICE_ADJUST, m_btnVoiceAdjust);
  DDX_Control(pDX, IDC_TTS_VOICE_LABEL, m_lblVoice);
  DDX_Control(pDX, IDC_PAGE_STATUS, m_lblStatus);
  DDX_Control(pDX, IDC_TTS_WAVE_PLACE, m_lblPlace);
  DDX_Control(pDX, IDC_TTS_VOLUME_LABEL, m_lblParameters[0]);
  DDX_Control(pDX, IDC_TTS_RATE_LABEL, m_lblParameters[1]);
  DDX_Control(pDX, IDC_TTS_PITCH_LABEL, m_lblParameters[2]);
  DDX_Control(pDX, IDC_TTS_VOLUME, m_sldParameters[0]);
  DDX_Control(pDX, IDC_TTS_RATE, m_sldParameters[1]);
  DDX_Control(pDX, IDC_TTS_PITCH, m_sldParameters[2]);
  DDX_Control(pDX, IDC_TTS_CLIPS, m_list);
  DDX_Text(pDX, IDC_TTS_TEXT, m_strText);
}

BOOL CTtsPage::OnInitDialog() {
  CPageBase::OnInitDialog();
  InitList();
  m_dVolume = 1.0;
  InitParameters();
  StyleControls();
  m_szSpeechText[0] = '\0';
  // The clip list is loaded before ColourColumns runs, which happens only when some records were
  // loaded.
  LoadClipList();
  m_lblStatus.SetGradientFill(TRUE, RGB(4, 54, 98)).SetForeColor(kLabelText).SetFaceName("楷体").SetCharHeight(12);
  if (m_clips.Count() > 0) ColourColumns();
  m_bPlaying = 0;
  m_bPaused = 0;
  m_lblPlace.SetFillColor(g_crInterfaceTint).SetGradientFill(TRUE, g_crInterfaceTint);
  m_lblPlace.SetForeColor(RGB(8, 8, 8)).SetCharHeight(16);
  FillVoices();
  return TRUE;
}

void CTtsPage::StyleControls() {
  for (CSkinLabel* label : {&m_lblVoice, &m_lblParameters[0], &m_lblParameters[1], &m_lblParameters[2]}) {
    label->SetForeColor(kLabelText).SetTransparentBack(TRUE);
  }
  // Nine buttons, each with its icon and tip, styled by the loop below through the member pointer.
  static const ButtonFace kFaces[] = {
      {&CTtsPage::m_btnSpeak, IDI_PLAY, "播放"},
      {&CTtsPage::m_btnPause, IDI_PAUSE, "停止"},
      {&CTtsPage::m_btnStop, IDI_STOP, "停止"},
      {&CTtsPage::m_btnConvert, IDI_MAKE_CLIP, "产生音乐"},
      {&CTtsPage::m_btnPlay, IDI_PLAY_CLIP, "播放"},
      {&CTtsPage::m_btnDelete, IDI_DELETE, "删除TTS声音列表中记录"},
      {&CTtsPage::m_btnZoomOut, IDI_ZOOM_OUT, "减少波形显示精度"},
      {&CTtsPage::m_btnZoomIn, IDI_ZOOM_IN, "增加波形显示精度"},
      {&CTtsPage::m_btnVoiceAdjust, IDI_VOICE_ADJUST, "用音效器调整输出TTS的声音"},
  };
  for (const ButtonFace& face : kFaces) ApplyMainButtonLook(this->*face.button, PageButtonLook(face.icon, face.tip));
}

// The installed voices, unless the main window filled the box when it started.
void CTtsPage::FillVoices() {
  // Returns at once when the box already holds items.
  if (m_cmbVoices.GetCount() > 0) return;
  int index = 0;
  for (const SpeechVoiceInfo& voice : SpeechListVoices()) {
    const int item = m_cmbVoices.AddString(voice.name.c_str());
    // The item data keeps the voice's position in SpeechListVoices, which stays right even if the
    // box sorts its items.
    m_cmbVoices.SetItemData(item, static_cast<DWORD_PTR>(index++));
  }
  if (m_cmbVoices.GetCount() > 0) m_cmbVoices.SetCurSel(0);
}

void CTtsPage::Notify(WPARAM code, LPARAM detail) const {
  // SendMessage returns only after the main window has handled the notice. Nothing is sent before
  // the main window exists.
  if (g_hMainWnd != nullptr) ::SendMessageA(g_hMainWnd, WM_PRIVATE_NOTIFY, code, detail);
}

void CTtsPage::SetStatus(const CString& text) {
  m_lblStatus.SetWindowText(text);
  m_lblStatus.Invalidate();
}

// The boxes' text into the speech text buffer, cut at a character boundary when it is longer.
void CTtsPage::TakeText() {
  m_edtText.GetWindowText(m_strText);
  CopyTextField(m_szSpeechText, static_cast<const char*>(m_strText));
}

void CTtsPage::OnSpeak() {
  m_edtText.GetWindowText(m_strText);
  const int bytes = m_strText.GetLength();
  // Empty or overlong text is ignored without a message, unlike OnConvert, which explains its
  // refusal.
  if (bytes < 1 || bytes > kMaxSpeechBytes) return;
  TakeText();
  // The detail picks the command as the handlers send it: 1 speak, 2 pause, 3 stop and 4 convert.
  Notify(PN_SPEECH_COMMAND, 1);
}

void CTtsPage::OnSpeakPause() {
  Notify(PN_SPEECH_COMMAND, 2);
}

void CTtsPage::OnSpeakStop() {
  // m_bPlaying is cleared before the stop is sent.
  m_bPlaying = 0;
  Notify(PN_SPEECH_COMMAND, 3);
}

void CTtsPage::OnConvert() {
  m_edtText.GetWindowText(m_strText);
  const int bytes = m_strText.GetLength();
  if (bytes == 0 || bytes > kMaxSpeechBytes) {
    ::MessageBoxA(m_hWnd, "TTS 文字转换声音的文字内容无或文字操作2040字节,无法输出声音", kConvertTitle, MB_OK);
    return;
  }
  // Conversion is refused while any playback or conversion keeps g_bBusy set.
  if (g_bBusy) {
    ::MessageBoxA(m_hWnd, "TTS 文字转换声音检查目前有播放或转换任务，请先停止播放或转换任务", kConvertTitle, MB_OK);
    return;
  }
  TakeText();
  Notify(PN_SPEECH_COMMAND, 4);
}

void CTtsPage::OnTextChange() {
  // Every edit recopies the whole text and notifies the main window.
  TakeText();
  Notify(PN_SPEECH_TEXT_CHANGED, 0);
}

void CTtsPage::OnVoiceChange() {
  // Sends the selected position, or -1 when there is none, not the item data.
  Notify(PN_SPEECH_VOICE, m_cmbVoices.GetCurSel());
}
