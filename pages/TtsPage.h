// The speech page: the user types an advertisement text and has the main window speak it with a
// chosen voice, volume, rate and pitch, or render it into a clip; the page lists its speech clips,
// shows a chosen clip's waveform, plays it, deletes it and offers it as the voice of the mix.
// The main window constructs the page; the page works the moment someone creates its window.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "audio/Mp3StreamPlayer.h"
#include "audio/TrackSnapshot.h"
#include "pagebase/PageBase.h"
#include "pages/PagePorts.h"
#include "pages/SpeechClipTable.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinListCtrl.h"
#include "skin/controls/SkinSlider.h"

class mydrawview;

class CTtsPage : public CPageBase, public ISpeechTextPort {
 public:
  static constexpr UINT kPlayUiMessage = WM_APP + 0x128;
  enum { IDD = IDD_TTS_PAGE };
  static constexpr int kTextBufferSize = 4096;
  // Longest text, in bytes, that may be spoken or rendered.
  static constexpr int kMaxSpeechBytes = 2039;
  static constexpr int kParameters = 3;  // volume, rate, pitch

  CTtsPage();
  ~CTtsPage() override;

  // ISpeechTextPort: the text the page last took from its box; read by the main window while it
  // handles the page's speech command.
  CString SpeechText() const override { return m_szSpeechText; }
  // Lists a clip the main window rendered from the text and shows it.
  void TakeSpeechClip(const char* path) override;
  void OnMainWindowClosing() override;

  // Shows record i in a new waveform view and offers it as the voice of the mix.
  void SelectClip(int index);
  void SaveClipList();

  const SpeechClipTable& Clips() const { return m_clips; }
  mydrawview* View() const { return m_pView; }
  bool Playing() const { return m_bPlaying.load() != 0; }
  bool Paused() const { return m_bPaused.load() != 0; }
  // The last accepted volume, rate and pitch.
  int ParameterValue(int parameter) const { return m_nAccepted[parameter]; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnSpeak();
  afx_msg void OnSpeakPause();
  afx_msg void OnSpeakStop();
  afx_msg void OnConvert();
  afx_msg void OnTextChange();
  afx_msg void OnVoiceChange();
  afx_msg void OnVolumeReleased(NMHDR* header, LRESULT* result);
  afx_msg void OnRateReleased(NMHDR* header, LRESULT* result);
  afx_msg void OnPitchReleased(NMHDR* header, LRESULT* result);
  afx_msg void OnVolumeEdit();
  afx_msg void OnRateEdit();
  afx_msg void OnPitchEdit();
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnListClick(NMHDR* header, LRESULT* result);
  afx_msg void OnPlay();
  // The playback's thread changes the page's controls on the page's thread.
  void OnPageThread(const std::function<void()>& change);
  afx_msg LRESULT OnPlayUi(WPARAM, LPARAM change);
  afx_msg void OnDelete();
  afx_msg void OnZoomOut();
  afx_msg void OnZoomIn();
  afx_msg void OnVoiceAdjust();
  DECLARE_MESSAGE_MAP()

 private:
  // TtsPage.cpp: look, voices and the speech commands.
  void StyleControls();
  void FillVoices();
  void TakeText();
  void Notify(WPARAM code, LPARAM detail) const;
  void SetStatus(const CString& text);
  // TtsPageNumbers.cpp: the volume, rate and pitch sliders and number boxes.
  void InitParameters();
  void SliderMoved(int parameter);
  void BoxChanged(int parameter);
  void SetBox(int parameter, int value);
  // TtsPageList.cpp: the clip list.
  void InitList();
  void LoadClipList();
  void InsertRow(int index);
  void ColourColumns();
  void ShowClip(const TextClipRecord& record);
  // TtsPagePlay.cpp: playback of the chosen clip.
  static UINT PlayClipThread(LPVOID page);
  int PlayClip();
  void MoveCursor(int position);
  void ShowPlayButton(bool playing);
  void WaitForPlayback();
  void Zoom(float factor);

  CEdit m_edtText;
  CComboBox m_cmbVoices;
  CSkinButton m_btnSpeak, m_btnPause, m_btnStop, m_btnConvert, m_btnPlay, m_btnDelete, m_btnZoomOut, m_btnZoomIn,
      m_btnVoiceAdjust;
  CSkinLabel m_lblVoice, m_lblStatus, m_lblPlace;
  CSkinLabel m_lblParameters[kParameters];
  CSkinSlider m_sldParameters[kParameters];
  CSkinListCtrl m_list;

  char m_szSpeechText[kTextBufferSize] = {};
  CString m_strText;
  int m_nAccepted[kParameters] = {50, 0, 0};
  bool m_bSettingBox = false;

  SpeechClipTable m_clips;
  mydrawview* m_pView = nullptr;
  std::atomic<std::uint8_t> m_bPlaying{0};
  std::atomic<std::uint8_t> m_bPaused{0};
  std::atomic<bool> m_bPlayThread{false};
  // What the running playback reads, shared with the view, and the view it moves the cursor of.
  TrackSnapshot m_playTrack;
  HWND m_hPlayView = nullptr;
  int m_nCursorBlock = 0;
  int m_nLastBlock = 0;
  int m_nLastTextBlock = -1;
  double m_dVolume = 1.0;
  Mp3StreamPlayer m_player{36};
};
