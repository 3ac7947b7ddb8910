// The notice pop-up in which the main window shows the outcome of a production job. Created
// hidden at start-up, shown for each result, hidden again by its close button.
#pragma once

#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinProgress.h"
#include "skin/windows/SkinDialog.h"
#include "skin/windows/SkinFrame.h"

class CNoticeDlg : public CSkinDialog {
 public:
  static constexpr UINT IDD = IDD_NOTICE;

  explicit CNoticeDlg(CWnd* parent = nullptr);

  // A new result replaces the title and text of a notice that is still shown.
  void ShowNotice(const char* title, const char* text);
  CString GetText() const;
  BOOL IsShownFlag() const { return m_bShown; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnCloseButton();
  DECLARE_MESSAGE_MAP()

 private:
  void StyleText();
  void StyleCloseButton();
  void AttachFrame();

  BYTE m_bShown = 0;
  CSkinFrame m_frame;
  CSkinButton m_btnClose;
  CSkinProgress m_progress;
  CSkinLabel m_lblText;
  BOOL m_bAttachPending = TRUE;
};

// The main window's notice pop-up, while it exists.
extern CNoticeDlg* g_pNoticeDlg;
