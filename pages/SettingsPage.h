// The settings page of the main window: the MP3 format of the produced output and its folder.
// The MPEG version and the encoding mode take effect at once; the rest when "保存设置" is pressed.
#pragma once

#include "pages/PageBase.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"

class CSettingsPage : public CPageBase {
 public:
  static constexpr UINT IDD = 168;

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

  CSkinLabel m_lblAbrRange;        // 1071
  CSkinButton m_btnChoosePath;     // 1005
  CSkinLabel m_lblOutput;          // 1070
  CSkinButton m_btnSave;           // 1001
  CSkinLabel m_lblLabels[10];      // 1024, 1022, 1020, 1018, 1016, 1014, 1012, 1009, 1026, 1008
  CColorComboBox m_cmbCbr;         // 1021
  CColorComboBox m_cmbVbrMax;      // 1017
  CColorComboBox m_cmbVbrMin;      // 1015
  CColorComboBox m_cmbQuality;     // 1013
  CColorComboBox m_cmbMono;        // 1027
  CColorComboBox m_cmbChannels;    // 1025
  CColorComboBox m_cmbRate;        // 1023
  CColorComboBox m_cmbMode;        // 1011
  CColorComboBox m_cmbMpeg;        // 1010
  int m_nAbrKbps = 0;              // edit 1019
};
