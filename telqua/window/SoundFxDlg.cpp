/*
 * Builds and drives the effects window. OnInitDialog resets the shared skin globals, fills the tab
 * control with the chain and equaliser pages, creates the hidden skin dialog and attaches the
 * frame skin. The skin dialog and the frame talk back through WM_FX_SKINCMD, which OnSkinCommand
 * routes to frame commands, alpha changes, recolouring or the equaliser sliders.
 */
#include "telqua/window/SoundFxDlg.h"

#include "common/FxMessages.h"
#include "telqua/window/FxWindowGlobals.h"
#include "platform/base/Trace.h"
#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinSettings.h"

namespace {

// Six 32x32 icons; a page's image index in AppendPage points into this order.
const UINT kTabIcons[] = {IDI_FX_TAB_CHAIN, IDI_FX_TAB_EQ, IDI_FX_TAB_3, IDI_FX_TAB_4, IDI_FX_TAB_5, IDI_FX_APP};
// The index ShowPage gets for the about command, beyond the two pages added.
constexpr int kAboutPage = 5;

}  // namespace

BEGIN_MESSAGE_MAP(CSoundFxDlg, CFxDialog)
ON_MESSAGE(WM_FX_SKINCMD, OnSkinCommand)
END_MESSAGE_MAP()

CSoundFxDlg::CSoundFxDlg(FxEngine& engine)
    : CFxDialog(IDD_FX_WINDOW, nullptr),
      m_eqPage(engine),
      m_modulationPage(engine),
      m_dynamicsPage(engine),
      m_chainPage(engine),
      m_aboutDlg(engine),
      m_wahBassPage(engine),
      engine_(engine) {}

CSoundFxDlg::~CSoundFxDlg() {
  // The skin dialog goes first; g_hFxWindow is cleared only while it still names this window.
  DestroySkinDialog();
  if (g_hFxWindow == m_hWnd) g_hFxWindow = nullptr;
}

void CSoundFxDlg::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FX_DISPLAY, m_display);
  DDX_Control(pDX, IDC_FX_TAB, m_tab);
}

BOOL CSoundFxDlg::OnInitDialog() {
  CFxDialog::OnInitDialog();
  g_hFxWindow = m_hWnd;
  // Every creation starts again from the start colour, caption style 2, border style 0 and full
  // opacity.
  g_crSkinColor = g_crSkinFrameColour = kFxStartSkinColor;
  g_crSkinTabColor = FxSkinPaletteFor(g_crSkinColor).selectedTab;
  g_nCaptionStyle = 2;
  g_nBorderStyle = 0;
  g_nFxWindowAlpha = 255;
  AllowDragMove(FALSE);
  LoadBackground(IDB_FX_BACKGROUND);

  m_display.m_nGradientStyle = 21;
  m_display.SetFillColor(g_crSkinFrameColour)
      .SetForeColor(0x020202)
      .SetFaceName("宋体")
      .SetTextHighlight(TRUE, 1)
      .SetCharHeight(12)
      .SetCaption("广告音乐输出效果调整");

  // Starts with room for six images, one per entry in kTabIcons.
  m_tabImages.Create(32, 32, ILC_COLOR32 | ILC_MASK, 6, 6);
  for (UINT icon : kTabIcons) m_tabImages.Add(LoadFxIcon(icon));
  m_tab.SetImageList(&m_tabImages);
  m_tab.LoadBackgroundBitmap(IDB_FX_BACKGROUND);
  m_tab.m_nGradientStyle = 17;
  m_tab.m_nTextEffect = 1;
  ColourOwnControls();
  m_tab.AppendPage("音效控制", &m_chainPage, IDD_FX_CHAIN_PAGE, 0);
  m_tab.AppendPage("均衡器", &m_eqPage, IDD_FX_EQ_PAGE, 1);
  m_tab.ShowPage(0);

  // The skin dialog is made after the tab setup and before the frame is installed.
  CreateSkinDialog();
  InstallFrame("aaa");
  return TRUE;
}

void CSoundFxDlg::ColourOwnControls() {
  const FxSkinPalette p = FxSkinPaletteFor(g_crSkinColor);
  m_display.SetFillColor(g_crSkinFrameColour);
  m_tab.m_crSelected = g_crSkinTabColor;
  m_tab.m_crNormal = p.normalTab;
  m_tab.m_crText = kFxTabTextColor;
}

void CSoundFxDlg::CreateSkinDialog() {
  // Created modeless with no parent, kept hidden, and given this window as owner so its Notify
  // calls land in OnSkinCommand.
  m_pSkinDlg = new CSkinColorDlg(nullptr);
  if (!m_pSkinDlg->Create(IDD_FX_SKIN, nullptr)) {
    ORV_TRACE_ERROR("telqua", "the skin settings dialog (dialog %d) could not be made", IDD_FX_SKIN);
    return;
  }
  ::SetForegroundWindow(m_pSkinDlg->m_hWnd);
  m_pSkinDlg->ShowWindow(SW_HIDE);
  m_pSkinDlg->m_bShown = 0;
  m_pSkinDlg->m_hOwner = m_hWnd;
}

void CSoundFxDlg::DestroySkinDialog() {
  if (m_pSkinDlg == nullptr) return;
  // The window is destroyed only if it still exists; the object is deleted either way.
  if (::IsWindow(m_pSkinDlg->m_hWnd)) m_pSkinDlg->DestroyWindow();
  delete m_pSkinDlg;
  m_pSkinDlg = nullptr;
}

int CSoundFxDlg::InstallFrame(LPCSTR text) {
  m_frame.InitSkin(text);
  // The frame is attached only once; later calls only re-init its skin text.
  if (!m_bFrameAttached) {
    m_frame.AttachDialog(this);
    m_bFrameAttached = true;
  }
  m_frame.m_bNotifyOwner = 1;
  // SWP_FRAMECHANGED makes the system recompute and repaint the non-client area under the new
  // frame.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // The frame paints its corners in the key colour, cut out as on the main window.
  SetColorKey(CSkinFrame::kEdgeKey, TRUE);
  return 1;
}

void CSoundFxDlg::ResetPages() {
  m_eqPage.ResetDefaults();
  m_modulationPage.ShowEngineValues();
  m_chainPage.FillDefaultChain();
  m_dynamicsPage.ShowEngineValues();
}

void CSoundFxDlg::ShowSkinDialog(bool show) {
  if (m_pSkinDlg == nullptr) return;
  // m_bShown is set before showing, so the menu toggle reads the new state.
  m_pSkinDlg->m_bShown = show ? 1 : 0;
  // Centred like this topmost window and smaller than it, the dialog would open hidden behind it.
  if (show) ::SetWindowPos(m_pSkinDlg->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_pSkinDlg->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSoundFxDlg::OnFrameCommand(LPARAM lParam) {
  switch (lParam) {
    case CSkinFrame::kNotifyClose:
      // Closing tells the engine the display is off and hides the skin dialog as well.
      engine_.SetDisplay(0);
      ShowSkinDialog(false);
      return;
    case CSkinFrame::kNotifyMenu:
    case CSkinFrame::kNotifySkin:
      // The menu and skin buttons both toggle the skin dialog.
      if (m_pSkinDlg != nullptr) ShowSkinDialog(m_pSkinDlg->m_bShown == 0);
      return;
    case CSkinFrame::kNotifyAbout:
      // The tab control holds no about page, so it refuses this.
      m_tab.ShowPage(kAboutPage);
      return;
    default:
      return;
  }
}

void CSoundFxDlg::OnOK() {
  OnFrameCommand(CSkinFrame::kNotifyClose);
}

void CSoundFxDlg::OnCancel() {
  OnFrameCommand(CSkinFrame::kNotifyClose);
}

LRESULT CSoundFxDlg::OnSkinCommand(WPARAM wParam, LPARAM lParam) {
  // The alpha commands take effect only when the engine's Transparency() is 1; recolouring and
  // equaliser refresh always run.
  const bool transparent = engine_.Transparency() == 1;
  switch (wParam) {
    case SKINCMD_FRAME:
      OnFrameCommand(lParam);
      break;
    case SKINCMD_DIALOG_ALPHA:
      if (transparent) SetSkinDialogAlpha(static_cast<int>(lParam));
      break;
    case SKINCMD_WINDOW_ALPHA:
      if (transparent) ApplyWindowAlpha(g_hFxWindow, g_nFxWindowAlpha, transparent);
      break;
    case SKINCMD_APPLY_SKIN:
      ApplySkinColours();
      break;
    case SKINCMD_EQ_LAYOUT:
      RefreshEqSliders();
      break;
    default:
      break;
  }
  return 0;
}

void CSoundFxDlg::SetSkinDialogAlpha(int alpha) {
  // Does nothing before the skin dialog exists or after its window is gone.
  if (m_pSkinDlg == nullptr || !::IsWindow(m_pSkinDlg->m_hWnd)) return;
  ApplyWindowAlpha(m_pSkinDlg->m_hWnd, alpha, engine_.Transparency() == 1);
}

void CSoundFxDlg::RefreshEqSliders() {
  m_eqPage.RefreshBandSliders();
}
