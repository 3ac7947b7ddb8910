// Asks for the name of a new equaliser preset: not empty and not the name of any preset already
// in the table. The caller reads the confirmed flag and the name after DoModal.
#pragma once

#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/windows/SkinFrame.h"
#include "voiceadjust/window/BrevixDialog.h"
#include "voiceadjust/window/VoicePresets.h"

class CVoicePresetNameDlg : public CBrevixDialog {
 public:
  CVoicePresetNameDlg(const VoicePresets& presets, CWnd* pParent);
  ~CVoicePresetNameDlg() override;

  BOOL ApplyFrameSkin();

  BYTE m_bConfirmed = 0;
  char m_szName[VoicePresets::kNameBytes + 1] = {};

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnConfirm();
  afx_msg void OnGiveUp();
  DECLARE_MESSAGE_MAP()

 private:
  const VoicePresets& m_presets;
  CSkinFrame m_frame;
  CSkinButton m_btnGiveUp;
  CSkinButton m_btnConfirm;
  CSkinLabel m_lblTitle;
  CString m_strName;
  BOOL m_bFirstFrame = TRUE;
};
