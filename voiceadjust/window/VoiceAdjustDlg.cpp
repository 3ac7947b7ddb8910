/*
 * Builds and runs the voice tool window. DoDataExchange binds the level label and the tab control,
 * and OnInitDialog then skins the panel, fills the tabs with the effect and equaliser pages, and
 * attaches the skinned frame. The window and both pages share the one VoiceEngine passed to the
 * constructor. The frame's close notice comes back as WM_FX_SKINCMD and becomes the engine's
 * SetDisplay(0). RefreshPages lets a caller bring both pages back to the engine's state after a
 * new stream.
 */
#include "voiceadjust/window/VoiceAdjustDlg.h"

#include "common/FxMessages.h"
#include "resources/Brevix/BrevixIds.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinSettings.h"
#include "voiceadjust/engine/VoiceEngine.h"
#include "voiceadjust/window/VoiceColours.h"

namespace {

constexpr COLORREF kLevelText = 0x020202;
constexpr COLORREF kLevelGradientEnd = 0x000001;
constexpr int kLevelGradientStyle = 21;
constexpr int kTabGradientStyle = 20;
constexpr COLORREF kTabText = 0x010101;
const char kWelcome[] = "欢迎使用广告人声静态调整效果器";

}  // namespace

BEGIN_MESSAGE_MAP(CVoiceAdjustDlg, CBrevixDialog)
ON_MESSAGE(WM_FX_SKINCMD, OnHideRequest)
END_MESSAGE_MAP()

CVoiceAdjustDlg::CVoiceAdjustDlg(VoiceEngine& engine, CWnd* pParent)
    : CBrevixDialog(IDD_VOICE_ADJUST, pParent), m_engine(engine), m_effectPage(engine), m_eqPage(engine) {}

CVoiceAdjustDlg::~CVoiceAdjustDlg() = default;

COLORREF CVoiceAdjustDlg::TabColourSelected() {
  return ColorDarken(ColorInvert(kVoicePanelColour), 0x22);
}

COLORREF CVoiceAdjustDlg::TabColourNormal() {
  return ColorBrighten(kVoicePanelColour, 0x34);
}

void CVoiceAdjustDlg::DoDataExchange(CDataExchange* pDX) {
  CBrevixDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VA_LEVELS, m_levels);
  DDX_Control(pDX, IDC_VA_TAB, m_tabs);
}

BOOL CVoiceAdjustDlg::OnInitDialog() {
  // Base initialisation runs first because it binds m_levels and m_tabs through DoDataExchange,
  // and every later step works on those controls.
  CBrevixDialog::OnInitDialog();
  // A host set before the window existed is forgotten; the host sets it again afterwards.
  m_engine.SetHostWindow(nullptr);
  // The skin colour is set here, ahead of BuildTabs and ApplyFrameSkin, and replaces the colour
  // the application object set at load.
  g_crSkinColor = kVoiceSkinColour;
  AllowDragMove(FALSE);
  LoadBackground(IDB_VA_PANEL_BACK);
  DecorateLevelLabel();
  BuildTabs();
  // The flag is raised again so that this first ApplyFrameSkin attaches the frame; later calls
  // only reskin it.
  m_bFirstFrame = TRUE;
  ApplyFrameSkin("");
  // The strip is measured last, after the frame change above may have altered the client area.
  m_levels.MeasureStrip();
  return TRUE;
}

void CVoiceAdjustDlg::DecorateLevelLabel() {
  m_levels.m_nGradientStyle = kLevelGradientStyle;
  m_levels.SetFillColor(kVoicePanelColour)
      .SetForeColor(kLevelText)
      .SetFaceName("宋体")
      .SetGradientFill(TRUE, kLevelGradientEnd)
      .SetCharHeight(12)
      .SetCaption(kWelcome);
}

void CVoiceAdjustDlg::BuildTabs() {
  m_images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 2, 2);
  m_images.Add(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_VA_TAB_EFFECTS)));
  m_images.Add(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_VA_TAB_EQ)));
  m_tabs.SetImageList(&m_images);
  m_tabs.LoadBackgroundBitmap(IDB_VA_PANEL_BACK);
  m_tabs.m_crSelected = TabColourSelected();
  m_tabs.m_crNormal = TabColourNormal();
  m_tabs.m_nGradientStyle = kTabGradientStyle;
  m_tabs.m_nTextEffect = CBaseTabCtrl::kTextOutlined;
  m_tabs.m_crText = kTabText;
  m_tabs.AppendPage("音效控制  ", &m_effectPage, IDD_EFFECT_CTRL, 0);
  m_tabs.AppendPage("均衡器    ", &m_eqPage, IDD_VOICE_EQ, 1);
  m_tabs.ShowPage(0);
}

BOOL CVoiceAdjustDlg::ApplyFrameSkin(LPCSTR) {
  m_frame.InitSkin("");
  // The frame is attached to this dialog only once; clearing the flag keeps each later reskin from
  // attaching it again.
  if (m_bFirstFrame) {
    m_frame.AttachDialog(this);
    // The caption's close button asks this window to hide instead of closing it.
    m_frame.m_bNotifyOwner = 1;
    m_bFirstFrame = FALSE;
  }
  // SWP_FRAMECHANGED makes Windows recalculate the non-client area, so the newly skinned frame's
  // borders are measured and painted without moving or resizing the window.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
  // The frame paints its corners in the key colour, cut out as on the main window.
  SetColorKey(CSkinFrame::kEdgeKey, TRUE);
  return TRUE;
}

void CVoiceAdjustDlg::RefreshPages() {
  m_effectPage.RefreshFromState();
  m_eqPage.ResetToDefaults();
  m_levels.MeasureStrip();
}

LRESULT CVoiceAdjustDlg::OnHideRequest(WPARAM wParam, LPARAM lParam) {
  // Only the caption's close button; the equaliser's layout notice and the second caption button
  // ask for nothing.
  if (wParam != SKINCMD_FRAME || lParam != CSkinFrame::kNotifyClose) return 0;
  // The window is not hidden directly here; the engine is asked through SetDisplay(0). Every
  // message is answered with 0.
  m_engine.SetDisplay(0);
  return 0;
}
