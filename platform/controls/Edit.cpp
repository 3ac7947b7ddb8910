// The "Edit" class: single-line and multi-line text entry over GB18030 program text. Positions are byte
// offsets, and every position the control settles on is a character boundary, so a double-byte
// character is never split by the caret, a selection, a deletion or the length limit.
#include "platform/controls/Edit.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/RichEditConstants.h"
#include "platform/controls/ScrollBar.h"

namespace controls {

namespace {

constexpr size_t kDefaultLimit = 0x7FFFFFFE;
constexpr int kMargin = 2;

struct EditState {
  std::string text;
  size_t anchor = 0, caret = 0;
  size_t limit = kDefaultLimit;
  bool modified = false;
  bool focus = false;
  bool dragging = false;
  HFONT font = nullptr;
  int scrollX = 0;
  int firstLine = 0;
  std::string pending;  // lead bytes of a character still arriving through WM_CHAR
  std::string undoText;
  bool canUndo = false;
  char passwordChar = '*';
  // Rich edits: a colour per byte of text (CLR_DEFAULT draws in the default colour), the colour of
  // what is typed next, the notices the parent asked for and the background.
  bool rich = false;
  std::vector<COLORREF> colors;
  std::vector<COLORREF> undoColors;
  COLORREF insertColor = CLR_DEFAULT;
  COLORREF defaultColor = CLR_DEFAULT;
  COLORREF background = CLR_DEFAULT;
  // The height in twips of each byte (0: the control's font), kept by the same rules as the
  // colours, and the fonts of the heights in use, made from the control's font.
  std::vector<LONG> heights;
  std::vector<LONG> undoHeights;
  LONG insertHeight = 0;
  LONG defaultHeight = 0;
  mutable std::map<LONG, HFONT> sizedFonts;
  DWORD eventMask = ENM_NONE;
  bool hideSelection = false;
  // Multi-line edits created with WS_VSCROLL / WS_HSCROLL keep those bars up to date.
  bool vscroll = false;
  bool hscroll = false;
  bool publishing = false;  // inside our own SetScrollInfo, which may resize the window
};

// Rich edits send EN_CHANGE and EN_UPDATE only when their event mask asks for them.
void EditNotify(HWND h, const EditState* s, int code) {
  if (s->rich && code == EN_CHANGE && !(s->eventMask & ENM_CHANGE)) return;
  if (s->rich && code == EN_UPDATE && !(s->eventMask & ENM_UPDATE)) return;
  NotifyParent(h, code);
}

bool Multi(HWND h) {
  return (StyleOf(h) & ES_MULTILINE) != 0;
}
bool ReadOnly(HWND h) {
  return (StyleOf(h) & ES_READONLY) != 0;
}
size_t SelMin(const EditState* s) {
  return std::min(s->anchor, s->caret);
}
size_t SelMax(const EditState* s) {
  return std::max(s->anchor, s->caret);
}

// A DC of the control with its font selected, released on scope exit.
class FontDc {
 public:
  FontDc(HWND h, EditState* s) : h_(h), dc_(GetDC(h)) { old_ = SelectObject(dc_, ControlFont(h, s->font)); }
  ~FontDc() {
    SelectObject(dc_, old_);
    ReleaseDC(h_, dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HWND h_;
  HDC dc_;
  HGDIOBJ old_;
};

struct Line {
  size_t start, end;  // end excludes the line break
};

std::vector<Line> Lines(HWND h, const std::string& t) {
  std::vector<Line> out;
  if (!Multi(h)) return {{0, t.size()}};
  size_t start = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '\n') continue;
    size_t end = (i > start && t[i - 1] == '\r') ? i - 1 : i;
    out.push_back({start, end});
    start = i + 1;
  }
  out.push_back({start, t.size()});
  return out;
}

int LineOf(const std::vector<Line>& lines, size_t pos) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (pos <= lines[i].end) return static_cast<int>(i);
  return static_cast<int>(lines.size()) - 1;
}

std::string Shown(HWND h, const EditState* s, size_t from, size_t to) {
  if (!(StyleOf(h) & ES_PASSWORD)) return s->text.substr(from, to - from);
  size_t n = 0;
  for (size_t i = from; i < to; i += CharLen(s->text, i)) ++n;
  return std::string(n, s->passwordChar);
}

int Width(HDC dc, const std::string& t) {
  SIZE sz{0, 0};
  if (!t.empty()) GetTextExtentPoint32(dc, t.c_str(), static_cast<int>(t.size()), &sz);
  return sz.cx;
}

constexpr int kTwipsPerInch = 1440;

// a * b / c, rounded to the nearest.
LONG Scale(LONG a, LONG b, LONG c) {
  return static_cast<LONG>((static_cast<long long>(a) * b + c / 2) / c);
}

bool Sized(const EditState* s) {
  return s->rich && std::any_of(s->heights.begin(), s->heights.end(), [](LONG t) { return t > 0; });
}

LONG HeightAt(const EditState* s, size_t pos) {
  return pos < s->heights.size() ? s->heights[pos] : 0;
}

// The control's font at a height in twips (0: the font itself).
HFONT RunFont(HWND h, HDC dc, const EditState* s, LONG twips) {
  HFONT base = ControlFont(h, s->font);
  if (twips <= 0) return base;
  HFONT& font = s->sizedFonts[twips];
  if (font == nullptr) {
    LOGFONT lf{};
    GetObject(base, sizeof lf, &lf);
    lf.lfHeight = -Scale(twips, GetDeviceCaps(dc, LOGPIXELSY), kTwipsPerInch);
    font = CreateFontIndirect(&lf);
  }
  return font != nullptr ? font : base;
}

void DropSizedFonts(const EditState* s) {
  for (auto& [twips, font] : s->sizedFonts) DeleteObject(font);
  s->sizedFonts.clear();
}

// End of the run of one height that starts at `from`, not past `to`.
size_t HeightRunEnd(const EditState* s, size_t from, size_t to) {
  size_t q = from;
  while (q < to && HeightAt(s, q) == HeightAt(s, from)) ++q;
  return std::max(q, std::min(to, from + CharLen(s->text, from)));
}

TEXTMETRIC MetricsOf(HDC dc, HFONT font) {
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  return tm;
}

// Widths of a line saturate here, so that a position and a width still add up in an int.
constexpr long long kMaxWidth = (1 << 30) - 1;

// Width of the bytes from..to of one line, each run in its own height.
int SpanWidth(HWND h, HDC dc, const EditState* s, size_t from, size_t to) {
  if (!Sized(s)) return Width(dc, Shown(h, s, from, to));
  long long w = 0;
  for (size_t p = from; p < to;) {
    size_t q = HeightRunEnd(s, p, to);
    HGDIOBJ old = SelectObject(dc, RunFont(h, dc, s, HeightAt(s, p)));
    w += Width(dc, Shown(h, s, p, q));
    SelectObject(dc, old);
    p = q;
  }
  return static_cast<int>(std::min(w, kMaxWidth));
}

// Where each character of `shown` starts and where the last one ends, measured in one pass:
// starts[i] for a character that begins at byte i, starts[shown.size()] for the end.
std::vector<int> CharStarts(HDC dc, const std::string& shown) {
  std::vector<int> starts(shown.size() + 1, 0);
  if (shown.empty()) return starts;
  std::vector<INT> ends(shown.size());
  SIZE size{};
  GetTextExtentExPoint(dc, shown.c_str(), static_cast<int>(shown.size()), 0, nullptr, ends.data(), &size);
  for (size_t i = 0; i < shown.size(); i += CharLen(shown, i)) starts[i] = i == 0 ? 0 : ends[i - 1];
  starts[shown.size()] = size.cx;
  return starts;
}

// The x of each character boundary of the bytes from..to of one line, from the start of the span
// (edges[i - from] for a character that begins at byte i, and for `to`), each run in its own height.
std::vector<int> CharEdges(HWND h, HDC dc, const EditState* s, size_t from, size_t to) {
  std::vector<int> edges(to - from + 1, 0);
  const bool password = (StyleOf(h) & ES_PASSWORD) != 0;
  long long base = 0;
  for (size_t p = from; p < to;) {
    size_t q = Sized(s) ? HeightRunEnd(s, p, to) : to;
    HGDIOBJ old = SelectObject(dc, RunFont(h, dc, s, HeightAt(s, p)));
    const std::string shown = Shown(h, s, p, q);
    const std::vector<int> starts = CharStarts(dc, shown);
    SelectObject(dc, old);
    // A password shows one mark for each character.
    size_t at = 0;
    for (size_t i = p; i < q; i += CharLen(s->text, i)) {
      edges[i - from] = static_cast<int>(std::min(base + starts[at], kMaxWidth));
      at += password ? 1 : CharLen(s->text, i);
    }
    base += starts[shown.size()];
    p = q;
  }
  edges[to - from] = static_cast<int>(std::min(base, kMaxWidth));
  return edges;
}

// Every line takes the height of the tallest run of the text, so that lines stay evenly spaced
// and the caret, the mouse and the scroll bar agree on where each line stands.
struct Pitch {
  int height;
  int ascent;
};

Pitch PitchOf(HWND h, HDC dc, const EditState* s) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  Pitch pitch{tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 16, static_cast<int>(tm.tmAscent)};
  if (!Sized(s)) return pitch;
  std::vector<LONG> seen;
  for (LONG twips : s->heights) {
    if (twips <= 0 || std::find(seen.begin(), seen.end(), twips) != seen.end()) continue;
    seen.push_back(twips);
    const TEXTMETRIC run = MetricsOf(dc, RunFont(h, dc, s, twips));
    pitch.height = std::max(pitch.height, static_cast<int>(run.tmHeight));
    pitch.ascent = std::max(pitch.ascent, static_cast<int>(run.tmAscent));
  }
  return pitch;
}

int LineHeight(HWND h, HDC dc, const EditState* s) {
  return PitchOf(h, dc, s).height;
}

RECT Client(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

// Left edge of a line's text in client coordinates, before scrolling.
int LineOrigin(HWND h, HDC dc, const EditState* s, const Line& l) {
  RECT rc = Client(h);
  DWORD style = StyleOf(h);
  int w = SpanWidth(h, dc, s, l.start, l.end);
  int avail = rc.right - rc.left - 2 * kMargin;
  if (style & ES_RIGHT) return kMargin + std::max(0, avail - w);
  if (style & ES_CENTER) return kMargin + std::max(0, (avail - w) / 2);
  return kMargin;
}

int TopOfText(HWND h, HDC dc, const EditState* s) {
  if (Multi(h)) return 1;
  RECT rc = Client(h);
  return std::max(0, (rc.bottom - rc.top - LineHeight(h, dc, s)) / 2);
}

POINT PosToPoint(HWND h, HDC dc, const EditState* s, size_t pos) {
  auto lines = Lines(h, s->text);
  int li = LineOf(lines, pos);
  const Line& l = lines[static_cast<size_t>(li)];
  int x = LineOrigin(h, dc, s, l) + SpanWidth(h, dc, s, l.start, pos) - s->scrollX;
  int y = TopOfText(h, dc, s) + (li - s->firstLine) * LineHeight(h, dc, s);
  return {x, y};
}

size_t PointToPos(HWND h, HDC dc, const EditState* s, POINT p) {
  auto lines = Lines(h, s->text);
  int li = s->firstLine + (p.y - TopOfText(h, dc, s)) / LineHeight(h, dc, s);
  li = std::clamp(li, 0, static_cast<int>(lines.size()) - 1);
  const Line& l = lines[static_cast<size_t>(li)];
  const long long x0 = LineOrigin(h, dc, s, l) - s->scrollX;
  const std::vector<int> edges = CharEdges(h, dc, s, l.start, l.end);
  size_t best = l.start;
  for (size_t i = l.start; i < l.end;) {
    size_t next = i + CharLen(s->text, i);
    long long left = x0 + edges[i - l.start], right = x0 + edges[next - l.start];
    if (p.x < (left + right) / 2) return i;
    best = next;
    i = next;
  }
  return best;
}

// Whole lines that fit between the top and bottom margins.
int VisibleLines(HWND h, HDC dc, const EditState* s) {
  RECT rc = Client(h);
  return std::max(1, (rc.bottom - rc.top - 2) / LineHeight(h, dc, s));
}

// The first line never scrolls past the point where the last line sits at the bottom.
int MaxFirstLine(HWND h, HDC dc, const EditState* s) {
  return std::max(0, static_cast<int>(Lines(h, s->text).size()) - VisibleLines(h, dc, s));
}

void PlaceCaret(HWND h, HDC dc, const EditState* s) {
  if (!s->focus) return;
  POINT p = PosToPoint(h, dc, s, s->caret);
  SetCaretPos(p.x, p.y);
}

int WidestLine(HWND h, HDC dc, const EditState* s) {
  int widest = 0;
  for (const Line& l : Lines(h, s->text)) widest = std::max(widest, SpanWidth(h, dc, s, l.start, l.end));
  return widest;
}

void PublishBars(HWND h, HDC dc, EditState* s) {
  // Edits keep their bars, disabled while all fits; rich edits let them go unless asked to keep them.
  UINT keep = !s->rich || (StyleOf(h) & ES_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
  if (s->vscroll) {
    s->firstLine = std::clamp(s->firstLine, 0, MaxFirstLine(h, dc, s));
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | keep, 0, 0, 0, 0, 0};
    si.nMax = static_cast<int>(Lines(h, s->text).size()) - 1;
    si.nPage = static_cast<UINT>(VisibleLines(h, dc, s));
    si.nPos = s->firstLine;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
  if (s->hscroll) {
    RECT rc = Client(h);
    int page = std::max(1, static_cast<int>(rc.right - rc.left));
    // The caret may have pushed the text further left than the widest line needs.
    int extent = std::max(WidestLine(h, dc, s) + 2 * kMargin, s->scrollX + page);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | keep, 0, 0, 0, 0, 0};
    si.nMax = extent - 1;
    si.nPage = static_cast<UINT>(page);
    si.nPos = s->scrollX;
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
  }
}

// Tells the bars where the text stands. The flag guards against the WM_SIZE that a change of the frame
// sends from inside SetScrollInfo.
void Publish(HWND h, EditState* s) {
  if (!(s->vscroll || s->hscroll) || s->publishing) return;
  s->publishing = true;
  FontDc fd(h, s);
  HDC dc = fd.dc();
  // A bar that comes or goes changes the other's page: one more round settles it.
  for (int round = 0; round < 2; ++round) {
    RECT before = Client(h);
    PublishBars(h, dc, s);
    RECT after = Client(h);
    if (EqualRect(&before, &after)) break;
  }
  s->publishing = false;
}

// Brings the caret into view and tells the bars.
void ScrollToCaret(HWND h, EditState* s) {
  FontDc fd(h, s);
  HDC dc = fd.dc();
  RECT rc = Client(h);
  auto lines = Lines(h, s->text);
  int li = LineOf(lines, s->caret);
  int visibleLines = VisibleLines(h, dc, s);
  if (li < s->firstLine) s->firstLine = li;
  if (li >= s->firstLine + visibleLines) s->firstLine = li - visibleLines + 1;
  const Line& l = lines[static_cast<size_t>(li)];
  int x = LineOrigin(h, dc, s, l) + SpanWidth(h, dc, s, l.start, s->caret);
  int width = rc.right - rc.left - kMargin;
  if (x - s->scrollX > width) s->scrollX = x - width + (rc.right - rc.left) / 4;
  if (x - s->scrollX < kMargin) s->scrollX = std::max(0, x - kMargin - (rc.right - rc.left) / 4);
  if (s->scrollX < 0) s->scrollX = 0;
  Publish(h, s);
  PlaceCaret(h, dc, s);  // after publishing, which keeps the first line in range
}

void Changed(HWND h, EditState* s) {
  ScrollToCaret(h, s);
  InvalidateRect(h, nullptr, FALSE);
}

// The bars move the view only; the caret keeps its place in the text.
LRESULT OnScroll(HWND h, EditState* s, UINT msg, WPARAM wParam) {
  if (!Multi(h)) return 0;
  bool vert = msg == WM_VSCROLL;
  int bar = vert ? SB_VERT : SB_HORZ;
  int pos = vert ? s->firstLine : s->scrollX;
  {
    FontDc fd(h, s);
    HDC dc = fd.dc();
    RECT rc = Client(h);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int line = vert ? 1 : std::max(1, static_cast<int>(tm.tmAveCharWidth));
    int page = vert ? VisibleLines(h, dc, s) : std::max(1, static_cast<int>(rc.right - rc.left));
    int most = vert ? MaxFirstLine(h, dc, s) : std::max(0, WidestLine(h, dc, s) + 2 * kMargin - page);
    if (!ScrollCodeTarget(LOWORD(wParam), pos, line, page, ScrollThumbPosition(h, bar, HIWORD(wParam)), most,
                          &pos))
      return 0;
    pos = std::clamp(pos, 0, std::max(most, vert ? 0 : s->scrollX));
    if (pos == (vert ? s->firstLine : s->scrollX)) return 0;
    (vert ? s->firstLine : s->scrollX) = pos;
  }
  Publish(h, s);
  FontDc fd(h, s);
  PlaceCaret(h, fd.dc(), s);
  InvalidateRect(h, nullptr, FALSE);
  return 0;
}

void SetSel(HWND h, EditState* s, size_t anchor, size_t caret) {
  s->anchor = SnapBack(s->text, std::min(anchor, s->text.size()));
  s->caret = SnapBack(s->text, std::min(caret, s->text.size()));
  Changed(h, s);
}

// Replaces the selection with `in`, keeping within the limit; returns false when nothing changed.
bool ReplaceSel(HWND h, EditState* s, std::string in, bool notify) {
  if (!Multi(h)) {
    // A single line keeps only the first line of what comes in.
    size_t cut = in.find_first_of("\r\n");
    if (cut != std::string::npos) in.resize(cut);
  }
  size_t a = SelMin(s), b = SelMax(s);
  size_t room = s->limit - std::min(s->limit, s->text.size() - (b - a));
  bool truncated = false;
  if (in.size() > room) {
    size_t keep = 0;
    while (keep < in.size() && keep + CharLen(in, keep) <= room) keep += CharLen(in, keep);
    in.resize(keep);
    truncated = true;
  }
  if (in.empty() && a == b) {
    if (truncated && notify) EditNotify(h, s, EN_MAXTEXT);
    return false;
  }
  s->undoText = s->text;
  s->undoColors = s->colors;
  s->undoHeights = s->heights;
  s->canUndo = true;
  s->text.replace(a, b - a, in);
  s->colors.erase(s->colors.begin() + static_cast<long>(a), s->colors.begin() + static_cast<long>(b));
  s->colors.insert(s->colors.begin() + static_cast<long>(a), in.size(), s->insertColor);
  s->heights.erase(s->heights.begin() + static_cast<long>(a), s->heights.begin() + static_cast<long>(b));
  s->heights.insert(s->heights.begin() + static_cast<long>(a), in.size(), s->insertHeight);
  s->anchor = s->caret = a + in.size();
  s->modified = true;
  Changed(h, s);
  if (notify) {
    if (truncated) EditNotify(h, s, EN_MAXTEXT);
    EditNotify(h, s, EN_UPDATE);
    EditNotify(h, s, EN_CHANGE);
  }
  return true;
}

// Rich edits give ES_NUMBER's bit another meaning (ES_DISABLENOSCROLL).
bool NumberOnly(HWND h, const EditState* s) {
  return !s->rich && (StyleOf(h) & ES_NUMBER);
}

bool CharAllowed(HWND h, const EditState* s, unsigned char c) {
  if (NumberOnly(h, s) && !(c >= '0' && c <= '9')) return false;
  return true;
}

void TypeBytes(HWND h, EditState* s, std::string in) {
  DWORD style = StyleOf(h);
  for (char& c : in) {
    if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  ReplaceSel(h, s, in, true);
}

void OnChar(HWND h, EditState* s, unsigned char c) {
  if (!s->pending.empty()) {
    s->pending.push_back(static_cast<char>(c));
    size_t need = CharLen(s->pending + std::string(3, '\x30'), 0);
    if (s->pending.size() < need) return;
    std::string ch;
    ch.swap(s->pending);
    if (!ReadOnly(h) && !NumberOnly(h, s)) TypeBytes(h, s, ch);
    return;
  }
  if (c >= 0x81 && c != 0xFF) {
    s->pending.assign(1, static_cast<char>(c));
    return;
  }
  if (ReadOnly(h)) return;
  if (c == '\b') {
    if (SelMin(s) == SelMax(s) && s->caret > 0) s->anchor = SnapBack(s->text, s->caret - 1);
    if (SelMin(s) != SelMax(s)) ReplaceSel(h, s, "", true);
    return;
  }
  if (c == '\r') {
    if (Multi(h)) TypeBytes(h, s, "\r\n");
    return;
  }
  if (c == '\t') {
    if (Multi(h)) TypeBytes(h, s, "\t");
    return;
  }
  if (c < 0x20 || c == 0x7F) return;
  if (!CharAllowed(h, s, c)) {
    MessageBeep(0);
    return;
  }
  TypeBytes(h, s, std::string(1, static_cast<char>(c)));
}

size_t NextPos(const EditState* s, size_t pos) {
  if (pos >= s->text.size()) return s->text.size();
  size_t n = pos + CharLen(s->text, pos);
  if (s->text[pos] == '\r' && n < s->text.size() && s->text[n] == '\n') ++n;
  return n;
}

size_t PrevPos(const EditState* s, size_t pos) {
  if (pos == 0) return 0;
  size_t p = SnapBack(s->text, pos - 1);
  if (s->text[p] == '\n' && p > 0 && s->text[p - 1] == '\r') --p;
  return p;
}

// Where another program answers a paste, its answer comes later as this message.
UINT PasteAnswerMessage() {
  static const UINT message = RegisterWindowMessageA("PlatformEditPasteAnswer");
  return message;
}

void InsertPasted(HWND h, EditState* s, std::string text) {
  if (ReadOnly(h)) return;
  if (NumberOnly(h, s))
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }), text.end());
  ReplaceSel(h, s, text, true);
}

void Paste(HWND h, EditState* s) {
  std::string text;
  if (BeginClipboardPaste(h, PasteAnswerMessage(), &text) == ClipboardRead::kData) InsertPasted(h, s, text);
}

// Another program's answer: its text, or nothing; the user is told when it did not come whole.
void OnPasteAnswer(HWND h, EditState* s, WPARAM answer) {
  std::string text;
  const ClipboardRead read = TakeClipboardPaste(answer, &text);
  if (read == ClipboardRead::kData) InsertPasted(h, s, text);
  if (read != ClipboardRead::kGaveUp) return;
  const HWND top = GetAncestor(h, GA_ROOT);
  char title[256] = "";
  GetWindowTextA(top, title, sizeof title);
  MessageBoxA(top, "没能从剪贴板取到内容，什么也没有粘贴。", title, MB_OK | MB_ICONWARNING);
}

bool Copy(EditState* s, HWND h) {
  if (SelMin(s) == SelMax(s) || (StyleOf(h) & ES_PASSWORD)) return false;
  return SetClipboardText(s->text.substr(SelMin(s), SelMax(s) - SelMin(s)), h);
}

void MoveCaret(HWND h, EditState* s, size_t to, bool extend) {
  s->caret = to;
  if (!extend) s->anchor = to;
  Changed(h, s);
}

size_t VerticalMove(HWND h, EditState* s, int lines) {
  FontDc fd(h, s);
  POINT p = PosToPoint(h, fd.dc(), s, s->caret);
  p.y += lines * LineHeight(h, fd.dc(), s) + 1;
  return PointToPos(h, fd.dc(), s, p);
}

LRESULT OnKeyDown(HWND h, EditState* s, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  auto lines = Lines(h, s->text);
  const Line& l = lines[static_cast<size_t>(LineOf(lines, s->caret))];
  switch (vk) {
    case VK_LEFT:
      if (!shift && SelMin(s) != SelMax(s))
        MoveCaret(h, s, SelMin(s), false);
      else
        MoveCaret(h, s, PrevPos(s, s->caret), shift);
      return 0;
    case VK_RIGHT:
      if (!shift && SelMin(s) != SelMax(s))
        MoveCaret(h, s, SelMax(s), false);
      else
        MoveCaret(h, s, NextPos(s, s->caret), shift);
      return 0;
    case VK_HOME:
      MoveCaret(h, s, ctrl ? 0 : l.start, shift);
      return 0;
    case VK_END:
      MoveCaret(h, s, ctrl ? s->text.size() : l.end, shift);
      return 0;
    case VK_UP:
    case VK_DOWN:
      if (Multi(h)) MoveCaret(h, s, VerticalMove(h, s, vk == VK_UP ? -1 : 1), shift);
      return 0;
    case VK_DELETE:
      if (ReadOnly(h)) return 0;
      if (shift) {
        SendMessageA(h, WM_CUT, 0, 0);
        return 0;
      }
      if (SelMin(s) == SelMax(s)) s->anchor = NextPos(s, s->caret);
      ReplaceSel(h, s, "", true);
      return 0;
    case VK_INSERT:
      if (ctrl) SendMessageA(h, WM_COPY, 0, 0);
      if (shift) SendMessageA(h, WM_PASTE, 0, 0);
      return 0;
    default:
      break;
  }
  if (!ctrl) return 0;
  switch (vk) {
    case 'A':
      SetSel(h, s, 0, s->text.size());
      break;
    case 'C':
      SendMessageA(h, WM_COPY, 0, 0);
      break;
    case 'X':
      SendMessageA(h, WM_CUT, 0, 0);
      break;
    case 'V':
      SendMessageA(h, WM_PASTE, 0, 0);
      break;
    case 'Z':
      SendMessageA(h, WM_UNDO, 0, 0);
      break;
    default:
      break;
  }
  return 0;
}

// End of the run of equal colour and height that starts at `from`, not past `to`.
size_t RunEnd(const EditState* s, size_t from, size_t to) {
  size_t q = from;
  while (q < to && q < s->colors.size() && s->colors[q] == s->colors[from] && HeightAt(s, q) == HeightAt(s, from)) ++q;
  return std::max(q, std::min(to, from + CharLen(s->text, from)));
}

// The part of a run drawn from x that shows between left and right: the bytes [from, to) of what
// the run shows and where they start. Characters a line's height outside still count: glyphs may
// reach beyond their cells.
struct InView {
  size_t from = 0, to = 0;
  long long x = 0;
};

InView PartInView(HDC dc, const std::string& shown, long long x, long long left, long long right, int slack) {
  InView v;
  const std::vector<int> starts = CharStarts(dc, shown);
  v.from = shown.size();
  for (size_t i = 0; i < shown.size(); i += CharLen(shown, i)) {
    const size_t next = i + CharLen(shown, i);
    if (x + starts[i] >= right + slack) break;
    if (x + starts[next] > left - slack && v.from == shown.size()) v.from = i, v.x = x + starts[i];
    v.to = next;
  }
  if (v.from >= v.to) v.from = v.to = 0;
  return v;
}

void Paint(HWND h, EditState* s, HDC dc) {
  RECT rc = Client(h);
  bool disabled = !IsWindowEnabled(h);
  if (s->rich) {
    // Rich edits paint their own background and ask nobody for colours.
    HBRUSH b = CreateSolidBrush(s->background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->background);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    SetTextColor(dc, s->defaultColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s->defaultColor);
  } else {
    HBRUSH back = ControlColor(h, dc, ReadOnly(h) || disabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &rc, back);
  }
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(h, s->font));
  COLORREF textColor = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
  const Pitch pitch = PitchOf(h, dc, s);
  int lh = pitch.height;
  int top = TopOfText(h, dc, s);
  bool showSel = (s->focus || (StyleOf(h) & ES_NOHIDESEL)) && !s->hideSelection;
  size_t a = SelMin(s), b = SelMax(s);
  auto lines = Lines(h, s->text);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = static_cast<size_t>(s->firstLine); i < lines.size(); ++i) {
    int y = top + (static_cast<int>(i) - s->firstLine) * lh;
    if (y > rc.bottom) break;
    const Line& l = lines[i];
    int x0 = LineOrigin(h, dc, s, l) - s->scrollX;
    size_t cuts[4] = {l.start, std::clamp(a, l.start, l.end), std::clamp(b, l.start, l.end), l.end};
    // Only what lies in view is drawn: a pasted paragraph may run far past both edges.
    bool pastRight = false;
    for (int part = 0; part < 3 && !pastRight; ++part) {
      bool selected = part == 1 && showSel;
      for (size_t p = cuts[part]; p < cuts[part + 1];) {
        size_t q = RunEnd(s, p, cuts[part + 1]);
        const long long x = x0 + SpanWidth(h, dc, s, l.start, p);
        if (x >= rc.right) {
          pastRight = true;
          break;
        }
        const COLORREF own = p < s->colors.size() ? s->colors[p] : CLR_DEFAULT;
        // Runs of every height stand on the line's common baseline.
        SelectObject(dc, RunFont(h, dc, s, HeightAt(s, p)));
        const std::string shown = Shown(h, s, p, q);
        const InView v = PartInView(dc, shown, x, rc.left, rc.right, lh);
        p = q;
        if (v.from >= v.to) continue;
        const std::string piece = shown.substr(v.from, v.to - v.from);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        const int left = static_cast<int>(v.x);
        if (selected) {
          RECT sel{left, y, left + Width(dc, piece), y + lh};
          FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        COLORREF c = (own == CLR_DEFAULT || disabled) ? textColor : own;
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : c);
        TextOut(dc, left, y + pitch.ascent - static_cast<int>(tm.tmAscent), piece.c_str(),
                static_cast<int>(piece.size()));
      }
    }
  }
  SelectObject(dc, oldFont);
}

void OnSetFocus(HWND h, EditState* s) {
  s->focus = true;
  {
    FontDc fd(h, s);
    CreateCaret(h, nullptr, 1, LineHeight(h, fd.dc(), s));
  }
  ScrollToCaret(h, s);
  ShowCaret(h);
  InvalidateRect(h, nullptr, FALSE);
  EditNotify(h, s, EN_SETFOCUS);
}

void OnKillFocus(HWND h, EditState* s) {
  s->focus = false;
  s->pending.clear();
  DestroyCaret();
  InvalidateRect(h, nullptr, FALSE);
  EditNotify(h, s, EN_KILLFOCUS);
}

LRESULT OnMouse(HWND h, EditState* s, UINT msg, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      FontDc fd(h, s);
      MoveCaret(h, s, PointToPos(h, fd.dc(), s, p), GetKeyState(VK_SHIFT) < 0);
      s->dragging = true;
      SetCapture(h);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      // Selects the word (a run of characters up to spaces) under the mouse.
      FontDc fd(h, s);
      size_t at = PointToPos(h, fd.dc(), s, p), a = at, b = at;
      while (a > 0 && !isspace(static_cast<unsigned char>(s->text[a - 1]))) a = PrevPos(s, a);
      while (b < s->text.size() && !isspace(static_cast<unsigned char>(s->text[b]))) b = NextPos(s, b);
      SetSel(h, s, a, b);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging && GetCapture() == h) {
        FontDc fd(h, s);
        MoveCaret(h, s, PointToPos(h, fd.dc(), s, p), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        s->dragging = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    default:
      return 0;
  }
}

LRESULT GetLineText(EditState* s, HWND h, WPARAM line, LPARAM buf) {
  auto lines = Lines(h, s->text);
  if (buf == 0 || line >= lines.size()) return 0;
  char* out = reinterpret_cast<char*>(buf);
  WORD cap = *reinterpret_cast<WORD*>(out);
  const Line& l = lines[line];
  size_t n = std::min<size_t>(cap, l.end - l.start);
  s->text.copy(out, n, l.start);
  return static_cast<LRESULT>(n);
}

void SetCharHeight(EditState* s, WPARAM flags, LONG twips) {
  if (flags & SCF_ALL) {
    std::fill(s->heights.begin(), s->heights.end(), twips);
    s->defaultHeight = s->insertHeight = twips;
  } else if (flags & SCF_SELECTION) {
    size_t a = SelMin(s), b = SelMax(s);
    if (a == b) s->insertHeight = twips;
    std::fill(s->heights.begin() + static_cast<long>(a), s->heights.begin() + static_cast<long>(b), twips);
  } else {
    s->defaultHeight = twips;
  }
}

// The height of the control's font in twips.
LONG FontTwips(HWND h, const EditState* s) {
  HDC dc = GetDC(h);
  LOGFONT lf{};
  GetObject(ControlFont(h, s->font), sizeof lf, &lf);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(h, dc);
  LONG pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  if (pixels == 0) pixels = 16;
  return dpi > 0 ? Scale(pixels, kTwipsPerInch, dpi) : pixels * 15;
}

COLORREF FormatColor(const CHARFORMATA* cf) {
  return (cf->dwEffects & CFE_AUTOCOLOR) ? CLR_DEFAULT : cf->crTextColor;
}

// Colour and height are the attributes of a character format kept per character.
LRESULT SetCharFormat(HWND h, EditState* s, WPARAM flags, const CHARFORMATA* cf) {
  if (cf == nullptr || cf->cbSize < sizeof(CHARFORMATA)) return 0;
  if (cf->dwMask & CFM_SIZE) SetCharHeight(s, flags, std::max<LONG>(0, cf->yHeight));
  if (!(cf->dwMask & CFM_COLOR)) {
    if (cf->dwMask & CFM_SIZE) Changed(h, s);
    return 1;
  }
  COLORREF c = FormatColor(cf);
  if (flags & SCF_ALL) {
    std::fill(s->colors.begin(), s->colors.end(), c);
    s->defaultColor = s->insertColor = c;
  } else if (flags & SCF_SELECTION) {
    size_t a = SelMin(s), b = SelMax(s);
    if (a == b) s->insertColor = c;  // at the caret: what is inserted next
    std::fill(s->colors.begin() + static_cast<long>(a), s->colors.begin() + static_cast<long>(b), c);
  } else {
    s->defaultColor = c;
  }
  // A new height moves the lines and the caret.
  if (cf->dwMask & CFM_SIZE) {
    Changed(h, s);
  } else {
    InvalidateRect(h, nullptr, FALSE);
  }
  return 1;
}

LRESULT RichMessage(HWND h, EditState* s, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (msg) {
    case EM_EXSETSEL: {
      auto* r = reinterpret_cast<const CHARRANGE*>(lParam);
      if (r == nullptr) return 0;
      SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(r->cpMin), r->cpMax);
      return static_cast<LRESULT>(SelMax(s));
    }
    case EM_EXGETSEL: {
      auto* r = reinterpret_cast<CHARRANGE*>(lParam);
      if (r) *r = CHARRANGE{static_cast<LONG>(SelMin(s)), static_cast<LONG>(SelMax(s))};
      return 0;
    }
    case EM_EXLIMITTEXT:
      s->limit = lParam ? static_cast<size_t>(lParam) : kDefaultLimit;
      return 0;
    case EM_SETCHARFORMAT:
      return SetCharFormat(h, s, wParam, reinterpret_cast<const CHARFORMATA*>(lParam));
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMATA*>(lParam);
      if (cf == nullptr || cf->cbSize < sizeof(CHARFORMATA)) return 0;
      size_t a = SelMin(s);
      COLORREF c = wParam == SCF_DEFAULT                    ? s->defaultColor
                   : a < s->colors.size() && a != SelMax(s) ? s->colors[a]
                                                            : s->insertColor;
      LONG twips = wParam == SCF_DEFAULT                    ? s->defaultHeight
                   : a < s->heights.size() && a != SelMax(s) ? s->heights[a]
                                                             : s->insertHeight;
      cf->dwMask = CFM_COLOR | CFM_SIZE;
      cf->dwEffects = c == CLR_DEFAULT ? CFE_AUTOCOLOR : 0;
      cf->crTextColor = c == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : c;
      cf->yHeight = twips > 0 ? twips : FontTwips(h, s);
      return cf->dwMask;
    }
    case EM_SETEVENTMASK: {
      DWORD old = s->eventMask;
      s->eventMask = static_cast<DWORD>(lParam);
      return old;
    }
    case EM_GETEVENTMASK:
      return s->eventMask;
    case EM_SETBKGNDCOLOR: {
      COLORREF old = s->background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->background;
      s->background = wParam ? CLR_DEFAULT : static_cast<COLORREF>(lParam);
      InvalidateRect(h, nullptr, FALSE);
      return static_cast<LRESULT>(old);
    }
    case EM_HIDESELECTION:
      s->hideSelection = wParam != 0;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case EM_GETSELTEXT: {
      if (lParam == 0) return 0;
      std::string t = s->text.substr(SelMin(s), SelMax(s) - SelMin(s));
      memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case EM_GETTEXTRANGE: {
      auto* tr = reinterpret_cast<TEXTRANGEA*>(lParam);
      if (tr == nullptr || tr->lpstrText == nullptr) return 0;
      size_t from = std::min<size_t>(static_cast<size_t>(std::max<LONG>(0, tr->chrg.cpMin)), s->text.size());
      size_t to = tr->chrg.cpMax < 0 ? s->text.size()
                                     : std::min<size_t>(static_cast<size_t>(tr->chrg.cpMax), s->text.size());
      if (to < from) to = from;
      memcpy(tr->lpstrText, s->text.data() + from, to - from);
      tr->lpstrText[to - from] = '\0';
      return static_cast<LRESULT>(to - from);
    }
    default:
      *handled = false;
      return 0;
  }
}

LRESULT EditMessage(HWND h, EditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (s->rich) {
    bool handled = false;
    LRESULT r = RichMessage(h, s, msg, wParam, lParam, &handled);
    if (handled) return r;
  }
  switch (msg) {
    case EM_GETSEL: {
      DWORD a = static_cast<DWORD>(SelMin(s)), b = static_cast<DWORD>(SelMax(s));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      auto start = static_cast<long>(static_cast<int>(wParam));
      auto end = static_cast<long>(static_cast<int>(lParam));
      if (start < 0) {
        SetSel(h, s, s->caret, s->caret);
        return 0;
      }
      size_t e = end < 0 ? s->text.size() : static_cast<size_t>(end);
      SetSel(h, s, static_cast<size_t>(start), e);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSel(h, s, lParam ? reinterpret_cast<const char*>(lParam) : "", true);
      if (!wParam) s->canUndo = false;
      return 0;
    case EM_LIMITTEXT:
      s->limit = wParam ? static_cast<size_t>(wParam) : kDefaultLimit;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_GETMODIFY:
      return s->modified;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(h);
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(Lines(h, s->text).size());
    case EM_LINEINDEX: {
      auto lines = Lines(h, s->text);
      int li = static_cast<int>(wParam) < 0 ? LineOf(lines, s->caret) : static_cast<int>(wParam);
      return li < static_cast<int>(lines.size()) ? static_cast<LRESULT>(lines[static_cast<size_t>(li)].start)
                                                 : -1;
    }
    case EM_LINEFROMCHAR: {
      auto lines = Lines(h, s->text);
      size_t pos = static_cast<int>(wParam) < 0 ? s->caret : static_cast<size_t>(wParam);
      return LineOf(lines, pos);
    }
    case EM_LINELENGTH: {
      auto lines = Lines(h, s->text);
      size_t pos = static_cast<int>(wParam) < 0 ? s->caret : static_cast<size_t>(wParam);
      const Line& l = lines[static_cast<size_t>(LineOf(lines, pos))];
      return static_cast<LRESULT>(l.end - l.start);
    }
    case EM_GETLINE:
      return GetLineText(s, h, wParam, lParam);
    case EM_CANUNDO:
      return s->canUndo;
    case EM_EMPTYUNDOBUFFER:
      s->canUndo = false;
      return 0;
    case EM_SETPASSWORDCHAR:
      s->passwordChar = wParam ? static_cast<char>(wParam) : '*';
      SetWindowLongA(h, GWL_STYLE,
                     static_cast<LONG>(wParam ? StyleOf(h) | ES_PASSWORD : StyleOf(h) & ~ES_PASSWORD));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case EM_GETPASSWORDCHAR:
      return (StyleOf(h) & ES_PASSWORD) ? s->passwordChar : 0;
    case EM_SCROLLCARET:
      ScrollToCaret(h, s);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case EM_GETRECT: {
      RECT rc = Client(h);
      InflateRect(&rc, -kMargin, 0);
      if (lParam) *reinterpret_cast<RECT*>(lParam) = rc;
      return 0;
    }
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<EditState>(h);
  if (s == nullptr && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wParam, lParam);
  if (msg == PasteAnswerMessage()) {
    OnPasteAnswer(h, s, wParam);
    return 0;
  }
  switch (msg) {
    case WM_NCCREATE: {
      auto* st = new EditState;
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) st->text = cs->lpszName;
      if (!(cs->style & ES_MULTILINE)) st->text = st->text.substr(0, st->text.find_first_of("\r\n"));
      st->vscroll = (cs->style & ES_MULTILINE) && (cs->style & WS_VSCROLL);
      st->hscroll = (cs->style & ES_MULTILINE) && (cs->style & WS_HSCROLL);
      st->colors.assign(st->text.size(), CLR_DEFAULT);
      st->heights.assign(st->text.size(), 0);
      SetState(h, st);
      return DefWindowProcA(h, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      DropSizedFonts(s);
      SetState<EditState>(h, nullptr);
      delete s;
      return DefWindowProcA(h, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintOrPrint(h, wParam, [&](HDC dc) { Paint(h, s, dc); });
    case WM_SETTEXT: {
      std::string t = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (!Multi(h)) t = t.substr(0, t.find_first_of("\r\n"));
      s->text = t;
      s->colors.assign(t.size(), s->insertColor);
      s->heights.assign(t.size(), s->insertHeight);
      s->anchor = s->caret = 0;
      s->scrollX = 0;
      s->firstLine = 0;
      s->modified = false;
      s->canUndo = false;
      Changed(h, s);
      EditNotify(h, s, EN_UPDATE);
      EditNotify(h, s, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      size_t n = SnapBack(s->text, std::min<size_t>(wParam - 1, s->text.size()));
      char* out = reinterpret_cast<char*>(lParam);
      s->text.copy(out, n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->text.size());
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessage(h, msg, wParam, lParam, &s->font, [&] {
        DropSizedFonts(s);
        if (s->focus) OnSetFocus(h, s);
        Publish(h, s);
      });
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_CREATE:
      Publish(h, s);
      return 0;
    case WM_SIZE:
      ScrollToCaret(h, s);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      return OnScroll(h, s, msg, wParam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // In a dialog Tab moves on from a multiline box as from any other; Ctrl+Tab types a tab.
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      const bool tab =
          m != nullptr && m->message == WM_KEYDOWN && m->wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0;
      if (Multi(h) && !tab) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS:
      OnSetFocus(h, s);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(h, s);
      return 0;
    case WM_CHAR:
      OnChar(h, s, static_cast<unsigned char>(wParam));
      return 0;
    case WM_KEYDOWN:
      return OnKeyDown(h, s, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return OnMouse(h, s, msg, lParam);
    case WM_CAPTURECHANGED:
      s->dragging = false;
      return 0;
    case WM_COPY:
      Copy(s, h);
      return 0;
    case WM_CUT:
      // The text is removed only once it is safely on the clipboard.
      if (!ReadOnly(h) && Copy(s, h)) ReplaceSel(h, s, "", true);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly(h)) ReplaceSel(h, s, "", true);
      return 0;
    case WM_PASTE:
      if (!ReadOnly(h)) Paste(h, s);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!s->canUndo || ReadOnly(h)) return FALSE;
      std::swap(s->text, s->undoText);
      std::swap(s->colors, s->undoColors);
      std::swap(s->heights, s->undoHeights);
      s->anchor = s->caret = SnapBack(s->text, std::min(s->caret, s->text.size()));
      Changed(h, s);
      EditNotify(h, s, EN_CHANGE);
      return TRUE;
    default:
      return EditMessage(h, s, msg, wParam, lParam);
  }
}

}  // namespace

static LRESULT CALLBACK RichEditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = EditProc(h, msg, wParam, lParam);
  if (msg == WM_NCCREATE) {
    if (auto* s = StateOf<EditState>(h)) s->rich = true;
  }
  return r;
}

void RegisterEditClass() {
  RegisterControlClass(RICHEDIT_CLASS10A, RichEditProc, CS_DBLCLKS, IDC_IBEAM);
  RegisterControlClass(RICHEDIT_CLASSA, RichEditProc, CS_DBLCLKS, IDC_IBEAM);
  RegisterControlClass(WC_EDIT, EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
}

}  // namespace controls
