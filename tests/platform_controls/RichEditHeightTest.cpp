// Rich edits keep a height per run, as they keep a colour: each run is drawn in its own height on
// the line's common baseline, and the mouse finds the characters where they are drawn.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ControlsFixture.h"
#include "platform/display/WindowImage.h"

namespace {

// Glyphs are smoothed at their edges: a pixel belongs to a run when it is near the run's colour.
bool Near(COLORREF a, COLORREF b) {
  const int d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                          std::abs(GetBValue(a) - GetBValue(b))});
  return d <= 120;
}

class RichEditHeightTest : public ControlsTest {
 public:
  struct Run {
    const char* text;
    COLORREF colour;
    LONG twips;
  };

  // Appends a run at the end of the text in its colour and height.
  static void Append(HWND r, const Run& run) {
    const LRESULT end = GetWindowTextLengthA(r);
    SendMessageA(r, EM_SETSEL, static_cast<WPARAM>(end), end);
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR | CFM_SIZE;
    cf.crTextColor = run.colour;
    cf.yHeight = run.twips;
    SendMessageA(r, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    SendMessageA(r, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(run.text));
  }

  // Rows and columns of the pixels drawn in a colour.
  struct Ink {
    int left = 10000, right = -1, top = 10000, bottom = -1;
    int Height() const { return bottom - top + 1; }
  };
  static Ink InkOf(HWND r, COLORREF colour) {
    UpdateWindow(GetAncestor(r, GA_ROOT));
    Pump();
    RECT rc;
    GetClientRect(r, &rc);
    HDC dc = GetDC(r);
    Ink ink;
    for (int y = 0; y < rc.bottom; ++y) {
      for (int x = 0; x < rc.right; ++x) {
        if (!Near(GetPixel(dc, x, y), colour)) continue;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
    ReleaseDC(r, dc);
    return ink;
  }
};

TEST_F(RichEditHeightTest, RunsShowTheirOwnHeightsOnOneBaseline) {
  HWND r = Make(RICHEDIT_CLASS10A, "", ES_MULTILINE | ES_READONLY, 10, 10, 440, 80, 320);
  SendMessageA(r, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  const Run runs[] = {{"欢迎光临", RGB(0, 0, 0), 200}, {"好运超市", RGB(0, 165, 0), 260}, {"全场八折", RGB(195, 0, 0), 240}};
  for (const Run& run : runs) Append(r, run);
  ASSERT_EQ(Text(r), "欢迎光临好运超市全场八折");

  for (int i = 0; i < 3; ++i) {
    CHARRANGE range{8 * i, 8 * i + 8};
    SendMessageA(r, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATA got{};
    got.cbSize = sizeof got;
    SendMessageA(r, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
    EXPECT_TRUE(got.dwMask & CFM_SIZE);
    EXPECT_EQ(got.yHeight, runs[i].twips) << runs[i].text;
    EXPECT_EQ(got.crTextColor, runs[i].colour) << runs[i].text;
  }
  SendMessageA(r, EM_SETSEL, 0, 0);

  const Ink fixed = InkOf(r, RGB(0, 0, 0));
  const Ink key = InkOf(r, RGB(0, 165, 0));
  const Ink phrase = InkOf(r, RGB(195, 0, 0));
  ASSERT_GE(fixed.right, 0);
  ASSERT_GE(key.right, 0);
  ASSERT_GE(phrase.right, 0);
  const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(PlatformSaveWindowPng(parent, (dir + "/rich-edit-heights.png").c_str()));
  // 260 twips are 17 pixels, 240 are 16 and 200 are 13: the glyphs grow with them.
  EXPECT_GT(key.Height(), fixed.Height() + 2);
  EXPECT_GT(key.right - key.left, fixed.right - fixed.left + 6) << "four characters, each wider";
  EXPECT_GT(phrase.Height(), fixed.Height());
  EXPECT_LT(fixed.right, key.left);
  EXPECT_LT(key.right, phrase.left);
  EXPECT_LE(std::abs(key.bottom - fixed.bottom), 2) << "one baseline";
  EXPECT_LE(std::abs(phrase.bottom - fixed.bottom), 2) << "one baseline";

  // A click in the middle of the tall run puts the caret between its characters.
  Click(At(r, (key.left + key.right) / 2, (key.top + key.bottom) / 2));
  CHARRANGE at{};
  SendMessageA(r, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&at));
  EXPECT_GE(at.cpMin, 10);
  EXPECT_LE(at.cpMin, 14);
  // A click right of the last character ends at the end of the text.
  Click(At(r, phrase.right + 30, (phrase.top + phrase.bottom) / 2));
  SendMessageA(r, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&at));
  EXPECT_EQ(at.cpMin, 24);
}

TEST_F(RichEditHeightTest, HeightsFollowTheTextThroughEditsAndUndo) {
  HWND r = Make(RICHEDIT_CLASSA, "", ES_MULTILINE, 10, 10, 300, 60, 321);
  Append(r, {"ab", RGB(0, 0, 0), 300});
  Append(r, {"cd", RGB(0, 0, 0), 0});
  const auto heightAt = [&](int pos) {
    CHARRANGE range{pos, pos + 1};
    SendMessageA(r, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATA got{};
    got.cbSize = sizeof got;
    SendMessageA(r, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
    return got.yHeight;
  };
  const LONG plain = heightAt(2);
  EXPECT_GT(plain, 0) << "the control's own font";
  EXPECT_NE(plain, 300);
  EXPECT_EQ(heightAt(0), 300);
  // Text typed at the start of a run takes the height chosen at the caret.
  SendMessageA(r, EM_SETSEL, 0, 0);
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_SIZE;
  cf.yHeight = 180;
  SendMessageA(r, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  SendMessageA(r, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(Text(r), "xabcd");
  EXPECT_EQ(heightAt(0), 180);
  EXPECT_EQ(heightAt(1), 300);
  EXPECT_EQ(heightAt(3), plain);
  SendMessageA(r, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(r), "abcd");
  EXPECT_EQ(heightAt(0), 300);
  // SCF_ALL sets every character and the default.
  cf.yHeight = 220;
  SendMessageA(r, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  EXPECT_EQ(heightAt(3), 220);
  CHARFORMATA def{};
  def.cbSize = sizeof def;
  SendMessageA(r, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&def));
  EXPECT_EQ(def.yHeight, 220);
}

}  // namespace
