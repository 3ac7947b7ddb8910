/*
 * Builds the effects-chain page and keeps it in step with the engine. Sixteen switches write each
 * effect's on-byte to the engine, and the list shows one row per effect, with the effect's number
 * as text in column 0. Every change of row order (the first fill, a move button or a sort notice
 * from the list) ends in SyncEngineOrder. SyncEngineOrder reads those numbers back from the list
 * and hands them to the engine as its chain order. Row looks, command behaviour and button sets
 * come from the FxChainTable functions, so the page only applies their results.
 */
#include "telqua/window/FxChainPage.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "telqua/window/FxWindowGlobals.h"
#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinSettings.h"

namespace {

// Hover text colour shared by the sixteen switches and the six command buttons.
constexpr COLORREF kSwitchTextHover = 0x0000CD;
// Background, text-background and text colours given to the list control in SetUpList.
constexpr COLORREF kListBack = 0x8B3E94;
constexpr COLORREF kListTextBack = 0x8B3E30;
constexpr COLORREF kListText = 0x00FFFF;

// In the order of the page's move and command buttons.
struct CommandButtonLook {
  UINT icon;
  LPCSTR tip;
  BYTE faceModes[3];
};

// Indexed in step with the buttons array in SetUpCommandButtons, so reordering entries here gives
// their looks and tooltips to different buttons.
const CommandButtonLook kCommandButtons[] = {
    {IDI_FX_UP, "音效向上移", {7, 8, 7}},
    {IDI_FX_DOWN, "音效向下移", {7, 8, 7}},
    {IDI_FX_LOAD_SETTINGS, "载入新的Kuvesta效果器配置文件", {21, 7, 21}},
    {IDI_FX_SAVE_SETTINGS, "保存Kuvesta效果器配置文件", {21, 7, 21}},
    {IDI_FX_PLAY, "播放选择音效的声音文件", {21, 7, 21}},
    {IDI_FX_STOP, "停止播放", {21, 7, 21}},
};

}  // namespace

// Routes BN_CLICKED from one switch id to OnEffectSwitch with that id, so all sixteen switches
// share one handler that tells them apart by id.
#define ON_EFFECT_SWITCH(id) \
  {WM_COMMAND, BN_CLICKED, id, id, nullptr, AFX_THUNK(self->OnEffectSwitch(id); return 0;)},

BEGIN_MESSAGE_MAP(CFxChainPage, CFxDialog)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_ECHO)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_EQ)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_FLANGER)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_COMPRESSOR)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_PITCH)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_PHASER)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_CHORUS)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_AM)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_REVERB)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_NOISE)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_OVERDRIVE)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_DISTORTION)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_WAH)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_BASS)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_INVERT)
ON_EFFECT_SWITCH(IDC_CHAIN_SW_VIBRATO)
ON_BN_CLICKED(IDC_CHAIN_UP, OnMoveUp)
ON_BN_CLICKED(IDC_CHAIN_DOWN, OnMoveDown)
ON_BN_CLICKED(IDC_CHAIN_LOAD, OnLoadOrAbandon)
ON_BN_CLICKED(IDC_CHAIN_SAVE, OnSaveOrConfirm)
ON_BN_CLICKED(IDC_CHAIN_PLAY, OnPlay)
ON_BN_CLICKED(IDC_CHAIN_STOP, OnStop)
ON_NOTIFY(NM_CLICK, IDC_CHAIN_LIST, OnListClick)
ON_MESSAGE(WM_LIST_SORTED, OnListSorted)
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CFxChainPage::CFxChainPage(FxEngine& engine) : CFxDialog(IDD_FX_CHAIN_PAGE, nullptr), engine_(engine) {}

CFxChainPage::~CFxChainPage() = default;

void CFxChainPage::DoDataExchange(CDataExchange* pDX) {
  CFxDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CHAIN_ORDER_TITLE, m_orderTitle);
  DDX_Control(pDX, IDC_CHAIN_MOVE_FRAME, m_moveFrame);
  DDX_Control(pDX, IDC_CHAIN_SWITCH_LINE, m_switchLine);
  DDX_Control(pDX, IDC_CHAIN_TITLE, m_title);
  DDX_Control(pDX, IDC_CHAIN_SWITCH_FRAME, m_switchFrame);
  DDX_Control(pDX, IDC_CHAIN_STOP, m_stop);
  DDX_Control(pDX, IDC_CHAIN_PLAY, m_play);
  DDX_Control(pDX, IDC_CHAIN_SAVE, m_save);
  DDX_Control(pDX, IDC_CHAIN_LOAD, m_load);
  DDX_Control(pDX, IDC_CHAIN_UP, m_up);
  DDX_Control(pDX, IDC_CHAIN_DOWN, m_down);
  // m_switches[id-1] is bound to the table's switch id for effect id; FxChainEffectById never
  // returns null for 1..16.
  for (int id = 1; id <= 16; ++id) DDX_Control(pDX, FxChainEffectById(id)->switchId, Switch(id));
  DDX_Control(pDX, IDC_CHAIN_LIST, m_list);
}

BOOL CFxChainPage::OnInitDialog() {
  CFxDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_FX_BACKGROUND);
  // Brush that OnCtlColor returns for the list frame label, in the button-face colour.
  m_brush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  SetUpLabels();
  SetUpSwitches();
  // The columns must exist before rows are appended below.
  SetUpList();
  // Rows start as 1..16 in effect-number order, each with the off icon and text whatever the
  // engine's on-bytes are.
  for (int id = 1; id <= 16; ++id) AppendRow(id, false);
  PaintRowsOff();
  SetUpCommandButtons();
  // Load, save, play and stop start hidden; ApplyButtonSet later shows the ones that the display
  // mode needs.
  for (CSkinButton* b : {&m_play, &m_stop, &m_load, &m_save}) b->ShowWindow(SW_HIDE);
  PaintRowsOff();
  // Makes the engine's chain order 1..16 to match the rows just added.
  SyncEngineOrder();
  return TRUE;
}

void CFxChainPage::SetUpLabels() {
  // All five labels are filled with the current skin colour; ApplySkin refills each of them when
  // the skin changes.
  const COLORREF skin = g_crSkinColor;
  m_switchFrame.m_nGradientStyle = 21;
  m_switchFrame.SetFillColor(skin);
  m_title.LoadBackgroundBitmap(IDB_FX_LABEL);
  m_title.m_nGradientStyle = 18;
  m_title.SetFillColor(skin).SetForeColor(0x010101).SetCharHeight(12).SetTextHighlight(TRUE, 0);
  m_switchLine.m_nGradientStyle = 8;
  m_switchLine.SetFillColor(skin);
  m_orderTitle.LoadBackgroundBitmap(IDB_FX_LABEL);
  m_orderTitle.m_nGradientStyle = 17;
  m_orderTitle.SetFaceName("楷体").SetFillColor(skin).SetForeColor(0x000000).SetCharHeight(12).SetTextHighlight(
      TRUE, 0);
  m_moveFrame.m_nGradientStyle = 3;
  m_moveFrame.SetFillColor(skin);
}

void CFxChainPage::SetUpSwitches() {
  for (int id = 1; id <= 16; ++id) {
    CSkinButton& b = Switch(id);
    b.AssignIcons(IDI_FX_SWITCH_IN, IDI_FX_SWITCH_OUT);
    b.ShadeStateColor(CSkinButton::kBackHover, 30);
    // The tooltip comes from the effect table entry with the same number as the switch.
    b.SetTipText(FxChainEffectById(id)->tip);
    b.EnableTransparency();
    // A see-through switch has no face to show the keys on: the focus rectangle does.
    b.SetFlatFocus(TRUE, FALSE);
    b.SetStateColor(CSkinButton::kTextHover, kSwitchTextHover);
    b.SetStateColor(CSkinButton::kTextNormal, 0x000000);
    b.m_nTextEffect = 2;
  }
}

void CFxChainPage::SetUpList() {
  // Report view, so the three columns inserted below are shown.
  m_list.ModifyListStyle(LVS_TYPEMASK, LVS_REPORT);
  m_list.m_nRowGradientStyle = 21;
  m_list.m_crRowBase = FxSkinPaletteFor(g_crSkinColor).listRowBase;
  m_list.m_nScrollLayout = 1;
  m_list.CreateScrollBars();
  m_list.ShowGridLines(TRUE);
  m_list.EnableEditing(FALSE);
  // Clears any items before the columns are built; rows are appended by the caller afterwards.
  m_list.DeleteItemsByState(kListAnyItem);
  m_list.SetBkColor(kListBack);
  m_list.SetTextBkColor(kListTextBack);
  m_list.SetTextColor(kListText);
  // Column 0 holds the effect number as decimal text, which RowNumber parses back, so it must stay
  // a plain number.
  m_list.InsertColumnEx(0, "序号", LVCFMT_LEFT, 60);
  m_list.InsertColumnEx(1, "音效名称", LVCFMT_LEFT, 120);
  m_list.InsertColumnEx(2, "有效性", LVCFMT_LEFT, 60);
  // FxChainRowLookFor picks image 0 of this list for on rows and image 1 for off rows.
  m_list.CreateSmallImageList(IDB_FX_CHAIN_ICONS, 0xFF00FF);
}

void CFxChainPage::SetUpCommandButtons() {
  const COLORREF skin = g_crSkinColor;
  // Same order as kCommandButtons: up, down, load, save, play, stop.
  CSkinButton* const buttons[] = {&m_up, &m_down, &m_load, &m_save, &m_play, &m_stop};
  for (size_t i = 0; i < std::size(buttons); ++i) {
    const CommandButtonLook& look = kCommandButtons[i];
    CSkinButton& button = *buttons[i];
    button.SetTipText(look.tip);
    button.ShadeStateColor(CSkinButton::kBackHover, 30);
    button.AssignIcons(static_cast<int>(look.icon));
    button.m_nTextEffect = 2;
    button.SetStateColor(CSkinButton::kTextHover, kSwitchTextHover);
    button.SetStateColor(CSkinButton::kTextNormal, 0x050000);
    // Every face gets the skin colour, and ApplySkin resets these same faces later.
    for (int f = 0; f < 3; ++f) {
      button.m_crFace[f] = skin;
      button.m_nFaceMode[f] = look.faceModes[f];
    }
  }
}

// Appends after the last row, because the new index is the current count. Example: with 3 rows,
// effect 7 becomes row 3 with "7" in column 0. Cell colours are not set here.
void CFxChainPage::AppendRow(int effectId, bool on) {
  const int row = m_list.GetItemCount();
  // Twelve bytes hold any int in decimal with its sign and terminator.
  char number[12];
  std::snprintf(number, sizeof number, "%d", effectId);
  const FxChainRowLook look = FxChainRowLookFor(on, g_crSkinColor);
  m_list.InsertItemEx(row, number, look.image);
  m_list.SetItemTextEx(row, 1, FxEffectName(effectId));
  m_list.SetItemTextEx(row, 2, look.validText);
}

// Rewrites one existing row for a new on state (number, icon, validity text and colours), then
// redraws only that row.
void CFxChainPage::SetRowLook(int row, int effectId, bool on) {
  const FxChainRowLook look = FxChainRowLookFor(on, g_crSkinColor);
  char number[12];
  std::snprintf(number, sizeof number, "%d", effectId);
  m_list.SetItemTextEx(row, 0, number);
  m_list.SetItemImage(row, 0, look.image);
  m_list.SetItemTextEx(row, 2, look.validText);
  PaintRow(row, look);
  m_list.RedrawItems(row, row);
}

// Text that is not a number gives 0, which no effect uses, so such a row matches no effect and
// reaches the engine's order as 0.
int CFxChainPage::RowNumber(int row) const {
  return std::atoi(m_list.GetItemText(row, 0));
}

// Linear search over at most the first 16 rows; -1 when no row shows the effect.
int CFxChainPage::RowOfEffect(int effectId) const {
  const int rows = std::min(m_list.GetItemCount(), 16);
  for (int row = 0; row < rows; ++row)
    if (RowNumber(row) == effectId) return row;
  return -1;
}

// Sets the text and background colours of all three cells; the callers invalidate or redraw
// afterwards.
void CFxChainPage::PaintRow(int row, const FxChainRowLook& look) {
  for (int col = 0; col < 3; ++col) {
    m_list.SetItemTextColor(row, col, look.text[col], FALSE);
    m_list.SetItemBkColor(row, col, look.back[col], FALSE);
  }
}

// Gives every row the off look in the current skin colour, then repaints the list once.
void CFxChainPage::PaintRowsOff() {
  const FxChainRowLook off = FxChainRowLookFor(false, g_crSkinColor);
  for (int row = 0; row < m_list.GetItemCount(); ++row) PaintRow(row, off);
  m_list.Invalidate(FALSE);
}

void CFxChainPage::ColourRows(COLORREF skin) {
  const FxChainRowLook off = FxChainRowLookFor(false, skin);
  const FxChainRowLook on = FxChainRowLookFor(true, skin);
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    const int id = RowNumber(row);
    // A row gets the on look only when it is among the first 16, its number is 1..16 and the
    // engine's on-byte for it is 1; anything else is painted off.
    PaintRow(row, row < 16 && id >= 1 && id <= 16 && IsOn(id) ? on : off);
  }
  m_list.Invalidate(FALSE);
}

// The list is the source of the order: the number in row r becomes order[r], for up to 16 rows,
// and rows tells the engine how many bytes count. Example: rows showing 2, 1, 3 give {2,1,3,0,...}
// with count 3.
void CFxChainPage::SyncEngineOrder() {
  std::uint8_t order[16] = {};
  const int rows = std::min(m_list.GetItemCount(), 16);
  for (int row = 0; row < rows; ++row) order[row] = static_cast<std::uint8_t>(RowNumber(row));
  engine_.SetChainOrder(order, rows);
}

void CFxChainPage::SwitchesFromEngine() {
  // Only the switch states change; the rows are left as they are.
  for (int id = 1; id <= 16; ++id) Switch(id).SetChecked(IsOn(id), TRUE);
}

void CFxChainPage::FillDefaultChain() {
  SwitchesFromEngine();
  // All rows are removed before the refill, so repeated calls never duplicate them.
  m_list.DeleteItemsByState(kListAnyItem);
  for (int id = 1; id <= 16; ++id) AppendRow(id, false);
  PaintRowsOff();
  SyncEngineOrder();
}

void CFxChainPage::ShowEngineSettings() {
  SwitchesFromEngine();
  std::uint8_t order[16] = {};
  const int count = engine_.ChainOrder(order);
  m_list.DeleteItemsByState(kListAnyItem);
  for (int i = 0; i < count; ++i) {
    // Bytes outside 1..16 give no row, so an order with such bytes yields fewer rows than count.
    if (order[i] >= 1 && order[i] <= 16) AppendRow(order[i], IsOn(order[i]));
  }
  // Writes back the order as the list now holds it, so any skipped bytes leave the engine's order
  // too.
  SyncEngineOrder();
  UpdateData(FALSE);
}

void CFxChainPage::SetSwitch(int effectId, bool checked) {
  // Ids outside 1..16 are ignored because Switch indexes m_switches by id minus one; the engine is
  // not touched.
  if (effectId < 1 || effectId > 16) return;
  Switch(effectId).SetChecked(checked, TRUE);
}

void CFxChainPage::EnableEqSwitch(bool enable) {
  // Does nothing until the switch's window exists, so it can be called before the page is created.
  if (::IsWindow(Switch(kFxEqualizer).m_hWnd)) Switch(kFxEqualizer).EnableWindow(enable);
}

// Writes the switch's new state to the engine, then updates the effect's row if one shows it. With
// no such row only the engine changes. Example: a click on the echo switch finds effect 7, stores
// on-byte 1 and repaints the row holding 7.
void CFxChainPage::OnEffectSwitch(UINT id) {
  const FxChainEffect* effect = FxChainEffectBySwitch(static_cast<int>(id));
  // Ids that are not in the effect table are ignored.
  if (effect == nullptr) return;
  UpdateData(TRUE);
  const bool on = Switch(effect->id).IsChecked() == 1;
  engine_.SetOnFlag(effect->id, on ? 1 : 0);
  const int row = RowOfEffect(effect->id);
  if (row < 0) return;
  SetRowLook(row, effect->id, on);
}

// Each show re-reads the on-bytes into the switches, so the switches follow changes made to the
// engine while the page was hidden.
void CFxChainPage::OnShowWindow(BOOL bShow, UINT nStatus) {
  CFxDialog::OnShowWindow(bShow, nStatus);
  SwitchesFromEngine();
}

void CFxChainPage::OnListClick(NMHDR*, LRESULT* result) {
  // Saves the first selected row, or -1 when none; Move works on this saved index.
  m_nSelRow = m_list.GetNextItem(-1, LVNI_SELECTED);
  *result = 0;
}

// After the list has reordered its own rows, the engine's order is brought into step.
LRESULT CFxChainPage::OnListSorted(WPARAM, LPARAM) {
  SyncEngineOrder();
  return 0;
}

// Example: with 16 rows, row 5 selected and step +1, the target is 6. Row 0 with step -1 gives -1,
// and nothing moves.
void CFxChainPage::Move(int step) {
  const int rows = m_list.GetItemCount();
  // Lists of fewer than three rows are left alone, and the list then does not take focus.
  if (rows < 3) return;
  m_list.SetFocus();
  const int target = FxChainMoveTarget(rows, m_nSelRow, step);
  if (target < 0) return;
  m_list.MoveItem(m_nSelRow, target);
  // The saved index follows the moved row, so repeated clicks keep moving the same effect.
  m_nSelRow = target;
  m_list.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SyncEngineOrder();
}

void CFxChainPage::OnMoveUp() {
  Move(-1);
}

void CFxChainPage::OnMoveDown() {
  Move(+1);
}

// Asks FxChainCommandFor what the button does in the engine's display mode. Hiding sets display 0
// first, then a nonzero notice is sent to the host with wParam kFxHostNoticeCode. Example: mode 1
// and Play give notice 3 without hiding; mode 2 and Save hide and send nothing.
void CFxChainPage::RunCommand(int buttonId) {
  const FxChainCommand command = FxChainCommandFor(buttonId, engine_.displayMode());
  if (command.hideWindow) engine_.SetDisplay(0);
  // No notice goes out without a host window, even in mode 1.
  if (command.notice != 0 && engine_.hostWindow() != nullptr)
    ::SendMessageA(static_cast<HWND>(engine_.hostWindow()), WM_FX_HOSTNOTIFY, kFxHostNoticeCode, command.notice);
}

// The handler only forwards the button id; the display mode decides what the click means.
void CFxChainPage::OnLoadOrAbandon() {
  RunCommand(IDC_CHAIN_LOAD);
}

void CFxChainPage::OnSaveOrConfirm() {
  RunCommand(IDC_CHAIN_SAVE);
}

void CFxChainPage::OnPlay() {
  RunCommand(IDC_CHAIN_PLAY);
}

void CFxChainPage::OnStop() {
  RunCommand(IDC_CHAIN_STOP);
}

void CFxChainPage::ApplyButtonSet(const FxChainButtonSet& set) {
  // Nothing is applied before the page has a window.
  if (!::IsWindow(m_hWnd)) return;
  // A null text keeps the button's current caption.
  if (set.loadText != nullptr) m_load.SetWindowText(set.loadText);
  if (set.saveText != nullptr) m_save.SetWindowText(set.saveText);
  if (set.saveGetsCloseLook) {
    m_save.AssignIcons(IDI_FX_CLOSE);
    m_save.SetTipText("关闭Kuvesta效果器窗口");
  }
  m_load.ShowWindow(set.loadShown ? SW_SHOW : SW_HIDE);
  m_save.ShowWindow(set.saveShown ? SW_SHOW : SW_HIDE);
  m_play.ShowWindow(set.playShown ? SW_SHOW : SW_HIDE);
  m_stop.ShowWindow(set.stopShown ? SW_SHOW : SW_HIDE);
  // Only load and save are invalidated, because only their text or icon can change here.
  if (set.repaint) {
    m_load.Invalidate();
    m_save.Invalidate();
  }
}

HBRUSH CFxChainPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CFxDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // Only the static control IDC_CHAIN_LIST_FRAME gets its own text colour, the button-face
  // background and m_brush; every other request keeps the base class's brush.
  if (nCtlColor == kCtlColorStatic && pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_CHAIN_LIST_FRAME) {
    pDC->SetTextColor(0x9B0505);
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  return brush;
}

// Applies a new skin palette: the background gradient, label fills, the switches' normal text
// colour, the command button faces and, once the list exists, the row colours.
void CFxChainPage::ApplySkin(const FxSkinPalette& p) {
  const COLORREF s = p.skin;
  m_crBkGradient = p.chainBack;
  for (CSkinLabel* l : {&m_switchFrame, &m_title, &m_switchLine}) l->SetFillColor(s);
  if (::IsWindow(m_switchFrame.m_hWnd)) m_switchFrame.Invalidate(TRUE);
  Switch(kFxEqualizer).SetStateColor(CSkinButton::kTextNormal, s);
  Switch(kFxEqualizer).EnableTransparency();
  for (int id = 2; id <= 16; ++id) Switch(id).SetStateColor(CSkinButton::kTextNormal, s);
  for (int id = 2; id <= 16; ++id) Switch(id).EnableTransparency();
  m_orderTitle.SetFillColor(s);
  m_moveFrame.SetFillColor(s);
  for (CSkinButton* b : {&m_up, &m_down, &m_load, &m_save, &m_play, &m_stop})
    for (COLORREF& face : b->m_crFace) face = s;
  // Rows are recoloured from the engine's on-bytes in the new skin colour.
  if (::IsWindow(m_list.m_hWnd)) ColourRows(s);
}
