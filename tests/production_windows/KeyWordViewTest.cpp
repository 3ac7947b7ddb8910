// The key-word view as the editing page uses it: boxes laid out between the fixed texts, lines
// chosen with the mouse and the keyboard, the reports to the owner and the check before a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/PrivateNotify.h"
#include "production/windows/myscrollview.h"
#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/paint/SkinColor.h"
#include "tests/production_windows/WindowsTestSupport.h"
#include "webdata/CatalogueRecords.h"

namespace {

// One WM_PRIVATE_NOTIFY as the owner received it: the code in wParam, the detail in lParam.
struct Notice {
  WPARAM code;
  LPARAM detail;
};
// Cleared at the end of SetUp, so each test sees only the notices its own steps cause.
std::vector<Notice> g_notices;

// Collects private notifications and still passes every message, those included, to the default
// procedure.
LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PRIVATE_NOTIFY) g_notices.push_back({w, l});
  return DefWindowProcA(h, m, w, l);
}

// Every record is artist 11, the artistId MakeView gives the view, so only kind and category
// decide which box lists a record.
KeyPhraseRecord Record(int kind, int category, const std::string& text) {
  KeyPhraseRecord r{};
  r.artistId = 11;
  r.kind = kind;
  r.category = category;
  std::snprintf(r.text, sizeof r.text, "%s", text.c_str());
  return r;
}

class KeyWordViewTest : public ::testing::Test {
 public:
  // Runs once for the suite: the headless display is chosen before any window is made, and the
  // owner class is registered for every test's owner window.
  static void SetUpTestSuite() {
    prodtest::UseHeadlessDisplay();
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "KeyWordViewOwner";
    RegisterClassA(&wc);
  }

 protected:
  void SetUp() override {
    // The global key-phrase tables that SetRecords writes into are allocated before each test.
    ASSERT_TRUE(AllocateRecordArrays());
    owner = CreateWindowExA(0, "KeyWordViewOwner", "page", WS_POPUP | WS_VISIBLE, 0, 0, 800, 400, nullptr, nullptr,
                            nullptr, nullptr);
    MakeView(CRect(12, 10, 712, 230));
    g_notices.clear();
  }
  // A view as the editing page makes it, in place of the one there was.
  void MakeView(const CRect& place) {
    // Deleting the previous view first lets a test remake it at another size; on the first call
    // view is null and the delete does nothing.
    delete view;
    view = new myscrollview;
    view->fillStyle = 21;
    view->SetScrollSizes(MM_TEXT, CSize(100, 10));
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, place, CWnd::FromHandle(owner),
                             20192));
    // The view sends its notices to this owner, whose OwnerProc collects them.
    view->owner = owner;
    // The boxes are made here once; later layouts show, place and fill them, and boxes beyond
    // those in use stay hidden.
    view->CreateCombos();
    view->artistId = 11;
  }
  void TearDown() override {
    delete view;
    DestroyWindow(owner);
    // Emptying the count keeps one test's records from reaching the next; the message-box handler
    // goes back to none.
    g_nKeyPhraseCount = 0;
    PlatformSetMessageBoxHandler({});
    prodtest::Pump();
  }

  void SetRecords(const std::vector<KeyPhraseRecord>& records) {
    // Records are copied in order, so a record's index here is the detail a chosen line reports.
    for (std::size_t i = 0; i < records.size(); ++i) g_pKeyPhraseRecords[i] = records[i];
    g_nKeyPhraseCount = static_cast<int>(records.size());
  }
  // The box's window rect mapped into the view's client coordinates, to compare with layout
  // figures.
  RECT BoxPlace(int n) {
    RECT r;
    GetWindowRect(view->Box(n)->m_hWnd, &r);
    POINT p{r.left, r.top};
    ScreenToClient(view->m_hWnd, &p);
    return RECT{p.x, p.y, p.x + r.right - r.left, p.y + r.bottom - r.top};
  }

  HWND owner = nullptr;
  myscrollview* view = nullptr;
};

TEST_F(KeyWordViewTest, BoxesStandAfterTheirTextsAndListTheRecordsOfTheirSlot) {
  SetRecords({Record(2, 51, "好运超市"), Record(2, 51, "幸福餐厅"), Record(3, 61, "全场八折"), Record(2, 52, "新鲜水果")});
  const std::vector<KeyWordSegment> segments = {{-1, -1, 0, "欢迎光临"}, {0, 2, 51, "幸福餐厅"}, {-1, -1, 0, "本店"},
                                                {-1, -1, 0, "今天"},     {1, 3, 61, "全场八折"}};
  const auto& rects = view->LayoutSegments(segments, "");
  ASSERT_EQ(rects.size(), 5u);
  EXPECT_EQ(view->BoxesInUse(), 2);
  const RECT first = BoxPlace(0);
  // 欢迎光临 is four two-byte characters, 8 × 6 = 48 pixels after x = 3.
  EXPECT_EQ(first.left, 3 + 48);
  EXPECT_EQ(first.top, 6);
  EXPECT_EQ(first.right - first.left, 92) << "longest line 8 bytes";
  const RECT second = BoxPlace(1);
  // 今天 is 4 bytes, 24 pixels after x = 3.
  EXPECT_EQ(second.left, 3 + 24);
  EXPECT_EQ(second.top, 6 + 2 * 28) << "two fixed texts in a row start a row";
  EXPECT_TRUE(view->Box(0)->IsWindowVisible());
  // Only two slots are laid out, so box 2 stays hidden.
  EXPECT_FALSE(view->Box(2)->IsWindowVisible());
  // Box 0 lists the two kind-2, category-51 records; the category-52 one is left out.
  EXPECT_EQ(view->Box(0)->GetCount(), 2);
  EXPECT_EQ(view->Box(0)->GetCurSel(), 1) << "the line that matches the segment's text";
  // Box 1, kind 3 and category 61, lists only 全场八折.
  EXPECT_EQ(view->Box(1)->GetCount(), 1);
  EXPECT_EQ(rects[4].y, 62);
}

// The view of the editing page's size: rows that fit it show no scroll bar (an opened list drops
// over whatever is below it); more rows than it holds can be scrolled to.
TEST_F(KeyWordViewTest, AScrollBarShowsOnlyWhenTheRowsDoNotFit) {
  SetRecords({Record(2, 51, "好运超市"), Record(3, 61, "全场八折")});
  const struct {
    int rows;
    bool bar;
  } cases[] = {{1, false}, {4, false}, {6, false}, {8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows");
    // Remade for every case so a scroll bar from a taller case does not carry over.
    MakeView(CRect(12, 10, 714, 211));  // the editing page's key-word area
    std::vector<KeyWordSegment> segments;
    for (int r = 0; r < c.rows; ++r) {
      segments.push_back({-1, -1, 0, "欢迎光临"});
      // Each row is a fixed text and a slot, alternating between a key-word slot and a phrase
      // slot, each with a matching record.
      segments.push_back({r, r % 2 == 0 ? 2 : 3, r % 2 == 0 ? 51 : 61, r % 2 == 0 ? "好运超市" : "全场八折"});
    }
    view->LayoutSegments(segments, "");
    prodtest::Pump();
    CRect client;
    view->GetClientRect(&client);
    // Rows need 6 + 28 per row, e.g. 174 pixels for 6 rows and 230 for 8; the assert checks the
    // case table against the view's real client height.
    const bool fits = 28 * c.rows + 6 <= client.Height();
    ASSERT_EQ(fits, !c.bar) << "the case's rows against a client height of " << client.Height();
    EXPECT_EQ((view->GetStyle() & WS_VSCROLL) != 0, c.bar);
  }
}

TEST_F(KeyWordViewTest, AChosenLineIsReportedOnceWithItsSegmentAndRecord) {
  SetRecords({Record(2, 51, "好运超市"), Record(3, 61, "全场八折"), Record(2, 51, "幸福餐厅"), Record(2, 51, "海鲜")});
  const std::vector<KeyWordSegment> segments = {{-1, -1, 0, "欢迎"}, {0, 2, 51, "好运超市"}, {1, 3, 61, "全场八折"}};
  view->LayoutSegments(segments, "");
  prodtest::Pump();
  HWND box = view->Box(0)->m_hWnd;
  // The box's slot has ordinal 0 but stands at segment index 1, and the reported code counts
  // segments.
  prodtest::ChooseLine(box, 2);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, PN_SLOT_CHOSEN + 1) << "segment 1";
  EXPECT_EQ(g_notices[0].detail, 3) << "record 3, the third line";
  // The line already reported is not reported again.
  prodtest::ChooseLine(box, 2);
  EXPECT_EQ(g_notices.size(), 1u);
  prodtest::ChooseLine(box, 0);
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[1].detail, 0);
}

TEST_F(KeyWordViewTest, ABoxWithoutSelectionReportsItsFirstChoiceAndStopsARun) {
  SetRecords({Record(2, 51, "好运超市"), Record(2, 51, "幸福餐厅")});
  // The second slot's text matches no record, so box 1 starts with no selection.
  const std::vector<KeyWordSegment> segments = {{0, 2, 51, "好运超市"}, {1, 2, 51, "不在表里"}};
  view->LayoutSegments(segments, "");
  std::vector<std::string> boxes;
  // The check speaks through a message box; the handler records text and caption and answers OK so
  // nothing waits for a user.
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char* caption, UINT) {
    boxes.push_back(std::string(text) + "|" + caption);
    return IDOK;
  });
  // The message counts boxes from 1, so box 1 is the "2nd".
  EXPECT_FALSE(view->CheckAllChosen());
  EXPECT_EQ(boxes, (std::vector<std::string>{"第2个下拉框未选择|关键字选择"}));
  // Choosing a line both reports it and gives the box a selection, so the second check passes
  // without another message.
  prodtest::ChooseLine(view->Box(1)->m_hWnd, 0);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, PN_SLOT_CHOSEN + 1);
  EXPECT_TRUE(view->CheckAllChosen());
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(KeyWordViewTest, LongListsAndHighBoxesReportLikeTheOthers) {
  std::vector<KeyPhraseRecord> records;
  // 300 records of one kind and category, so every box lists all 300.
  for (int i = 0; i < 300; ++i) records.push_back(Record(2, 51, "词" + std::to_string(i)));
  SetRecords(records);
  // 110 slots: box 109 (control 10109) is the last.
  std::vector<KeyWordSegment> segments;
  for (int n = 0; n < 110; ++n) segments.push_back({n, 2, 51, "词0"});
  view->LayoutSegments(segments, "");
  EXPECT_EQ(view->BoxesInUse(), 110);
  CComboBox* box = view->Box(109);
  ASSERT_EQ(box->GetCount(), 300);
  // Row 109 starts at 6 + 109 × 28; scrolling to 109 × 28 brings it into the view before keys go
  // to the box.
  view->ScrollToPosition(CPoint(0, 109 * 28));
  prodtest::Pump();
  box->SetFocus();
  prodtest::Key(VK_END);
  prodtest::Key(VK_HOME);
  prodtest::Pump();
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[0].code, PN_SLOT_CHOSEN + 109);
  EXPECT_EQ(g_notices[0].detail, 299);
  EXPECT_EQ(g_notices[1].detail, 0) << "back to the line matched at the layout, reported because it changed";
}

TEST_F(KeyWordViewTest, TheBackgroundDarkensDownwardsAndTheTextsAreDrawn) {
  const std::vector<KeyWordSegment> segments = {{-1, -1, 0, "WWWWWWWW"}};
  view->LayoutSegments(segments, "");
  view->UpdateWindow();
  prodtest::Pump();
  HDC dc = GetDC(view->m_hWnd);
  CRect client;
  view->GetClientRect(&client);
  // Sampled near the right edge, away from the text.
  const COLORREF top = GetPixel(dc, client.right - 5, 0);
  const COLORREF bottom = GetPixel(dc, client.right - 5, client.bottom - 1);
  bool yellow = false;
  // Row 0's text runs from x = 3 to 3 + 8 × 6 = 51 and is drawn 6 pixels below the row's y = 6;
  // any pixel of the text colour there counts.
  for (int x = 3; x < 51 && !yellow; ++x)
    for (int y = 12; y < 30 && !yellow; ++y) yellow = GetPixel(dc, x, y) == RGB(255, 255, 55);
  ReleaseDC(view->m_hWnd, dc);
  EXPECT_LE(GetBValue(view->baseColour) - GetBValue(top), 12) << "nearly the base colour at the top";
  // The last client row is the base colour darkened by 170.
  EXPECT_EQ(bottom, ColorDarken(view->baseColour, 170));
  EXPECT_TRUE(yellow);
}

TEST_F(KeyWordViewTest, TheBackgroundPictureComesFromAResourceOrAFile) {
  // A 5 x 4 picture file.
  const std::string file = ::testing::TempDir() + "/keyword-back.png";
  {
    prodtest::Canvas picture(5, 4, RGB(9, 9, 9));
    ASSERT_TRUE(picture.Ok());
    ASSERT_TRUE(GdiSaveBitmapPng(picture.bitmap, file.c_str()));
  }

  // A file that does not exist fails and leaves no picture held.
  EXPECT_FALSE(view->SetBackgroundBitmapFile((::testing::TempDir() + "/none.png").c_str()));
  EXPECT_EQ(view->backgroundBitmap, nullptr);
  ASSERT_TRUE(view->SetBackgroundBitmapFile(file.c_str()));
  const HBITMAP fromFile = view->backgroundBitmap;
  EXPECT_EQ(view->bitmapWidth, 5);
  EXPECT_EQ(view->bitmapHeight, 4);

  // The program's resources, as the running program has them.
  const HINSTANCE program = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x7E5B0000));
  ASSERT_TRUE(AfxRegisterModuleResources(program, "Orvane"));
  // The expected size comes from the same resource, loaded on its own and freed before the view
  // loads it.
  HBITMAP resource = LoadBitmapA(AfxFindResourceHandle(MAKEINTRESOURCEA(IDB_MAIN_BACK), RT_BITMAP),
                                 MAKEINTRESOURCEA(IDB_MAIN_BACK));
  ASSERT_NE(resource, nullptr);
  BITMAP want{};
  GetObject(resource, sizeof want, &want);
  DeleteObject(resource);
  ASSERT_TRUE(view->SetBackgroundBitmap(IDB_MAIN_BACK));
  EXPECT_EQ(view->bitmapWidth, want.bmWidth);
  EXPECT_EQ(view->bitmapHeight, want.bmHeight);
  BITMAP gone{};
  EXPECT_EQ(GetObject(fromFile, sizeof gone, &gone), 0) << "the previous picture is deleted";
  // An id that does not load returns false.
  EXPECT_FALSE(view->SetBackgroundBitmap(59999));
  EXPECT_EQ(view->bitmapWidth, want.bmWidth) << "a picture that does not load keeps the one held";
  std::remove(file.c_str());
  AfxUnregisterModuleResources(program);
}

TEST_F(KeyWordViewTest, PanelAndFramePainters) {
  prodtest::Canvas canvas(60, 30, RGB(200, 200, 200));
  ASSERT_TRUE(canvas.Ok());
  CDC& dc = canvas.dc;
  // Three 20-pixel panels side by side on a canvas filled with grey 200.
  view->DrawFramedPanel(&dc, CRect(0, 0, 20, 30));
  view->Draw3dFrame(&dc, CRect(20, 0, 40, 30), TRUE);
  view->Draw3dFrame(&dc, CRect(40, 0, 60, 30), FALSE);
  const COLORREF base = view->baseColour;
  const struct {
    int x, y;
    COLORREF colour;
  } pixels[] = {
      {0, 0, ColorDarken(base, 80)},    {19, 29, ColorDarken(base, 80)}, {1, 1, ColorBrighten(base, 80)},
      {18, 28, ColorBrighten(base, 80)}, {10, 15, base},
      {20, 0, RGB(255, 255, 255)},      {39, 29, RGB(64, 64, 64)},       {21, 1, RGB(223, 223, 223)},
      {38, 28, RGB(128, 128, 128)},      {30, 15, RGB(200, 200, 200)},
      {40, 0, RGB(64, 64, 64)},          {59, 29, RGB(255, 255, 255)},    {41, 1, RGB(128, 128, 128)},
      {58, 28, RGB(223, 223, 223)},
  };
  for (const auto& p : pixels) EXPECT_EQ(dc.GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  // Saved for looking at; the file is not checked.
  GdiSaveBitmapPng(canvas.bitmap, prodtest::ArtifactPath("keyword-view-painters.png").c_str());
}

TEST_F(KeyWordViewTest, TheOlderLayoutGivesEachSlotRecordABoxOnItsOwnRow) {
  SetRecords({Record(2, 51, "好运超市"), Record(2, 51, "幸福餐厅"), Record(3, 61, "全场八折")});
  const struct {
    int kind, category;
    const char* text;
  } slots[] = {{2, 51, "幸福餐厅"}, {1, 0, "欢迎"}, {3, 61, "全场八折"}, {0, 0, ""}};
  for (const auto& s : slots) {
    TemplateSlotRecord r{};
    r.kind = s.kind;
    r.category = s.category;
    std::snprintf(r.text, sizeof r.text, "%s", s.text);
    view->slotTable.push_back(r);
  }
  view->LayoutSlotTable("");
  EXPECT_EQ(view->BoxesInUse(), 2);
  // Each box stands at x = 3 on a row of its own.
  EXPECT_EQ(BoxPlace(0).left, 3);
  EXPECT_EQ(BoxPlace(0).top, 6);
  EXPECT_EQ(BoxPlace(1).left, 3);
  EXPECT_EQ(BoxPlace(1).top, 6 + 28);
  EXPECT_EQ(view->Box(0)->GetCount(), 2);
  EXPECT_EQ(view->Box(0)->GetCurSel(), 1);
  // Box 1 lists only 全场八折, kind 3 and category 61, which matches its text.
  EXPECT_EQ(view->Box(1)->GetCurSel(), 0);
  prodtest::ChooseLine(view->Box(0)->m_hWnd, 0);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, PN_SLOT_CHOSEN + 0);
  EXPECT_EQ(g_notices[0].detail, 0);

  view->slotTable.clear();
  view->LayoutSlotTable("");
  // An empty table hides the boxes of the previous layout.
  EXPECT_EQ(view->BoxesInUse(), 0);
  EXPECT_FALSE(view->Box(0)->IsWindowVisible());
}

}  // namespace
