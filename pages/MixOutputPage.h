// The mix-output page, the main window's third tab: shows the mix session's mix (the music with
// the voice laid over it) in its waveform view, sets the session's nine mix parameters and
// announces each change, plays the mix through the output effects and encodes it into the output
// MP3.
#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "audio/Mp3StreamPlayer.h"
#include "pagebase/PageBase.h"
#include "pages/MixParamControls.h"
#include "pages/MixRunPort.h"
#include "pages/PagePorts.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinSlider.h"

class MixSession;
class mydrawview;

class CMixOutputPage : public CPageBase, public IMixOutputPort, private MixRunPort {
 public:
  static constexpr UINT IDD = IDD_MIX_PAGE;
  static constexpr int kPlayerBlocks = 36;

  CMixOutputPage();
  ~CMixOutputPage() override;

  // The worker threads; each takes the page as its argument.
  static UINT MixPlaybackThread(LPVOID page);
  static UINT EncodeMp3Thread(LPVOID page);

  // IMixOutputPort: what the main window reads and writes.
  void UseSession(MixSession& session) override { m_session = &session; }
  void ShowMix() override;
  void SetOutputPath(const char* path) override;
  CString OutputPath() const override;

  mydrawview* MixView() const { return m_pView; }
  const MixParameters& Parameters() const;

  bool IsRunning() const override { return m_flags.running != 0; }
  MixRunFlags& RunFlags() { return m_flags; }
  void OnMainWindowClosing() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnParamReleased(NMHDR* header, LRESULT* result);
  afx_msg void OnPositionReleased(NMHDR* header, LRESULT* result);
  void OnParamEdited(UINT editId);
  afx_msg void OnOutputEffects();
  afx_msg void OnPlayPause();
  afx_msg void OnStop();
  afx_msg void OnMix();
  afx_msg void OnSyncChannels();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  DECLARE_MESSAGE_MAP()

 private:
  // Set-up (MixOutputPageLook.cpp).
  void ExchangeCaptions(CDataExchange* pDX);
  void CreateView();
  void StyleLabels();
  void StyleSliders();
  void StyleButtons();

  // Parameters (MixOutputPageParams.cpp).
  void ShowParameter(const MixParamControl& c, int value);
  // The parameter, its slider, label and edit value.
  void TakeParameter(MixParam p, int value);
  int SliderShows(const MixParamControl& c);
  // A slider's value let go: taken and announced, or, while a run reads the mix, put back.
  void TakeSlider(const MixParamControl& c);
  // Takes the values the sliders show that the parameters do not hold yet; true when the mix is
  // built with the parameters, so that a run may start on it.
  bool TakeShownValues();
  // The other channel's gain follows when the channels are linked.
  void FollowLinkedChannel(MixParam p, int value);
  void RefreshEditBoxes();
  void Announce(LPARAM detail);
  CSkinSlider& SliderOf(MixParam p) { return m_sldParams[static_cast<int>(p)]; }
  CSkinLabel& ValueLabelOf(MixParam p) { return m_lblValues[static_cast<int>(p)]; }

  // Runs.
  bool HasMix() const;
  // The box that tells that the mix holds no voice because not even the first one fits the music.
  void TellVoiceDoesNotFit();
  bool StartRun(AFX_THREADPROC proc);
  void ScrollViewHome();
  void ApplyZoom(float zoom);

  // What the running thread asks of the page's controls is done on the page's thread.
  void OnPageThread(const std::function<void()>& change);
  afx_msg LRESULT OnRunUi(WPARAM, LPARAM change);

  // MixRunPort: called by the running thread.
  MixRunFlags& Flags() override { return m_flags; }
  bool Track(TrackSnapshot* track) override;
  Mp3StreamPlayer& Player() override { return m_player; }
  std::string EncodeTarget() override;
  bool EncodingAllowed() override;
  void ShowStatus(const char* text) override;
  void ShowProgress(const char* text) override;
  void SetPositionRange(int maximum) override;
  void SetPosition(int position) override;
  void EnableRunControls(bool enable, bool playButtonToo) override;
  void ShowPlayCaption(bool playing) override;
  void MoveCursor(int block) override;
  void NotifyMain(WPARAM code, LPARAM detail) override;

  MixSession* m_session = nullptr;
  mydrawview* m_pView = nullptr;
  Mp3StreamPlayer m_player{kPlayerBlocks};
  MixRunFlags m_flags;
  // The mix the last run was started with, shared with the view; its thread takes a copy.
  std::mutex m_runTrackLock;
  std::optional<TrackSnapshot> m_runTrack;
  BYTE m_bSyncChannels = 0;
  char m_szOutputPath[512] = {};
  // Set while the page writes its own edit boxes, whose change notices are then not the user's;
  // also until the dialog is set up, when the boxes are filled one by one.
  bool m_bRefreshingEdits = true;

  CSkinLabel m_lblFrame;
  CSkinLabel m_lblStatus;
  CSkinSlider m_sldPosition;
  CSkinButton m_btnEffects;
  CSkinButton m_btnPlay;
  CSkinButton m_btnStop;
  CSkinButton m_btnMix;
  CSkinButton m_btnZoomIn;
  CSkinButton m_btnZoomOut;
  CSkinButton m_chkSync;
  // In the order of the parameters.
  std::array<CSkinSlider, kMixParamCount> m_sldParams;
  std::array<CSkinLabel, kMixParamCount> m_lblValues;
  std::array<int, kMixParamCount> m_nEditValues{};
  // Captions and group titles.
  std::array<CSkinLabel, 14> m_lblCaptions;
};
