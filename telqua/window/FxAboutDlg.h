// The about page of the effects window: product, rights, a web link, a mail link and a close button
// that hides the whole effects window. The window keeps it as a member without giving it a tab.
#pragma once

#include "telqua/engine/FxEngine.h"
#include "telqua/window/FxDialog.h"
#include "telqua/window/FxSkinPalette.h"
#include "skin/controls/LinkLabel.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"

// Where the links lead; the operator sets them for a release.
extern const char kFxAboutWebAddress[];
extern const char kFxAboutMailAddress[];

class CFxAboutDlg : public CFxDialog {
 public:
  explicit CFxAboutDlg(FxEngine& engine);
  ~CFxAboutDlg() override;

  void ApplySkin(const FxSkinPalette& palette);
  void ShowCloseButton(bool shown);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnCloseButton();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  FxEngine& engine_;
  CLinkLabel m_web;
  CLinkLabel m_mail;
  CSkinLabel m_notice;
  CSkinLabel m_product;
  CSkinLabel m_rights;
  CSkinButton m_close;
};
