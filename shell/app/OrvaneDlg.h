// The main window: frame, tab pages, status line, link and buttons. Its start-up checks the
// system, binds the libraries, reads the settings and key data and starts the catalogue thread;
// its hub receives every report of the pages, dialogs and workers; its close path stops the
// workers and frees what the program holds.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "audio/SpeechSynth.h"
#include "mixsession/MixSession.h"
#include "program/ForcedUpgrade.h"
#include "program/OutputNaming.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/MainWindowPages.h"
#include "shell/app/StartupNotices.h"
#include "skin/controls/BaseTabCtrl.h"
#include "skin/controls/LinkLabel.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/windows/SkinDialog.h"
#include "skin/windows/SkinFrame.h"
#include "webdata/UpdateAnnouncement.h"

class IPictureView;
class mydrawview;
class IUpdateWindow;

// What the main window takes from its surroundings; tests replace parts of it.
struct MainWindowServices {
  std::span<const MainPageSlot> pages = MainWindowPages();
  LocalClock clock = CurrentLocalTime;
  std::function<UINT()> soundOutputs;                             // default: the wave outputs
  std::function<std::optional<std::string>()> directXVersion;     // default: the registry's
  std::function<int()> loadLibraries;                             // default: LoadRunTimeLibraries
  std::function<bool()> folderLocked;                             // default: the program instance's lock
  std::function<bool()> folderWritable;                           // default: the program folder takes files
};

class COrvaneDlg : public CSkinDialog {
 public:
  static constexpr UINT IDD = IDD_ORVANE_DIALOG;
  // Posted at the end of the start-up: its notices are told once the window shows.
  static constexpr UINT WM_STARTUP_NOTICES = WM_APP + 0x129;

  explicit COrvaneDlg(CWnd* parent = nullptr, MainWindowServices services = {});
  ~COrvaneDlg() override;

  // Takes what a read announcement offers: its picture, the server bases and the update of a verified
  // one (OrvaneDlgAnnounce.cpp).
  void ApplyAnnouncement(const UpdateAnnouncement& announcement);
  // The close path's freeing: stops the workers and waits for them, then frees the dialogs, the
  // voice and the key data. Runs once; after the dialog ended another way (WM_QUIT) the
  // application runs it too.
  void Teardown();
  bool IsTornDown() const { return m_bTornDown; }
  // The start-up ran to its end (a failed check ends it early).
  bool IsStarted() const { return m_bStarted; }

  CPageBase* Page(PageRole role) const { return m_pages[static_cast<int>(role)].get(); }
  CBaseTabCtrl& Tabs() { return m_tabs; }
  CSkinLabel& StatusLabel() { return m_lblStatus; }
  CSpeechSynth& Speech() { return m_speech; }
  int SpeechPitch() const { return m_nPitch; }
  bool IsMixRunning() const { return m_mixSession->RunActive(); }
  MixSession& Session() { return *m_mixSession; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter, Escape and WM_CLOSE (Alt+F4, the window manager's close) take the close button's path.
  void OnOK() override { ClosePath(true); }
  void OnCancel() override { ClosePath(true); }
  afx_msg void OnClose() { ClosePath(true); }

  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  afx_msg void OnHelpButton();
  afx_msg void OnContact();
  afx_msg void OnTabSelChange(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnPrivateNotify(WPARAM code, LPARAM detail);
  afx_msg LRESULT OnStartupNotices(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Start-up, in its order (OrvaneDlgStartup.cpp).
  bool PassEnvironmentChecks();
  void CreatePictureView();
  void LoadSettingsAndTheme();
  void AttachSkinFrame(const char* text);
  void StyleLinkLabel();
  void StartLibraries();
  void CreateTabs();
  void StyleStatusLabel();
  void StyleButtons();
  void CreateModelessDialogs();
  void StartSpeech();
  void FillVoiceList();
  void LoadKeyDataFolder();
  void StartCatalogueThread();
  void SetStartupCaption();
  void RefuseStartup(const char* text, const char* title);

  // Notices (OrvaneDlgNotices.cpp).
  void CheckProgramFolder();
  bool TellInBox(const char* when, const char* what, const StartupNotice& notice);
  int TellListCopies(const char* when);
  void OnFailedSaves();

  // The hub (OrvaneDlgHub.cpp).
  void OnAddProducedAd();
  void OnStatusText();
  void OnMixSource(LPARAM detail);
  void OnMixRun(LPARAM detail);
  void OnShowNewestAd();
  void OnJobResult(WPARAM code, LPARAM detail);
  void OnAnalyseProgress(LPARAM detail);
  void OnUpdateNotice(WPARAM code, LPARAM detail);
  void OnFrameCommand(LPARAM detail);
  void ShowNotice(const char* title, const char* text);
  void CloseAnalyseDialog();
  template <class Port>
  Port* PortOf(PageRole role) const {
    return dynamic_cast<Port*>(Page(role));
  }

  // The mix (OrvaneDlgMixRules.cpp, OrvaneDlgMixBuild.cpp): the session takes each event with the
  // music and voice pages' tracks; the pages' views show what it built.
  void HandToMixSession(MixEvent event);
  mydrawview* MixSourceView(PageRole role) const;
  std::optional<TrackSnapshot> MixSourceTrack(PageRole role) const;
  MixBuildReport MixProgressReport();

  // Speech (OrvaneDlgSpeech.cpp).
  void OnSpeechCommand(LPARAM detail);
  void OnSpeechVoice();
  CString SpeechMarkup() const;
  void RenderSpeechClip();
  void ReleaseSpeech();

  // Close path (OrvaneDlgClose.cpp).
  void ClosePath(bool ask);
  void DestroyModelessDialogs();

  CSkinFrame m_frame;
  // Made before the pages and gone after them: the mix page holds it.
  std::unique_ptr<MixSession> m_mixSession;
  std::array<std::unique_ptr<CPageBase>, kPageRoleCount> m_pages;
  MainWindowServices m_services;
  CImageList m_tabImages;
  CLinkLabel m_lnkRecording;
  CSkinButton m_btnHelp;
  CSkinButton m_btnWeb;
  CSkinButton m_btnContact;
  CSkinLabel m_lblStatus;
  CBaseTabCtrl m_tabs;
  HICON m_hIcon = nullptr;
  LOGFONT m_font{};
  CSpeechSynth m_speech;
  HWND m_hVoiceList = nullptr;
  std::vector<std::string> m_voiceIds;  // the voice of each item of the voice list
  int m_nPitch = 0;
  BOOL m_bFrameAttachPending = FALSE;
  std::unique_ptr<IPictureView> m_pPictureView;
  std::unique_ptr<IUpdateWindow> m_pUpdateWindow;
  std::string m_strPictureFolder;
  std::string m_strDataBaseAtStart;
  std::string m_strClipBaseAtStart;
  OutputNamer m_namer;
  bool m_bStarted = false;
  bool m_bClosing = false;
  bool m_bTornDown = false;
  std::set<std::string> m_toldCopies;  // the kept list copies told in this run
  std::set<int> m_toldSaveCauses;      // causes of failed saves told for every file (SaveFailureCause)
  std::set<std::pair<int, std::string>> m_toldSaveFiles;               // causes told for a file, and the file
  std::vector<std::pair<std::string, StartupNotice>> m_folderNotices;  // what the start found, for its boxes
};
