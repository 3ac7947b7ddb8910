/*
 * Implements the key-word view. It holds a fixed array of drop-down boxes that CreateCombos makes
 * once and hides; each LayoutSegments call then empties, fills, places and shows them from what
 * LayOutKeyWords computes over the segments and the shared key-phrase table. boxEntry_ maps a box
 * back to its entry in layout_.boxes, and lastReported_ holds the line last sent, so the owner
 * hears of a choice only when it changes. OnDraw paints the background and the fixed texts of the
 * same segments. A right click over a segment shows a menu.
 */
#include "production/windows/myscrollview.h"

#include <algorithm>
#include <cstdio>

#include "common/PrivateNotify.h"
#include "online/KeyDataFiles.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "skin/paint/SkinBands.h"
#include "skin/windows/BCMenu.h"
#include "webdata/CatalogueRecords.h"

IMPLEMENT_DYNCREATE(myscrollview, CScrollView)

BEGIN_MESSAGE_MAP(myscrollview, CScrollView)
  ON_CONTROL_RANGE(CBN_SELCHANGE, myscrollview::kFirstBoxId, myscrollview::kFirstBoxId + kKeyWordBoxes - 1,
                   OnComboSelChange)
  ON_CONTROL_RANGE(CBN_SETFOCUS, myscrollview::kFirstBoxId, myscrollview::kFirstBoxId + kKeyWordBoxes - 1,
                   OnComboFocus)
  ON_WM_RBUTTONUP()
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnPrivateNotify)
END_MESSAGE_MAP()

namespace {

// Where CreateCombos first puts box n, before a layout moves it: x from 128 to 256 and top at 8 +
// 32·n (box 3 at 104). OnComboFocus also uses the top value as the gap it leaves above a box it
// scrolls to.
constexpr int kPlaceholderLeft = 128;
constexpr int kPlaceholderTop = 8;
constexpr int kPlaceholderStep = 32;
constexpr int kPlaceholderRight = 256;
// Each fixed text is drawn first in this colour one pixel up and to the left, then in kTextColour
// on top, which gives it a shadow.
constexpr COLORREF kTextShadow = RGB(0, 0, 0);
constexpr COLORREF kTextColour = RGB(255, 255, 55);
constexpr COLORREF kMenuIconMask = RGB(0, 0, 255);

// Style 21: bands from the base colour at the top, darkening by two thirds towards the bottom.
BandRule BackgroundRule() {
  return {BandAxis::Rows, 0, 20, 3, BandLaw::Ramp, 0, 255, false, BandAmount::InvWTwoThirds, BandShape::Full};
}

}  // namespace

// -1 means no layout entry and no line reported, so OnComboSelChange ignores every box until a
// layout has run.
myscrollview::myscrollview() {
  std::fill(std::begin(boxEntry_), std::end(boxEntry_), -1);
  std::fill(std::begin(lastReported_), std::end(lastReported_), -1);
}

// The view owns its boxes, font and bitmap, and it ends its own window here because PostNcDestroy
// does not delete it.
myscrollview::~myscrollview() {
  for (CComboBox*& box : combos_) {
    delete box;
    box = nullptr;
  }
  textFont.DeleteObject();
  if (backgroundBitmap != nullptr) ::DeleteObject(backgroundBitmap);
  if (m_hWnd != nullptr) DestroyWindow();
}

void myscrollview::PostNcDestroy() {
  // The owner deletes the view; the window's end does not.
}

// Until fillStyle is set to 21, OnDraw fills with a solid colour; the 1×1 scroll size stands until
// the first layout sets the real one.
void myscrollview::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  fillStyle = 0;
  SetScrollSizes(MM_TEXT, CSize(1, 1));
}

BOOL myscrollview::OnScroll(UINT scrollCode, UINT position, BOOL doScroll) {
  return CScrollView::OnScroll(scrollCode, position, doScroll);
}

// Only empty slots get a box, so calling this again creates just the ones that are missing. A box
// whose Create fails is freed and its slot stays null, which FillBox, BoxOfSegment and
// CheckAllChosen all allow for.
void myscrollview::CreateCombos() {
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  for (int n = 0; n < kKeyWordBoxes; ++n) {
    if (combos_[n] != nullptr) continue;
    auto* box = new CComboBox;
    const CRect place(kPlaceholderLeft, kPlaceholderTop + kPlaceholderStep * n, kPlaceholderRight,
                      kKeyWordListHeight + kPlaceholderTop);
    if (!box->Create(WS_CHILD | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, place, this,
                     kFirstBoxId + static_cast<UINT>(n))) {
      delete box;
      continue;
    }
    // No redraw is needed because the box is still hidden.
    box->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    box->ShowWindow(SW_HIDE);
    combos_[n] = box;
  }
}

// Lines are added to whatever the box already holds, so LayoutSegments empties the box before
// calling this.
void myscrollview::FillBox(const KeyWordBox& entry) {
  CComboBox* box = combos_[entry.box];
  if (box == nullptr) return;
  for (const std::string& text : entry.texts) box->AddString(text.c_str());
  box->SetCurSel(entry.selection);
  box->MoveWindow(entry.window.left, entry.window.top, entry.window.right - entry.window.left,
                  entry.window.bottom - entry.window.top, TRUE);
  box->ShowWindow(SW_SHOW);
}

const std::vector<KeyWordRect>& myscrollview::LayoutSegments(std::span<const KeyWordSegment> segments,
                                                             const char* userName) {
  // Steps in order: remember the focused box, scroll to the origin, hide every box, lay out, empty
  // the slots' boxes, then fill and show the boxes of the new layout.
  boxesInUse = 0;
  // A box that had the keys has them again once it shows again.
  int focused = -1;
  // Hiding a box takes its focus away, so the focused box is found before the boxes are hidden.
  for (int n = 0; n < kKeyWordBoxes; ++n) {
    if (combos_[n] != nullptr && combos_[n]->m_hWnd == ::GetFocus()) focused = n;
  }
  // At scroll position 0, content pixels and client pixels are the same. This lets FillBox move
  // the boxes to the layout's positions directly.
  ScrollToPosition(CPoint(0, 0));
  for (CComboBox* box : combos_) {
    if (box != nullptr) box->ShowWindow(SW_HIDE);
  }
  segments_.assign(segments.begin(), segments.end());
  {
    // The lock covers reading the shared table pointer and count together. When there is no table,
    // the layout sees an empty span.
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    const int records = g_pKeyPhraseRecords != nullptr ? g_nKeyPhraseCount.load() : 0;
    layout_ = LayOutKeyWords(segments_, std::span<const KeyPhraseRecord>(g_pKeyPhraseRecords, static_cast<std::size_t>(records)),
                             artistId, userName, scrollWidth, scrollHeight);
  }
  // Boxes that are not in the new layout keep -1, so a stray selection change on them reports
  // nothing.
  std::fill(std::begin(boxEntry_), std::end(boxEntry_), -1);
  std::fill(std::begin(lastReported_), std::end(lastReported_), -1);
  // Only the boxes of slots in range are emptied; the others stay hidden and keep their old lines.
  for (const KeyWordSegment& s : segments_) {
    if (s.slotOrdinal >= 0 && s.slotOrdinal < kKeyWordBoxes && combos_[s.slotOrdinal] != nullptr)
      combos_[s.slotOrdinal]->ResetContent();
  }
  for (std::size_t i = 0; i < layout_.boxes.size(); ++i) {
    const KeyWordBox& entry = layout_.boxes[i];
    boxEntry_[entry.box] = static_cast<int>(i);
    // Starting from the layout's own selection means that picking the line already shown sends
    // nothing.
    lastReported_[entry.box] = entry.selection;
    FillBox(entry);
    ++boxesInUse;
  }
  scrollWidth = layout_.scrollWidth;
  scrollHeight = layout_.scrollHeight;
  SetScrollSizes(MM_TEXT, CSize(scrollWidth, scrollHeight));
  // Focus goes back only if the box was shown again by this layout.
  if (focused >= 0 && combos_[focused]->IsWindowVisible()) combos_[focused]->SetFocus();
  if (m_hWnd != nullptr) Invalidate(TRUE);
  // The reference points into layout_ and stays valid only until the next layout.
  return layout_.rects;
}

// Returns the box of the first layout entry for segment s, or null when the segment has no box or
// its box failed to be created.
CComboBox* myscrollview::BoxOfSegment(int s) {
  for (const KeyWordBox& entry : layout_.boxes) {
    if (entry.segment == s) return combos_[entry.box];
  }
  return nullptr;
}

// Checks the segments in order and stops at the first in-range slot whose box is missing or has no
// line chosen. The message counts boxes from one, so slot 0 is shown as box 1.
BOOL myscrollview::CheckAllChosen() {
  for (const KeyWordSegment& s : segments_) {
    if (s.slotOrdinal < 0 || s.slotOrdinal >= kKeyWordBoxes) continue;
    CComboBox* box = combos_[s.slotOrdinal];
    if (box != nullptr && box->GetCurSel() >= 0) continue;
    char text[64];
    std::snprintf(text, sizeof text, "第%d个下拉框未选择", s.slotOrdinal + 1);
    ::MessageBoxA(m_hWnd, text, "关键字选择", MB_OK);
    return FALSE;
  }
  return TRUE;
}

// The control id gives the box index: id 10005 is box 5. A line outside the entry's records, or
// the line already reported, is ignored. Otherwise the owner gets PN_SLOT_CHOSEN plus the segment
// number (segment 2 gives PN_SLOT_CHOSEN + 2), with the chosen record as the detail.
void myscrollview::OnComboSelChange(UINT id) {
  const int n = static_cast<int>(id - kFirstBoxId);
  if (n < 0 || n >= kKeyWordBoxes || boxEntry_[n] < 0) return;
  const KeyWordBox& entry = layout_.boxes[static_cast<std::size_t>(boxEntry_[n])];
  const int chosen = combos_[n]->GetCurSel();
  if (chosen < 0 || chosen >= static_cast<int>(entry.records.size()) || chosen == lastReported_[n]) return;
  lastReported_[n] = chosen;
  if (owner != nullptr)
    SendPrivateNotify(owner, PN_SLOT_CHOSEN + static_cast<WPARAM>(entry.segment), entry.records[static_cast<std::size_t>(chosen)]);
}

// A box reached by Tab comes into sight, with its mark.
void myscrollview::OnComboFocus(UINT id) {
  const int n = static_cast<int>(id - kFirstBoxId);
  if (n < 0 || n >= kKeyWordBoxes || combos_[n] == nullptr) return;
  CRect box, client;
  combos_[n]->GetWindowRect(&box);
  ScreenToClient(&box);
  GetClientRect(&client);
  if (box.top >= client.top && box.bottom <= client.bottom && box.left >= client.left &&
      box.right <= client.right)
    return;
  // Example: at scroll y 200 with the box top at client y -40, the new y is 200 - 40 - 8 = 152,
  // which puts the box 8 pixels below the top. x moves only when the box starts left of the client
  // area, and neither coordinate goes below 0.
  const CPoint scroll = GetScrollPosition();
  ScrollToPosition(CPoint(std::max(0, scroll.x + std::min(0, static_cast<int>(box.left))),
                          std::max(0, scroll.y + static_cast<int>(box.top) - kPlaceholderTop)));
}

// Rectangles are half-open, and the first one that contains the point wins; -1 means no segment is
// under the point.
int myscrollview::SegmentAt(CPoint content) const {
  for (std::size_t i = 0; i < layout_.rects.size(); ++i) {
    const KeyWordRect& r = layout_.rects[i];
    if (content.x >= r.x && content.x < r.x + r.width && content.y >= r.y && content.y < r.y + r.height)
      return static_cast<int>(i);
  }
  return -1;
}

void myscrollview::OnRButtonUp(UINT flags, CPoint point) {
  const CPoint scroll = GetScrollPosition();
  // The click arrives in client pixels, while layout_.rects is in content pixels, so the scroll
  // position is added.
  const CPoint content(point.x + scroll.x, point.y + scroll.y);
  if (SegmentAt(content) >= 0) {
    BCMenu menu;
    if (menu.LoadMenu(kMenuId)) {
      menu.SetItemIconSize(16, 16);
      menu.SetIconMaskColor(kMenuIconMask);
      BCMenu::SetDrawStyle(1);
      BCMenu::SetIcon3DLook(TRUE);
      CMenu* items = menu.GetSubMenu(0);
      POINT at{};
      GetCursorPos(&at);
      // The one item has no command behind it; the menu only shows.
      if (items != nullptr) ::TrackPopupMenu(items->m_hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
      // TrackPopupMenu returns only once the menu has closed, so the menu can be freed here.
      menu.DestroyMenu();
    }
  }
  CScrollView::OnRButtonUp(flags, point);
}

// Private notifications are accepted and ignored.
LRESULT myscrollview::OnPrivateNotify(WPARAM, LPARAM) { return 0; }

void myscrollview::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  // The fill covers at least the whole client area, so a layout smaller than the window still has
  // its background painted to the edges.
  drawWidth = std::max(static_cast<int>(client.Width()), scrollWidth);
  drawHeight = std::max(static_cast<int>(client.Height()), scrollHeight);
  const RECT all{0, 0, drawWidth, drawHeight};
  if (fillStyle == 21) {
    FillBands(dc->GetSafeHdc(), baseColour, all, BackgroundRule());
  } else {
    FillSolid(dc->GetSafeHdc(), all, baseColour);
  }
  dc->SetBkMode(TRANSPARENT);
  // The font is selected only if it was created, and the old one is put back afterwards.
  CFont* old = textFont.GetSafeHandle() != nullptr ? dc->SelectObject(&textFont) : nullptr;
  for (const KeyWordText& place : KeyWordTextPlaces(segments_)) {
    const std::string& text = segments_[static_cast<std::size_t>(place.segment)].text;
    CRect shadow(place.rect);
    shadow.OffsetRect(-1, -1);
    dc->SetTextColor(kTextShadow);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &shadow, DT_LEFT | DT_TOP);
    CRect at(place.rect);
    dc->SetTextColor(kTextColour);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &at, DT_LEFT | DT_TOP);
  }
  if (old != nullptr) dc->SelectObject(old);
}
