// Skinned labels: background kinds and their pixels, text flashing by timer, clicks, text format,
// fonts and background bitmaps.
#include "LabelsTestSupport.h"
#include "skin/controls/SkinLabel.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"

namespace labelstest {
namespace {

constexpr COLORREF kFill = RGB(0x30, 0x20, 0x10);  // COLORREF 0x102030
constexpr COLORREF kText = RGB(0x10, 0xE0, 0x30);

// Holds a host dialog and the label that subclasses one of its controls. Surface and Reference
// read pixels in the same row-major order over the label's client size, so a painted label and a
// reference drawing compare as whole vectors.
class SkinLabelTest : public LabelsTest {
 public:
  HostDialog dlg{IDD_LABELS};
  CSkinLabel label;

  void OpenWithLabel(UINT id = IDC_LABEL) {
    // Subclassing runs inside Open's callback and takes the control ID.
    Open(dlg, [this, id] { label.SubclassDlgItem(id, &dlg); });
  }

  // The label's client area as drawn on the surface.
  std::vector<COLORREF> Surface() const {
    ::UpdateWindow(::GetAncestor(label, GA_ROOT));
    // The root window is updated and messages are pumped before reading, so the pixels come from a
    // finished paint.
    skintest::Pump();
    const RECT r = Client(label);
    std::vector<COLORREF> out;
    HDC dc = ::GetDC(label);
    for (int y = 0; y < r.bottom; ++y) {
      for (int x = 0; x < r.right; ++x) out.push_back(::GetPixel(dc, x, y) & 0xFFFFFF);
    }
    ::ReleaseDC(label, dc);
    return out;
  }

  // The same area painted by a reference drawing into a memory context.
  std::vector<COLORREF> Reference(const std::function<void(HDC, const RECT&)>& paint) const {
    const RECT r = Client(label);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is compatible with the screen and sized to the label's client area, so reference
    // pixels pass through the same colour format as the window's.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    paint(dc, r);
    std::vector<COLORREF> out;
    for (int y = 0; y < r.bottom; ++y) {
      for (int x = 0; x < r.right; ++x) out.push_back(::GetPixel(dc, x, y) & 0xFFFFFF);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return out;
  }

  // Top row holding a pixel of the colour, or -1.
  int TopRowOf(COLORREF colour) {
    const RECT r = Client(label);
    for (int y = 0; y < r.bottom; ++y) {
      if (CountColour(label, RECT{0, y, r.right, y + 1}, colour) > 0) return y;
    }
    return -1;
  }
};

TEST_F(SkinLabelTest, ChainedSettersActInOrderAndPaintFillTextAndTransparency) {
  OpenWithLabel();
  const RECT r = Client(label);
  EXPECT_EQ(Pixel(label, r.right - 1, r.bottom - 1), GetSysColor(COLOR_BTNFACE))
      << "the face colour by default";
  // Setters return the label itself, which lets the calls be chained. The fill is checked in the
  // bottom-right corner, away from the text.
  label.SetFillColor(kFill).SetForeColor(kText);
  EXPECT_EQ(Pixel(label, r.right - 1, r.bottom - 1), kFill);
  EXPECT_GT(CountColour(label, r, kText), 0);
  EXPECT_EQ(label.GetFillColor(), kFill);
  EXPECT_EQ(label.GetForeColor(), kText);

  // Transparent: the dialog's own background shows through; the text is still drawn.
  const COLORREF dialogBack = Pixel(dlg, 2, 2);
  label.SetTransparentBack(TRUE);
  ::RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  EXPECT_EQ(Pixel(label, r.right - 1, r.bottom - 1), dialogBack);
  EXPECT_GT(CountColour(label, r, kText), 0);
  dlg.DestroyWindow();
}

TEST_F(SkinLabelTest, BackgroundStylesPaintTheFillBarOrGradient) {
  struct Case {
    int style;
    BYTE shadow;
    std::function<void(HDC, const RECT&)> paint;
  };
  // kFill is COLORREF 0x102030. Two lightenings by 51 add 0x66 to each channel here, for example
  // red 0x30 becomes 0x96, giving 0x768696.
  const COLORREF face = SkinLightenColor(SkinLightenColor(kFill, 51), 51);
  EXPECT_EQ(face, 0x768696u) << "gradients start from the fill colour lightened by 102";
  auto gradient = [face](int style) {
    return [face, style](HDC dc, const RECT& r) {
      SkinFillGradient(dc, face, r.left, r.top, r.right, r.bottom, style, SkinGradientVariant::Label);
    };
  };
  // Style 3 draws a raised frame from the fill itself; the other styles draw a Label gradient from
  // the lightened face colour.
  const Case cases[] = {
      {3, 0,
       [](HDC dc, const RECT& r) {
         SkinDrawRaisedFrame(dc, kFill, r.left, r.top, r.right, r.bottom, kSkinRaisedStepNarrow);
       }},
      {7, 0, gradient(7)},
      {17, 0, gradient(17)},
      {21, 0, gradient(21)},
      {22, 0, gradient(22)},
      {21, 1,
       [face](HDC dc, const RECT& r) {
         // With the shadow on, the style is painted once shifted one pixel right and down. The
         // face gradient then covers the rectangle minus its last column and row, so the shadow
         // shows as a one-pixel strip on the right and bottom. Style 21's shadow is colour 0 and
         // style 57's is the fill.
         SkinFillGradient(dc, 0, r.left + 1, r.top + 1, r.right, r.bottom, 21, SkinGradientVariant::Label);
         SkinFillGradient(dc, face, r.left, r.top, r.right - 1, r.bottom - 1, 21, SkinGradientVariant::Label);
       }},
      {57, 1,
       [face](HDC dc, const RECT& r) {
         SkinFillGradient(dc, kFill, r.left + 1, r.top + 1, r.right, r.bottom, 57,
                          SkinGradientVariant::Label);
         SkinFillGradient(dc, face, r.left, r.top, r.right - 1, r.bottom - 1, 57, SkinGradientVariant::Label);
       }},
  };
  OpenWithLabel();
  // Empty caption, so no text mixes into the pixel comparisons.
  label.SetCaption("");
  label.SetFillColor(kFill);
  for (const Case& c : cases) {
    label.m_nGradientStyle = c.style;
    label.m_bGradientShadow = c.shadow;
    label.Invalidate();
    EXPECT_EQ(Surface(), Reference(c.paint)) << "style " << c.style << " shadow " << int(c.shadow);
  }
  // Style 7 leaves the plain pre-fill in the bottom row; the raised bar's corner is the fill itself.
  const RECT r = Client(label);
  label.m_nGradientStyle = 7;
  label.m_bGradientShadow = 0;
  label.Invalidate();
  EXPECT_EQ(Pixel(label, r.right / 2, r.bottom - 1), face);
  label.m_nGradientStyle = 3;
  label.Invalidate();
  EXPECT_EQ(Pixel(label, 0, 0), kFill);
  EXPECT_EQ(Pixel(label, r.right / 2, r.bottom / 2), SkinLightenColor(kFill, 54));
  dlg.DestroyWindow();
}

TEST_F(SkinLabelTest, GradientFillRunsFromTheFillColourToTheSecondColour) {
  OpenWithLabel();
  label.SetCaption("");
  // The fill at column 0 runs to black at the last column, and the middle pin follows integer
  // division. With last at 99, the red at column 49 is 200 - 9800 / 99 = 102.
  label.SetFillColor(RGB(200, 100, 50)).SetGradientFill(TRUE, RGB(0, 0, 0));
  const RECT r = Client(label);
  const int last = r.right - 1;
  const struct {
    int x;
    COLORREF colour;
  } cases[] = {
      {0, RGB(200, 100, 50)},
      {last, RGB(0, 0, 0)},
      {last / 2,
       RGB(200 - 200 * (last / 2) / last, 100 - 100 * (last / 2) / last, 50 - 50 * (last / 2) / last)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pixel(label, c.x, 0), c.colour) << c.x;
    // Top and bottom rows are checked at the same columns, so each column is one colour from top
    // to bottom.
    EXPECT_EQ(Pixel(label, c.x, r.bottom - 1), c.colour) << c.x;
  }
  label.SetGradientFill(FALSE, 0);
  // With the gradient off, the last column shows the plain fill again.
  EXPECT_EQ(Pixel(label, last, 0), RGB(200, 100, 50));
  dlg.DestroyWindow();
}

TEST_F(SkinLabelTest, TextFlashAlternatesByTimerAndStops) {
  OpenWithLabel();
  label.SetFillColor(kFill).SetForeColor(kText);
  const RECT r = Client(label);
  label.StartTextFlash(TRUE);
  EXPECT_EQ(label.GetFlashKind(), CSkinLabel::kFlashText);
  label.Invalidate();
  EXPECT_EQ(CountColour(label, r, kText), 0) << "the first phase hides the text in the fill colour";
  // PumpUntil runs messages until the phase flag changes, so the test waits on timer 1 rather than
  // for a fixed time.
  ASSERT_TRUE(PumpUntil([this] { return label.IsFlashPhaseOn() != FALSE; })) << "timer 1 flips the phase";
  EXPECT_GT(CountColour(label, r, kText), 0);
  ASSERT_TRUE(PumpUntil([this] { return label.IsFlashPhaseOn() == FALSE; }));
  EXPECT_EQ(CountColour(label, r, kText), 0);

  label.StartTextFlash(FALSE);
  EXPECT_EQ(label.GetFlashKind(), CSkinLabel::kFlashNone);
  EXPECT_GT(CountColour(label, r, kText), 0) << "a stopped flash shows the text";
  const BOOL phase = label.IsFlashPhaseOn();
  ::Sleep(900);
  skintest::Pump();
  EXPECT_EQ(label.IsFlashPhaseOn(), phase) << "the timer is gone";
  dlg.DestroyWindow();
}

TEST_F(SkinLabelTest, BackgroundFlashSwapsFillAndTextColours) {
  OpenWithLabel();
  label.SetFillColor(kFill).SetForeColor(kText);
  const RECT r = Client(label);
  label.StartBackFlash(TRUE);
  // Before the first flip the back is the fill. Once the phase is on, the fill and text colours
  // trade places, and stopping returns the fill.
  EXPECT_EQ(Pixel(label, r.right - 1, r.bottom - 1), kFill);
  ASSERT_TRUE(PumpUntil([this] { return label.IsFlashPhaseOn() != FALSE; }));
  EXPECT_EQ(Pixel(label, r.right - 1, r.bottom - 1), kText);
  EXPECT_GT(CountColour(label, r, kFill), 0);
  label.StartBackFlash(FALSE);
  EXPECT_EQ(Pixel(label, r.right - 1, r.bottom - 1), kFill);
  dlg.DestroyWindow();
}

TEST_F(SkinLabelTest, ClickNotifiesTheParentOrOpensOnlyWebLinks) {
  OpenWithLabel();
  // SetHyperlink(TRUE, FALSE) must turn on SS_NOTIFY, without which a static control does not
  // report clicks to its parent.
  label.SetHyperlink(TRUE, FALSE);
  EXPECT_NE(label.GetStyle() & SS_NOTIFY, 0u);
  const RECT r = Client(label);
  const POINT at = ScreenPoint(label, r.right / 2, r.bottom / 2);
  TestInputClick(at.x, at.y);
  skintest::Pump();
  // Exactly one notification arrives, and its code, control ID and window handle are all checked.
  ASSERT_EQ(dlg.notes.size(), 1u);
  EXPECT_EQ(dlg.notes[0].code, CSkinLabel::kClickNotify);
  EXPECT_EQ(dlg.notes[0].idFrom, IDC_LABEL);
  EXPECT_EQ(dlg.notes[0].hwndFrom, label.m_hWnd);
  label.SetHyperlink(FALSE, FALSE);
  EXPECT_EQ(label.GetStyle() & SS_NOTIFY, 0u);

  // FakeOpener records each text it is asked to open, one per line, so expected builds up only
  // from the captions that should open.
  FakeOpener opener;
  const struct {
    const char* text;
    bool opens;
  } cases[] = {
      {"https://example.invalid/label", true},
      {"Pelluck", false},
      {"file:///etc/passwd", false},
      {"mailto:label@example.invalid", true},
  };
  // In link mode the web and mailto captions open, a plain word and a file URL do not, and no
  // click notifies the parent.
  label.SetHyperlink(TRUE, TRUE);
  std::string expected;
  int n = 0;
  for (const auto& c : cases) {
    label.SetCaption(c.text);
    dlg.notes.clear();
    // Clicks apart from each other, so that none is taken for a double click.
    const POINT p = ScreenPoint(label, (++n % 2 != 0) ? r.right / 4 : r.right * 3 / 4, r.bottom / 2);
    TestInputClick(p.x, p.y);
    skintest::Pump();
    EXPECT_TRUE(dlg.notes.empty()) << "an open-link label does not notify";
    if (c.opens) expected += std::string(c.text) + "\n";
    // For a caption that must not open, expected stays unchanged, so this wait passes at once; the
    // final comparison then catches any extra open.
    EXPECT_TRUE(PumpUntil([&] { return opener.Opened() == expected; })) << c.text;
  }
  EXPECT_EQ(opener.Opened(), expected);
  dlg.DestroyWindow();
}

TEST_F(SkinLabelTest, CentredTextIsVerticallyCentredOnlyOnOneLine) {
  OpenWithLabel(IDC_LABEL_CENTER);
  label.SetForeColor(kText);
  label.SetCaption("居中");
  const int oneLine = TopRowOf(kText);
  label.SetCaption("居中\r\n二");
  const int twoLines = TopRowOf(kText);
  ASSERT_GE(oneLine, 0);
  ASSERT_GE(twoLines, 0);
  // Two lines start higher because only a single line is moved down to the middle. The margin of
  // more than 2 rows keeps font rounding from passing the check by chance.
  EXPECT_GT(oneLine, twoLines + 2) << "only a single line is centred vertically";
  // Horizontally centred in both cases: the text sits away from the left edge.
  const RECT r = Client(label);
  EXPECT_EQ(CountColour(label, RECT{0, 0, r.right / 4, r.bottom}, kText), 0);
  dlg.DestroyWindow();
}

TEST_F(SkinLabelTest, FontSetters) {
  struct Case {
    std::function<void(CSkinLabel&)> set;
    std::function<bool(const LOGFONT&)> holds;
    const char* what;
  };
  // Each setter is checked through GetLogFont: 12 becomes lfHeight -12, bold and normal are
  // weights 700 and 400, and angle 90 is 900 tenths of a degree in both escapement and
  // orientation. The long face is cut to 15 two-byte characters, 30 bytes, since a 16th would need
  // bytes 31 and 32.
  const Case cases[] = {
      {[](CSkinLabel& l) { l.SetCharHeight(12); }, [](const LOGFONT& lf) { return lf.lfHeight == -12; },
       "height"},
      {[](CSkinLabel& l) { l.SetBold(TRUE); }, [](const LOGFONT& lf) { return lf.lfWeight == 700; }, "bold"},
      {[](CSkinLabel& l) { l.SetBold(FALSE); }, [](const LOGFONT& lf) { return lf.lfWeight == 400; },
       "normal"},
      {[](CSkinLabel& l) { l.SetItalic(TRUE); }, [](const LOGFONT& lf) { return lf.lfItalic == 1; },
       "italic"},
      {[](CSkinLabel& l) { l.SetUnderline(TRUE); }, [](const LOGFONT& lf) { return lf.lfUnderline == 1; },
       "underline"},
      {[](CSkinLabel& l) { l.SetTextAngle(90, TRUE); },
       [](const LOGFONT& lf) { return lf.lfEscapement == 900 && lf.lfOrientation == 900; }, "angle"},
      {[](CSkinLabel& l) { l.SetFaceName("楷体"); },
       [](const LOGFONT& lf) { return std::string(lf.lfFaceName) == "楷体"; }, "face"},
      {[](CSkinLabel& l) { l.SetFaceName("一二三四五六七八九十一二三四五六七八"); },
       [](const LOGFONT& lf) { return std::string(lf.lfFaceName) == "一二三四五六七八九十一二三四五"; },
       "a long face keeps 31 bytes of whole characters"},
  };
  OpenWithLabel();
  for (const Case& c : cases) {
    c.set(label);
    EXPECT_TRUE(c.holds(label.GetLogFont())) << c.what;
  }
  // Rotated text is drawn from the middle of the label (anti-aliased: any pixel off the fill counts).
  label.SetFaceName("宋体").SetFillColor(kFill).SetForeColor(kText).SetCaption("转");
  // Every pixel off the fill must lie within 16 pixels of the centre in both directions.
  const RECT r = Client(label);
  const int cx = r.right / 2, cy = r.bottom / 2;
  int inMiddle = 0, elsewhere = 0;
  for (int y = 0; y < r.bottom; ++y) {
    for (int x = 0; x < r.right; ++x) {
      if (Pixel(label, x, y) == kFill) continue;
      (std::abs(x - cx) <= 16 && std::abs(y - cy) <= 16 ? inMiddle : elsewhere) += 1;
    }
  }
  EXPECT_GT(inMiddle, 0);
  EXPECT_EQ(elsewhere, 0);
  dlg.DestroyWindow();
}

TEST_F(SkinLabelTest, BackgroundBitmapIsTiledOrCopiedOnce) {
  OpenWithLabel();
  label.SetCaption("");
  // IDB_TILE repeats every 8 pixels: columns 0 to 3 of a tile are the left colour, 4 to 7 the
  // right colour, and row 7 the bottom colour. Pixel 13,9, for example, is tile position 5,1 and
  // so takes the right colour.
  ASSERT_TRUE(label.LoadBackgroundBitmap(IDB_TILE));
  const COLORREF left = RGB(10, 120, 220), right = RGB(220, 120, 10), bottom = RGB(250, 250, 0);
  const RECT r = Client(label);
  ASSERT_GT(r.right, 8);
  ASSERT_GT(r.bottom, 8);
  const struct {
    int x, y;
    COLORREF colour;
  } cases[] = {
      {0, 0, left},
      {5, 0, right},
      {8, 1, left},
      {13, 9, right},
      {2, 7, bottom},
      {10, 15, bottom},
      {r.right - 1, r.bottom - 1,
       ((r.bottom - 1) % 8 == 7) ? bottom : ((r.right - 1) % 8 < 4 ? left : right)},
  };
  for (const auto& c : cases) EXPECT_EQ(Pixel(label, c.x, c.y), c.colour) << c.x << "," << c.y;

  // A failed load leaves no bitmap in place.
  EXPECT_FALSE(label.LoadBackgroundBitmap(skintest::kMissingId)) << "a missing bitmap is not a success";
  EXPECT_EQ(label.GetBackgroundBitmap(), nullptr);
  // A handle value never created as a bitmap is refused, and no bitmap is set.
  EXPECT_FALSE(label.SetBackgroundBitmap(reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(0x7777))));
  EXPECT_EQ(label.GetBackgroundBitmap(), nullptr);
  dlg.DestroyWindow();
}

TEST_F(SkinLabelTest, AGroupBoxBoundToALabelIsPaintedByIt) {
  // Here the label subclasses a group box and must paint all of it, with the fill reaching the
  // bottom-left corner where a group frame would sit.
  OpenWithLabel(IDC_LABEL_GROUP);
  label.SetFillColor(kFill).SetForeColor(kText);
  label.Invalidate();
  const RECT r = Client(label);
  EXPECT_EQ(Pixel(label, r.right / 2, r.bottom / 2), kFill);
  EXPECT_EQ(Pixel(label, 0, r.bottom - 1), kFill) << "no group frame";
  EXPECT_GT(CountColour(label, r, kText), 0);
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace labelstest
