/*
 * A hook on a dialog that takes over its non-client area. WindowProc sets the client inside the
 * frame, answers hit tests from the cell layout, and paints through PaintFrame. It also runs the
 * caption buttons, window states and system menu itself. InitSkin must run before AttachDialog,
 * which refuses while m_bSkinActive is zero. Attaching records and then strips the box and
 * system-menu styles, so the platform draws no buttons of its own. When m_bNotifyOwner is set,
 * close, menu, about and skin clicks reach the dialog as the profile's frame notification.
 */
#include "skin/windows/SkinFrame.h"

#include "common/PrivateNotify.h"
#include "resources/skin/SkinIds.h"
#include "skin/paint/SkinProfile.h"
#include "skin/windows/BCMenu.h"

using namespace skinframe;

namespace {

// Caption-button cells as distances from the right edge.
const RECT kCloseCell{2, 3, 23, 24};
// Each cell is 21 by 21 pixels, and the later cells step further left for the boxes beside close.
const RECT kSecondCell{24, 3, 45, 24};
const RECT kThirdCell{47, 3, 68, 24};
const RECT kFourthCell{70, 3, 91, 24};

// Passed to SetIconMaskColor for the icons of the frame's own system menu.
constexpr COLORREF kMenuIconMask = 0xFF0000;

POINT PointOf(LPARAM lParam) {
  // Signed extraction keeps negative coordinates for points left of or above the primary monitor.
  return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

CSkinFrame::CSkinFrame() = default;

CSkinFrame::~CSkinFrame() {
  // Attach(nullptr) is what takes the hook off its window, and it runs only while still attached.
  if (IsAttached()) Attach(nullptr);
}

BOOL CSkinFrame::InitSkin(LPCSTR) {
  // The text argument is not used. This sets fixed metrics and tile ranges, places the cells, and
  // switches the skin on, which AttachDialog requires. Maximise and restore share the second cell.
  m_nCaptionHeight = kCaptionHeight;
  m_nLeftBorder = kLeftBorder;
  m_nRightBorder = kRightBorder;
  m_nBottomBorder = kBottomBorder;
  m_nTextLeft = 70;
  m_nTextTop = 0;
  m_nCaptionTile[0] = 76;
  m_nCaptionTile[1] = 95;
  m_nLeftTile[0] = 33;
  m_nLeftTile[1] = 45;
  m_nRightTile[0] = 33;
  m_nRightTile[1] = 43;
  m_nBottomTile[0] = 0;
  m_nBottomTile[1] = 57;
  m_rcCells[kClose] = kCloseCell;
  m_rcCells[kMaximise] = kSecondCell;
  m_rcCells[kRestore] = kSecondCell;
  PlaceCells();
  m_bRegionMode = 0;
  m_bSkinActive = 1;
  return TRUE;
}

// The minimise and menu cells move left as far as the recorded boxes leave room.
void CSkinFrame::PlaceCells() {
  // With a maximise box, minimise sits in the third cell to its left; without one, it takes the
  // second.
  m_rcCells[kMinimise] = m_bMaxBox ? kThirdCell : kSecondCell;
  const int boxes = (m_bMinBox ? 1 : 0) + (m_bMaxBox ? 1 : 0);
  m_rcCells[kMenu] = boxes == 2 ? kFourthCell : boxes == 1 ? kThirdCell : kSecondCell;
}

BOOL CSkinFrame::AttachDialog(CWnd* pDlg) {
  // Refuses a null dialog or a skin that is not initialised, and drops any earlier window first.
  if (pDlg == nullptr || !m_bSkinActive) return FALSE;
  Attach(nullptr);
  const BOOL attached = AttachWnd(pDlg);
  // The style is read before it is stripped, so the recorded flags keep what the dialog asked for.
  // It is changed whether or not AttachWnd succeeded.
  const LONG_PTR style = GetWindowLongPtrA(pDlg->m_hWnd, GWL_STYLE);
  m_bResizable = (style & WS_THICKFRAME) != 0;
  m_bMinBox = (style & WS_MINIMIZEBOX) != 0;
  m_bMaxBox = (style & WS_MAXIMIZEBOX) != 0;
  SetWindowLongPtrA(pDlg->m_hWnd, GWL_STYLE,
                    style & ~static_cast<LONG_PTR>(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  PlaceCells();
  return attached;
}

HitLayout CSkinFrame::Layout(int W, int H) const {
  // Bundles size, box flags, state and cells for the shared HitTest; the icon size comes from the
  // small-icon metrics.
  HitLayout f;
  f.width = W;
  f.height = H;
  f.minimiseBox = m_bMinBox != 0;
  f.maximiseBox = m_bMaxBox != 0;
  f.notifyOwner = m_bNotifyOwner != 0;
  f.maximised = m_nState == kMaximised;
  f.iconWidth = GetSystemMetrics(SM_CXSMICON);
  f.iconHeight = GetSystemMetrics(SM_CYSMICON);
  for (int i = 0; i < kCellCount; ++i) f.cells[i] = m_rcCells[i];
  return f;
}

int CSkinFrame::HitTestWindowPoint(int x, int y) const {
  RECT wr{};
  GetWindowRect(m_hWnd, &wr);
  return HitTest(Layout(wr.right - wr.left, wr.bottom - wr.top), x, y);
}

int CSkinFrame::OnNcHitTest(POINT ptScreen) const {
  RECT wr{};
  GetWindowRect(m_hWnd, &wr);
  // Screen (510, 215) on a window at (500, 200) is tested as (10, 15).
  return HitTestWindowPoint(ptScreen.x - wr.left, ptScreen.y - wr.top);
}

CRect CSkinFrame::GetButtonRect(int nButton) const {
  RECT wr{};
  GetWindowRect(m_hWnd, &wr);
  const int W = wr.right - wr.left;
  switch (nButton) {
    case kButtonClose:
      return CRect(CellInWindow(m_rcCells[kClose], W));
    case kButtonMaximise:
      // Every state but normal shows the restore cell, minimised included.
      return CRect(CellInWindow(m_rcCells[m_nState == kNormal ? kMaximise : kRestore], W));
    case kButtonMinimise:
      return CRect(CellInWindow(m_rcCells[kMinimise], W));
    case kButtonMenu:
      return CRect(CellInWindow(m_rcCells[kMenu], W));
    default:
      // Unknown button numbers give an empty rectangle.
      return CRect(0, 0, 0, 0);
  }
}

LRESULT CSkinFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(m_hWnd)) return 0;
  // While the skin is off, every message goes straight to the default. Otherwise the open system
  // menu's owner-draw messages are tried first.
  if (!m_bSkinActive) return Default();
  BOOL handled = FALSE;
  const LRESULT menuResult = OnSystemMenuItem(message, wParam, lParam, &handled);
  if (handled) return menuResult;
  switch (message) {
    case WM_NCHITTEST:
      return OnNcHitTest(PointOf(lParam));
    case WM_NCCALCSIZE: {
      // With wParam zero, lParam is a single RECT, which the default computes.
      if (!wParam) return Default();
      auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
      params->rgrc[0] = ClientInside(params->rgrc[0]);
      params->rgrc[1] = params->rgrc[0];
      return 0;
    }
    case WM_NCPAINT:
      PaintFrame();
      return 0;
    case WM_NCACTIVATE:
      m_bActive = wParam != 0;
      PaintFrame();
      // When deactivating, TRUE lets the change proceed; on activation the return value is not
      // used.
      return wParam ? FALSE : TRUE;
    case WM_ACTIVATE:
      // Only WA_ACTIVE and WA_CLICKACTIVE count; WA_INACTIVE paints the inactive look.
      m_bActive = wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE;
      PaintFrame();
      // The dialog restores its focused control on activation; swallowing this lost the focus.
      Default();
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = Default();
      // The default stores the text first. The frame keeps its own copy for the caption, empty
      // when lParam is null.
      m_strCaption = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
      PaintFrame();
      return result;
    }
    case WM_SIZE:
      OnSizeMessage();
      return 0;
    case WM_SIZING:
    case WM_WINDOWPOSCHANGING:
    case WM_NCRBUTTONUP:
      // Answered with 0, so neither the dialog nor the default handling sees these.
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // Only the minimum tracking size is set; the maximised size and position stay as the system
      // filled them.
      info->ptMinTrackSize = POINT{kMinTrackWidth, kMinTrackHeight};
      return 0;
    }
    case WM_SHOWWINDOW:
      if (wParam) {
        // SWP_FRAMECHANGED forces a WM_NCCALCSIZE, so the frame's client rectangle is in place
        // when the window appears.
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
      }
      Default();
      return 0;
    case WM_INITMENUPOPUP:
      Default();
      return 0;
    case WM_COMMAND:
      // The dialog sees only the commands the frame did not take.
      if (!OnCommand(wParam, lParam)) Default();
      return 0;
    case WM_SYSCOMMAND:
      OnSysCommand(wParam, lParam);
      return 0;
    case WM_NCMOUSEMOVE:
      OnNcMouseMove(static_cast<int>(wParam), PointOf(lParam));
      return 0;
    case WM_NCLBUTTONDOWN:
      OnNcLButtonDown(static_cast<int>(wParam), PointOf(lParam));
      return 0;
    case WM_NCLBUTTONUP:
      OnNcLButtonUp(static_cast<int>(wParam), PointOf(lParam));
      return 0;
    case WM_NCLBUTTONDBLCLK:
      OnNcLButtonDblClk(static_cast<int>(wParam), PointOf(lParam));
      return 0;
    case WM_NCRBUTTONDOWN:
      OnNcRButtonDown(static_cast<int>(wParam), PointOf(lParam));
      return 0;
    default:
      return Default();
  }
}

void CSkinFrame::OnSizeMessage() {
  Default();
  InvalidateRect(m_hWnd, nullptr, TRUE);
  PaintFrame();
}

void CSkinFrame::OnNcMouseMove(int nHit, POINT) {
  // The default runs only over sizing zones and over the caption of a window that is not
  // maximised, so a maximised window cannot be dragged. Hover is recorded on each move, but a
  // repaint happens only when the zone changes.
  if (IsSizingZone(nHit) || (nHit == HTCAPTION && m_nState != kMaximised)) Default();
  m_nHover = nHit;
  m_nPressed = 0;
  if (nHit == m_nLastHover) return;
  m_nLastHover = nHit;
  PaintFrame();
}

void CSkinFrame::OnNcLButtonDown(int nHit, POINT pt) {
  // The pressed look is painted before the default starts any move or size loop.
  m_nPressed = m_nHover = nHit;
  PaintFrame();
  if (IsSizingZone(nHit)) {
    Default();
  } else if (nHit == HTCAPTION) {
    if (m_nState != kMaximised) Default();
  } else if (nHit == HTSYSMENU && m_bNotifyOwner) {
    ShowSystemMenu(pt.x, pt.y);
  }
}

void CSkinFrame::OnNcLButtonUp(int nHit, POINT) {
  // Close and the menu cell return at once. The box buttons fall through to clear hover and
  // pressed and repaint, if the window still exists. Other zones do nothing.
  switch (nHit) {
    case HTCLOSE:
      SendCloseCommand();
      return;
    case kHitMenu:
      if (m_bNotifyOwner) SendFrameNotify(kNotifyMenu);
      return;
    case HTMINBUTTON:
      MinimizeWindow();
      break;
    case HTMAXBUTTON:
      if (m_nState == kMaximised) {
        RestoreWindow();
      } else {
        MaximizeWindow();
      }
      break;
    default:
      return;
  }
  if (!IsWindow(m_hWnd)) return;
  m_nHover = m_nPressed = 0;
  PaintFrame();
}

void CSkinFrame::OnNcLButtonDblClk(int nHit, POINT) {
  // Caption double-clicks toggle maximise only for a dialog that had WS_THICKFRAME when attached.
  if (nHit != HTCAPTION || !m_bResizable) return;
  if (m_nState == kMaximised) {
    RestoreWindow();
  } else {
    MaximizeWindow();
  }
  m_nHover = m_nPressed = 0;
  PaintFrame();
}

void CSkinFrame::OnNcRButtonDown(int nHit, POINT pt) {
  if (nHit == HTCAPTION && m_bNotifyOwner) ShowSystemMenu(pt.x, pt.y);
}

void CSkinFrame::SendFrameNotify(LPARAM lParam) {
  // Sent to the hooked window itself, so the dialog has handled it on return.
  SendMessageA(m_hWnd, GetSkinProfile().frameNotifyMessage, PN_FRAME_COMMAND, lParam);
}

void CSkinFrame::SendCloseCommand() {
  // A notify-owner frame leaves closing to the dialog; otherwise WM_CLOSE goes out unless closing
  // is disabled.
  if (m_bNotifyOwner) {
    SendFrameNotify(kNotifyClose);
  } else if (!m_bCloseDisabled) {
    SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
  }
}

void CSkinFrame::MaximizeWindow() {
  // Without a maximise box nothing happens. Otherwise it saves the rectangle for restore and fills
  // the work area; the platform's maximised state is never set.
  if (!m_bMaxBox) return;
  RECT wr{};
  GetWindowRect(m_hWnd, &wr);
  m_rcRestore = wr;
  m_nState = kMaximised;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MoveWindow(m_hWnd, work.left, work.top, work.right - work.left, work.bottom - work.top, TRUE);
  UpdateWindow(m_hWnd);
}

void CSkinFrame::RestoreWindow() {
  // Only a maximised window moves back to the saved rectangle.
  if (m_nState != kMaximised) return;
  MoveWindow(m_hWnd, m_rcRestore.left, m_rcRestore.top, m_rcRestore.Width(), m_rcRestore.Height(), TRUE);
  m_nState = kNormal;
  UpdateWindow(m_hWnd);
}

void CSkinFrame::MinimizeWindow() {
  // The prior state is kept so that restoring returns to maximised or normal as before.
  m_nStateBeforeMin = m_nState;
  m_nState = kMinimised;
  ShowWindow(m_hWnd, SW_MINIMIZE);
}

void CSkinFrame::OnSysCommand(WPARAM wParam, LPARAM lParam) {
  // What SC_RESTORE does depends on the state: from maximised the window moves back; from
  // minimised it is shown and gets back the state kept at minimise; in the normal state it goes to
  // the default.
  if (wParam == SC_MAXIMIZE) {
    MaximizeWindow();
  } else if (wParam == SC_RESTORE && m_nState == kMaximised) {
    RestoreWindow();
  } else if (wParam == SC_RESTORE && m_nState == kMinimised) {
    ShowWindow(m_hWnd, SW_RESTORE);
    m_nState = m_nStateBeforeMin;
    PaintFrame();
  } else if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == ' ' && m_bNotifyOwner) {
    // Alt+Space opens the menu that the caption's icon opens, just below the caption.
    RECT wr{};
    GetWindowRect(m_hWnd, &wr);
    ShowSystemMenu(wr.left + m_nLeftBorder, wr.top + m_nCaptionHeight);
  } else {
    Default();
  }
}

// The system menu's commands; everything else goes on to the dialog.
BOOL CSkinFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Takes only menu commands (lParam 0), and only when the profile has its own frame menu. Close,
  // about, change skin and resize then also reach the window as WM_SYSCOMMAND with the item id;
  // the box commands return directly.
  if (!GetSkinProfile().frameSystemMenu || lParam != 0) return FALSE;
  const UINT id = LOWORD(wParam);
  switch (id) {
    case ID_SKIN_CLOSE:
      SendCloseCommand();
      break;
    case ID_SKIN_ABOUT:
      SendFrameNotify(kNotifyAbout);
      break;
    case ID_SKIN_CHANGE_SKIN:
      SendFrameNotify(kNotifySkin);
      break;
    case ID_SKIN_MAXIMISE:
      MaximizeWindow();
      return TRUE;
    case ID_SKIN_MINIMISE:
      MinimizeWindow();
      return TRUE;
    case ID_SKIN_RESTORE:
      OnSysCommand(SC_RESTORE, 0);
      return TRUE;
    case ID_SKIN_RESIZE:
      OnSizeMessage();
      break;
    default:
      return FALSE;
  }
  if (IsWindow(m_hWnd)) SendMessageA(m_hWnd, WM_SYSCOMMAND, id, 0);
  return TRUE;
}

// A program whose profile has no frame menu of its own gets the window's system menu, with the
// items its dialog added; a window without one shows nothing.
void CSkinFrame::ShowSystemMenu(int x, int y) {
  if (!GetSkinProfile().frameSystemMenu) {
    ShowWindowMenu(x, y);
    return;
  }
  // The menu lives on this stack. m_pSysMenu points at it only while TrackPopupMenu runs, which is
  // what lets OnSystemMenuItem measure and draw its items.
  BCMenu menu;
  if (!menu.LoadMenu(IDR_SKIN_SYSMENU)) return;
  menu.SetItemIconSize(16, 16);
  menu.SetIconMaskColor(kMenuIconMask);
  // Draw style and 3D look are BCMenu statics, so they stay set for other BCMenu menus.
  BCMenu::SetDrawStyle(1);
  BCMenu::SetIcon3DLook(TRUE);
  CMenu* popup = menu.GetSubMenu(0);
  if (popup != nullptr) {
    m_pSysMenu = &menu;
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, CWnd::FromHandle(m_hWnd));
    m_pSysMenu = nullptr;
  }
  menu.DestroyMenu();
}

// The platform's menu knows nothing of the frame's own states, so the frame marks what applies.
void CSkinFrame::ShowWindowMenu(int x, int y) {
  HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
  if (menu == nullptr) return;
  EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | (m_nState == kNormal ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(menu, SC_MAXIMIZE,
                 MF_BYCOMMAND | (m_bMaxBox && m_nState != kMaximised ? MF_ENABLED : MF_GRAYED));
  // TPM_RETURNCMD hands back the chosen command instead of sending it; 0 means nothing was chosen.
  // The command is posted, so it runs after the menu has closed.
  const UINT command =
      static_cast<UINT>(TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, m_hWnd, nullptr));
  if (command != 0 && IsWindow(m_hWnd)) PostMessageA(m_hWnd, WM_SYSCOMMAND, command, 0);
}

// While the system menu is open the frame measures and draws its items, as the
// dialog knows nothing of that menu.
LRESULT CSkinFrame::OnSystemMenuItem(UINT message, WPARAM wParam, LPARAM lParam, BOOL* pHandled) {
  // With no system menu open nothing is claimed, and *pHandled stays FALSE so the message goes on.
  if (m_pSysMenu == nullptr) return 0;
  if (message == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (mis == nullptr || mis->CtlType != ODT_MENU) return 0;
    m_pSysMenu->MeasureItem(mis);
    *pHandled = TRUE;
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (dis == nullptr || dis->CtlType != ODT_MENU) return 0;
    // For menu items, hwndItem carries the menu handle; a handle BCMenu does not know is left
    // unhandled.
    BCMenu* owner = BCMenu::FromKnownHandle(reinterpret_cast<HMENU>(dis->hwndItem));
    if (owner == nullptr) return 0;
    owner->DrawItem(dis);
    *pHandled = TRUE;
    return TRUE;
  }
  if (message == WM_MENUCHAR) {
    BCMenu* owner = BCMenu::FromKnownHandle(reinterpret_cast<HMENU>(lParam));
    if (owner == nullptr) return 0;
    *pHandled = TRUE;
    // The character comes from wParam's low word and the menu flags from its high word.
    return BCMenu::HandleMenuChar(LOWORD(wParam), HIWORD(wParam), owner);
  }
  (void)wParam;
  return 0;
}
