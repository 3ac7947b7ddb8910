// The second tab of the advertisement voice dialog: the composition of the loaded voice template
// shown as the waveform of the joined track, the key-word view with a choice box per key word or
// phrase, and the coloured advertisement text. Here the user swaps, inserts and deletes key words
// and phrases, auditions the result, gives up or confirms, which generates the voice MP3.
//
// The page owns the composition and is its port: the composition's workers wake the page, which
// applies their results on the window thread.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "production/model/AdVoiceComposition.h"
#include "production/model/CompositionPort.h"
#include "production/waveview/mydrawview.h"
#include "production/windows/AdTextEdit.h"
#include "production/windows/myscrollview.h"
#include "program/Globals.h"
#include "program/OutputNaming.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/windows/SkinDialog.h"

class CAdVoiceEditPage : public CSkinDialog, public CompositionPort {
 public:
  enum { IDD = IDD_AD_EDIT_PAGE };
  // Posted by Wake: the composition's workers have handed something over.
  static constexpr UINT kCompositionEvents = WM_APP + 43;
  static constexpr int kWaveViewId = 20191;
  static constexpr int kKeyWordViewId = 20192;

  CAdVoiceEditPage();
  ~CAdVoiceEditPage() override;

  // Before the page's window exists: the two views and the composition.
  void CreateComposition();
  // The views' tracks and every segment emptied.
  void ResetComposition();
  // Stops a run and waits until no job of the composition runs; messages sent meanwhile are served.
  void StopAndWaitForJobs();

  void SetOwnerWindow(HWND owner) { m_hOwner = owner; }
  AdVoiceComposition& Composition() { return *m_composition; }
  const char* OutputPath() const { return m_szOutputPath; }
  // The clock that names the output (tests fix it).
  void SetClock(LocalClock clock) { m_namer = OutputNamer(std::move(clock)); }

  mydrawview* WaveView() { return m_pWaveView; }
  myscrollview* KeyWordView() { return m_pKeyWordView; }
  CAdTextEdit& TextEditor() { return m_txtAd; }
  CSkinLabel& StatusLabel() { return m_lblStatus; }
  CSkinButton& PlayButton() { return m_btnPlay; }

  // CompositionPort.
  void Wake() override;
  void ShowStatus(const std::string& text) override;
  void MoveCursor(int block) override;
  void TrackLoaded(const CompositionTrack& track) override;
  void TrackCleared() override;
  void ShowDisplay(const CompositionDisplay& display) override;
  void PlaybackEnded() override;
  void GenerationEnded(GenerationOutcome outcome, const std::string& outputPath) override;
  void NotifyMainWindow(WPARAM code, LPARAM detail) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnPlay();
  afx_msg void OnStop();
  afx_msg void OnGiveUp();
  afx_msg void OnConfirm();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg LRESULT OnStatus(WPARAM code, LPARAM detail);
  afx_msg LRESULT OnCompositionEvents(WPARAM, LPARAM);
  void HandVoiceOn();
  DECLARE_MESSAGE_MAP()

 private:
  void CreateViews();
  void StyleControls();
  void LayOutKeyWordView();
  void ShowText(const CompositionDisplay& display);
  bool RunRefused();
  // Tells the user that the composition cannot change while a job runs; true when it cannot.
  bool EditingRefused();
  void DeleteCurrentSegment();
  void InsertAtCurrentSegment(int mode, bool after);
  void ChooseSlotClip(int segment, int record);
  void Rezoom(float zoom);

  CSkinButton m_btnGiveUp;
  CSkinButton m_btnConfirm;
  CSkinButton m_btnStop;
  CSkinButton m_btnPlay;
  CSkinButton m_btnZoomOut;
  CSkinButton m_btnZoomIn;
  CSkinLabel m_lblStatus;
  CAdTextEdit m_txtAd;
  mydrawview* m_pWaveView = nullptr;
  myscrollview* m_pKeyWordView = nullptr;
  std::unique_ptr<AdVoiceComposition> m_composition;
  HWND m_hOwner = nullptr;
  char m_szOutputPath[kPathBufferSize] = {};
  OutputNamer m_namer;
};
