// The voice equaliser page through the real library and the layer's input: band modes offered by
// rate, the band layout, linked tuning, the pre-gain as heard, and the preset list with saving and
// deleting through the name dialog and "audioeqset.eq".
#include <cstdio>
#include <cstring>

#include "BrevixWindowSupport.h"
#include "PresetFiles.h"
#include "tests/resources/TextFits.h"

namespace {

using namespace brevixtest;

constexpr int kModeIds[4] = {IDC_EQ_MODE10, IDC_EQ_MODE15, IDC_EQ_MODE25, IDC_EQ_MODE31};

using presettest::ReadFile;
using presettest::Record;

class EqPage_ : public ToolWindowTest {
 protected:
  void SetUp() override {
    // The page reads the file when the window is made, at the program's first audiomix_begin.
    static const bool seeded = [] {
      presettest::WriteFile(Library().PresetFile(),
                            {Record("文件预设", 10, 12, 0), Record("旧内置", 10, -4, 1)});
      return true;
    }();
    (void)seeded;
    ToolWindowTest::SetUp();
    ShowTab(1);
    ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(EqPage()) != FALSE; }));
  }
  void TearDown() override {
    if (worker_.joinable()) worker_.join();
    ToolWindowTest::TearDown();
  }
  HWND Item(int id) { return GetDlgItem(EqPage(), id); }
  HWND Band(int slot) { return Item(IDC_EQ_BAND_SLIDER0 + slot); }
  int ListCount() { return static_cast<int>(SendMessageA(Item(IDC_EQ_PRESETS), CB_GETCOUNT, 0, 0)); }
  int ListSelection() { return static_cast<int>(SendMessageA(Item(IDC_EQ_PRESETS), CB_GETCURSEL, 0, 0)); }
  void BandKeys(int slot, UINT vk, int times) { SliderKeys(Band(slot), vk, times); }
  // Picks list item `item` with the keyboard: focus the list, Home, then Down.
  void ChoosePreset(int item) {
    Click(Item(IDC_EQ_PRESETS));  // opens the drop-down
    Key(VK_ESCAPE);
    Key(VK_HOME);
    for (int i = 0; i < item; ++i) Key(VK_DOWN);
    Pump();
  }
  // A steady sine through the equaliser, its output peak over the last half.
  double Peak(double hz, int rate = 44100) {
    const int channels = lib().get_ch();
    std::vector<short> s = Sine(rate / 2, channels, hz, rate, 4000);
    for (size_t i = 0; i < s.size(); i += 4096) {
      const size_t n = std::min<size_t>(4096, s.size() - i);
      lib().change(s.data() + i, static_cast<int>(n * 2), 0);
    }
    double peak = 0;
    for (size_t i = s.size() / 2; i < s.size(); ++i)
      peak = std::max(peak, std::fabs(static_cast<double>(s[i])));
    return peak;
  }
  // Runs the name dialog that `open` brings up, typing `name` and pressing `button`.
  void NameDialog(const std::function<void()>& open, const std::string& name, int button,
                  bool giveUpAfter = false) {
    worker_ = std::thread([this, name, button, giveUpAfter] {
      HWND dlg = nullptr;
      for (int i = 0; i < 1000 && dlg == nullptr; ++i) {
        EnumWindows(
            [](HWND h, LPARAM out) -> BOOL {
              if (IsWindowVisible(h) && GetDlgItem(h, IDC_PN_NAME) != nullptr &&
                  GetDlgItem(h, IDC_PN_GIVE_UP)) {
                *reinterpret_cast<HWND*>(out) = h;
                return FALSE;
              }
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&dlg));
        if (dlg == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (dlg == nullptr) return;
      nameDialog_ = dlg;
      const POINT edit = CentreOf(GetDlgItem(dlg, IDC_PN_NAME));
      TestInputClick(edit.x, edit.y);
      if (!name.empty()) TestInputText(GbToUtf8(name).c_str());
      const POINT b = CentreOf(GetDlgItem(dlg, button));
      TestInputClick(b.x, b.y);
      if (giveUpAfter) {
        // Once the refusal was answered, give up.
        for (int i = 0; i < 500 && refusals_.load() == 0; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const POINT g = CentreOf(GetDlgItem(dlg, IDC_PN_GIVE_UP));
        TestInputClick(g.x, g.y);
      }
      // Whatever is left open ends here, so a failing test cannot hang.
      for (int i = 0; i < 300 && IsWindow(dlg); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (IsWindow(dlg)) PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    open();
    worker_.join();
  }

  std::thread worker_;
  HWND nameDialog_ = nullptr;
  std::atomic<int> refusals_{0};
};

TEST_F(EqPage_, ModesOfferedByRate) {
  const struct {
    int rate;
    bool more;
  } rows[] = {{11025, false}, {22050, false}, {16000, true}, {44100, true}, {48000, true}};
  for (const auto& r : rows) {
    lib().init(r.rate, 1, 0);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_EQ_MODE10))) << r.rate;
    for (int id : {IDC_EQ_MODE15, IDC_EQ_MODE25, IDC_EQ_MODE31})
      EXPECT_EQ(IsWindowEnabled(Item(id)) != FALSE, r.more) << r.rate << " " << id;
  }
}

TEST_F(EqPage_, ModesLayTheBandsOut) {
  const struct {
    int mode, bands, items;
    bool secondRow;
  } rows[] = {{1, 15, 1, false}, {3, 31, 1, true}, {2, 25, 1, true}, {0, 10, 10, false}};
  for (const auto& r : rows) {
    Click(Item(kModeIds[r.mode]));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Checked(Item(kModeIds[i])), i == r.mode);
    for (int slot = 0; slot < 32; ++slot) {
      EXPECT_EQ(IsWindowVisible(Band(slot)) != FALSE, slot < r.bands) << r.bands << " " << slot;
      if (slot < r.bands) {
        EXPECT_EQ(SliderPos(Band(slot)), 25);
      }
    }
    EXPECT_EQ(IsWindowVisible(Item(IDC_EQ_SCALE_HIGH2)) != FALSE, r.secondRow);
    EXPECT_EQ(ListCount(), r.items) << r.bands;  // the file's two ten-band presets join the built-ins
    EXPECT_EQ(ListSelection(), 0);
    if (r.bands == 31) {
      UpdateWindow(ToolWindow());
      Pump();
      EXPECT_TRUE(PlatformSaveWindowPng(
          ToolWindow(), (std::string(ORV_BIN_DIR) + "/../test-artifacts/voice-eq-31.png").c_str()));
    }
  }
  // Laying ten bands out again and again keeps their size.
  RECT first{};
  GetWindowRect(Band(0), &first);
  for (int i = 0; i < 3; ++i) Click(Item(IDC_EQ_MODE10));
  Click(Item(IDC_EQ_MODE15));
  Click(Item(IDC_EQ_MODE10));
  RECT again{};
  GetWindowRect(Band(0), &again);
  EXPECT_EQ(again.right - again.left, first.right - first.left);
  EXPECT_EQ(again.bottom - again.top, first.bottom - first.top);
  EXPECT_EQ(again.left, first.left);
}

// "1.25K1.6K": with 31 bands the labels stand closer than their texts are wide, unless the labels
// are set smaller.
TEST_F(EqPage_, BandLabelsOfEveryModeStayApart) {
  const std::pair<int, int> modes[] = {{0, 10}, {1, 15}, {2, 25}, {3, 31}, {0, 10}};
  for (const auto& [mode, bands] : modes) {
    Click(Item(kModeIds[mode]));
    std::vector<HWND> labels;
    for (int slot = 0; slot < bands; ++slot)
      labels.push_back(Item(slot == 0   ? IDC_EQ_BAND_LABEL0
                            : slot == 1 ? IDC_EQ_BAND_LABEL1
                                        : IDC_EQ_BAND_LABEL_BASE + slot));
    for (const textfits::Misfit& m : textfits::RunTogether(labels))
      ADD_FAILURE() << bands << " bands: label " << m.id << " \"" << m.text << "\" " << m.why;
  }
}

// "10频段缺省模式" and the longer built-in names show whole in the closed preset list.
TEST_F(EqPage_, ThePresetListShowsEachNameWhole) {
  Click(Item(kModeIds[0]));
  textfits::ExpectEachItemWhole(Item(IDC_EQ_PRESETS), RGB(255, 255, 0), [this](int item) { ChoosePreset(item); });
}

TEST_F(EqPage_, LinkedTuningMovesNeighbourSliders) {
  Click(Item(IDC_EQ_LINKED));
  ASSERT_TRUE(Checked(Item(IDC_EQ_LINKED)));
  BandKeys(0, VK_NEXT, 1);  // page down: position 35, -8 dB
  EXPECT_EQ(SliderPos(Band(0)), 35);
  EXPECT_EQ(SliderPos(Band(1)), 32);  // 0.75 x -8 dB
  EXPECT_EQ(SliderPos(Band(2)), 30);  // 0.5 x -8 dB from the first band
  EXPECT_EQ(SliderPos(Band(3)), 25);
  lib().init(44100, 2, 0);
  Click(Item(IDC_EQ_LINKED));
  // The key's release is a notice of its own at the same position: the second neighbours, set to
  // 0.6 x -8 = -4.8 dB by the press, settle at their whole-dB memory of -4 dB (position 30).
  BandKeys(5, VK_NEXT, 1);
  EXPECT_EQ(SliderPos(Band(3)), 30);
  EXPECT_EQ(SliderPos(Band(4)), 32);
  EXPECT_EQ(SliderPos(Band(6)), 32);
  EXPECT_EQ(SliderPos(Band(7)), 30);
  EXPECT_EQ(SliderPos(Band(8)), 25);
  // Unlinked, a band moves alone.
  Click(Item(IDC_EQ_LINKED));
  BandKeys(8, VK_NEXT, 1);
  EXPECT_EQ(SliderPos(Band(9)), 25);
  EXPECT_EQ(SliderPos(Band(7)), 30);
}

TEST_F(EqPage_, PreGainAndBandsAreHeard) {
  lib().setiir(1);
  const double flat = Peak(1000);
  EXPECT_NEAR(flat, 0.5625 * 4000, 60);
  HWND pre = Item(IDC_EQ_PREGAIN);
  const POINT p = CentreOf(pre);
  TestInputClick(p.x, p.y);
  Key(VK_HOME);  // -18 dB
  Pump();
  EXPECT_EQ(SliderPos(pre), 0);
  EXPECT_NEAR(Peak(1000) / flat, std::pow(2.0, -1.8), 0.02);
  Key(VK_END);  // +18 dB
  Pump();
  EXPECT_NEAR(Peak(1000) / flat, std::pow(2.0, 1.8), 0.05);
  // A mode change keeps the pre-gain the slider shows.
  Click(Item(IDC_EQ_MODE15));
  EXPECT_EQ(SliderPos(pre), 24);
  EXPECT_NEAR(Peak(1000) / flat, std::pow(2.0, 1.8), 0.05);
  // After a new stream: 10 flat bands and the pre-gain at 0 dB.
  Click(Item(IDC_EQ_SECOND_PASS));
  lib().init(44100, 2, 0);
  EXPECT_EQ(SliderPos(pre), 12);
  EXPECT_TRUE(Checked(Item(IDC_EQ_MODE10)));
  EXPECT_FALSE(Checked(Item(IDC_EQ_SECOND_PASS)));
  lib().setiir(1);
  EXPECT_NEAR(Peak(1000), flat, 30);
  // The 1 kHz band raised by 20 dB lifts a 1 kHz tone.
  BandKeys(5, VK_HOME, 1);
  EXPECT_GT(Peak(1000), 2.6 * flat);
  // So it does at a rate without a stored table, where the bands are designed for the rate.
  lib().init(16000, 1, 0);
  lib().setiir(1);
  const double flat16 = Peak(1000, 16000);
  EXPECT_NEAR(flat16, 0.5625 * 4000, 60);
  BandKeys(5, VK_HOME, 1);
  EXPECT_GT(Peak(1000, 16000), 2.6 * flat16);
}

TEST_F(EqPage_, ChangesNotifyTheHost) {
  Host host;
  lib().set_mainwnd(host.hwnd());
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"band", [&] { BandKeys(3, VK_UP, 2); }},
      {"pre-gain",
       [&] {
         Click(Item(IDC_EQ_PREGAIN));
         Key(VK_RIGHT);
         Pump();
       }},
      {"mode", [&] { Click(Item(IDC_EQ_MODE31)); }},
      {"second pass", [&] { Click(Item(IDC_EQ_SECOND_PASS)); }},
      {"preset",
       [&] {
         Click(Item(IDC_EQ_MODE10));
         ChoosePreset(3);
       }},
  };
  for (const auto& s : steps) {
    const int before = host.notices;
    s.second();
    ShowTab(0);
    Click(GetDlgItem(EffectPage(), IDC_VA_APPLY));
    Click(GetDlgItem(EffectPage(), IDC_VA_APPLY));
    ShowTab(1);
    EXPECT_EQ(host.notices - before, 1) << s.first;
  }
}

TEST_F(EqPage_, PresetsApplyFromTheList) {
  ASSERT_EQ(ListCount(), 10);
  ChoosePreset(2);  // "Rock摇滚模式"
  EXPECT_EQ(ListSelection(), 2);
  EXPECT_EQ(SliderPos(Band(2)), 32);  // -6 dB
  EXPECT_EQ(SliderPos(Band(7)), 12);  // +10 dB
  ChoosePreset(8);                    // "文件预设" from the file: +12 dB on the first band
  EXPECT_EQ(SliderPos(Band(0)), 10);
  EXPECT_EQ(SliderPos(Band(2)), 25);
}

TEST_F(EqPage_, SavingAndDeletingRewriteTheFile) {
  std::vector<std::pair<std::string, std::string>> boxes;  // text, caption
  int answer = IDYES;
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char* caption, UINT) {
    boxes.emplace_back(text, caption ? caption : "");
    ++refusals_;
    return answer;
  });
  const std::string file = Library().PresetFile();

  // Refused names keep the dialog open; giving up saves nothing.
  NameDialog([&] { Click(Item(IDC_EQ_SAVE)); }, "", IDC_PN_CONFIRM, true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "必须输入音效模式名称");
  EXPECT_EQ(boxes[0].second, "Brevix");
  refusals_ = 0;
  NameDialog([&] { Click(Item(IDC_EQ_SAVE)); }, "超低音模式", IDC_PN_CONFIRM, true);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].first, "输入音效模式名称已存在");
  EXPECT_EQ(ReadFile(file).size(), 2u);  // untouched until a preset is saved
  EXPECT_EQ(ListCount(), 10);

  // Saved in 25-band mode: listed last in the 25-band list only. The rewritten file holds the user
  // presets only: the record that called itself built-in is gone.
  Click(Item(IDC_EQ_MODE25));
  BandKeys(4, VK_NEXT, 1);  // -8 dB
  NameDialog([&] { Click(Item(IDC_EQ_SAVE)); }, "我的人声", IDC_PN_CONFIRM);
  auto records = ReadFile(file);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_STREQ(records[1].name, "我的人声");
  EXPECT_EQ(records[1].bandCount, 25);
  EXPECT_EQ(records[1].gainDb[4], -8);
  EXPECT_EQ(records[1].builtIn, 0);
  EXPECT_EQ(ListCount(), 2);
  EXPECT_EQ(ListSelection(), 1);

  // Built-ins cannot be deleted.
  ChoosePreset(0);
  Click(Item(IDC_EQ_DELETE));
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].first, "内置音效，无法删除");
  EXPECT_EQ(boxes[2].second, "音效删除");
  EXPECT_EQ(ReadFile(file).size(), 2u);

  // "No" keeps the preset; "Yes" deletes it, shows the flat default and rewrites the file.
  ChoosePreset(1);
  EXPECT_EQ(SliderPos(Band(4)), 35);
  answer = IDNO;
  Click(Item(IDC_EQ_DELETE));
  EXPECT_EQ(boxes.back().first, "确认删除音效我的人声 吗");
  EXPECT_EQ(ListCount(), 2);
  answer = IDYES;
  Click(Item(IDC_EQ_DELETE));
  EXPECT_EQ(ListCount(), 1);
  EXPECT_EQ(ListSelection(), 0);
  EXPECT_EQ(SliderPos(Band(4)), 25);
  records = ReadFile(file);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0].name, "文件预设");
}

}  // namespace
