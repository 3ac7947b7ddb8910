/*
 * About dialog of the effects window. It binds two link labels, three text labels, an icon and a
 * close button, styles them from the skin colour in OnInitDialog, and recolours only the
 * skin-dependent parts in ApplySkin when the palette changes. The close button sets the engine's
 * display to 0. Whether that button is shown follows the engine's display mode through
 * FxChainButtonSetFor.
 */
#include "telqua/window/FxAboutDlg.h"

#include "telqua/window/FxChainTable.h"
#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinSettings.h"

const char kFxAboutWebAddress[] = "https://kuvesta.example/";
const char kFxAboutMailAddress[] = "mailto:support@kuvesta.example";

namespace {

// Visited and hover links use fixed colours; since COLORREF is 0x00BBGGRR, 0x0000FF is pure red.
// Only the normal link colour follows the skin.
constexpr COLORREF kLinkVisited = 0x0000FF;
constexpr COLORREF kLinkHover = 0x0000FF;

}  // namespace

BEGIN_MESSAGE_MAP(CFxAboutDlg, CFxDialog)
ON_BN_CLICKED(IDC_ABOUT_CLOSE, OnCloseButton)
ON_WM_PAINT()
END_MESSAGE_MAP()

CFxAboutDlg::CFxAboutDlg(FxEngine& engine) : CFxDialog(IDD_FX_ABOUT, nullptr), engine_(engine) {}

CFxAboutDlg::~CFxAboutDlg() = default;

void CFxAboutDlg::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ABOUT_WEB, m_web);
  DDX_Control(pDX, IDC_ABOUT_MAIL, m_mail);
  DDX_Control(pDX, IDC_ABOUT_NOTICE, m_notice);
  DDX_Control(pDX, IDC_ABOUT_PRODUCT, m_product);
  DDX_Control(pDX, IDC_ABOUT_RIGHTS, m_rights);
  DDX_Control(pDX, IDC_ABOUT_CLOSE, m_close);
}

BOOL CFxAboutDlg::OnInitDialog() {
  CFxDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_FX_LABEL);
  const COLORREF skin = g_crSkinColor;
  for (CLinkLabel* link : {&m_web, &m_mail}) {
    link->SetLinkColours(skin, kLinkVisited, kLinkHover);
    link->SetUnderlineMode(CLinkLabel::kUnderlineAlways);
  }
  m_web.SetLinkUrl(kFxAboutWebAddress);
  m_mail.SetLinkUrl(kFxAboutMailAddress);
  m_product.SetFillColor(skin).SetForeColor(0x010101).SetCharHeight(16);
  m_product.LoadBackgroundBitmap(IDB_FX_LABEL);
  m_product.m_nGradientStyle = 17;
  m_product.SetTextHighlight(TRUE, 0);
  m_rights.SetFillColor(0x94A844).SetForeColor(skin).SetFaceName("楷体").SetTransparentBack(TRUE).SetCharHeight(12);
  m_notice.SetFillColor(0x1010FF).SetForeColor(skin).SetFaceName("楷体").SetTransparentBack(TRUE).SetCharHeight(12);
  m_close.AssignIcons(IDI_FX_CLOSE);
  m_close.ShadeStateColor(CSkinButton::kBackHover, 30);
  m_close.SetTipText("关闭Kuvesta音效器窗口");
  m_close.EnableTransparency();
  m_close.SetStateColor(CSkinButton::kTextHover, 0x0000FF);
  m_close.SetStateColor(CSkinButton::kTextNormal, skin);
  // The icon is sent only when it loads.
  if (HICON icon = LoadFxIcon(IDI_FX_APP))
    ::SendDlgItemMessageA(m_hWnd, IDC_ABOUT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  ShowCloseButton(FxChainButtonSetFor(engine_.displayMode(), true).aboutCloseShown);
  return TRUE;
}

void CFxAboutDlg::ShowCloseButton(bool shown) {
  // Calls made before the button exists do nothing.
  if (::IsWindow(m_close.m_hWnd)) m_close.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CFxAboutDlg::OnCloseButton() {
  engine_.SetDisplay(0);
}

void CFxAboutDlg::OnPaint() {
  // Begin and EndPaint with no drawing validate the update region, so WM_PAINT is not sent again
  // for it.
  PAINTSTRUCT ps;
  ::BeginPaint(m_hWnd, &ps);
  ::EndPaint(m_hWnd, &ps);
}

void CFxAboutDlg::ApplySkin(const FxSkinPalette& p) {
  // The fill colours of the rights and notice labels stay as OnInitDialog set them; only the
  // colours taken from the skin change.
  for (CLinkLabel* link : {&m_web, &m_mail}) link->SetLinkColours(p.skin, kLinkVisited, kLinkHover);
  m_product.SetFillColor(p.skin);
  m_rights.SetForeColor(p.skin);
  m_notice.SetForeColor(p.skin);
  m_close.SetStateColor(CSkinButton::kTextNormal, p.skin);
}
