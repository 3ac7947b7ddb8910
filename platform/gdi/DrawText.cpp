#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Paint.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextLayout.h"

using namespace gdi;

namespace {

struct Line {
  std::string text;
  int underline = -1;  // byte offset of the prefixed character, or -1
};

int CharLen(const std::string& s, std::size_t i) { return std::max(1, MbCharLength(s.data() + i, s.size() - i)); }

// Strips '&' prefixes: "&&" is a literal '&', "&x" underlines x.
std::string StripPrefix(const std::string& in, bool show, int* underline) {
  std::string out;
  *underline = -1;
  for (std::size_t i = 0; i < in.size();) {
    if (in[i] == '&' && i + 1 < in.size()) {
      ++i;
      if (in[i] != '&' && show) *underline = static_cast<int>(out.size());
    } else if (in[i] == '&') {
      ++i;
      continue;
    }
    int n = CharLen(in, i);
    out.append(in, i, static_cast<std::size_t>(n));
    i += static_cast<std::size_t>(n);
  }
  return out;
}

std::string ExpandTabs(const std::string& in) {
  std::string out;
  int col = 0;
  for (std::size_t i = 0; i < in.size();) {
    if (in[i] == '\t') {
      int spaces = 8 - col % 8;
      out.append(static_cast<std::size_t>(spaces), ' ');
      col += spaces;
      ++i;
      continue;
    }
    int n = CharLen(in, i);
    out.append(in, i, static_cast<std::size_t>(n));
    col += n > 1 ? 2 : 1;
    i += static_cast<std::size_t>(n);
  }
  return out;
}

bool IsWide(const std::string& s, int byte) { return static_cast<unsigned char>(s[static_cast<std::size_t>(byte)]) >= 0x80; }

// A line may break after character k when k is a space or either side is a double-byte character.
bool BreakAfter(const std::string& s, const Measured& m, std::size_t k) {
  if (k + 1 >= m.gbStart.size() - 1) return true;
  int a = m.gbStart[k], b = m.gbStart[k + 1];
  return s[static_cast<std::size_t>(a)] == ' ' || IsWide(s, a) || IsWide(s, b);
}

// Breaks a paragraph into lines no wider than `width` where a break is allowed; with `breakWords`
// (an edit control's way) a word wider than the line is broken where the line ends.
std::vector<Line> Wrap(const FontFace& f, const std::string& para, int underline, int width, bool breakWords) {
  std::vector<Line> lines;
  Measured m = Measure(f, para);
  std::size_t n = m.gbStart.size() - 1;
  std::size_t start = 0;
  while (start < n || lines.empty()) {
    std::size_t end = start, lastBreak = 0;
    bool haveBreak = false;
    while (end < n) {
      if (m.x[end + 1] - m.x[start] > width && end > start) {
        // A space that runs past the edge is dropped rather than wrapped.
        if (para[static_cast<std::size_t>(m.gbStart[end])] == ' ') {
          haveBreak = true;
          lastBreak = end;
        }
        break;
      }
      if (BreakAfter(para, m, end)) {
        haveBreak = true;
        lastBreak = end + 1;
      }
      ++end;
    }
    std::size_t cut = (end < n && haveBreak && lastBreak > start) ? lastBreak : end;
    if (end < n && !haveBreak && !breakWords) {
      // One word longer than the line: it stays whole up to its own end.
      while (cut < n && !BreakAfter(para, m, cut - 1)) ++cut;
    }
    std::size_t trimmed = cut;
    while (trimmed > start && para[static_cast<std::size_t>(m.gbStart[trimmed - 1])] == ' ') --trimmed;
    Line line;
    int from = m.gbStart[start], to = m.gbStart[trimmed];
    line.text = para.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    if (underline >= from && underline < to) line.underline = underline - from;
    lines.push_back(line);
    start = cut;
    while (start < n && para[static_cast<std::size_t>(m.gbStart[start])] == ' ') ++start;
    if (start >= n) break;
  }
  return lines;
}

// Shortens a line so that it and "..." fit in `width`, cutting only between characters
// (between words for word ellipsis). Unless forced, a line that fits stays as it is.
bool Ellipsize(const FontFace& f, Line& line, int width, bool words, bool force = false) {
  Measured m = Measure(f, line.text);
  if (m.Width() <= width && !force) return false;
  int dots = Measure(f, "...").Width();
  std::size_t n = m.gbStart.size() - 1;
  std::size_t keep = 0;
  for (std::size_t k = 1; k <= n; ++k) {
    if (m.x[k] + dots > width) break;
    if (!words || BreakAfter(line.text, m, k - 1)) keep = k;
  }
  std::size_t bytes = static_cast<std::size_t>(m.gbStart[keep]);
  while (words && bytes > 0 && line.text[bytes - 1] == ' ') --bytes;
  line.text = line.text.substr(0, bytes) + "...";
  if (line.underline >= static_cast<int>(bytes)) line.underline = -1;
  return true;
}

int CharIndexOf(const Measured& m, int byte) {
  for (std::size_t k = 0; k + 1 < m.gbStart.size(); ++k) {
    if (m.gbStart[k] == byte) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace

namespace gdi {

std::vector<TextLine> LayoutText(const FontFace& f, std::string s, int width, int height, UINT format) {
  // Tabs first, so that the prefixed character's offset stays right.
  if (format & DT_EXPANDTABS) s = ExpandTabs(s);
  int underline = -1;
  if (!(format & DT_NOPREFIX)) s = StripPrefix(s, !(format & DT_HIDEPREFIX), &underline);
  bool single = format & DT_SINGLELINE;
  bool wrap = (format & DT_WORDBREAK) && !single;

  // Paragraphs, then lines.
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (true) {
    std::size_t nl = single ? std::string::npos : s.find_first_of("\r\n", pos);
    std::string para = s.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    int paraUnderline = underline >= static_cast<int>(pos) && underline < static_cast<int>(pos + para.size())
                            ? underline - static_cast<int>(pos)
                            : -1;
    if (single) {
      para.erase(std::remove_if(para.begin(), para.end(), [](char ch) { return ch == '\r' || ch == '\n'; }),
                 para.end());
    }
    if (wrap) {
      for (Line& l : Wrap(f, para, paraUnderline, width, format & DT_EDITCONTROL)) lines.push_back(std::move(l));
    } else {
      lines.push_back({para, paraUnderline});
    }
    if (nl == std::string::npos) break;
    pos = nl + ((s[nl] == '\r' && nl + 1 < s.size() && s[nl + 1] == '\n') ? 2 : 1);
  }

  int lineH = f.height + ((format & DT_EXTERNALLEADING) ? f.externalLeading : 0);
  bool ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
  if (ellipsis && !(format & DT_CALCRECT)) {
    // Lines below the rectangle are dropped; the last one that shows says so.
    int room = std::max(1, height / std::max(1, lineH));
    bool dropped = !single && static_cast<int>(lines.size()) > room;
    if (dropped) lines.resize(static_cast<std::size_t>(room));
    for (Line& l : lines) Ellipsize(f, l, width, format & DT_WORD_ELLIPSIS);
    const std::string& lastText = lines.back().text;
    bool hasDots = lastText.size() >= 3 && lastText.compare(lastText.size() - 3, 3, "...") == 0;
    if (dropped && !hasDots) Ellipsize(f, lines.back(), width, format & DT_WORD_ELLIPSIS, true);
  }
  std::vector<TextLine> out;
  for (Line& l : lines) out.push_back({std::move(l.text), l.underline});
  return out;
}

}  // namespace gdi

int DrawText(HDC h, LPCSTR text, int len, LPRECT rc, UINT format) {
  DcObj* dc = LookupDc(h);
  if (!dc || !rc || (!text && len != 0)) return 0;
  if (format & DT_PREFIXONLY) return 0;
  const FontFace& f = FaceOfDc(dc);
  std::string s = text ? (len < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(len))) : "";
  const int width = ClampExtent(static_cast<long long>(rc->right) - rc->left);
  bool single = format & DT_SINGLELINE;
  int lineH = f.height + ((format & DT_EXTERNALLEADING) ? f.externalLeading : 0);
  std::vector<TextLine> lines =
      LayoutText(f, s, width, ClampExtent(static_cast<long long>(rc->bottom) - rc->top), format);
  std::vector<Measured> measured;
  int widest = 0;
  for (const TextLine& l : lines) {
    measured.push_back(Measure(f, l.text));
    widest = std::max(widest, measured.back().Width());
  }
  const int total = ClampExtent(static_cast<long long>(lineH) * static_cast<long long>(lines.size()));
  if (format & DT_CALCRECT) {
    rc->right = ClampExtent(static_cast<long long>(rc->left) + widest);
    rc->bottom = ClampExtent(static_cast<long long>(rc->top) + total);
    return total;
  }
  long long y = rc->top;
  if (single && (format & DT_VCENTER))
    y = rc->top + (static_cast<long long>(rc->bottom) - rc->top - lineH) / 2;
  else if (single && (format & DT_BOTTOM))
    y = static_cast<long long>(rc->bottom) - lineH;
  int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? ClampExtent(y + lineH - rc->top) : total;

  Canvas c(dc);
  if (!c.Valid()) return result;
  const bool clip = !(format & DT_NOCLIP);
  const WideRect limit = WideRect::Of(*rc);
  const RECT targetLimit = limit.Moved(c.ox, c.oy).Narrow();
  std::uint32_t bk = PenValue(c, dc->st.bkColor);
  std::uint32_t ink = PenValue(c, dc->st.textColor);
  for (std::size_t i = 0; i < lines.size(); ++i, y += lineH) {
    const Measured& m = measured[i];
    const long long w = m.Width();
    long long x = rc->left;
    if (format & DT_CENTER) x = rc->left + (width - w) / 2;
    else if (format & DT_RIGHT) x = rc->right - w;
    if (dc->st.bkMode == OPAQUE && w > 0) {
      WideRect cell{x, y, x + w, y + f.height};
      if (clip) cell = cell.Intersect(limit);
      FillClipped(c, cell.Moved(c.ox, c.oy), bk);
    }
    int uc = lines[i].underline >= 0 ? CharIndexOf(m, lines[i].underline) : -1;
    DrawTextLine(c, f, m, x + c.ox, y + c.oy, ink, clip ? &targetLimit : nullptr, uc);
  }
  return result;
}
