/*
 * Shows and edits the MP3 output format and the output folder, keeping the program-wide setting
 * globals and the page's controls in step. The fixed lists are filled once, while the bit-rate and
 * sample-rate lists depend on the MPEG version and are refilled from its row whenever the version
 * changes or the page is shown. ReselectFromSettings copies the globals into the controls on init
 * and on every show. SaveSettings copies the controls back, writes every entry of kSavedKeys to
 * the settings file, and OnSave then asks the main window to rebuild the output format. Choosing a
 * folder stores and writes it at once, apart from the save.
 */
#include "pages/SettingsPage.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/PrivateNotify.h"
#include "pages/SettingsPageLists.h"
#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"
#include "util/IniFile.h"

namespace {

// An item's position is the stored g_nMpegVersion, and the lists code uses the same number to pick
// its table row.
const char* const kVersions[] = {"MPEG1 MP3", "MPEG2 MP3", "MPEG2.5 MP3"};
// The order must match FieldsOfMode: item 0 is CBR, item 1 is VBR and any other item is ABR.
const char* const kModes[] = {"MP3恒定编码速率(CBR)方式", "MP3可变编码速率(VBR)方式", "MP3平均编码速率(ABR)方式"};
// The item's position is the stored VBR quality, from 0 to 9.
const char* const kQualities[] = {"0级[最好级别]", "1级", "2级", "3级", "4级[一般级别]",
                                  "5级", "6级", "7级", "8级", "9级[最差级别]"};
// Item 0 stands for a stored channel count of 2 and item 1 for a count of 1, as
// ReselectFromSettings and SaveSettings map them.
const char* const kChannels[] = {"双通道立体声", "单通道"};
const char* const kMonoModes[] = {"双通道合成单通道", "双通道取左通道", "双通道取右通道"};

// The order matches m_lblLabels. Both loops count 10 by hand, so this array and the member array
// must stay ten long.
const int kLabelIds[] = {IDC_SET_CHANNELS_LABEL, IDC_SET_RATE_LABEL, IDC_SET_CBR_LABEL, IDC_SET_ABR_LABEL,
                         IDC_SET_VBR_MAX_LABEL, IDC_SET_VBR_MIN_LABEL, IDC_SET_QUALITY_LABEL,
                         IDC_SET_MODE_LABEL, IDC_SET_MONO_LABEL, IDC_SET_MPEG_LABEL};

constexpr COLORREF kEncoderLabelColour = RGB(5, 5, 105);
// A darker green than the page's light face needs for its text to read.
constexpr COLORREF kAudioLabelColour = RGB(5, 105, 5);
constexpr COLORREF kPathLabelColour = RGB(5, 55, 105);

// Written by a save, in this order; the last nine are the mix settings.
struct SavedKey {
  // The key name under the settings section.
  const char* key;
  // The global is read through this pointer at write time, so each save stores the current value,
  // including mix settings changed on other pages.
  const int* value;
};
// Written in this order by SaveSettings through CIniFile::WriteInt, to kSettingsSection of
// kSettingsFile.
const SavedKey kSavedKeys[] = {
    {"音乐广告MP3编码类型", &g_nMpegVersion},
    {"音乐广告MP3可变速率编码质量", &g_nVbrQuality},
    {"音乐广告MP3可变速率最小值", &g_nVbrMinKbps},
    {"音乐广告MP3可变速率最大值", &g_nVbrMaxKbps},
    {"音乐广告MP3平均编码速率", &g_nAbrKbps},
    {"音乐广告MP3恒定速率", &g_nCbrKbps},
    {"音乐广告MP3音频模式", &g_nEncodeMode},
    {"音乐广告MP3音频采样速率", &g_nOutputRate},
    {"音乐广告文件类型", &g_nFileType},
    {"音乐广告文件保存方式", &g_nFileSaveMode},
    {"音乐广告MP3方式", &g_nMp3Method},
    {"音乐广告MP3音频通道数", &g_nOutputChannels},
    {"音乐广告MP3音频通道模式", &g_nMonoMode},
    {"制作广告完成音乐结束时间", &g_nMusicTailSec},
    {"制作广告重复次数", &g_nVoiceRepeats},
    {"制作合成伴音音量调整", &g_nMusicGainDb},
    {"制作合成制作音量调整", &g_nVoiceGainDb},
    {"制作合成伴音与广告制作音量比例", &g_nMusicRatio},
    {"音乐广告输出左音量调整", &g_nLeftGainDb},
    {"音乐广告输出右音量调整", &g_nRightGainDb},
    {"制作合成制作广告开始时间", &g_nVoiceStartSec},
    {"制作合成制作广告间隔时间", &g_nVoiceIntervalSec},
};

// Yellow item text on the interface tint, used for the encoder group's lists.
ListColours EncoderColours() { return {RGB(255, 255, 32), g_crInterfaceTint}; }
// White item text on the same tint, used for the audio group's lists.
ListColours AudioColours() { return {RGB(255, 255, 255), g_crInterfaceTint}; }

}  // namespace

// Only the version and mode handlers write globals at once. A channel change only enables or
// disables the mono box until a save.
BEGIN_MESSAGE_MAP(CSettingsPage, CPageBase)
  ON_WM_SHOWWINDOW()
  ON_CBN_SELCHANGE(IDC_SET_MPEG, OnMpegVersionChanged)
  ON_CBN_SELCHANGE(IDC_SET_MODE, OnEncodeModeChanged)
  ON_CBN_SELCHANGE(IDC_SET_CHANNELS, OnChannelsChanged)
  ON_BN_CLICKED(IDC_SET_SAVE, OnSave)
  ON_BN_CLICKED(IDC_SET_CHOOSE_PATH, OnChooseOutputPath)
END_MESSAGE_MAP()

CSettingsPage::CSettingsPage() : CPageBase(IDD) {}

CSettingsPage::~CSettingsPage() = default;

// The ten labels are bound through kLabelIds, so each m_lblLabels entry follows the id at the same
// position. The ABR edit box goes through DDX_Text as an int.
void CSettingsPage::DoDataExchange(CDataExchange* pDX) {
  CPageBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SET_ABR_RANGE, m_lblAbrRange);
  DDX_Control(pDX, IDC_SET_CHOOSE_PATH, m_btnChoosePath);
  DDX_Control(pDX, IDC_SET_OUTPUT_LABEL, m_lblOutput);
  DDX_Control(pDX, IDC_SET_SAVE, m_btnSave);
  for (int i = 0; i < 10; ++i) DDX_Control(pDX, kLabelIds[i], m_lblLabels[i]);
  DDX_Control(pDX, IDC_SET_CBR, m_cmbCbr);
  DDX_Control(pDX, IDC_SET_VBR_MAX, m_cmbVbrMax);
  DDX_Control(pDX, IDC_SET_VBR_MIN, m_cmbVbrMin);
  DDX_Control(pDX, IDC_SET_QUALITY, m_cmbQuality);
  DDX_Control(pDX, IDC_SET_MONO, m_cmbMono);
  DDX_Control(pDX, IDC_SET_CHANNELS, m_cmbChannels);
  DDX_Control(pDX, IDC_SET_RATE, m_cmbRate);
  DDX_Control(pDX, IDC_SET_MODE, m_cmbMode);
  DDX_Control(pDX, IDC_SET_MPEG, m_cmbMpeg);
  DDX_Text(pDX, IDC_SET_ABR, m_nAbrKbps);
}

// The lists must be styled and filled before ReselectFromSettings selects in them, and
// UpdateData(FALSE) must come after it so that the m_nAbrKbps it set reaches the edit box.
BOOL CSettingsPage::OnInitDialog() {
  CPageBase::OnInitDialog();
  StyleCombos();
  FillFixedLists();
  ReselectFromSettings(true);
  UpdateData(FALSE);
  StyleLabelsAndButtons();
  ShowOutputFolder();
  return TRUE;
}

// The encoder group (version, mode, quality and the three rate lists) and the audio group (rate,
// channels, mono) differ only in gradient style and selection colour.
void CSettingsPage::StyleCombos() {
  CColorComboBox* encoder[] = {&m_cmbMpeg, &m_cmbMode, &m_cmbQuality, &m_cmbVbrMin, &m_cmbVbrMax, &m_cmbCbr};
  for (CColorComboBox* list : encoder) {
    list->m_nTextEffect = 1;
    list->m_nGradientStyle = 21;
    list->m_crSelection = RGB(255, 2, 2);
  }
  CColorComboBox* audio[] = {&m_cmbRate, &m_cmbChannels, &m_cmbMono};
  for (CColorComboBox* list : audio) {
    list->m_nTextEffect = 1;
    list->m_nGradientStyle = 22;
    list->m_crSelection = RGB(232, 2, 2);
  }
}

// Only lists whose items never change are filled here. The bit-rate and sample-rate lists depend
// on the version and are filled in ReselectFromSettings.
void CSettingsPage::FillFixedLists() {
  FillTextList(m_cmbMpeg, kVersions, 3, EncoderColours());
  FillTextList(m_cmbMode, kModes, 3, EncoderColours());
  FillTextList(m_cmbQuality, kQualities, 10, EncoderColours());
  FillTextList(m_cmbChannels, kChannels, 2, AudioColours());
  FillTextList(m_cmbMono, kMonoModes, 3, AudioColours());
}

// Puts the stored settings into the controls; the version's lists are refilled to match.
void CSettingsPage::ReselectFromSettings(bool /*refillVersionLists*/) {
  // The item index is the stored value itself.
  m_cmbMpeg.SetCurSel(g_nMpegVersion);
  // When the stored rate is missing from the version's row, the list is left without a selection.
  // Unlike OnMpegVersionChanged, nothing here resets it.
  FillBitRateList(m_cmbCbr, g_nMpegVersion, g_nCbrKbps, EncoderColours());
  FillBitRateList(m_cmbVbrMin, g_nMpegVersion, g_nVbrMinKbps, EncoderColours());
  FillBitRateList(m_cmbVbrMax, g_nMpegVersion, g_nVbrMaxKbps, EncoderColours());
  m_cmbMode.SetCurSel(g_nEncodeMode);
  m_cmbQuality.SetCurSel(g_nVbrQuality);
  m_nAbrKbps = g_nAbrKbps;
  FillSampleRateList(m_cmbRate, g_nMpegVersion, g_nOutputRate, true, AudioColours());
  // A stored count of 2 selects item 0, and any other count selects item 1.
  m_cmbChannels.SetCurSel(g_nOutputChannels == 2 ? 0 : 1);
  m_cmbMono.SetCurSel(g_nMonoMode);
  // Enabling follows the stored mode and channel count, which at this point agree with the
  // controls just selected.
  ApplyEnabling();
}

void CSettingsPage::ApplyEnabling() {
  // Example: mode 1 (VBR) enables quality, VBR minimum and VBR maximum, and disables the CBR and
  // ABR fields.
  const ModeFields on = FieldsOfMode(g_nEncodeMode);
  m_cmbQuality.EnableWindow(on.quality);
  m_cmbVbrMin.EnableWindow(on.vbrMin);
  m_cmbVbrMax.EnableWindow(on.vbrMax);
  m_cmbCbr.EnableWindow(on.cbr);
  // The ABR box has no member control, so it is looked up by id and skipped when missing.
  if (CWnd* abr = GetDlgItem(IDC_SET_ABR)) abr->EnableWindow(on.abr);
  // The mono-mode choice only applies to single-channel output, so it is enabled for any stored
  // count other than 2.
  m_cmbMono.EnableWindow(g_nOutputChannels != 2);
}

void CSettingsPage::StyleLabelsAndButtons() {
  for (int i = 0; i < 10; ++i) {
    const int id = kLabelIds[i];
    // Three audio labels are green; the seven others take the encoder blue.
    const bool audio = id == IDC_SET_RATE_LABEL || id == IDC_SET_CHANNELS_LABEL || id == IDC_SET_MONO_LABEL;
    m_lblLabels[i].SetForeColor(audio ? kAudioLabelColour : kEncoderLabelColour).SetTransparentBack(TRUE);
  }
  m_lblOutput.SetForeColor(kPathLabelColour).SetTransparentBack(TRUE);
  m_lblAbrRange.SetForeColor(kPathLabelColour).SetTransparentBack(TRUE);
  ApplyMainButtonLook(m_btnSave, PageButtonLook(IDI_SAVE_SETTINGS, "保存MP3参数并更新输出"));
  ApplyMainButtonLook(m_btnChoosePath, PageButtonLook(IDI_CHOOSE_PATH, "输出文件路径选择"));
}

void CSettingsPage::ShowOutputFolder() { SetDlgItemText(IDC_SET_OUTPUT_DIR, g_szOutputDir); }

// Leaving and coming back to the page shows the stored settings, not unsaved choices.
void CSettingsPage::OnShowWindow(BOOL show, UINT status) {
  // `show` is not checked, so this runs when the page is hidden as well as when it is shown.
  CPageBase::OnShowWindow(show, status);
  // The globals are reapplied, so unsaved list choices are lost. Version and mode changes survive,
  // because their handlers already wrote the globals.
  ReselectFromSettings(true);
  UpdateData(FALSE);
}

void CSettingsPage::OnMpegVersionChanged() {
  // GetCurSel gives -1 with no selection, and then nothing changes.
  const int version = m_cmbMpeg.GetCurSel();
  if (version < 0) return;
  // The version takes effect at once, without a save.
  g_nMpegVersion = version;
  // When the stored VBR minimum is not in the new version's row, it is reset to 32 and the list
  // refilled to select it. If 32 is not in that row either, the list ends without a selection.
  if (!FillBitRateList(m_cmbVbrMin, version, g_nVbrMinKbps, EncoderColours())) {
    g_nVbrMinKbps = 32;
    FillBitRateList(m_cmbVbrMin, version, g_nVbrMinKbps, EncoderColours());
  }
  // The same fallback for the VBR maximum, with 128.
  if (!FillBitRateList(m_cmbVbrMax, version, g_nVbrMaxKbps, EncoderColours())) {
    g_nVbrMaxKbps = 128;
    FillBitRateList(m_cmbVbrMax, version, g_nVbrMaxKbps, EncoderColours());
  }
  // The same fallback for the CBR rate, with 128.
  if (!FillBitRateList(m_cmbCbr, version, g_nCbrKbps, EncoderColours())) {
    g_nCbrKbps = 128;
    FillBitRateList(m_cmbCbr, version, g_nCbrKbps, EncoderColours());
  }
  // Passes false for the unit, so after a version change the rate items show bare numbers, while
  // ReselectFromSettings shows them with "Hz".
  if (!FillSampleRateList(m_cmbRate, version, g_nOutputRate, false, AudioColours())) {
    // The stored rate is replaced by the version's fallback rate, and the list is refilled to
    // select it.
    g_nOutputRate = FallbackSampleRate(version);
    FillSampleRateList(m_cmbRate, version, g_nOutputRate, false, AudioColours());
  }
}

void CSettingsPage::OnEncodeModeChanged() {
  const int mode = m_cmbMode.GetCurSel();
  if (mode < 0) return;
  // The mode takes effect at once and re-enables its fields.
  g_nEncodeMode = mode;
  ApplyEnabling();
}

// Reads the control, not the global: item 1 (single channel) enables the mono box.
void CSettingsPage::OnChannelsChanged() { m_cmbMono.EnableWindow(m_cmbChannels.GetCurSel() == 1); }

// Whether or not the VBR check passes, the ABR box's value ends in m_nAbrKbps first. The globals
// change only after the check passes, so a refused save leaves every setting as it was.
bool CSettingsPage::SaveSettings(bool write) {
  // A text in the ABR box that is no number was told by the exchange; the stored value stays.
  UpdateData(TRUE);
  // Compares item positions, not rates. Both lists are filled from the same version row, so their
  // positions line up.
  if (m_cmbVbrMin.GetCurSel() > m_cmbVbrMax.GetCurSel()) {
    MessageBoxA(m_hWnd, "MP3可变速率(VBR)的最小编码速率不能大于最大编码速率", nullptr, MB_OK);
    return false;
  }
  const int version = m_cmbMpeg.GetCurSel();
  g_nEncodeMode = m_cmbMode.GetCurSel();
  g_nVbrQuality = m_cmbQuality.GetCurSel();
  g_nAbrKbps = m_nAbrKbps;
  g_nMpegVersion = version;
  // SelectedBitRate gives 0 for a list with no selection, and that 0 is stored.
  g_nCbrKbps = SelectedBitRate(m_cmbCbr, version);
  g_nVbrMinKbps = SelectedBitRate(m_cmbVbrMin, version);
  g_nVbrMaxKbps = SelectedBitRate(m_cmbVbrMax, version);
  g_nOutputRate = SelectedSampleRate(m_cmbRate, version);
  // Item 0 stores 2 channels; any other position, including -1, stores 1.
  g_nOutputChannels = m_cmbChannels.GetCurSel() == 0 ? 2 : 1;
  g_nMonoMode = m_cmbMono.GetCurSel();
  // With write false, only the globals are updated and nothing goes to the file.
  if (!write) return true;
  const CIniFile ini;
  // Every key is written in table order from its global's current value, so the mix settings are
  // saved along with the encoder ones.
  for (const SavedKey& k : kSavedKeys) ini.WriteInt(k.key, kSettingsSection, kSettingsFile, *k.value);
  return true;
}

void CSettingsPage::OnSave() {
  // A refused save sends no notification.
  if (!SaveSettings(true)) return;
  // The main window is told to rebuild the output format only while g_bBusy is 0. Otherwise the
  // settings stay saved and no notification is sent.
  if (g_bBusy == 0) SendPrivateNotify(g_hMainWnd, PN_MIX_SOURCE, MIX_OUTPUT_FORMAT);
}

void CSettingsPage::OnChooseOutputPath() {
  // A save dialog offering MP3 files, with "*.MP3" as both the default extension and the initial
  // name.
  CFileDialog dlg(FALSE, "*.MP3", "*.MP3", 0, "MP3 File (*.MP3)|*.MP3|All files (*.*)|*.*||", this);
  dlg.m_ofn.lpstrTitle = "音乐广告合成MP3 文件保存路径选择";
  dlg.m_ofn.lpstrInitialDir = g_szOutputDir;
  if (dlg.DoModal() != IDOK) return;
  const std::string chosen = dlg.GetPathName().GetString();
  // The folder is the path up to and including its last '/'. Example: "a/b/c.MP3" gives "a/b/". A
  // path with no '/' leaves the setting unchanged.
  const std::size_t slash = chosen.find_last_of('/');
  if (slash == std::string::npos) return;
  const std::string folder = chosen.substr(0, slash + 1);
  // The folder must fit the setting whole: a cut path would name another folder.
  if (folder.size() >= sizeof g_szOutputDir) {
    ORV_TRACE_WARN("settings page", "output folder of %zu bytes does not fit the setting", folder.size());
    return;
  }
  // size + 1 also copies the terminating null, and the check above keeps that within the buffer.
  std::memcpy(g_szOutputDir, folder.c_str(), folder.size() + 1);
  ShowOutputFolder();
  // The folder is written to the settings file at once, separately from the save button.
  CIniFile().WriteString(kSettingsSection, kOutputFolderKey, kSettingsFile, g_szOutputDir);
}
