// The phrase dialog of the editing page: the key words (mode 2) or phrases (mode 3) of the current
// artist in a chosen category, one of which the user may audition (fetched from the clip server
// first when it is not in the key-data folder) and confirm for insertion.
//
// Its workers (the clip download and the audition) report by SendMessage; every way out stops
// them and waits, and an audition must be stopped before the dialog can end.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "audio/Mp3StreamPlayer.h"
#include "platform/Platform.h"
#include "production/windows/PhraseEntries.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/windows/SkinDialog.h"
#include "skin/windows/SkinFrame.h"

class CPhraseAddDlg : public CSkinDialog {
 public:
  enum { IDD = IDD_PHRASE_ADD };
  static constexpr UINT kWorkerStatus = WM_APP + 44;
  static constexpr UINT kAuditionEnded = WM_APP + 45;
  static constexpr UINT kFetchEnded = WM_APP + 46;
  static constexpr int kPlayerBlocks = 18;

  CPhraseAddDlg();
  ~CPhraseAddDlg() override;

  int m_nMode = 0;           // 2 key words, 3 phrases
  BYTE m_bConfirmed = 0;
  int m_nChosenRecord = -1;  // index in the key-word table

  const std::vector<PhraseListEntry>& Entries() const { return m_entries; }
  bool Playing() const { return m_player.m_bPlaying != 0; }
  int RunningWorkers() const { return m_workers.Running(); }
  CSkinLabel& StatusLabel() { return m_lblStatus; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnAudition();
  afx_msg void OnStop();
  afx_msg void OnConfirm();
  afx_msg void OnGiveUp();
  afx_msg void OnSelChangeCategory();
  afx_msg void OnSelChangeEntry();
  afx_msg LRESULT OnPrivateNotify(WPARAM code, LPARAM detail);
  afx_msg LRESULT OnWorkerStatus(WPARAM, LPARAM text);
  afx_msg LRESULT OnAuditionEnded(WPARAM, LPARAM);
  afx_msg LRESULT OnFetchEnded(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  static UINT AuditionThread(LPVOID dialog);
  static UINT FetchClipThread(LPVOID dialog);

  void StyleControls();
  void FillCategories();
  void FillEntries();
  void ShowChosenText();
  void ReadChoices();
  bool Busy() const { return Playing() || m_bFetching; }
  // Every way out: the list freed, the workers stopped and waited for, the dialog ended.
  void End(bool confirmed);
  void TellStatus(const std::string& text);
  void ShowStatus(const char* text);
  void StartAudition();
  int Audition();

  int m_nArtistId = 0;
  int m_nCategoryId = 0;
  std::vector<PhraseListEntry> m_entries;

  // The clip being auditioned.
  int m_nAuditionRecord = -1;
  std::string m_strClipPath;
  std::string m_strClipName;
  std::string m_strClipText;
  std::string m_strClipAddress;
  int m_nClipBytes = 0;
  int m_nRate = 0;
  int m_nChannels = 0;
  int m_nDecoderKind = 0;
  int m_nSeconds = 0;
  Mp3StreamPlayer m_player{kPlayerBlocks, false};

  CString m_strText;
  CSkinFrame m_frame;
  BOOL m_bAttachFrame = TRUE;
  CSkinLabel m_lblCategory;
  CSkinLabel m_lblEntry;
  CSkinLabel m_lblStatus;
  CSkinButton m_btnAudition;
  CSkinButton m_btnStop;
  CSkinButton m_btnConfirm;
  CSkinButton m_btnGiveUp;
  CColorComboBox m_cmbCategory;
  CColorComboBox m_cmbEntry;

  WorkerThreads m_workers;
  std::atomic<bool> m_stop{false};
  bool m_bFetching = false;
};
