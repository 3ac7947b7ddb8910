#include "tests/resources/TextFits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/CodePage.h"
#include "tests/platform_gdi/GdiFixture.h"

namespace textfits {
namespace {

constexpr int kCheckSquare = 17;  // the square and the gap before the text
constexpr int kGroupInset = 8;    // the frame's corner before and after the title
constexpr int kPushInset = 3;     // a push button's edge
constexpr int kComboItemInset = 3;

std::string ClassOf(HWND h) {
  char name[64] = {};
  GetClassNameA(h, name, sizeof name);
  return name;
}

std::string TextOf(HWND h) {
  const std::string cls = ClassOf(h);
  if (cls == "ComboBox") {
    const LRESULT sel = SendMessageA(h, CB_GETCURSEL, 0, 0);
    if (sel >= 0) {
      const LRESULT n = SendMessageA(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
      if (n > 0) {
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

bool StaticRoom(DWORD style, const RECT& client, RECT* room, UINT* format) {
  const UINT kind = style & SS_TYPEMASK;
  if (kind > SS_RIGHT && kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP) return false;
  UINT f = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  const bool single = kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE);
  f |= single ? DT_SINGLELINE : DT_WORDBREAK;
  if (style & SS_CENTERIMAGE) f |= DT_VCENTER;
  if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
  *room = client;
  *format = f | DT_EXPANDTABS;
  return true;
}

bool ButtonRoom(DWORD style, const RECT& client, RECT* room, UINT* format) {
  if (style & (BS_BITMAP | BS_ICON)) return false;
  const UINT kind = style & BS_TYPEMASK;
  const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  *room = client;
  switch (kind) {
    case BS_OWNERDRAW:
      return false;
    case BS_GROUPBOX:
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
      if (style & BS_LEFTTEXT)
        room->right -= kCheckSquare;
      else
        room->left += kCheckSquare;
      *format = lines;
      return true;
    default:
      InflateRect(room, -kPushInset, -kPushInset);
      *format = DT_CENTER | lines;
      return true;
  }
}

// The closed box's field: inside its edge, left of its button, the item's own inset.
bool ComboRoom(const RECT& client, RECT* room, UINT* format) {
  const int button = std::max<int>(2, client.right - 2 - GetSystemMetrics(SM_CXVSCROLL));
  *room = RECT{3 + kComboItemInset, 3, button - 1 - kComboItemInset, client.bottom - 3};
  *format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  return true;
}

HFONT FontOf(HWND control) {
  auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int TextWidth(HFONT font, const std::string& text) {
  Canvas32 probe(1, 1);
  HGDIOBJ old = SelectObject(probe.dc(), font);
  SIZE size{};
  GetTextExtentPoint32(probe.dc(), text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(probe.dc(), old);
  return size.cx;
}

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
  RECT calc{0, 0, room.right - room.left, 0};
  DrawTextA(probe.dc(), text.c_str(), -1, &calc, format | DT_CALCRECT);
  TEXTMETRIC tm{};
  GetTextMetrics(probe.dc(), &tm);
  SelectObject(probe.dc(), old);
  m.widest = calc.right - calc.left;
  // Drawn once clipped to the room and once free of it, with room around for all of its lines.
  const int pad = static_cast<int>(tm.tmHeight) + (calc.bottom - calc.top) + m.widest;
  m.cut = InkOf(font, text, room, format, pad) != InkOf(font, text, room, format | DT_NOCLIP, pad);
  return m;
}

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

std::vector<Misfit> RunTogether(const std::vector<HWND>& labels) {
  std::vector<Misfit> out;
  for (HWND label : labels) {
    RECT r;
    GetWindowRect(label, &r);
    // Up to a pixel before the next label's text, or to the label's own edge for the last of a row.
    LONG limit = r.right;
    for (HWND other : labels) {
      RECT o;
      GetWindowRect(other, &o);
      if (o.top == r.top && o.left > r.left) limit = std::min(limit, o.left - 1);
    }
    const std::string text = TextOf(label);
    const int width = TextWidth(FontOf(label), text);
    if (r.left + width > limit)
      out.push_back({GetDlgCtrlID(label), GbToUtf8(text),
                     std::to_string(width) + " pixels wide with room for " + std::to_string(limit - r.left)});
  }
  return out;
}

namespace {

// The last column of the field where the text shows, and the last its room holds.
struct FieldInk {
  int lastInk = -1;
  int lastRoom = 0;
};

FieldInk ComboFieldInk(HWND combo, COLORREF text) {
  RECT client, room;
  UINT format = 0;
  GetClientRect(combo, &client);
  ComboRoom(client, &room, &format);
  FieldInk ink;
  ink.lastRoom = room.right - 1;
  HDC dc = GetDC(combo);
  for (int y = room.top; y < room.bottom; ++y) {
    for (int x = room.left; x <= room.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      const int d = std::abs(GetRValue(c) - GetRValue(text)) + std::abs(GetGValue(c) - GetGValue(text)) +
                    std::abs(GetBValue(c) - GetBValue(text));
      if (d <= 100) ink.lastInk = std::max(ink.lastInk, x);
    }
  }
  ReleaseDC(combo, dc);
  return ink;
}

}  // namespace

void ExpectEachItemWhole(HWND combo, COLORREF text, const std::function<void(int item)>& choose) {
  const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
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
