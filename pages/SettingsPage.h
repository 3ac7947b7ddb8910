// The settings page of the main window: the MP3 format of the produced output and its folder.
// The MPEG version and the encoding mode take effect at once; the rest when "保存设置" is pressed.
#pragma once

#include "pagebase/PageBase.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"

class CSettingsPage : public CPageBase {
 public:
  static constexpr UINT IDD = IDD_SETTINGS_PAGE;

  CSettingsPage();
  ~CSettingsPage() override;

  // Copies the page into the encoder settings and, when write is set, writes them and the mix
  // settings to the settings file. False when the VBR minimum lies above the maximum: the user
  // is told and nothing changes.
  bool SaveSettings(bool write);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnMpegVersionChanged();
  afx_msg void OnEncodeModeChanged();
  afx_msg void OnChannelsChanged();
  afx_msg void OnSave();
  afx_msg void OnChooseOutputPath();
  DECLARE_MESSAGE_MAP()

 private:
  void StyleCombos();
  void StyleLabelsAndButtons();
  void FillFixedLists();
  void ReselectFromSettings(bool refillVersionLists);
  void ApplyEnabling();
  void ShowOutputFolder();

  CSkinLabel m_lblAbrRange;
  CSkinButton m_btnChoosePath;
  CSkinLabel m_lblOutput;
  CSkinButton m_btnSave;
  CSkinLabel m_lblLabels[10];
  CColorComboBox m_cmbCbr;
  CColorComboBox m_cmbVbrMax;
  CColorComboBox m_cmbVbrMin;
  CColorComboBox m_cmbQuality;
  CColorComboBox m_cmbMono;
  CColorComboBox m_cmbChannels;
  CColorComboBox m_cmbRate;
  CColorComboBox m_cmbMode;
  CColorComboBox m_cmbMpeg;
  int m_nAbrKbps = 0;              // edit 1019
};
