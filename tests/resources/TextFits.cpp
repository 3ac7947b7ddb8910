/*
 * Judges whether control texts fit their controls and can be read, in two ways. Misfits and
 * RunTogether work with GDI alone: TextRoom gives each control's text area and DrawText format
 * from its class and style, the text is laid out in the control's font, and a draw clipped to that
 * area is compared with an unclipped one. SeeText and the Seen* functions work on the painted
 * window: the text is hidden and shown again, the pixels that change are its ink, and their extent
 * and contrast against what lay beneath are judged against the ink the text has when drawn whole
 * (WholeInk). ExpectEachItemWhole selects each item of a combo box and looks for its ink in the
 * closed field.
 */
#include "tests/resources/TextFits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/base/CodePage.h"
#include "tests/platform_gdi/GdiFixture.h"

namespace textfits {
namespace {

// The square and its gap take 17 pixels on the side where the square stands.
constexpr int kCheckSquare = 17;  // the square and the gap before the text
constexpr int kGroupInset = 8;    // the frame's corner before and after the title
constexpr int kPushInset = 3;     // a push button's edge
constexpr int kComboItemInset = 3;

// Names are compared with "Static", "Button" and "ComboBox", which 64 bytes hold.
std::string ClassOf(HWND h) {
  char name[64] = {};
  GetClassNameA(h, name, sizeof name);
  return name;
}

// A combo box shows its selected item in its field, so that text is measured; with no selection or
// an empty item it falls back to the window text.
std::string TextOf(HWND h) {
  const std::string cls = ClassOf(h);
  if (cls == "ComboBox") {
    const LRESULT sel = SendMessageA(h, CB_GETCURSEL, 0, 0);
    if (sel >= 0) {
      const LRESULT n = SendMessageA(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
      if (n > 0) {
        // One byte more for the terminator; the resize then drops it and anything after an
        // embedded null.
        std::string text(static_cast<size_t>(n) + 1, '\0');
        SendMessageA(h, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
        return text;
      }
    }
  }
  char text[2048] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

// Sets room and the DrawText format a static draws its text with; styles that draw no text return
// false and the control is skipped.
bool StaticRoom(DWORD style, const RECT& client, RECT* room, UINT* format) {
  const UINT kind = style & SS_TYPEMASK;
  // SS_LEFT, SS_CENTER and SS_RIGHT are the lowest values of SS_TYPEMASK; above them only
  // SS_SIMPLE and SS_LEFTNOWORDWRAP draw text.
  if (kind > SS_RIGHT && kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP) return false;
  UINT f = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  // SS_CENTERIMAGE centres one line up and down, so such a static is measured as a single line
  // too.
  const bool single = kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE);
  f |= single ? DT_SINGLELINE : DT_WORDBREAK;
  if (style & SS_CENTERIMAGE) f |= DT_VCENTER;
  if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
  *room = client;
  *format = f | DT_EXPANDTABS;
  return true;
}

// Picture buttons and owner-drawn buttons are skipped; the others lose the room their frame,
// square or edge takes.
bool ButtonRoom(DWORD style, const RECT& client, RECT* room, UINT* format) {
  if (style & (BS_BITMAP | BS_ICON)) return false;
  const UINT kind = style & BS_TYPEMASK;
  // Multi-line buttons wrap; the others are one line centred up and down.
  const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  *room = client;
  switch (kind) {
    case BS_OWNERDRAW:
      return false;
    case BS_GROUPBOX:
      // A group box's title sits on its top edge between the frame's corners, one line.
      room->left += kGroupInset;
      room->right -= kGroupInset;
      *format = DT_SINGLELINE;
      return true;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      // BS_LEFTTEXT puts the square on the right, so the text loses room there instead.
      if (style & BS_LEFTTEXT)
        room->right -= kCheckSquare;
      else
        room->left += kCheckSquare;
      *format = lines;
      return true;
    default:
      // Push buttons and any other kind lose 3 pixels on every side: a 75 × 23 client leaves 69 ×
      // 17, text centred.
      InflateRect(room, -kPushInset, -kPushInset);
      *format = DT_CENTER | lines;
      return true;
  }
}

// The closed box's field: inside its edge, left of its button, the item's own inset.
bool ComboRoom(const RECT& client, RECT* room, UINT* format) {
  // Example: a client 100 wide and a 17-pixel scroll bar width put the button at 81 and the field
  // at x = 6 to 77; the max keeps a very narrow box from a negative edge.
  const int button = std::max<int>(2, client.right - 2 - GetSystemMetrics(SM_CXVSCROLL));
  *room = RECT{3 + kComboItemInset, 3, button - 1 - kComboItemInset, client.bottom - 3};
  *format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  return true;
}

// A control with no font set is measured in the default GUI font.
HFONT FontOf(HWND control) {
  auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The text's width as one unbroken line, measured on a 1 × 1 probe since only the font's metrics
// matter.
int TextWidth(HFONT font, const std::string& text) {
  Canvas32 probe(1, 1);
  HGDIOBJ old = SelectObject(probe.dc(), font);
  SIZE size{};
  GetTextExtentPoint32(probe.dc(), text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(probe.dc(), old);
  return size.cx;
}

// Draws the text with pad pixels free around the room and returns how many pixels are not kWhite;
// two calls that differ only in DT_NOCLIP give different counts when ink falls outside the room.
long InkOf(HFONT font, const std::string& text, const RECT& room, UINT format, int pad) {
  const int w = room.right - room.left + 2 * pad, h = room.bottom - room.top + 2 * pad;
  Canvas32 cv(std::max(w, 1), std::max(h, 1));
  HGDIOBJ old = SelectObject(cv.dc(), font);
  SetBkMode(cv.dc(), TRANSPARENT);
  RECT at{pad, pad, pad + room.right - room.left, pad + room.bottom - room.top};
  DrawTextA(cv.dc(), text.c_str(), -1, &at, format);
  SelectObject(cv.dc(), old);
  return static_cast<long>(w) * h - cv.Count(kWhite);
}

}  // namespace

// Hands the control's client rect and style to the room function of its class; any other class
// returns false.
bool TextRoom(HWND control, RECT* room, UINT* format) {
  RECT client;
  GetClientRect(control, &client);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
  const std::string cls = ClassOf(control);
  if (cls == "Static") return StaticRoom(style, client, room, format);
  if (cls == "Button") return ButtonRoom(style, client, room, format);
  if (cls == "ComboBox") return ComboRoom(client, room, format);
  return false;
}

Measure MeasureIn(HFONT font, const std::string& text, const RECT& room, UINT format) {
  Measure m;
  Canvas32 probe(1, 1);
  HGDIOBJ old = SelectObject(probe.dc(), font);
  // Height 0 and the room's width: DT_CALCRECT grows the rect to the lines the text breaks into,
  // wider than the room when a word or a single line does not fit.
  RECT calc{0, 0, room.right - room.left, 0};
  DrawTextA(probe.dc(), text.c_str(), -1, &calc, format | DT_CALCRECT);
  TEXTMETRIC tm{};
  GetTextMetrics(probe.dc(), &tm);
  SelectObject(probe.dc(), old);
  m.widest = calc.right - calc.left;
  // Drawn once clipped to the room and once free of it, with room around for all of its lines.
  const int pad = static_cast<int>(tm.tmHeight) + (calc.bottom - calc.top) + m.widest;
  // The clipped draw keeps only ink inside the room, so any difference in count means ink fell
  // outside it.
  m.cut = InkOf(font, text, room, format, pad) != InkOf(font, text, room, format | DT_NOCLIP, pad);
  return m;
}

// Walks only direct children; controls without text or without a known room are skipped, and each
// misfit holds the control's id, its text in UTF-8 and the reasons joined by "; ".
std::vector<Misfit> Misfits(HWND dialog) {
  std::vector<Misfit> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    const std::string text = TextOf(c);
    RECT room;
    UINT format = 0;
    if (text.empty() || !TextRoom(c, &room, &format)) continue;
    const Measure m = MeasureIn(FontOf(c), text, room, format);
    const int width = room.right - room.left;
    std::string why;
    if (m.widest > width) why = std::to_string(m.widest) + " pixels wide in " + std::to_string(width);
    if (m.cut)
      why += (why.empty() ? "" : "; ") + std::string("cut at the edge of ") + std::to_string(width) + " x " +
             std::to_string(room.bottom - room.top);
    if (!why.empty()) out.push_back({GetDlgCtrlID(c), GbToUtf8(text), why});
  }
  return out;
}

namespace {

// Where a text of this width stands across its label, in screen coordinates: centred where the
// label's style centres it, else from its left edge.
std::pair<LONG, LONG> TextSpan(HWND label, int width) {
  RECT r;
  GetWindowRect(label, &r);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(label, GWL_STYLE));
  // Every other alignment is taken as starting at the left; the window rect, not the client rect,
  // is used.
  const LONG left = (style & SS_TYPEMASK) == SS_CENTER ? (r.left + r.right - width) / 2 : r.left;
  return {left, left + width};
}

}  // namespace

// For each label: its text's width against its window's width, and whether its text reaches the
// text of a label to its right with the same top, all in screen coordinates.
std::vector<Misfit> RunTogether(const std::vector<HWND>& labels) {
  std::vector<Misfit> out;
  for (HWND label : labels) {
    RECT r;
    GetWindowRect(label, &r);
    const std::string text = TextOf(label);
    const int width = TextWidth(FontOf(label), text);
    const LONG right = TextSpan(label, width).second;
    std::string why;
    if (width > r.right - r.left) why = "wider than its label's " + std::to_string(r.right - r.left) + " pixels";
    // Up to a pixel before the next label's text of its row (labels with the same top).
    for (HWND other : labels) {
      RECT o;
      GetWindowRect(other, &o);
      // Only labels with exactly the same top and a left further right are compared.
      if (o.top != r.top || o.left <= r.left) continue;
      const LONG next = TextSpan(other, TextWidth(FontOf(other), TextOf(other))).first;
      // right is one past the text's last column, so right = next means the texts meet with no
      // pixel between and counts as 1; right 110 against next 108 reports 3.
      if (right >= next) {
        why += (why.empty() ? "" : "; ") + std::string("runs into the text of label ") +
               std::to_string(GetDlgCtrlID(other)) + " by " + std::to_string(right - next + 1) + " pixels";
        // Only the first offending label in the vector's order is reported.
        break;
      }
    }
    if (!why.empty()) out.push_back({GetDlgCtrlID(label), GbToUtf8(text), why});
  }
  return out;
}

namespace {

// The last column of the field where the text shows, and the last its room holds.
struct FieldInk {
  // Stays -1 when no column holds ink.
  int lastInk = -1;
  int lastRoom = 0;
};

// Reads the combo's painted field through its own DC, scanning the field's room and one column
// past it.
FieldInk ComboFieldInk(HWND combo, COLORREF text) {
  RECT client, room;
  UINT format = 0;
  GetClientRect(combo, &client);
  ComboRoom(client, &room, &format);
  FieldInk ink;
  ink.lastRoom = room.right - 1;
  HDC dc = GetDC(combo);
  for (int y = room.top; y < room.bottom; ++y) {
    // x runs to room.right inclusive, one past lastRoom, so ink in that column exceeds lastRoom.
    for (int x = room.left; x <= room.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      const int d = std::abs(GetRValue(c) - GetRValue(text)) + std::abs(GetGValue(c) - GetGValue(text)) +
                    std::abs(GetBValue(c) - GetBValue(text));
      // A pixel is ink when its summed channel distance to the text colour is at most 100: against
      // black, RGB(30, 30, 30) gives 90 and counts, RGB(40, 40, 30) gives 110 and does not.
      if (d <= 100) ink.lastInk = std::max(ink.lastInk, x);
    }
  }
  ReleaseDC(combo, dc);
  return ink;
}

}  // namespace

// choose must make item the one the field shows; the combo is repainted at once, before its pixels
// are read.
void ExpectEachItemWhole(HWND combo, COLORREF text, const std::function<void(int item)>& choose) {
  const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  // A box with no items fails rather than passing with nothing checked.
  ASSERT_GT(count, 0);
  for (int item = 0; item < count; ++item) {
    SCOPED_TRACE(testing::Message() << "item " << item);
    choose(item);
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const FieldInk ink = ComboFieldInk(combo, text);
    EXPECT_GE(ink.lastInk, 0) << "no text shows";
    EXPECT_LE(ink.lastInk, ink.lastRoom) << "the text runs to the edge of its field";
  }
}

}  // namespace textfits

namespace textfits {
namespace {

// A text reads when a fifth of its pixels, its strokes' cores rather than their smoothed edges,
// stand out from what lies under them by 3:1: the thin smoothed strokes of a 12-pixel text whose
// colour stands out by WCAG's 4.5:1 reach about that much. Its box may lose a pixel where an edge
// of it meets its own colour; a centred text may stand a few pixels off the middle, as its glyphs'
// ink does within their cells.
constexpr double kReadableContrast = 3.0;
constexpr int kReadableShareOf = 5;
constexpr int kEdgeSlack = 1;
constexpr int kCentreSlack = 3;
// The whole top-level window, its frame and every child are invalidated and erased, so the shot
// holds a fresh paint.
constexpr UINT kRepaint = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;

// Relative luminance of an sRGB colour: each channel linearised, then weighted 0.2126, 0.7152 and
// 0.0722.
double Luminance(COLORREF c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// The pixels of `area` (screen coordinates) on the top-level window's surface, painted afresh in
// the order in which the queue paints: a window before its children, each child before the ones
// below it, which paint over it where they overlap.
std::vector<COLORREF> Shot(HWND window, const RECT& area) {
  HWND root = GetAncestor(window, GA_ROOT);
  RedrawWindow(root, nullptr, nullptr, kRepaint);
  // The repaint is only queued; pumping lets it happen before the pixels are copied.
  PlatformPumpMessages();
  RECT box;
  GetWindowRect(root, &box);
  const int w = area.right - area.left, h = area.bottom - area.top;
  Canvas32 cv(w, h);
  HDC dc = GetWindowDC(root);
  // area is in screen coordinates; subtracting the root's window rect gives its offset on the
  // window DC. Pixels come back row by row, w per row.
  BitBlt(cv.dc(), 0, 0, w, h, dc, area.left - box.left, area.top - box.top, SRCCOPY);
  ReleaseDC(root, dc);
  std::vector<COLORREF> out;
  out.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(cv.At(x, y));
  return out;
}

std::string SizeText(int w, int h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

// A sibling that covers nine tenths of the control or more (a view made in a placeholder's place).
bool CoveredBySibling(HWND control) {
  RECT mine, theirs, both;
  GetWindowRect(control, &mine);
  const long area = static_cast<long>(mine.right - mine.left) * (mine.bottom - mine.top);
  for (HWND s = GetWindow(GetParent(control), GW_CHILD); s != nullptr; s = GetWindow(s, GW_HWNDNEXT)) {
    // The control itself and hidden siblings do not count.
    if (s == control || !IsWindowVisible(s)) continue;
    GetWindowRect(s, &theirs);
    // Example: a 100 × 20 control (2000) with 90 × 20 of it covered (1800): 18000 ≥ 18000, so it
    // is covered.
    if (IntersectRect(&both, &mine, &theirs) &&
        static_cast<long>(both.right - both.left) * (both.bottom - both.top) * 10 >= area * 9)
      return true;
  }
  return false;
}

// A text that its static's style centres stands in the middle of the static: across for
// SS_CENTER, up and down for SS_CENTERIMAGE.
std::string OffCentre(HWND control, const RECT& ink) {
  RECT client;
  GetClientRect(control, &client);
  // The client rect in screen coordinates, like the ink rect.
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
  const int left = ink.left - client.left, right = client.right - ink.right;
  const int top = ink.top - client.top, bottom = client.bottom - ink.bottom;
  std::string why;
  // Example: 10 pixels free on the left and 4 on the right differ by 6, more than 3, so the text
  // is off centre.
  if ((style & SS_TYPEMASK) == SS_CENTER && std::abs(left - right) > kCentreSlack)
    why = "not centred: " + std::to_string(left) + " pixels free on the left, " + std::to_string(right) +
          " on the right";
  if ((style & SS_CENTERIMAGE) && std::abs(top - bottom) > kCentreSlack)
    why += (why.empty() ? "" : "; ") + std::string("not centred: ") + std::to_string(top) + " pixels free above, " +
           std::to_string(bottom) + " below";
  return why;
}

}  // namespace

// The WCAG contrast ratio, from 1 for equal luminance up to 21 for black against white.
double Contrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// hide and show must remove the text and put it back; the pixels that differ between the two shots
// are taken as the text's ink, which holds only if nothing else changes between them.
Seen SeeText(HWND window, const RECT& area, const std::function<void()>& hide, const std::function<void()>& show) {
  Seen seen;
  // An empty area returns at once, without hiding anything.
  if (area.right <= area.left || area.bottom <= area.top) return seen;
  hide();
  const std::vector<COLORREF> under = Shot(window, area);
  show();
  const std::vector<COLORREF> shown = Shot(window, area);
  const int w = area.right - area.left;
  // Starts inverted so the first ink pixel sets every edge.
  RECT ink{area.right, area.bottom, area.left, area.top};
  std::vector<double> contrasts;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == under[i]) continue;
    const int x = area.left + static_cast<int>(i) % w, y = area.top + static_cast<int>(i) / w;
    ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
           std::max<LONG>(ink.bottom, y + 1)};
    // Each ink pixel is compared with the pixel that was there while the text was hidden.
    contrasts.push_back(Contrast(shown[i], under[i]));
  }
  if (contrasts.empty()) return seen;
  seen.ink = ink;
  seen.pixels = static_cast<int>(contrasts.size());
  // Example: 10 ink pixels give share = 10 - 1 - 2 = 7; after nth_element the values at indices 7
  // to 9 are at or above the one at 7, so seen.contrast is what the most contrasting fifth of the
  // ink reaches.
  const size_t share = contrasts.size() - 1 - contrasts.size() / kReadableShareOf;
  std::nth_element(contrasts.begin(), contrasts.begin() + static_cast<std::ptrdiff_t>(share), contrasts.end());
  seen.contrast = contrasts[share];
  return seen;
}

SIZE WholeInk(HFONT font, const std::string& text, int width, UINT format) {
  Canvas32 probe(1, 1);
  HGDIOBJ old = SelectObject(probe.dc(), font);
  // Laid out to the given width, at least 1 pixel.
  RECT laid{0, 0, std::max(width, 1), 0};
  DrawTextA(probe.dc(), text.c_str(), -1, &laid, format | DT_CALCRECT);
  TEXTMETRIC tm{};
  GetTextMetrics(probe.dc(), &tm);
  SelectObject(probe.dc(), old);
  // The lines as the layout makes them, with room on either side for a line wider than the room
  // and a margin all round for ink outside their cells.
  const int room = std::max(width, 1), over = std::max(0, static_cast<int>(laid.right) - room);
  const int pad = static_cast<int>(tm.tmHeight) + over;
  const int cw = room + 2 * pad, ch = static_cast<int>(laid.bottom) + 2 * pad;
  Canvas32 cv(cw, ch);
  old = SelectObject(cv.dc(), font);
  SetBkMode(cv.dc(), TRANSPARENT);
  SetTextColor(cv.dc(), kBlack);
  RECT at{pad, pad, pad + room, ch - pad};
  // Centring up and down and bottom alignment are dropped so the lines start at the top margin as
  // laid out; DT_NOCLIP lets ink outside the cells show.
  DrawTextA(cv.dc(), text.c_str(), -1, &at, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_NOCLIP);
  SelectObject(cv.dc(), old);
  RECT box{cw, ch, 0, 0};
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x)
      if (cv.At(x, y) != kWhite)
        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
               std::max<LONG>(box.bottom, y + 1)};
  // A zero size when nothing was drawn.
  return box.right > box.left ? SIZE{box.right - box.left, box.bottom - box.top} : SIZE{0, 0};
}

// Returns the reasons a shown text fails, empty when it passes; whole is its full ink size, and a
// zero size turns the cut test off.
std::string Unseen(const Seen& seen, SIZE whole) {
  if (seen.pixels == 0) return "nothing of it shows";
  const int w = seen.ink.right - seen.ink.left, h = seen.ink.bottom - seen.ink.top;
  std::string why;
  // Example: whole ink 40 × 12 with 38 × 12 showing: 38 < 39, so it is cut; 39 would pass.
  if (w < whole.cx - kEdgeSlack || h < whole.cy - kEdgeSlack)
    why = "cut: " + SizeText(w, h) + " pixels of its " + SizeText(whole.cx, whole.cy) + " show";
  if (seen.contrast < kReadableContrast) {
    char text[160];
    std::snprintf(text, sizeof text, "hard to read: a fifth of its pixels stand out from what lies under them by %.1f:1",
                  seen.contrast);
    why += (why.empty() ? "" : "; ") + std::string(text);
  }
  return why;
}

std::vector<Misfit> SeenMisfits(HWND parent) {
  std::vector<Misfit> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    // Only visible statics are judged on screen.
    if (!IsWindowVisible(c) || ClassOf(c) != "Static") continue;
    const std::string text = TextOf(c);
    RECT room;
    UINT format = 0;
    if (text.empty() || !TextRoom(c, &room, &format)) continue;
    RECT area;
    GetWindowRect(c, &area);
    const Seen seen = SeeText(
        c, area, [c] { SetWindowTextA(c, ""); }, [c, &text] { SetWindowTextA(c, text.c_str()); });
    // A static with no visible ink under a sibling that covers it is left alone.
    if (seen.pixels == 0 && CoveredBySibling(c)) continue;
    // The whole ink is laid out at the room's width and format, so it wraps as the static does.
    std::string why = Unseen(seen, WholeInk(FontOf(c), text, room.right - room.left, format));
    const std::string placed = seen.pixels > 0 ? OffCentre(c, seen.ink) : std::string();
    if (!placed.empty()) why += (why.empty() ? "" : "; ") + placed;
    if (!why.empty()) out.push_back({GetDlgCtrlID(c), GbToUtf8(text), why});
  }
  return out;
}

// One misfit per failing cell of row item; a misfit's id holds the column index.
std::vector<Misfit> SeenRowMisfits(HWND list, int item) {
  std::vector<Misfit> out;
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  // A list without a header is taken as one column.
  const int columns = header != nullptr ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  RECT client;
  GetClientRect(list, &client);
  for (int column = 0; column < columns; ++column) {
    char buffer[1024] = {};
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = buffer;
    cell.cchTextMax = sizeof buffer;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
    const std::string text = buffer;
    // LVM_GETSUBITEMRECT takes the rect kind in left and the column in top.
    RECT r{LVIR_LABEL, column, 0, 0};
    RECT area;
    // Empty cells, cells whose rect cannot be read and cells outside the client area are skipped;
    // a partly visible cell is judged on its visible part.
    if (text.empty() ||
        !SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)) ||
        !IntersectRect(&area, &r, &client))
      continue;
    // Into screen coordinates, as SeeText and Shot take them.
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&area), 2);
    auto set = [list, item, column](const char* t) {
      LVITEMA v{};
      v.iSubItem = column;
      v.pszText = const_cast<char*>(t);
      SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&v));
    };
    const Seen seen = SeeText(list, area, [&] { set(""); }, [&] { set(text.c_str()); });
    // A cell ends a text longer than itself with an ellipsis: only how it reads is judged.
    const std::string why = Unseen(seen, SIZE{0, 0});
    if (!why.empty()) out.push_back({column, GbToUtf8(text), why});
  }
  return out;
}

}  // namespace textfits
