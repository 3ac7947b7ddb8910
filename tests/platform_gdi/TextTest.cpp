/*
 * Checks the GDI text layer end to end: face names and their mapped families, metrics and extents
 * for em (negative) and cell (positive) heights, drawing that stays inside its measured extent,
 * lfWidth scaling, alignment with an opaque background, ExtTextOut clipping and current position,
 * escapement, and the LayoutText rules behind DrawText. Most tests draw on a Canvas32, find the
 * ink with InkBox and compare that box with what the measuring calls report. Each test selects the
 * stock system font back before deleting its own font.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GdiFixture.h"
#include "platform/base/CodePage.h"
#include "platform/gdi/TextLayout.h"

namespace {

// Literals are program text (GB18030), as in the rest of the system.
const std::string kSong = "宋体";
const std::string kKai = "楷体_GB2312";
// Eight double-byte characters, 16 bytes. At an em of 12 they measure 8 * 12 = 96 pixels, a figure
// several tests below rely on.
const std::string kChinese = "背景音乐测试文字";

// A negative height asks for the em and a positive one for the whole cell, as ExtentsAndMetrics
// checks.
HFONT SongFont(int height) {
  return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, kSong.c_str());
}

// Rectangle covering every pixel that differs from `bg`.
RECT InkBox(const Canvas32& cv, int w, int h, COLORREF bg) {
  // Starts inverted so that the first ink pixel sets all four sides. With no ink the box stays
  // inverted, with right below left.
  RECT r{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (cv.At(x, y) != bg) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        // right and bottom are exclusive, one past the last ink pixel.
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

TEST(Text, FaceNamesMapToInstalledFamilies) {
  // The Song name and the two Latin system names map to one family, and the Kai name maps to
  // another.
  EXPECT_EQ(GdiMappedFontFamily(kSong.c_str()), "WenQuanYi Zen Hei Sharp");
  EXPECT_EQ(GdiMappedFontFamily("System"), "WenQuanYi Zen Hei Sharp");
  EXPECT_EQ(GdiMappedFontFamily("MS Sans Serif"), "WenQuanYi Zen Hei Sharp");
  EXPECT_EQ(GdiMappedFontFamily(kKai.c_str()), "AR PL UKai CN");
  Canvas32 cv(10, 10);
  HFONT f = SongFont(-12);
  SelectObject(cv.dc(), f);
  char face[LF_FACESIZE];
  // GetTextFace and GetObject give back the name and height that were asked for, not the mapped
  // family.
  GetTextFace(cv.dc(), sizeof(face), face);
  EXPECT_EQ(kSong, face);
  LOGFONT lf{};
  EXPECT_EQ(GetObject(f, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  EXPECT_EQ(lf.lfHeight, -12);
  SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// For each em height, tmHeight is ascent plus descent and the internal leading is tmHeight minus
// the em. For example, an em of 12 with a tmHeight of 14 leaves a leading of 2.
TEST(Text, ExtentsAndMetrics) {
  Canvas32 cv(10, 10);
  for (int height : {-12, -14, -16}) {
    HFONT f = SongFont(height);
    SelectObject(cv.dc(), f);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(cv.dc(), &tm));
    EXPECT_GE(tm.tmHeight, -height);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight + height);
    SIZE one, two, latin;
    const std::string zh = "中", zh2 = "中文";
    GetTextExtentPoint32(cv.dc(), zh.c_str(), static_cast<int>(zh.size()), &one);
    GetTextExtentPoint32(cv.dc(), zh2.c_str(), static_cast<int>(zh2.size()), &two);
    GetTextExtentPoint32(cv.dc(), "ab", 2, &latin);
    EXPECT_EQ(one.cx, -height) << height;  // a Chinese character is one em wide
    EXPECT_EQ(two.cx, 2 * one.cx);
    EXPECT_EQ(one.cy, tm.tmHeight);
    EXPECT_GT(latin.cx, 0);
    // Two Latin letters are narrower than two Chinese characters.
    EXPECT_LT(latin.cx, two.cx);
    SIZE none;
    // An empty string measures zero width.
    GetTextExtentPoint32(cv.dc(), "", 0, &none);
    EXPECT_EQ(none.cx, 0);
    SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
  // A positive height is the whole cell.
  HFONT cell = SongFont(16);
  SelectObject(cv.dc(), cell);
  TEXTMETRIC tm{};
  GetTextMetrics(cv.dc(), &tm);
  // A cell height of 16 gives a tmHeight from 14 to 16.
  EXPECT_LE(tm.tmHeight, 16);
  EXPECT_GE(tm.tmHeight, 14);
  SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(cell);
}

// The ink must stay inside [10, 10+ext.cx) by [5, 5+ext.cy), which puts the extent and the drawing
// on the same origin.
TEST(Text, ChineseTextDrawsInsideItsExtent) {
  Canvas32 cv(160, 30);
  HFONT f = SongFont(-12);
  SelectObject(cv.dc(), f);
  SetBkMode(cv.dc(), TRANSPARENT);
  SetTextColor(cv.dc(), kBlack);
  SIZE ext;
  GetTextExtentPoint32(cv.dc(), kChinese.c_str(), static_cast<int>(kChinese.size()), &ext);
  TextOut(cv.dc(), 10, 5, kChinese.c_str(), static_cast<int>(kChinese.size()));
  RECT ink = InkBox(cv, 160, 30, kWhite);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.right, 10 + ext.cx);
  EXPECT_LE(ink.bottom, 5 + ext.cy);
  EXPECT_GT(cv.Count(kBlack), 8 * 12);  // crisp strokes: many fully black pixels
  // Each character has ink of its own.
  for (int k = 0; k < 8; ++k) {
    int n = 0;
    for (int y = 5; y < 5 + ext.cy; ++y)
      for (int x = 10 + k * 12; x < 22 + k * 12; ++x) n += cv.At(x, y) != kWhite;
    EXPECT_GT(n, 10) << k;
  }
  SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// Latin words are set with the advances of the glyphs drawn: no letter stands apart from the next,
// and the measured width ends where the ink does.
// A width asked for (lfWidth, the average character width) sets the glyphs narrower or wider.
TEST(Text, AWidthSetsTheFaceNarrowerOrWider) {
  const struct {
    int width, average, extent;
  } cases[] = {{0, 6, 96}, {4, 4, 64}, {9, 9, 144}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Canvas32 cv(200, 30);
    HFONT f = CreateFont(-12, c.width, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    SelectObject(cv.dc(), f);
    TEXTMETRIC tm{};
    GetTextMetrics(cv.dc(), &tm);
    EXPECT_EQ(tm.tmAveCharWidth, c.average);
    EXPECT_EQ(tm.tmHeight, 12) << "the height stays";
    SIZE ext{};
    GetTextExtentPoint32(cv.dc(), kChinese.c_str(), static_cast<int>(kChinese.size()), &ext);
    EXPECT_EQ(ext.cx, c.extent);
    SetBkMode(cv.dc(), TRANSPARENT);
    TextOut(cv.dc(), 10, 5, kChinese.c_str(), static_cast<int>(kChinese.size()));
    const RECT ink = InkBox(cv, 200, 30, kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + ext.cx);
    // The ink must reach past 90% of the extent, so glyphs are scaled as drawn and not only as
    // measured.
    EXPECT_GT(ink.right, 10 + ext.cx * 9 / 10) << "the last character drawn where it is measured";
    SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
}

// For each face and height and each word, the ink starts at or after x = 10, ends no more than 2
// pixels short of the measured end, and has no blank column run wider than 2 inside it.
TEST(Text, LatinWordsHaveNoHolesAndMeasureTheirInk) {
  struct {
    const char* face;
    int height;
  } const fonts[] = {{kSong.c_str(), -12}, {kSong.c_str(), -16}, {"System", -13}, {"Arial", -14}};
  for (const auto& font : fonts) {
    for (const char* word : {"normal", "windemo", "Orvane", "rm", "ml", "WiMo"}) {
      Canvas32 cv(200, 30);
      HFONT f = CreateFont(font.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, font.face);
      SelectObject(cv.dc(), f);
      SetBkMode(cv.dc(), TRANSPARENT);
      SetTextColor(cv.dc(), kBlack);
      const int n = static_cast<int>(std::strlen(word));
      SIZE ext;
      GetTextExtentPoint32(cv.dc(), word, n, &ext);
      TextOut(cv.dc(), 10, 5, word, n);
      RECT ink = InkBox(cv, 200, 30, kWhite);
      // The failure message carries the face, the height, the word and a picture of the drawn
      // canvas.
      std::string why = std::string(font.face) + " " + std::to_string(font.height) + " " + word + "\n" +
                        cv.Picture(kBlack, 10 + ext.cx + 4, 25);
      EXPECT_GE(ink.left, 10) << why;
      EXPECT_LE(ink.right, 10 + ext.cx) << why;
      EXPECT_GE(ink.right, 10 + ext.cx - 2) << why;
      int gap = 0, widest = 0;
      // gap counts blank columns in a row and resets on ink; widest keeps the longest run seen.
      for (LONG x = ink.left; x < ink.right; ++x) {
        bool blank = true;
        for (int y = 0; y < 30 && blank; ++y) blank = cv.At(static_cast<int>(x), y) == kWhite;
        gap = blank ? gap + 1 : 0;
        widest = std::max(widest, gap);
      }
      EXPECT_LE(widest, 2) << why;  // letters keep their own side bearings, never more
      SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
      DeleteObject(f);
    }
  }
}

// "中文" at em 12 is 24 wide: left-aligned at 20 gives [20,44), right-aligned at 60 gives [36,60)
// and centred at 50 gives [38,62). The cell's bottom field is unused; the expected bottom is top
// plus tmHeight.
TEST(Text, AlignmentAndBackground) {
  HFONT f = SongFont(-12);
  const std::string zh = "中文";
  struct {
    UINT align;
    int x, y;
    RECT cell;  // where the text's cell must be
  } cases[] = {
      {TA_LEFT | TA_TOP, 20, 10, {20, 10, 44, 0}},
      {TA_RIGHT | TA_TOP, 60, 10, {36, 10, 60, 0}},
      {TA_CENTER | TA_TOP, 50, 10, {38, 10, 62, 0}},
  };
  for (const auto& c : cases) {
    Canvas32 cv(100, 40);
    SelectObject(cv.dc(), f);
    // The background mode is not changed, so the red cell itself counts as ink and InkBox finds
    // the cell.
    SetBkColor(cv.dc(), kRed);  // opaque: the cell is filled
    SetTextAlign(cv.dc(), c.align);
    TextOut(cv.dc(), c.x, c.y, zh.c_str(), static_cast<int>(zh.size()));
    TEXTMETRIC tm;
    GetTextMetrics(cv.dc(), &tm);
    RECT ink = InkBox(cv, 100, 40, kWhite);
    EXPECT_EQ(ink.left, c.cell.left) << c.align;
    EXPECT_EQ(ink.right, c.cell.right) << c.align;
    EXPECT_EQ(ink.top, c.cell.top) << c.align;
    EXPECT_EQ(ink.bottom, c.cell.top + tm.tmHeight) << c.align;
    SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
  }
  // Baseline alignment puts the ascent above y.
  Canvas32 cv(100, 40);
  SelectObject(cv.dc(), f);
  SetBkColor(cv.dc(), kRed);
  SetTextAlign(cv.dc(), TA_BASELINE);
  TextOut(cv.dc(), 0, 30, zh.c_str(), static_cast<int>(zh.size()));
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc(), &tm);
  // With TA_BASELINE, y is the baseline, so the cell's top is y minus the ascent.
  EXPECT_EQ(InkBox(cv, 100, 40, kWhite).top, 30 - tm.tmAscent);
  SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, ExtTextOutOpaqueClippedAndCurrentPosition) {
  Canvas32 cv(100, 30);
  HFONT f = SongFont(-12);
  SelectObject(cv.dc(), f);
  SetBkColor(cv.dc(), kRed);
  const std::string zh = "中文中文";
  RECT rc{5, 5, 30, 25};
  // Opaque fills the whole rectangle; clipped keeps the text inside it.
  ExtTextOut(cv.dc(), 10, 8, ETO_OPAQUE | ETO_CLIPPED, &rc, zh.c_str(), static_cast<UINT>(zh.size()), nullptr);
  RECT ink = InkBox(cv, 100, 30, kWhite);
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 30);
  EXPECT_EQ(ink.bottom, 25);
  EXPECT_GT(cv.Count(kBlack), 10);
  // With TA_UPDATECP the text starts at the current position and moves it on.
  cv.Fill(kWhite);
  SetBkMode(cv.dc(), TRANSPARENT);
  SetTextAlign(cv.dc(), TA_UPDATECP);
  MoveToEx(cv.dc(), 40, 2, nullptr);
  // Under TA_UPDATECP the (0,0) arguments are ignored. Two bytes is the single character "中", so
  // the position moves from 40 by 12 to 52.
  TextOut(cv.dc(), 0, 0, zh.c_str(), 2);
  POINT cur;
  GetCurrentPositionEx(cv.dc(), &cur);
  EXPECT_EQ(cur.x, 52);
  EXPECT_GE(InkBox(cv, 100, 30, kWhite).left, 40);
  SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// An escapement of 900 is 90 degrees: four 12-pixel characters stack to more than 40 pixels high
// and stay at most 13 wide.
TEST(Text, EscapementTurnsTheLineCounterClockwise) {
  Canvas32 cv(60, 80);
  HFONT up = CreateFont(-12, 0, 900, 900, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, kSong.c_str());
  SelectObject(cv.dc(), up);
  SetBkMode(cv.dc(), TRANSPARENT);
  const std::string zh = "中文中文";
  TextOut(cv.dc(), 20, 70, zh.c_str(), static_cast<int>(zh.size()));
  RECT ink = InkBox(cv, 60, 80, kWhite);
  EXPECT_GT(ink.bottom - ink.top, 40);  // four characters stacked upwards
  EXPECT_LE(ink.right - ink.left, 13);
  EXPECT_LE(ink.bottom, 71);            // the line runs up from the reference point
  EXPECT_GE(ink.left, 19);              // its top side faces left
  SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(up);
}

// True when shown is a prefix of original followed by "...", and that prefix ends on a character
// boundary. Walking the prefix with MbCharLength must land exactly on its end; a prefix that split
// a double-byte character makes the walk overshoot.
bool WholeCharsThenDots(const std::string& shown, const std::string& original) {
  if (shown.size() < 3 || shown.compare(shown.size() - 3, 3, "...") != 0) return false;
  std::string head = shown.substr(0, shown.size() - 3);
  if (original.compare(0, head.size(), head) != 0) return false;
  std::size_t i = 0;
  while (i < head.size()) i += static_cast<std::size_t>(MbCharLength(head.data() + i, head.size() - i));
  return i == head.size();
}

// For every width from 0 to 119 and both ellipsis modes, a line that does not fit must be whole
// characters plus "...". Only from 40 pixels up is its measured width also held to the width asked
// for.
TEST(Text, EllipsisNeverSplitsADoubleByteCharacter) {
  Canvas32 cv(10, 10);
  HFONT f = SongFont(-12);
  SelectObject(cv.dc(), f);
  // The layout reads the face of the DC, so the font must be selected before this lookup.
  const auto& face = gdi::FaceOfDc(gdi::LookupDc(cv.dc()));
  const std::string mixed = "ab背景音乐cd测试";
  for (const std::string* text : {&kChinese, &mixed}) {
    for (int width = 0; width < 120; ++width) {
      for (UINT mode : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS}) {
        auto lines = gdi::LayoutText(face, *text, width, 20, DT_SINGLELINE | mode);
        ASSERT_EQ(lines.size(), 1u);
        if (lines[0].text == *text) continue;  // it fitted
        EXPECT_TRUE(WholeCharsThenDots(lines[0].text, *text)) << width;
        if (width >= 40) {
          SIZE s;
          GetTextExtentPoint32(cv.dc(), lines[0].text.c_str(), static_cast<int>(lines[0].text.size()), &s);
          EXPECT_LE(s.cx, width);
        }
      }
    }
  }
  SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, DrawTextWrapsPrefixesAndMeasures) {
  Canvas32 cv(200, 100);
  HFONT f = SongFont(-12);
  SelectObject(cv.dc(), f);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc(), &tm);
  const auto& face = gdi::FaceOfDc(gdi::LookupDc(cv.dc()));
  // Latin words wrap between words; Chinese between any two characters.
  auto words = gdi::LayoutText(face, "hello world again", 40, 100, DT_WORDBREAK);
  ASSERT_GE(words.size(), 2u);
  // No wrapped line is made of spaces alone.
  for (const auto& l : words) EXPECT_NE(l.text.find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(words[0].text, "hello");
  // A word wider than the line (a path) stays whole, or an edit control's way breaks it at the edge.
  const std::string path = "确认/home/shop/music/background.mp3记录";
  auto whole = gdi::LayoutText(face, path, 60, 100, DT_WORDBREAK);
  // The path is wider than 60 but stays whole on its own line, between the Chinese before and
  // after it.
  ASSERT_EQ(whole.size(), 3u);
  EXPECT_EQ(whole[1].text, "/home/shop/music/background.mp3");
  // DT_EDITCONTROL breaks inside the word. Every piece must fit 60, and the pieces must join back
  // to the path with nothing dropped or added.
  auto broken = gdi::LayoutText(face, path, 60, 100, DT_WORDBREAK | DT_EDITCONTROL);
  ASSERT_GT(broken.size(), 3u);
  std::string joined;
  for (const auto& l : broken) {
    EXPECT_LE(gdi::Measure(face, l.text).Width(), 60) << l.text;
    joined += l.text;
  }
  EXPECT_EQ(joined, path);
  auto zh = gdi::LayoutText(face, kChinese, 50, 100, DT_WORDBREAK);
  ASSERT_EQ(zh.size(), 2u);
  // Four characters take 48 pixels of the 50 and a fifth would need 60. substr(0, 8) is 8 bytes,
  // four double-byte characters.
  EXPECT_EQ(zh[0].text, kChinese.substr(0, 8));  // four characters of 12 pixels in 50
  auto paras = gdi::LayoutText(face, "a\r\nb\nc", 100, 100, 0);
  // "\r\n" and a bare "\n" each end a paragraph, giving three lines.
  EXPECT_EQ(paras.size(), 3u);
  // Prefixes: "&&" is '&', "&F" underlines F.
  auto pre = gdi::LayoutText(face, "&File && more", 200, 20, DT_SINGLELINE);
  EXPECT_EQ(pre[0].text, "File & more");
  // The underline index 0 is the 'F' of the shown text, which has the '&' removed.
  EXPECT_EQ(pre[0].underline, 0);
  EXPECT_EQ(gdi::LayoutText(face, "&File", 200, 20, DT_SINGLELINE | DT_NOPREFIX)[0].text, "&File");
  // Lines that do not fit are dropped and the last visible one ends in an ellipsis.
  auto cut = gdi::LayoutText(face, kChinese + kChinese, 50, tm.tmHeight * 2, DT_WORDBREAK | DT_END_ELLIPSIS);
  ASSERT_EQ(cut.size(), 2u);
  // Compared with its own head, so this only checks the "..." suffix and that no character is
  // split.
  EXPECT_TRUE(WholeCharsThenDots(cut[1].text, cut[1].text.substr(0, cut[1].text.size() - 3)));

  RECT rc{10, 10, 10, 10};
  // A length of -1 takes the text up to its terminating NUL. DT_CALCRECT returns the height and
  // widens rc to 10 + 96.
  int h = DrawText(cv.dc(), kChinese.c_str(), -1, &rc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(h, tm.tmHeight);
  EXPECT_EQ(rc.right, 10 + 8 * 12);
  EXPECT_EQ(cv.Count(kWhite), 200 * 100);  // measuring draws nothing
  RECT wrapRc{0, 0, 50, 0};
  // At 50 pixels, four characters fit per line, so eight characters take two lines.
  EXPECT_EQ(DrawText(cv.dc(), kChinese.c_str(), -1, &wrapRc, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
  // Centred both ways inside the rectangle; nothing outside it.
  SetBkMode(cv.dc(), TRANSPARENT);
  RECT box{0, 0, 200, 100};
  const std::string two = "中文";
  DrawText(cv.dc(), two.c_str(), -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  RECT ink = InkBox(cv, 200, 100, kWhite);
  // 24 pixels centred in 200 is [88,112).
  EXPECT_GE(ink.left, 88);
  EXPECT_LE(ink.right, 112);
  EXPECT_GE(ink.top, 50 - tm.tmHeight / 2 - 1);
  EXPECT_LE(ink.bottom, 50 + tm.tmHeight / 2 + 1);
  cv.Fill(kWhite);
  // The text is 96 wide and the box only 30 by 8. Without DT_NOCLIP the ink must stay inside it.
  RECT small{0, 0, 30, 8};
  DrawText(cv.dc(), kChinese.c_str(), -1, &small, DT_SINGLELINE);
  ink = InkBox(cv, 200, 100, kWhite);
  EXPECT_LE(ink.right, 30);
  EXPECT_LE(ink.bottom, 8);
  SelectObject(cv.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

}  // namespace
