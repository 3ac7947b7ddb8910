// Colour combo boxes: items drawn in their own colours, the selected item's highlight, text
// effects, background styles, the empty edit part, and clearing.
#include "LabelsTestSupport.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"

namespace labelstest {
namespace {

// Two colour pairs whose every channel differs, so an exact pixel match tells which item's
// background or text was drawn.
constexpr COLORREF kBackA = RGB(0x20, 0x60, 0xA0), kTextA = RGB(0xF0, 0xE0, 0x10);
constexpr COLORREF kBackB = RGB(0x90, 0x10, 0x30), kTextB = RGB(0x10, 0xF0, 0xF0);
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
// The item rectangle given to DrawItem covers the whole canvas, so the frame is the outer
// one-pixel ring and the face is the inner 118 x 18 block.
constexpr int kWidth = 120, kHeight = 20;

// An item drawn by DrawItem into a memory context, read back.
class Canvas {
 public:
  // The screen-compatible bitmap and the stock GUI font go into a memory DC, and the objects they
  // replace are kept so the destructor can put them back.
  Canvas() {
    screen_ = ::GetDC(nullptr);
    dc_ = ::CreateCompatibleDC(screen_);
    bitmap_ = ::CreateCompatibleBitmap(screen_, kWidth, kHeight);
    old_ = ::SelectObject(dc_, bitmap_);
    font_ = ::SelectObject(dc_, ::GetStockObject(DEFAULT_GUI_FONT));
  }
  // The original font and bitmap are selected back before the bitmap and DC are deleted, and the
  // screen DC is released last.
  ~Canvas() {
    ::SelectObject(dc_, font_);
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
    ::ReleaseDC(nullptr, screen_);
  }
  HDC dc() const { return dc_; }
  // DrawItem is called directly with a hand-built DRAWITEMSTRUCT, so item rendering is checked
  // without dropping the list down or painting the window.
  void Draw(CColorComboBox& combo, int item, UINT state) {
    const RECT all{0, 0, kWidth, kHeight};
    // A near-black grey fill, distinct from both black and white, so pixels DrawItem leaves alone
    // are never taken for the frame or the white edit field.
    HBRUSH grey = ::CreateSolidBrush(RGB(7, 7, 7));
    ::FillRect(dc_, &all, grey);
    ::DeleteObject(grey);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.itemID = static_cast<UINT>(item);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = combo;
    dis.hDC = dc_;
    dis.rcItem = all;
    combo.DrawItem(&dis);
  }
  // The top byte is masked off so results compare equal to RGB() values.
  COLORREF At(int x, int y) const { return ::GetPixel(dc_, x, y) & 0xFFFFFF; }
  // Counts exact matches over the whole canvas, frame included, and is mostly used to test whether
  // a colour appears at all.
  int Count(COLORREF colour) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) n += At(x, y) == colour;
    }
    return n;
  }

 private:
  HDC screen_, dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_, font_;
};

// The same gradient the control should paint, on a canvas of its own.
std::vector<COLORREF> GradientPixels(COLORREF colour, int style) {
  // The reference is drawn by the shared gradient routine with the combo-box variant over the full
  // canvas, then trimmed of its one-pixel border so it lines up with InnerPixels.
  Canvas c;
  SkinFillGradient(c.dc(), colour, 0, 0, kWidth, kHeight, style, SkinGradientVariant::ColorComboBox);
  std::vector<COLORREF> out;
  for (int y = 1; y < kHeight - 1; ++y) {
    for (int x = 1; x < kWidth - 1; ++x) out.push_back(c.At(x, y));
  }
  return out;
}

// Same region and order as GradientPixels, 118 x 18 = 2124 values row by row, so the two vectors
// compare element by element.
std::vector<COLORREF> InnerPixels(const Canvas& c) {
  std::vector<COLORREF> out;
  for (int y = 1; y < kHeight - 1; ++y) {
    for (int x = 1; x < kWidth - 1; ++x) out.push_back(c.At(x, y));
  }
  return out;
}

class ColorComboBoxTest : public LabelsTest {
 public:
  HostDialog dlg{IDD_COMBOS};
  CColorComboBox combo;

  void OpenWithCombo() {
    Open(dlg, [this] { combo.SubclassDlgItem(IDC_COMBO, &dlg); });
  }

  // Each chained SetNext call applies to the following AddItem, which returns the new index: 0,
  // then 1.
  void AddTwo() {
    combo.SetNextTextColor(kTextA).SetNextBkColor(kBackA);
    EXPECT_EQ(combo.AddItem("甲项"), 0);
    combo.SetNextTextColor(kTextB).SetNextBkColor(kBackB);
    EXPECT_EQ(combo.AddItem("乙项"), 1);
  }
};

TEST_F(ColorComboBoxTest, ItemsAreDrawnInTheirOwnColours) {
  OpenWithCombo();
  AddTwo();
  EXPECT_EQ(combo.GetCount(), 2);
  // The stored count is the number of colour records, equal to GetCount here because both items
  // came through AddItem.
  EXPECT_EQ(combo.GetStoredCount(), 2);
  // AddString grows the list to three items while the stored count stays at two.
  combo.AddString("直接");  // an item the control holds without stored colours
  Canvas c;
  const struct {
    int item;
    COLORREF back, text;
    bool hasText;
  } cases[] = {
      {0, kBackA, kTextA, true},
      {1, kBackB, kTextB, true},
      {2, kBackB, kTextB, false},  // beyond the stored colours: the last stored ones; no text of its own
  };
  // For each item, the frame is checked at two opposite corners, the background at two inner
  // corners, and the text colour by whether it appears anywhere.
  for (const auto& k : cases) {
    c.Draw(combo, k.item, 0);
    EXPECT_EQ(c.At(0, 0), kBlack) << "black frame, item " << k.item;
    EXPECT_EQ(c.At(kWidth - 1, kHeight - 1), kBlack);
    EXPECT_EQ(c.At(1, 1), k.back) << k.item;
    EXPECT_EQ(c.At(kWidth - 2, kHeight - 2), k.back) << k.item;
    EXPECT_EQ(c.Count(k.text) > 0, k.hasText) << "text colour of item " << k.item;
  }
  // The edit part without a selection: white, no text, black frame.
  c.Draw(combo, -1, ODS_COMBOBOXEDIT);
  EXPECT_EQ(c.At(0, 0), kBlack);
  // All 118 x 18 = 2124 inner pixels are white, so no text or other mark is drawn inside.
  EXPECT_EQ(c.Count(kWhite), (kWidth - 2) * (kHeight - 2));
  // Two full rows plus the side columns between them: 2 * 120 + 2 * 18 = 276. Together with the
  // white count this covers all 2400 pixels.
  EXPECT_EQ(c.Count(kBlack), 2 * kWidth + 2 * (kHeight - 2));
  dlg.DestroyWindow();
}

TEST_F(ColorComboBoxTest, TheSelectedItemShowsTheInvertedSelectionGradientAndLifted) {
  OpenWithCombo();
  // Item 0 has empty text, so its selected face is pure gradient; item 1 sets only a text colour.
  combo.SetNextTextColor(kTextA).SetNextBkColor(kBackA);
  combo.AddItem("");
  combo.SetNextTextColor(RGB(0x10, 0x20, 0x30));
  combo.AddItem("选中");
  // The control's default selection colour must invert to 0x3F3F3F.
  EXPECT_EQ(SkinInvertColor(combo.m_crSelection), 0x3F3F3Fu);
  // A grey and a non-grey selection colour, so the check does not hold for one value only.
  const struct { COLORREF selection; } cases[] = {{RGB(0xC0, 0xC0, 0xC0)}, {RGB(255, 105, 255)}};
  Canvas c;
  for (const auto& k : cases) {
    combo.m_crSelection = k.selection;
    c.Draw(combo, 0, ODS_SELECTED);
    // The selected face must match, pixel for pixel, gradient style 22 of the inverted selection
    // colour; the item's own kBackA plays no part.
    EXPECT_EQ(InnerPixels(c), GradientPixels(SkinInvertColor(k.selection), 22)) << std::hex << k.selection;
    EXPECT_EQ(c.At(0, 0), kBlack);
  }
  c.Draw(combo, 1, ODS_SELECTED);
  // Selected text is drawn lightened by 92, and the plain text colour must not appear at all.
  EXPECT_GT(c.Count(SkinLightenColor(RGB(0x10, 0x20, 0x30), 92)), 0) << "the text is lifted by 92";
  EXPECT_EQ(c.Count(RGB(0x10, 0x20, 0x30)), 0);
  dlg.DestroyWindow();
}

TEST_F(ColorComboBoxTest, BackgroundStylesAndTextEffects) {
  OpenWithCombo();
  combo.SetNextTextColor(kTextA).SetNextBkColor(kBackA);
  combo.AddItem("");
  combo.AddItem("效果");
  Canvas c;
  // Style 3 is expected to give a flat face in the middle, lightened by 102.
  combo.m_nGradientStyle = 3;
  c.Draw(combo, 0, 0);
  EXPECT_EQ(c.At(kWidth / 2, kHeight / 2), SkinLightenColor(kBackA, 102)) << "raised bar face, step 51";
  const int styles[] = {7, 9, 21, 22, 8};
  for (int style : styles) {
    combo.m_nGradientStyle = style;
    c.Draw(combo, 0, 0);
    // For these styles the face is the gradient of the background lightened by 51 twice over.
    EXPECT_EQ(InnerPixels(c), GradientPixels(SkinLightenColor(SkinLightenColor(kBackA, 51), 51), style))
        << "style " << style;
  }
  combo.m_nGradientStyle = 0;
  const struct {
    int effect;
    COLORREF copy;
  } effects[] = {{1, RGB(0x20, 0x20, 0x20)}, {2, kWhite}, {-1, kWhite}};
  for (const auto& e : effects) {
    combo.m_nTextEffect = e.effect;
    c.Draw(combo, 1, 0);
    EXPECT_GT(c.Count(e.copy), 0) << "effect " << e.effect;
    EXPECT_GT(c.Count(kTextA), 0) << "effect " << e.effect;
  }
  // With effect 0 neither copy colour is drawn.
  combo.m_nTextEffect = 0;
  c.Draw(combo, 1, 0);
  EXPECT_EQ(c.Count(RGB(0x20, 0x20, 0x20)), 0);
  EXPECT_EQ(c.Count(kWhite), 0);
  dlg.DestroyWindow();
}

TEST_F(ColorComboBoxTest, TheControlPaintsItsFieldInTheSelectedItemsColoursAndClearingStartsAfresh) {
  OpenWithCombo();
  AddTwo();
  // Item 1 is selected and the combo takes the focus, so its field is drawn in the selected style.
  combo.SetCurSel(1);
  combo.SetFocus();
  const RECT r = Client(combo);
  const COLORREF highlight = SkinInvertColor(combo.m_crSelection);
  // With the focus, item 1's own background is absent and its text is lifted by 92.
  EXPECT_EQ(CountColour(combo, r, kBackB), 0) << "with the focus the field shows the selection gradient";
  EXPECT_GT(CountColour(combo, r, SkinLightenColor(kTextB, 92)), 0);
  ::SetFocus(::GetDlgItem(dlg, IDC_COMBO_EDIT));
  // After the focus moves to the edit control, the repaint shows item 1's own background, with
  // neither item 0's colour nor the highlight.
  combo.Invalidate();
  EXPECT_GT(CountColour(combo, r, kBackB), 0);
  EXPECT_EQ(CountColour(combo, r, kBackA), 0);
  EXPECT_EQ(CountColour(combo, r, highlight), 0);
  PlatformSaveWindowPng(dlg, skintest::ArtifactPath("colorcombobox.png").c_str());

  // ClearItems drops the stored colours and ResetContent the list. After both, AddItem starts
  // again at index 0, and only the new colour is painted.
  combo.ClearItems();
  combo.ResetContent();
  EXPECT_EQ(combo.GetStoredCount(), 0);
  const COLORREF kBackC = RGB(0x44, 0x88, 0x22);
  combo.SetNextBkColor(kBackC).SetNextTextColor(kTextA);
  EXPECT_EQ(combo.AddItem("新"), 0);
  combo.SetCurSel(0);
  combo.Invalidate();
  EXPECT_GT(CountColour(combo, r, kBackC), 0);
  EXPECT_EQ(CountColour(combo, r, kBackB), 0);
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace labelstest
