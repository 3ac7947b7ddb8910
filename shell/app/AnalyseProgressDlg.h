// The pop-up shown while a page scans audio files; the scanning thread writes the file name into
// its label and moves its bar.
#pragma once

#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinProgress.h"
#include "skin/windows/SkinDialog.h"

class CAnalyseProgressDlg : public CSkinDialog {
 public:
  static constexpr UINT IDD = IDD_ANALYSE;

  explicit CAnalyseProgressDlg(CWnd* parent = nullptr);

  CSkinLabel& FileLabel() { return m_lblFile; }
  CSkinProgress& Progress() { return m_progress; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  void ResetProgress();

  CSkinLabel m_lblFile;
  CSkinProgress m_progress;
};

// The scan pop-up the main window holds open, while it is open.
extern CAnalyseProgressDlg* g_pAnalyseDlg;
