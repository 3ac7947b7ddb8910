// The skin settings dialog of the effects window: four preset colours and the colour of its last
// opening as swatches, red, green and blue sliders, caption and border styles stepped through their
// cycles, the window's transparency, and saving the four settings into the host's settings file.
// Every change goes at once to the effects window as WM_FX_SKINCMD.
#pragma once

#include "telqua/window/FxDialog.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinSlider.h"
#include "skin/windows/SkinFrame.h"

class CSkinColorDlg : public CFxDialog {
 public:
  explicit CSkinColorDlg(CWnd* pParent = nullptr);
  ~CSkinColorDlg() override;

  int AttachFrameSkin();
  void ShowColourValues();
  // The part of a new skin that belongs to this dialog: its brush and the sliders' cached pictures.
  void ApplySkin(COLORREF skin);
  void RefreshSliders();

  BYTE m_bShown = 0;
  HWND m_hOwner = nullptr;
  COLORREF m_presetColours[4] = {};
  COLORREF m_crOnShow = 0;
  CSkinFrame m_frame;
  int m_bFrameAttachPending = 0;
  CBrush m_brush;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter and Esc hide the dialog as its close button does, so that the window reads it hidden.
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnPresetColour(UINT id);
  afx_msg void OnColourSliderReleased(NMHDR* nm, LRESULT* pResult);
  afx_msg void OnAlphaSliderReleased(NMHDR* nm, LRESULT* pResult);
  afx_msg void OnNextCaptionStyle();
  afx_msg void OnNextBorderStyle();
  afx_msg void OnSave();
  afx_msg void OnClose();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void Hide();
  void Notify(WPARAM code, LPARAM value);
  void CheckOnly(int swatch);
  void PaintOpeningSwatch(COLORREF colour);
  void ShowNumber(CSkinLabel& label, int value);
  void SetUpSlider(CSkinSlider& slider, int low, int high, int pos, COLORREF channel);
  void SetUpButton(CSkinButton& button, LPCSTR tip);
  CSkinSlider& ColourSlider(int channel);
  CSkinLabel& ColourValue(int channel);

  CSkinSlider m_alpha;
  CSkinLabel m_alphaValue, m_redValue, m_greenValue, m_blueValue;
  CSkinLabel m_alphaCaption, m_redCaption, m_greenCaption, m_blueCaption;
  CSkinButton m_save, m_nextBorder, m_nextCaption;
  CSkinButton m_swatches[5];
  CSkinSlider m_blue, m_green, m_red;
};
