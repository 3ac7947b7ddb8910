// The effect-control page through the real library and the layer's input: its sliders and number
// boxes, the change flag and the host notice, and the reverb and compressor switched on from the
// window and heard in audiomix_change's output.
#include <cmath>

#include "BrevixWindowSupport.h"
#include "tests/platform/FreshProcess.h"
#include "tests/resources/TextFits.h"

namespace {

using namespace brevixtest;

class EffectPage_ : public ToolWindowTest {
 protected:
  // The chain order outlives an initialisation: each case starts from the default order.
  void SetUp() override {
    ToolWindowTest::SetUp();
    if (Checked(Item(IDC_VA_REVERB_FIRST))) Click(Item(IDC_VA_EQ_FIRST));
  }
  HWND Item(int id) { return GetDlgItem(EffectPage(), id); }
  void SliderKeys(int id, UINT vk, int times) { brevixtest::SliderKeys(Item(id), vk, times); }
  // Leaves every switch box clear. The boxes keep their look across initialisations while the
  // effects are off, so a box checked by an earlier test is cleared without changing anything.
  void ClearSwitches() {
    for (int id : {IDC_VA_EQ_SWITCH, IDC_VA_REVERB_SWITCH, IDC_VA_COMP_SWITCH})
      if (Checked(Item(id))) Click(Item(id));
  }
  // The first sample of a constant block after the reverb's rings were cleared.
  short ReverbFirstSample(short level) {
    lib().datarefresh();
    std::vector<short> block(600, level);
    lib().change(block.data(), static_cast<int>(block.size() * 2), 0);
    return block[0];
  }
};

using textfits::Contrast;

// The group titles stand on a face that darkens towards its middle row: their text, centred on
// that row, reads against the face beside it.
TEST_F(EffectPage_, GroupTitlesReadAgainstTheirFace) {
  ShowTab(0);
  for (int id : {IDC_VA_SWITCH_TITLE, IDC_VA_COMP_TITLE, IDC_VA_REVERB_TITLE}) {
    SCOPED_TRACE(id);
    HWND title = Item(id);
    RedrawWindow(ToolWindow(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    RECT r;
    GetClientRect(title, &r);
    HDC dc = GetDC(title);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(title, WM_GETFONT, 0, 0)));
    const std::string text = TextOf(title);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    const int left = (r.right - size.cx) / 2, middle = r.bottom / 2;
    ASSERT_LT(left + size.cx + 2, r.right);
    double best = 1;
    for (int y = middle - 2; y <= middle + 2; ++y) {
      const COLORREF face = GetPixel(dc, left + size.cx + 2, y);
      for (int x = left; x < left + size.cx; ++x) best = std::max(best, Contrast(GetPixel(dc, x, y), face));
    }
    ReleaseDC(title, dc);
    EXPECT_GE(best, 4.5) << "the title's text against the face beside it";
  }
}

// Every label of the page as the user sees it: whole, and readable on what is drawn under it.
TEST_F(EffectPage_, TextsShowWholeAndReadable) {
  ShowTab(0);
  for (const textfits::Misfit& m : textfits::SeenMisfits(EffectPage()))
    ADD_FAILURE() << "control " << m.id << " \"" << m.text << "\": " << m.why;
}

TEST_F(EffectPage_, ControlsShowTheDefaultsAfterInitialisation) {
  struct Row {
    int slider, edit, pos;
    const char* text;
  };
  const Row rows[] = {{IDC_VA_THRESHOLD_SLIDER, IDC_VA_THRESHOLD_EDIT, 20, "-20"},
                      {IDC_VA_RATIO_SLIDER, IDC_VA_RATIO_EDIT, 5, "5"},
                      {IDC_VA_ATTACK_SLIDER, IDC_VA_ATTACK_EDIT, 1, "1"},
                      {IDC_VA_RELEASE_SLIDER, IDC_VA_RELEASE_EDIT, 10, "10"},
                      {IDC_VA_GAIN_SLIDER, IDC_VA_GAIN_EDIT, 10, "-10"},
                      {IDC_VA_DEPTH_SLIDER, IDC_VA_DEPTH_EDIT, 20, "20"},
                      {IDC_VA_FEEDBACK_SLIDER, IDC_VA_FEEDBACK_EDIT, 10, "-10"},
                      {IDC_VA_PREDELAY_SLIDER, IDC_VA_PREDELAY_EDIT, 10, "10"},
                      {IDC_VA_FEEDBACKTIME_SLIDER, IDC_VA_FEEDBACKTIME_EDIT, 20, "20"},
                      {IDC_VA_DECAYTIME_SLIDER, IDC_VA_DECAYTIME_EDIT, 5, "5"}};
  // Changed first, so the initialisation has something to put back.
  SliderKeys(IDC_VA_THRESHOLD_SLIDER, VK_RIGHT, 7);
  Type(Item(IDC_VA_DEPTH_EDIT), "77");
  lib().init(44100, 2, 0);
  for (const Row& r : rows) {
    EXPECT_EQ(SliderPos(Item(r.slider)), r.pos) << r.slider;
    EXPECT_EQ(TextOf(Item(r.edit)), r.text) << r.edit;
  }
  EXPECT_TRUE(Checked(Item(IDC_VA_EQ_FIRST)));
  EXPECT_FALSE(Checked(Item(IDC_VA_REVERB_FIRST)));
}

void ShowTheDefaultsBeforeInitialisation() {
  Brevix& b = Library();
  ASSERT_NE(b.handle, nullptr);
  b.begin(0x381002);
  b.setdisp(1);
  ASSERT_NE(ToolWindow(), nullptr);
  ShowTab(0);
  PumpUntil([] { return IsWindowVisible(EffectPage()) != FALSE; });
  const struct {
    int slider, edit, pos;
    const char* text;
  } rows[] = {{IDC_VA_RATIO_SLIDER, IDC_VA_RATIO_EDIT, 5, "5"},
              {IDC_VA_DECAYTIME_SLIDER, IDC_VA_DECAYTIME_EDIT, 5, "5"},
              {IDC_VA_THRESHOLD_SLIDER, IDC_VA_THRESHOLD_EDIT, 20, "-20"},
              {IDC_VA_DEPTH_SLIDER, IDC_VA_DEPTH_EDIT, 20, "20"}};
  for (const auto& r : rows) {
    EXPECT_EQ(SliderPos(GetDlgItem(EffectPage(), r.slider)), r.pos) << r.slider;
    EXPECT_EQ(TextOf(GetDlgItem(EffectPage(), r.edit)), r.text) << r.edit;
  }
  b.setdisp(0);
  Pump();
}

// Shown before any stream is initialised (no advertisement chosen yet), the page shows the
// same defaults: in a process of its own, where no earlier case moved a control.
TEST(EffectPageBeforeInitialisation, ControlsShowTheDefaults) { InAFreshProcess(ShowTheDefaultsBeforeInitialisation); }

TEST_F(EffectPage_, SlidersMoveTheirBoxes) {
  struct Row {
    int slider, edit;
    UINT key;
    int times, pos;
    const char* text;
  };
  const Row rows[] = {{IDC_VA_THRESHOLD_SLIDER, IDC_VA_THRESHOLD_EDIT, VK_END, 1, 60, "-60"},
                      {IDC_VA_RATIO_SLIDER, IDC_VA_RATIO_EDIT, VK_HOME, 1, 0, "0"},
                      {IDC_VA_RELEASE_SLIDER, IDC_VA_RELEASE_EDIT, VK_RIGHT, 3, 13, "13"},
                      {IDC_VA_GAIN_SLIDER, IDC_VA_GAIN_EDIT, VK_RIGHT, 20, 30, "-30"},
                      {IDC_VA_FEEDBACK_SLIDER, IDC_VA_FEEDBACK_EDIT, VK_HOME, 1, 0, "0"},
                      {IDC_VA_DECAYTIME_SLIDER, IDC_VA_DECAYTIME_EDIT, VK_LEFT, 5, 0, "0"}};
  for (const Row& r : rows) {
    SliderKeys(r.slider, r.key, r.times);
    EXPECT_EQ(SliderPos(Item(r.slider)), r.pos) << r.slider;
    EXPECT_EQ(TextOf(Item(r.edit)), r.text) << r.slider;
  }
  EXPECT_EQ(TextOf(Item(IDC_VA_DEPTH_EDIT)), "20");  // untouched neighbours
}

TEST_F(EffectPage_, BoxesAcceptTheirRangeAtEveryKeystroke) {
  struct Row {
    int edit, slider;
    const char* typed;
    const char* shown;
    int pos;
  };
  const Row rows[] = {
      {IDC_VA_DEPTH_EDIT, IDC_VA_DEPTH_SLIDER, "50", "50", 50},
      {IDC_VA_DEPTH_EDIT, IDC_VA_DEPTH_SLIDER, "0", "50", 50},    // refused: the tap count comes back
      {IDC_VA_DEPTH_EDIT, IDC_VA_DEPTH_SLIDER, "101", "10", 10},  // "1" and "10" were taken on the way
      {IDC_VA_THRESHOLD_EDIT, IDC_VA_THRESHOLD_SLIDER, "-45", "-45", 45},
      {IDC_VA_THRESHOLD_EDIT, IDC_VA_THRESHOLD_SLIDER, "-60", "-6", 6},  // the box stops at -59
      {IDC_VA_FEEDBACK_EDIT, IDC_VA_FEEDBACK_SLIDER, "-1", "-10", 10},   // the box stops at -2
      {IDC_VA_ATTACK_EDIT, IDC_VA_ATTACK_SLIDER, "250", "250", 250},
  };
  for (const Row& r : rows) {
    Type(Item(r.edit), r.typed);
    EXPECT_EQ(TextOf(Item(r.edit)), r.shown) << r.typed;
    EXPECT_EQ(SliderPos(Item(r.slider)), r.pos) << r.typed;
  }
  // Text that is no number is reported by the class library's integer exchange.
  std::vector<std::string> prompts;
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    prompts.push_back(text);
    return IDOK;
  });
  Type(Item(IDC_VA_RATIO_EDIT), "X");
  EXPECT_EQ(prompts.size(), 1u);
  EXPECT_EQ(SliderPos(Item(IDC_VA_RATIO_SLIDER)), 5);
}

// The prompt for a text that is no integer belongs to the box that holds it, once: the text stays
// there for the user to mend, and typing in another box, or a change of tab, brings no prompt back.
TEST_F(EffectPage_, ATextThatIsNoIntegerIsToldOnceByItsOwnBox) {
  std::vector<std::string> prompts;
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    prompts.push_back(text);
    return IDOK;
  });
  const int ratio = SliderPos(Item(IDC_VA_RATIO_SLIDER));
  Type(Item(IDC_VA_RATIO_EDIT), "X");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], "请输入一个整数。");
  EXPECT_EQ(TextOf(Item(IDC_VA_RATIO_EDIT)), "x");
  EXPECT_EQ(SliderPos(Item(IDC_VA_RATIO_SLIDER)), ratio);
  Type(Item(IDC_VA_ATTACK_EDIT), "9");
  EXPECT_EQ(TextOf(Item(IDC_VA_ATTACK_EDIT)), "9");
  EXPECT_EQ(SliderPos(Item(IDC_VA_ATTACK_SLIDER)), 9);
  ShowTab(1);
  ShowTab(0);
  EXPECT_EQ(prompts.size(), 1u) << "the prompt came back";
}

TEST_F(EffectPage_, ChangesNotifyTheHostOnApplyOnce) {
  ClearSwitches();
  Host host;
  lib().set_mainwnd(host.hwnd());
  Click(Item(IDC_VA_APPLY));  // whatever earlier tests left pending
  host.notices = 0;
  struct Step {
    const char* what;
    std::function<void()> act;
    int notices;
  };
  const std::vector<Step> steps = {
      {"nothing", [] {}, 0},
      {"equaliser first, already", [&] { Click(Item(IDC_VA_EQ_FIRST)); }, 0},
      {"reverb first", [&] { Click(Item(IDC_VA_REVERB_FIRST)); }, 1},
      {"equaliser switch", [&] { Click(Item(IDC_VA_EQ_SWITCH)); }, 1},
      {"ratio slider", [&] { SliderKeys(IDC_VA_RATIO_SLIDER, VK_RIGHT, 1); }, 1},
      {"reverb slider", [&] { SliderKeys(IDC_VA_PREDELAY_SLIDER, VK_RIGHT, 2); }, 1},
      {"number typed", [&] { Type(Item(IDC_VA_ATTACK_EDIT), "9"); }, 1},
      {"number refused", [&] { Type(Item(IDC_VA_RATIO_EDIT), "11"); }, 1},  // "1" was taken
      {"compressor defaults", [&] { Click(Item(IDC_VA_COMP_DEFAULTS)); }, 1},
      {"reverb defaults", [&] { Click(Item(IDC_VA_REVERB_DEFAULTS)); }, 1},
      {"equaliser switch back", [&] { Click(Item(IDC_VA_EQ_SWITCH)); }, 1},
  };
  for (const Step& s : steps) {
    const int before = host.notices;
    s.act();
    Click(Item(IDC_VA_APPLY));
    Click(Item(IDC_VA_APPLY));  // a second press finds nothing pending
    EXPECT_EQ(host.notices - before, s.notices) << s.what;
  }
  // "关闭" notifies as "调整" does and hides the window; with nothing pending it only hides.
  Click(Item(IDC_VA_COMP_SWITCH));
  Click(Item(IDC_VA_CLOSE));
  EXPECT_EQ(host.notices, 10);
  EXPECT_FALSE(IsWindowVisible(ToolWindow()));
  EXPECT_EQ(lib().get_dispstatus(), 0);
  lib().setdisp(1);
  Click(Item(IDC_VA_CLOSE));
  EXPECT_EQ(host.notices, 10);
  EXPECT_FALSE(IsWindowVisible(ToolWindow()));
}

TEST_F(EffectPage_, TheHostRebuildsInsideTheNotice) {
  // The program answers the notice by running the voice through the library again.
  Host host;
  std::vector<short> rebuilt;
  bool programState = false;
  host.onNotice = [&] {
    // The host runs as itself, not under the library's module state.
    programState = AfxGetModuleState() == AfxGetAppModuleState();
    lib().init(22050, 1, 0);
    rebuilt.assign(1024, 3000);
    lib().change(rebuilt.data(), 2048, 1);
  };
  lib().set_mainwnd(host.hwnd());
  Type(Item(IDC_VA_DEPTH_EDIT), "64");
  Click(Item(IDC_VA_APPLY));
  ASSERT_EQ(host.notices, 1);
  EXPECT_TRUE(programState);
  EXPECT_EQ(rebuilt[0], 3000);  // everything off after the host's initialisation
  EXPECT_EQ(lib().get_sample(), 22050);
  EXPECT_EQ(TextOf(Item(IDC_VA_DEPTH_EDIT)), "20");  // the page followed the initialisation
  Click(Item(IDC_VA_APPLY));
  EXPECT_EQ(host.notices, 1);
}

TEST_F(EffectPage_, ReverbAndCompressorSwitchedOnFromTheWindowAreHeard) {
  const float x = 10000 / 32768.0f;
  auto withWet = [&](double db) {
    const float wet = static_cast<float>(std::pow(10.0, db * static_cast<double>(0.05f)));
    return static_cast<short>((x * wet + x) * 32767.0f);
  };
  ClearSwitches();
  EXPECT_EQ(ReverbFirstSample(10000), 10000);  // off after initialisation
  Click(Item(IDC_VA_REVERB_SWITCH));
  ASSERT_TRUE(Checked(Item(IDC_VA_REVERB_SWITCH)));
  EXPECT_NEAR(ReverbFirstSample(10000), withWet(-10), 1);

  // A drag keeps the old level until the thumb is let go.
  HWND gain = Item(IDC_VA_GAIN_SLIDER);
  RECT thumb{}, channel{};
  SendMessageA(gain, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  SendMessageA(gain, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  POINT end{channel.right + 20, grab.y};
  ClientToScreen(gain, &grab);
  ClientToScreen(gain, &end);
  TestInputMouseMove(grab.x, grab.y);
  TestInputMouseButton(grab.x, grab.y, 0, true);
  TestInputMouseMove(grab.x + 10, grab.y);
  TestInputMouseMove(end.x, end.y);
  Pump();
  EXPECT_EQ(SliderPos(gain), 80);
  EXPECT_EQ(TextOf(Item(IDC_VA_GAIN_EDIT)), "-80");
  EXPECT_NEAR(ReverbFirstSample(10000), withWet(-10), 1);
  TestInputMouseButton(end.x, end.y, 0, false);
  Pump();
  EXPECT_NEAR(ReverbFirstSample(10000), withWet(-80), 1);
  EXPECT_EQ(TextOf(Item(IDC_VA_FEEDBACK_EDIT)), "-10");

  // Keys step the slider and take effect at once.
  SliderKeys(IDC_VA_GAIN_SLIDER, VK_LEFT, 50);
  EXPECT_EQ(TextOf(Item(IDC_VA_GAIN_EDIT)), "-30");
  EXPECT_NEAR(ReverbFirstSample(10000), withWet(-30), 1);
  Click(Item(IDC_VA_REVERB_SWITCH));
  EXPECT_EQ(ReverbFirstSample(10000), 10000);

  // The compressor pulls a steady loud voice down to its level: ratio 0.5 against -23 dB.
  Click(Item(IDC_VA_COMP_SWITCH));
  std::vector<short> loud(8000, 16384);
  for (size_t i = 0; i < loud.size(); i += 2000) lib().change(loud.data() + i, 2000 * 2, 0);
  const double t = std::pow(10.0, -23 * static_cast<double>(0.05f));
  EXPECT_NEAR(loud.back() / 32768.0, std::sqrt(0.5 * t), 0.01);

  // After an initialisation the box still shows checked while the compressor is off: unchecking
  // changes nothing, checking again switches it on.
  lib().init(44100, 2, 0);
  EXPECT_TRUE(Checked(Item(IDC_VA_COMP_SWITCH)));
  std::vector<short> block(4000, 16384);
  lib().change(block.data(), 8000, 0);
  EXPECT_EQ(block.back(), 16384);
  Click(Item(IDC_VA_COMP_SWITCH));
  block.assign(4000, 16384);
  lib().change(block.data(), 8000, 0);
  EXPECT_EQ(block.back(), 16384);
  Click(Item(IDC_VA_COMP_SWITCH));
  block.assign(4000, 16384);
  lib().change(block.data(), 8000, 0);
  EXPECT_LT(block.back(), 12000);
}

}  // namespace
