// Link labels: colours by state, underline modes, sizing to the text, the hand cursor, the tooltip
// and what a click may open.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "LabelsTestSupport.h"
#include "skin/controls/LinkLabel.h"
#include "tests/support/OpenerSettleTime.h"

namespace labelstest {
namespace {

class LinkLabelTest : public LabelsTest {
 public:
  // The dialog and the link are members, so both last for the whole test body.
  HostDialog dlg{IDD_LINKS};
  CLinkLabel link;

  // The link is subclassed during the dialog's initialisation, through bind.
  void OpenWithLink() {
    Open(dlg, [this] { link.SubclassDlgItem(IDC_LINK, &dlg); });
  }

  // The text of tool 1 of a tooltip for the window.
  static std::string ToolText(HWND tip, HWND owner) {
    // Asks the tooltip for tool 1 of the owner window; the buffer starts zeroed, so the text is
    // empty when nothing is written.
    TOOLINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.uId = 1;
    char buf[128] = {};
    info.lpszText = buf;
    ::SendMessageA(tip, TTM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(&info));
    return buf;
  }

  // A click timed well apart from the one before, so that two clicks stay two single clicks.
  static void ClickOn(HWND label) {
    // The static time starts far ahead of the tick count and moves 10 seconds per click, so no two
    // clicks ever fall within the double-click time.
    static DWORD time = GetTickCount() + 1000000;
    time += 10000;
    const RECT r = Client(label);
    const POINT at = ScreenPoint(label, r.right / 2, r.bottom / 2);
    TestInputMouseMove(at.x, at.y, time);
    TestInputClick(at.x, at.y, 0, time);
    skintest::Pump();
  }

  // The ids of the process's threads.
  static std::set<std::string> Threads() {
    // Each entry under /proc/self/task is one thread of the process.
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
      ids.insert(entry.path().filename().string());
    return ids;
  }

  static HWND TipWithText(HWND owner, const std::string& text) {
    struct Search {
      HWND owner;
      std::string text;
      HWND found;
    } search{owner, text, nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
          auto* s = reinterpret_cast<Search*>(l);
          char cls[64] = {};
          ::GetClassNameA(h, cls, sizeof cls);
          // Enumeration goes on past every window that is not a tooltip or whose tool 1 shows
          // other text; returning FALSE stops it at the first match.
          if (std::string(cls) != TOOLTIPS_CLASS || ToolText(h, s->owner) != s->text) return TRUE;
          s->found = h;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
};

TEST_F(LinkLabelTest, TextColourFollowsLinkVisitedAndHoverStates) {
  OpenWithLink();
  const COLORREF kLink = RGB(0, 0, 0xEE), kVisited = RGB(0x55, 0x1A, 0x8B), kHover = RGB(0xFF, 0, 0);
  EXPECT_EQ(link.GetLinkColour(), kLink);
  EXPECT_EQ(link.GetVisitedColour(), kVisited);
  EXPECT_EQ(link.GetHoverColour(), kHover);
  const RECT r = Client(link);
  // The top-right corner pixel holds only the background.
  EXPECT_EQ(Pixel(link, r.right - 1, 0), RGB(0x84, 0xDE, 0xDE)) << "erased in its own background colour";
  EXPECT_GT(CountColour(link, r, kLink), 0);
  EXPECT_EQ(CountColour(link, r, kHover), 0);

  const POINT inside = ScreenPoint(link, r.right / 2, r.bottom / 2);
  TestInputMouseMove(inside.x, inside.y);
  skintest::Pump();
  EXPECT_TRUE(link.IsHovering());
  EXPECT_GT(CountColour(link, r, kHover), 0);
  EXPECT_EQ(CountColour(link, r, kLink), 0);

  const POINT outside = ScreenPoint(link, r.right + 30, r.bottom + 30);
  TestInputMouseMove(outside.x, outside.y);
  // Leaving is noticed only after some messages, so the test pumps until hovering ends.
  ASSERT_TRUE(PumpUntil([this] { return !link.IsHovering(); }));
  link.SetVisited(TRUE);
  EXPECT_GT(CountColour(link, r, kVisited), 0);
  EXPECT_EQ(CountColour(link, r, kHover), 0);

  // A hover colour of -1 falls back to the system highlight colour.
  link.SetLinkColours(RGB(1, 2, 3), RGB(4, 5, 6), static_cast<COLORREF>(-1));
  EXPECT_EQ(link.GetHoverColour(), GetSysColor(COLOR_HIGHLIGHT));
  dlg.DestroyWindow();
}

TEST_F(LinkLabelTest, UnderlineModes) {
  const struct {
    int mode;
    bool whileHovered;
    bool afterLeaving;
  } cases[] = {
      {CLinkLabel::kUnderlineHover, true, false},
      {CLinkLabel::kUnderlineNever, false, false},
      {CLinkLabel::kUnderlineAlways, true, true},
  };
  for (const auto& c : cases) {
    // Each mode gets its own dialog and label, so no state carries over from the case before.
    HostDialog host{IDD_LINKS};
    CLinkLabel label;
    Open(host, [&] { label.SubclassDlgItem(IDC_LINK, &host); });
    label.SetUnderlineMode(c.mode);
    EXPECT_EQ(label.GetUnderlineMode(), c.mode);
    const RECT r = Client(label);
    const POINT inside = ScreenPoint(label, r.right / 2, r.bottom / 2);
    TestInputMouseMove(inside.x, inside.y);
    skintest::Pump();
    LOGFONT lf{};
    ::GetObject(label.GetFont(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfUnderline != 0, c.whileHovered) << "mode " << c.mode;
    const POINT outside = ScreenPoint(label, r.right + 30, r.bottom + 30);
    TestInputMouseMove(outside.x, outside.y);
    EXPECT_TRUE(PumpUntil([&] { return !label.IsHovering(); }));
    ::GetObject(label.GetFont(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfUnderline != 0, c.afterLeaving) << "mode " << c.mode;
    host.DestroyWindow();
  }
}

TEST_F(LinkLabelTest, TargetAndTextFillEachOtherSizeToTextAndTooltip) {
  CLinkLabel empty, centred;
  empty.SetLinkUrl("https://example.invalid/empty");
  Open(dlg, [&] {
    link.SubclassDlgItem(IDC_LINK, &dlg);
    empty.SubclassDlgItem(IDC_LINK_EMPTY, &dlg);
    centred.SubclassDlgItem(IDC_LINK_CENTER, &dlg);
  });
  // The link's template gives it text but no target, while the empty label was given a target
  // before subclassing.
  EXPECT_EQ(link.GetLinkUrl(), "http://example.invalid/shop") << "an empty target takes the window text";
  CString text;
  empty.GetWindowText(text);
  EXPECT_EQ(text, "https://example.invalid/empty") << "an empty text takes the target";
  // SS_NOTIFY is added, so clicks reach the label.
  EXPECT_NE(link.GetStyle() & SS_NOTIFY, 0u);

  // Sized to the text in the underlined font: left-aligned keeps its left edge, centred keeps its centre.
  CClientDC dc(&link);
  LOGFONT lf{};
  ::GetObject(link.GetFont(), sizeof lf, &lf);
  // The extent is measured in the underlined font, which is what the label sizes itself to.
  lf.lfUnderline = TRUE;
  CFont underlined;
  underlined.CreateFontIndirect(&lf);
  HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(underlined.GetSafeHandle()));
  const CSize extent = dc.GetTextExtent("http://example.invalid/shop");
  const CSize centredExtent = dc.GetTextExtent("居中");
  dc.SelectObject(old);
  const RECT r = Client(link);
  EXPECT_EQ(r.right, extent.cx);
  EXPECT_EQ(r.bottom, extent.cy);
  RECT unit{10, 50, 160, 70};
  dlg.MapDialogRect(&unit);
  CRect placed;
  centred.GetWindowRect(&placed);
  dlg.ScreenToClient(&placed);
  // Each side shrinks by half the spare width, e.g. a 300-pixel rectangle around a 40-pixel text
  // gives 130 a side and a width of 40; the centre may move by one pixel through integer halving.
  const int shrink = (unit.right - unit.left - centredExtent.cx) / 2;
  EXPECT_EQ(placed.Width(), unit.right - unit.left - 2 * shrink);
  EXPECT_LE(std::abs((placed.left + placed.right) - (unit.left + unit.right)), 1);
  EXPECT_LE(std::abs((placed.top + placed.bottom) - (unit.top + unit.bottom)), 1);

  EXPECT_EQ(link.GetLinkCursor(), LoadCursor(nullptr, IDC_HAND));
  // TRUE means the label set the cursor itself.
  EXPECT_EQ(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);

  // Tool 1 of the tooltip carries the target and follows it.
  HWND tip = TipWithText(link, "http://example.invalid/shop");
  ASSERT_NE(tip, nullptr);
  // Changing the target also updates the tooltip text.
  link.SetLinkUrl("mailto:shop@example.invalid");
  EXPECT_EQ(ToolText(tip, link), "mailto:shop@example.invalid");
  dlg.DestroyWindow();
}

TEST_F(LinkLabelTest, AClickOpensOnlyWebAndMailLinks) {
  FakeOpener opener;
  CaptureMessageBoxes();
  // Both refused links and a failed opener end in this one message.
  const std::string refused =
      "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.";
  const struct {
    const char* target;
    bool opens;
  } cases[] = {
      {"http://example.invalid/shop", true},
      {"HTTPS://example.invalid/secure", true},
      {"mailto:shop@example.invalid", true},
      {"file:///etc/passwd", false},
      {"Pelluck", false},
      {"/bin/sh", false},
      {"javascript:alert(1)", false},
      {"httpx://example.invalid", false},
      {"http://example.invalid/a\nb", false},
  };
  // expected collects one log line per opened target and is also checked after the loop, so no
  // refused target reached the opener.
  std::string expected;
  for (const auto& c : cases) {
    HostDialog host{IDD_LINKS};
    CLinkLabel label;
    label.SetLinkUrl(c.target);
    // The empty label's text is filled from the target set just before.
    Open(host, [&] { label.SubclassDlgItem(IDC_LINK_EMPTY, &host); });
    boxes.clear();
    ClickOn(label);
    if (c.opens) {
      // Visited once the opener has taken the link.
      expected += std::string(c.target) + "\n";
      // Visited is set only after the opener takes the link, so the test pumps for it.
      EXPECT_TRUE(PumpUntil([&] { return label.GetVisited() != FALSE; })) << c.target;
      EXPECT_TRUE(boxes.empty()) << c.target;
      EXPECT_TRUE(PumpUntil([&] { return opener.Opened() == expected; })) << c.target;
    } else {
      EXPECT_FALSE(label.GetVisited()) << c.target;
      ASSERT_EQ(boxes.size(), 1u) << c.target;
      EXPECT_EQ(boxes[0], refused);
    }
    host.DestroyWindow();
  }
  EXPECT_EQ(opener.Opened(), expected) << "nothing else reached the opener";
}

// The desktop's opener runs on a thread of its own; when it exits with an error the click still
// ends as a link that cannot be opened does.
TEST_F(LinkLabelTest, ALinkWhoseOpenerFailsBeepsAndShowsTheErrorBox) {
  // The opener records its argument and exits with an error.
  FakeOpener opener(FakeOpener::kFails);
  CaptureMessageBoxes();
  OpenWithLink();
  ClickOn(link);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); })) << "no error box";
  EXPECT_EQ(boxes[0], "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.");
  EXPECT_FALSE(link.GetVisited()) << "a link that was not opened stays unvisited";
  // The opener was called, even though the link stays unvisited.
  EXPECT_EQ(opener.Opened(), "http://example.invalid/shop\n");

  // Clicked again, it asks the opener again and tells again.
  ClickOn(link);
  ASSERT_TRUE(PumpUntil([&] { return boxes.size() == 2; }));
  EXPECT_EQ(opener.Opened(), "http://example.invalid/shop\nhttp://example.invalid/shop\n");
  EXPECT_FALSE(link.GetVisited());
  dlg.DestroyWindow();
}

// While the opener has not ended the window goes on handling messages, and clicks on the link start
// no second opener.
TEST_F(LinkLabelTest, WhileTheOpenerHangsTheWindowStaysFreeAndOneOpenerRuns) {
  // Longer than any test: the opener's outcome comes only when it ends.
  const OpenerSettleTime settle(std::chrono::minutes(10));
  FakeOpener opener(FakeOpener::kHangs);
  CaptureMessageBoxes();
  OpenWithLink();
  ClickOn(link);
  // The opener's log line shows that it has started.
  ASSERT_TRUE(PumpUntil([&] { return !opener.Opened().empty(); })) << "the opener did not start";
  // The click was handled, and the window answers, while the opener still runs.
  EXPECT_EQ(opener.Ended(), "") << "the window was held until the opener ended";
  CString text;
  link.GetWindowText(text);
  EXPECT_EQ(std::string(text), "http://example.invalid/shop");

  // Threads are compared before and after the second click, to see whether that click started any.
  const std::set<std::string> before = Threads();
  ClickOn(link);
  std::vector<std::string> added;
  for (const std::string& id : Threads())
    if (before.count(id) == 0) added.push_back(id);
  EXPECT_TRUE(added.empty()) << "a click while the opener runs started " << added.size() << " thread(s)";

  opener.Release();
  const auto lines = [](const std::string& log) { return std::count(log.begin(), log.end(), '\n'); };
  // Waits until the link is visited and every opener that started has also ended.
  ASSERT_TRUE(PumpUntil([&] {
    const auto ended = lines(opener.Ended());
    return link.GetVisited() && ended >= 1 && ended == lines(opener.Opened());
  }));
  EXPECT_EQ(opener.Opened(), "http://example.invalid/shop\n") << "one opener for the link";
  EXPECT_TRUE(boxes.empty());
  dlg.DestroyWindow();
}

// A browser started fresh runs until it is closed. Once it has run for the settle time the link
// counts as opened, and a further click opens the link again while the first browser still runs.
TEST_F(LinkLabelTest, ALinkWhoseBrowserKeepsRunningOpensAgainOnceItCountsAsOpened) {
  FakeOpener opener(FakeOpener::kHangs);
  CaptureMessageBoxes();
  OpenWithLink();
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE(click);
    // Visited is reset, so each click's own outcome is the one observed.
    link.SetVisited(FALSE);
    ClickOn(link);
    ASSERT_TRUE(PumpUntil([&] { return link.GetVisited() != FALSE; })) << "the outcome never came";
  }
  EXPECT_EQ(opener.Opened(), "http://example.invalid/shop\nhttp://example.invalid/shop\n");
  // Both openers still hang until the FakeOpener releases them at its destruction.
  EXPECT_EQ(opener.Ended(), "") << "an opener ended: the link was opened again only after it";
  EXPECT_TRUE(boxes.empty());
  dlg.DestroyWindow();
}

TEST_F(LinkLabelTest, ErrorTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "The operating system is out\nof memory or resources."},
      {2, "The specified file was not found."},
      {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
      {26, "A sharing violation occurred. "},
      {30,
       "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
      {32, "The specified dynamic-link library was not found."},
      {4, "Unknown Error (4) occurred."},
      {-7, "Unknown Error (-7) occurred."},
  };
  for (const auto& c : cases) {
    // Codes without a text of their own, including negative ones, get the generic unknown-error
    // text showing the code.
    EXPECT_EQ(CLinkLabel::ErrorText(c.code), CString("Unable to open hyperlink:\n\n") + c.text) << c.code;
  }
}

}  // namespace
}  // namespace labelstest
