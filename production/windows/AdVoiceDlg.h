// The modal dialog in which one advertisement voice is made: the selection page picks an
// advertisement of the catalogue, the editing page fits its template and generates the voice,
// which the dialog hands to the main window before it ends. It ends by the frame's close button or
// Escape, by "放弃", or after a generation; each way stops the pages' workers and waits for them.
#pragma once

#include "platform/Platform.h"
#include "production/windows/AdSpareDlg.h"
#include "production/windows/AdVoiceEditPage.h"
#include "production/windows/AdVoiceSelectPage.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/BaseTabCtrl.h"
#include "skin/windows/SkinDialog.h"
#include "skin/windows/SkinFrame.h"

class CAdVoiceDlg : public CSkinDialog {
 public:
  enum { IDD = IDD_AD_VOICE };

  explicit CAdVoiceDlg(CWnd* parent = nullptr);
  ~CAdVoiceDlg() override;

  BOOL AttachFrameSkin();
  // Loads the voice template of catalogue record `index` into the editing page and shows it.
  void LoadAdVoiceTemplate(int index);

  CAdVoiceSelectPage& SelectPage() { return m_selectPage; }
  CAdVoiceEditPage& EditPage() { return m_editPage; }
  CBaseTabCtrl& Tabs() { return m_tabs; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg LRESULT OnPrivateNotify(WPARAM code, LPARAM detail);
  afx_msg void OnClose();
  afx_msg void OnTabClick(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void StyleTabs();
  // Stops the pages' workers and waits for them, empties the composition and ends the dialog.
  void EndVoiceDialog();
  void CloseWithoutResult();

  CSkinFrame m_frame;
  BOOL m_bAttachFrame = FALSE;
  CAdVoiceSelectPage m_selectPage;
  CAdVoiceEditPage m_editPage;
  CAdSpareDlg m_spareDlg;
  CImageList m_imageList;
  CBaseTabCtrl m_tabs;
};
