// The mix-output page, made from the program's resources in a window of its own and driven through
// its input path: the nine parameters through their sliders and edit boxes (values, labels, the
// details sent to the main window), the left/right link, the output effects button, zoom, and the
// play, pause, position, stop and mix buttons around a mix in its view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/PrivateNotify.h"
#include "mixsession/MixSession.h"
#include "pages/MixOutputPage.h"
#include "pages/MixParamControls.h"
#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/pages/MixTestSupport.h"
#include "tests/pages/TrackInView.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

using mixtest::Notice;

// The main window as the page meets it: every report is kept, and the output file is named.
std::vector<Notice>& Notices() {
  static std::vector<Notice> notices;
  return notices;
}
CMixOutputPage*& PageUnderTest() {
  static CMixOutputPage* page = nullptr;
  return page;
}
std::string& NextOutput() {
  static std::string path;
  return path;
}

LRESULT CALLBACK MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_PRIVATE_NOTIFY) return DefWindowProcA(h, m, w, l);
  Notices().push_back({w, l});
  if (w == PN_MIX_RESULT && l == 33 && PageUnderTest()) PageUnderTest()->SetOutputPath(NextOutput().c_str());
  return 0;
}

class MixOutputPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Playback goes to a file, whatever device an earlier test left set.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_folder.File("heard.raw").c_str(), 1);
    SetProgramFolderUtf8(ORV_BIN_DIR);
    ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane"));
    SetProgramFolderUtf8(m_folder.Path());
    SetSkinProfile(SkinProfile{});
    ResetSkinSettings();
    PlatformSetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      m_boxes.emplace_back(text ? text : "");
      return IDOK;
    });
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = MainProc;
      wc.lpszClassName = "MixPageTestMain";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_hMainWnd = CreateWindowExA(0, "MixPageTestMain", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    Notices().clear();
    g_nOutputRate = 44100;
    g_nOutputChannels = 2;
    g_bOutputEffectsOn = 0;
    g_nMusicGainDb = 0;
    g_nVoiceGainDb = 0;
    g_nMusicRatio = 20;
    g_nLeftGainDb = 0;
    g_nRightGainDb = 0;
    g_nVoiceStartSec = 6;
    g_nVoiceIntervalSec = 10;
    g_nMusicTailSec = 10;
    g_nVoiceRepeats = 3;
    NextOutput() = m_folder.File("mix.mp3");
  }
  void TearDown() override {
    if (m_page) m_page->OnMainWindowClosing();
    ProgramWorkers().StopAndJoin();
    if (m_page) m_page->DestroyWindow();
    m_page.reset();
    PageUnderTest() = nullptr;
    m_host.DestroyWindow();
    DestroyWindow(g_hMainWnd);
    g_hMainWnd = nullptr;
    g_Telqua.get_dispstatus = nullptr;
    g_Telqua.setdisp = nullptr;
    PlatformSetMessageBoxHandler(nullptr);
    AfxUnregisterModuleResources(AfxGetInstanceHandle());
  }

  CMixOutputPage& Open() {
    EXPECT_TRUE(m_host.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 820, 420, nullptr, nullptr));
    m_page = std::make_unique<CMixOutputPage>();
    m_page->UseSession(m_session);
    PageUnderTest() = m_page.get();
    EXPECT_TRUE(m_page->Create(CMixOutputPage::IDD, &m_host));
    m_page->ShowWindow(SW_SHOW);
    PlatformPumpMessages();
    return *m_page;
  }

  // A mix of `blocks` blocks of `spb` frames in the session, built from music alone at its own
  // rate, and shown in the page's view as the main window has it shown.
  void LoadMix(int blocks, int spb = 1152, int rate = 44100) {
    mydrawview& v = *m_page->MixView();
    std::vector<std::uint8_t> pcm(static_cast<std::size_t>(blocks) * spb * 4);
    auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
    for (std::size_t i = 0; i < pcm.size() / 2; ++i) s[i] = static_cast<std::int16_t>(3000 * std::sin(i * 0.05));
    mixtest::ShowTrack(v, std::move(pcm), rate, spb);
    const int outputRate = g_nOutputRate;
    g_nOutputRate = rate;
    m_session.SetSources(v.Snapshot(), std::nullopt);
    ASSERT_EQ(m_session.RebuildMix().decision, MixDecision::kRebuilt);
    g_nOutputRate = outputRate;
    m_page->ShowMix();
    ASSERT_EQ(v.pcmBytes, static_cast<int>(v.pcm.size()));
    ASSERT_EQ(v.count, blocks);
    v.SetScrollSizes(MM_TEXT, CSize(v.count + 20, 80));
    v.Invalidate();
    v.UpdateWindow();
    PlatformPumpMessages();
  }

  HWND Item(int id) { return ::GetDlgItem(m_page->m_hWnd, id); }
  std::string Text(int id) {
    char text[256] = {};
    ::GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  int SliderPos(UINT id) { return static_cast<int>(::SendMessageA(Item(static_cast<int>(id)), TBM_GETPOS, 0, 0)); }
  static POINT Screen(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
  }
  void Click(int id) {
    RECT r;
    GetWindowRect(Item(id), &r);
    TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PlatformPumpMessages();
  }
  // Drags the slider's thumb with the mouse to where `position` lies and lets it go; the position
  // the slider settled at.
  int Drag(UINT id, int position) {
    HWND s = Item(static_cast<int>(id));
    RECT thumb, channel;
    ::SendMessageA(s, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    ::SendMessageA(s, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    const int low = static_cast<int>(::SendMessageA(s, TBM_GETRANGEMIN, 0, 0));
    const int high = static_cast<int>(::SendMessageA(s, TBM_GETRANGEMAX, 0, 0));
    const int y = (thumb.top + thumb.bottom) / 2;
    const POINT from = Screen(s, (thumb.left + thumb.right) / 2, y);
    const int x = channel.left + static_cast<int>((channel.right - channel.left) * double(position - low) / (high - low));
    const POINT to = Screen(s, x, y);
    TestInputMouseButton(from.x, from.y, 0, true);
    PlatformPumpMessages();
    TestInputMouseMove(to.x, to.y);
    PlatformPumpMessages();
    TestInputMouseButton(to.x, to.y, 0, false);
    PlatformPumpMessages();
    return SliderPos(id);
  }
  void Keys(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
      const UINT vk = *p == '-' ? VK_OEM_MINUS : static_cast<UINT>(std::toupper(static_cast<unsigned char>(*p)));
      TestInputKey(vk, true);
      TestInputKey(vk, false);
    }
  }
  // Puts the caret in the edit box, selects its text and types the number over it, as a user
  // would: the box judges every keystroke, and a lone "-" is no integer, so the sign goes in last.
  void Type(int id, const char* number) {
    Click(id);
    ::SendMessageA(Item(id), EM_SETSEL, 0, -1);
    Keys(number[0] == '-' ? number + 1 : number);
    if (number[0] == '-') {
      TestInputKey(VK_HOME, true);
      TestInputKey(VK_HOME, false);
      Keys("-");
    }
    PlatformPumpMessages();
  }
  // Types at the end of the box's text.
  void Append(int id, const char* keys) {
    Click(id);
    TestInputKey(VK_END, true);
    TestInputKey(VK_END, false);
    Keys(keys);
    PlatformPumpMessages();
  }
  // Some of its waits are for a whole encoding: all take that limit.
  template <class Done>
  static bool PumpUntil(Done done) {
    return testwait::Until(
        done, [] { PlatformPumpMessages(); }, testwait::kWholeEncodingLimit);
  }

  ScratchFolder m_folder;
  CWnd m_host;
  MixSession m_session;
  std::unique_ptr<CMixOutputPage> m_page;
  std::vector<std::string> m_boxes;
};

TEST_F(MixOutputPageTest, EachSliderSetsItsParameterWhenLetGo) {
  CMixOutputPage& page = Open();
  // A target near each end of the slider, away from its start.
  const int targets[kMixParamCount] = {35, 5, 70, 40, 55, 30, 10, 25, 50};
  for (const MixParamControl& c : MixParamControls()) {
    const int target = targets[static_cast<int>(c.param)];
    Notices().clear();
    const int position = Drag(c.slider, target);
    ASSERT_NEAR(position, target, 2) << c.slider;
    const int value = position - c.sliderOffset;
    EXPECT_EQ(page.Parameters().Value(c.param), value) << c.slider;
    EXPECT_EQ(Text(static_cast<int>(c.label)), MixParamLabel(c.param, value)) << c.slider;
    EXPECT_EQ(Text(static_cast<int>(c.edit)), std::to_string(value)) << c.slider;
    EXPECT_EQ(Notices(), (std::vector<Notice>{{PN_MIX_SOURCE, c.sliderDetail}})) << c.slider;
  }
  EXPECT_DOUBLE_EQ(page.Parameters().RatioFactor(), 1 - page.Parameters().Value(MixParam::kRatio) / 100.0);
}

TEST_F(MixOutputPageTest, EachEditBoxTakesAValueInItsRangeAndPutsBackOneOutside) {
  CMixOutputPage& page = Open();
  struct Case {
    MixParam param;
    const char* inRange;
    int value;
    const char* appended;  // keys that take the value out of range
  };
  const Case cases[] = {
      {MixParam::kMusicGain, "-20", -20, "0"}, {MixParam::kVoiceGain, "20", 20, "1"},
      {MixParam::kRatio, "100", 100, "0"},     {MixParam::kStart, "7", 7, "0"},
      {MixParam::kInterval, "60", 60, "0"},    {MixParam::kLeftGain, "-7", -7, "0"},
      {MixParam::kRightGain, "13", 13, "5"},   {MixParam::kTail, "31", 31, "0"},
      {MixParam::kRepeats, "8", 8, "9"},
  };
  for (const Case& k : cases) {
    const MixParamControl& c = ControlOf(k.param);
    Notices().clear();
    Type(static_cast<int>(c.edit), k.inRange);
    EXPECT_EQ(page.Parameters().Value(k.param), k.value) << k.inRange;
    EXPECT_EQ(SliderPos(c.slider), k.value + c.sliderOffset) << k.inRange;
    EXPECT_EQ(Text(static_cast<int>(c.label)), MixParamLabel(k.param, k.value));
    ASSERT_FALSE(Notices().empty());
    EXPECT_EQ(Notices().back(), (Notice{PN_MIX_SOURCE, c.editDetail})) << k.inRange;

    Notices().clear();
    Append(static_cast<int>(c.edit), k.appended);
    EXPECT_EQ(Text(static_cast<int>(c.edit)), k.inRange) << k.appended << " is put back";
    EXPECT_EQ(page.Parameters().Value(k.param), k.value);
    EXPECT_EQ(SliderPos(c.slider), k.value + c.sliderOffset);
    EXPECT_TRUE(Notices().empty()) << k.inRange << k.appended;
  }
  EXPECT_DOUBLE_EQ(page.Parameters().MusicFactor(), 0.1);
  EXPECT_TRUE(m_boxes.empty());
  // Text that is no number gets the class library's prompt and changes nothing.
  Type(IDC_MIX_MUSIC_EDIT, "x");
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(page.Parameters().Value(MixParam::kMusicGain), -20);
}

// The prompt for a text that is no integer belongs to the box that holds it, once: the text stays
// there for the user to mend, as the class library leaves it, and typing in another box brings no
// prompt back and is taken.
TEST_F(MixOutputPageTest, ATextThatIsNoIntegerIsToldOnceByItsOwnBox) {
  CMixOutputPage& page = Open();
  Type(IDC_MIX_RATIO_EDIT, "25");
  ASSERT_EQ(page.Parameters().Value(MixParam::kRatio), 25);
  Notices().clear();
  Append(IDC_MIX_RATIO_EDIT, "y");
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], "请输入一个整数。");
  EXPECT_EQ(page.Parameters().Value(MixParam::kRatio), 25);
  EXPECT_EQ(Text(IDC_MIX_RATIO_EDIT), "25y");
  EXPECT_TRUE(Notices().empty());

  Type(IDC_MIX_MUSIC_EDIT, "5");
  EXPECT_EQ(m_boxes.size(), 1u) << "typing in another box brought the prompt back";
  EXPECT_EQ(page.Parameters().Value(MixParam::kMusicGain), 5) << "the other box's value was not taken";
  ASSERT_FALSE(Notices().empty());
  EXPECT_EQ(Notices().back(), (Notice{PN_MIX_SOURCE, 60}));
  Type(IDC_MIX_REPEATS_EDIT, "7");
  EXPECT_EQ(page.Parameters().Value(MixParam::kRepeats), 7);
  EXPECT_EQ(Text(IDC_MIX_RATIO_EDIT), "25y");
  EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(MixOutputPageTest, LinkedChannelsMoveTogetherWithTheirSliders) {
  CMixOutputPage& page = Open();
  Click(IDC_MIX_SYNC);
  const int position = Drag(IDC_MIX_LEFT_SLIDER, 30);
  const int value = position - 20;
  EXPECT_EQ(page.Parameters().Value(MixParam::kLeftGain), value);
  EXPECT_EQ(page.Parameters().Value(MixParam::kRightGain), value);
  EXPECT_DOUBLE_EQ(page.Parameters().RightFactor(), page.Parameters().LeftFactor());
  EXPECT_EQ(Text(IDC_MIX_RIGHT_VALUE), MixParamLabel(MixParam::kRightGain, value));
  EXPECT_EQ(Text(IDC_MIX_RIGHT_EDIT), std::to_string(value));
  EXPECT_EQ(SliderPos(IDC_MIX_RIGHT_SLIDER), position) << "the page shows what is mixed";
  EXPECT_EQ(Notices().back(), (Notice{PN_MIX_SOURCE, 60}));

  // Each keystroke reaches the other channel, and the caret stays where the user types.
  Type(IDC_MIX_LEFT_EDIT, "12");
  EXPECT_EQ(Text(IDC_MIX_LEFT_EDIT), "12");
  EXPECT_EQ(page.Parameters().Value(MixParam::kRightGain), 12);

  Type(IDC_MIX_RIGHT_EDIT, "-4");
  EXPECT_EQ(page.Parameters().Value(MixParam::kLeftGain), -4);
  EXPECT_EQ(Text(IDC_MIX_LEFT_EDIT), "-4");
  EXPECT_EQ(Notices().back(), (Notice{PN_MIX_SOURCE, 61}));

  page.ShowWindow(SW_HIDE);
  page.ShowWindow(SW_SHOW);
  PlatformPumpMessages();
  EXPECT_EQ(SliderPos(IDC_MIX_LEFT_SLIDER), 16);

  // Unlinked, each channel keeps to itself.
  Click(IDC_MIX_SYNC);
  Type(IDC_MIX_LEFT_EDIT, "3");
  EXPECT_EQ(page.Parameters().Value(MixParam::kRightGain), -4);
}

TEST_F(MixOutputPageTest, ParametersDoNotChangeWhileARunReadsTheMix) {
  CMixOutputPage& page = Open();
  page.RunFlags().running = 1;
  Drag(IDC_MIX_MUSIC_SLIDER, 35);
  EXPECT_EQ(page.Parameters().Value(MixParam::kMusicGain), 0);
  EXPECT_TRUE(Notices().empty());
  // The slider and its label go back to what the mix holds.
  EXPECT_EQ(SliderPos(IDC_MIX_MUSIC_SLIDER), 20);
  EXPECT_EQ(Text(IDC_MIX_MUSIC_VALUE), MixParamLabel(MixParam::kMusicGain, 0));
  page.RunFlags().running = 0;
}

struct EffectsCase {
  BYTE windowShown;
  BYTE effectsOn;
  BYTE effectsAfter;
  std::vector<int> shown;  // what the page asked of the window
};

TEST_F(MixOutputPageTest, TheOutputEffectsButtonSwitchesTheEffectsAndTheirWindow) {
  static BYTE window = 0;
  static std::vector<int> asked;
  g_Telqua.get_dispstatus = [] { return static_cast<char>(window); };
  g_Telqua.setdisp = [](char show) {
    asked.push_back(show);
    window = static_cast<BYTE>(show);
  };
  Open();
  const EffectsCase cases[] = {
      {0, 0, 1, {1}},
      {0, 1, 1, {1}},
      {1, 1, 0, {0}},
      {1, 0, 1, {1}},
  };
  for (const EffectsCase& c : cases) {
    window = c.windowShown;
    g_bOutputEffectsOn = c.effectsOn;
    asked.clear();
    Click(IDC_MIX_EFFECTS);
    EXPECT_EQ(g_bOutputEffectsOn, c.effectsAfter) << int(c.windowShown) << int(c.effectsOn);
    EXPECT_EQ(asked, c.shown) << int(c.windowShown) << int(c.effectsOn);
  }
}

TEST_F(MixOutputPageTest, ZoomHalvesAndDoublesWithinItsLimits) {
  CMixOutputPage& page = Open();
  mydrawview& v = *page.MixView();
  Click(IDC_MIX_ZOOM_IN);
  EXPECT_FLOAT_EQ(v.zoom, 1.0f) << "no zoom without a mix";
  // 20000 blocks of 50 frames: wide enough to zoom out to 16 blocks a pixel.
  LoadMix(20000, 50);
  ASSERT_GT(v.clientWidth, 100);
  for (float expected : {0.5f, 0.25f, 0.125f, 0.125f}) {
    Click(IDC_MIX_ZOOM_IN);
    EXPECT_FLOAT_EQ(v.zoom, expected);
  }
  v.zoom = 1.0f;
  for (float expected : {2.0f, 4.0f, 8.0f, 16.0f, 16.0f}) {
    Click(IDC_MIX_ZOOM_OUT);
    EXPECT_FLOAT_EQ(v.zoom, expected);
  }
  EXPECT_EQ(v.GetTotalSize().cx, 20000 / 16 + 20);

  // A mix of a thousand blocks is no wider than the window at 4 blocks a pixel.
  LoadMix(1000, 50);
  v.zoom = 1.0f;
  Click(IDC_MIX_ZOOM_OUT);
  const float once = v.zoom;
  Click(IDC_MIX_ZOOM_OUT);
  EXPECT_FLOAT_EQ(v.zoom, once);
  EXPECT_LE(static_cast<int>(1000 / once / 2), v.clientWidth / 2);
}

TEST_F(MixOutputPageTest, PlayAndMixDoNothingWithoutAMix) {
  Open();
  Click(IDC_MIX_PLAY);
  Click(IDC_MIX_ENCODE);
  EXPECT_TRUE(Notices().empty());
  EXPECT_FALSE(m_page->IsRunning());
}

TEST_F(MixOutputPageTest, PlayPausesResumesSeeksAndStops) {
  CMixOutputPage& page = Open();
  LoadMix(2000);  // about 52 seconds
  Click(IDC_MIX_PLAY);
  ASSERT_TRUE(PumpUntil([&] { return g_bBusy == 1; }));
  EXPECT_EQ(Notices()[0], (Notice{PN_MIX_RUN, 62}));
  EXPECT_EQ(Notices()[1], (Notice{PN_MIX_RUN, 60}));
  EXPECT_EQ(Text(IDC_MIX_PLAY), "暂停");
  EXPECT_FALSE(::IsWindowEnabled(Item(IDC_MIX_MUSIC_SLIDER)));
  EXPECT_FALSE(::IsWindowEnabled(Item(IDC_MIX_ENCODE)));
  EXPECT_TRUE(::IsWindowEnabled(Item(IDC_MIX_PLAY)));

  Click(IDC_MIX_PLAY);
  EXPECT_EQ(page.RunFlags().paused, 1);
  EXPECT_EQ(Text(IDC_MIX_PLAY), "播放");
  EXPECT_EQ(Text(IDC_PAGE_STATUS), "暂停播放MP3广告合成音乐");

  // Let go of the position slider at the middle: the run goes on from the end of that block.
  const int position = Drag(IDC_MIX_POSITION, page.MixView()->pcmBytes / 2);
  const int block = page.RunFlags().currentBlock;
  EXPECT_EQ(page.RunFlags().seekRequest, page.MixView()->srcOffsets[block + 1]);
  EXPECT_GT(page.MixView()->srcOffsets[block + 1], position);
  EXPECT_LE(page.MixView()->srcOffsets[block], position);
  EXPECT_EQ(page.RunFlags().dragging, 0);

  Click(IDC_MIX_PLAY);
  EXPECT_EQ(page.RunFlags().paused, 0);
  EXPECT_EQ(Text(IDC_MIX_PLAY), "暂停");
  ASSERT_TRUE(PumpUntil([&] { return page.RunFlags().seekRequest == 0; }));

  Click(IDC_MIX_STOP);
  EXPECT_FALSE(page.IsRunning());
  ASSERT_TRUE(PumpUntil([&] { return Notices().back() == Notice{PN_RUN_ENDED, 9999999}; }));
  EXPECT_EQ(Notices()[Notices().size() - 2], (Notice{PN_MIX_RUN, 61}));
  EXPECT_EQ(Text(IDC_MIX_PLAY), "播放");
  EXPECT_EQ(Text(IDC_PAGE_STATUS), "合成音乐播放完成，请选择其他功能");
  EXPECT_TRUE(::IsWindowEnabled(Item(IDC_MIX_MUSIC_SLIDER)));
  EXPECT_TRUE(::IsWindowEnabled(Item(IDC_MIX_ENCODE)));
  EXPECT_EQ(g_bBusy, 0);
}

// The nine number boxes stay on the page, as they were, after a run is stopped or plays to its end.
TEST_F(MixOutputPageTest, TheNumberBoxesStayAfterARun) {
  CMixOutputPage& page = Open();
  LoadMix(100);  // under three seconds
  const auto shownBoxes = [&] {
    ::UpdateWindow(page.m_hWnd);
    PlatformPumpMessages();
    std::vector<std::string> shown;
    for (const MixParamControl& c : MixParamControls()) {
      HWND box = Item(static_cast<int>(c.edit));
      RECT r{};
      ::GetClientRect(box, &r);
      HDC dc = ::GetDC(box);
      const COLORREF inside = ::GetPixel(dc, r.right - 2, r.bottom / 2);
      ::ReleaseDC(box, dc);
      shown.push_back(std::to_string(::IsWindowVisible(box)) + " " + std::to_string(::IsWindowEnabled(box)) + " " +
                      std::to_string(inside) + " " + Text(static_cast<int>(c.edit)));
    }
    return shown;
  };
  const std::vector<std::string> before = shownBoxes();
  ASSERT_EQ(before.size(), 9u);
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stopped" : "played to its end");
    Notices().clear();
    Click(IDC_MIX_PLAY);
    ASSERT_TRUE(PumpUntil([&] { return g_bBusy == 1; }));
    if (stop) Click(IDC_MIX_STOP);
    ASSERT_TRUE(PumpUntil([&] { return !Notices().empty() && Notices().back() == Notice{PN_RUN_ENDED, 9999999}; }));
    EXPECT_EQ(shownBoxes(), before);
  }
  PlatformSaveWindowPng(page.m_hWnd, (std::string(ORV_BIN_DIR) + "/../test-artifacts/mix-page-after-run.png").c_str());
}

TEST_F(MixOutputPageTest, AMixAtAnotherRateIsNamedButNotEncoded) {
  CMixOutputPage& page = Open();
  LoadMix(100, 1152, 22050);
  Click(IDC_MIX_ENCODE);
  ASSERT_TRUE(PumpUntil([&] { return !page.IsRunning(); }));
  ProgramWorkers().StopAndJoin();
  EXPECT_EQ(Notices(), (std::vector<Notice>{{PN_MIX_RUN, 62}, {PN_MIX_RESULT, 33}}));
  EXPECT_EQ(std::string(page.OutputPath().GetString()), NextOutput());
  EXPECT_FALSE(std::filesystem::exists(NextOutput()));
}

// A thumb dragged while something takes the mouse from the slider is let go without a release the
// page hears: its label shows the value the slider stands at. "合成" mixes what the page shows.
TEST_F(MixOutputPageTest, AValueASliderShowsButNeverGaveIsTakenWhenTheMixStarts) {
  CMixOutputPage& page = Open();
  LoadMix(100, 1152, 22050);
  HWND s = Item(IDC_MIX_TAIL_SLIDER);
  RECT thumb, channel;
  ::SendMessageA(s, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  ::SendMessageA(s, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  const int y = (thumb.top + thumb.bottom) / 2;
  const POINT from = Screen(s, (thumb.left + thumb.right) / 2, y);
  const POINT to = Screen(s, channel.left + (channel.right - channel.left) * 2 / 3, y);
  TestInputMouseButton(from.x, from.y, 0, true);
  PlatformPumpMessages();
  TestInputMouseMove(to.x, to.y);
  PlatformPumpMessages();
  ::ReleaseCapture();  // a window that comes up takes the mouse
  TestInputMouseButton(to.x, to.y, 0, false);
  PlatformPumpMessages();
  const int shown = SliderPos(IDC_MIX_TAIL_SLIDER);
  ASSERT_NE(shown, 10);
  ASSERT_EQ(Text(IDC_MIX_TAIL_VALUE), MixParamLabel(MixParam::kTail, shown));
  ASSERT_EQ(page.Parameters().Value(MixParam::kTail), 10) << "the release was heard";

  Click(IDC_MIX_ENCODE);
  ASSERT_TRUE(PumpUntil([&] { return !page.IsRunning(); }));
  ProgramWorkers().StopAndJoin();
  EXPECT_EQ(page.Parameters().Value(MixParam::kTail), shown);
  EXPECT_EQ(Text(IDC_MIX_TAIL_EDIT), std::to_string(shown));
  EXPECT_EQ(Notices(), (std::vector<Notice>{{PN_MIX_RUN, 62}, {PN_MIX_SOURCE, 64}, {PN_MIX_RESULT, 33}}));
}

// A made-up track with its whole length selected.
TrackSnapshot WholeTrack(double seconds) {
  TrackSnapshot t = mixtest::MixData(static_cast<int>(seconds * 44100)).Track();
  t.samplesPerBlock = mixtest::kFramesPerBlock;
  t.selEnd = t.count - 1;
  return t;
}

// How long a music file runs beside the length the music list shows for it: the shortest runs that
// long (a VBR file of a tone of so many seconds), the longest runs on nearly a second and 2.4 % past
// it (a 128 kbit/s CBR file, whose length the list reckons in kilobits of 1024 bits).
enum class Listed { kShortest, kLongest };

// The music as the music page shows a listed MP3 of that many seconds, made by LAME and scanned as
// the page scans it: the list's length, the PCM of its cache before its last block, its block
// tables, all of it selected. Each file is made once.
const TrackSnapshot& ListedMusic(const ScratchFolder& folder, int seconds, Listed listed = Listed::kShortest) {
  static std::map<std::tuple<std::string, int, Listed>, TrackSnapshot> made;
  const auto key = std::make_tuple(folder.Path(), seconds, listed);
  if (const auto found = made.find(key); found != made.end()) return found->second;
  TrackSnapshot& t = made[key];
  const bool longest = listed == Listed::kLongest;
  const std::string mp3 = folder.File("music" + std::to_string(seconds) + (longest ? "cbr" : "") + ".mp3");
  // A CBR file a few frames short of the size the list shows as a second more.
  const double tone = longest ? (seconds + 1) * 1.024 - 0.08 : seconds;
  if (!cliptest::MakeMp3(mp3, tone, 44100, 2, longest ? "-b 128" : "-V 4")) return t;
  t = cliptest::ShownTrack(cliptest::ScanMp3Into(folder.Path(), mp3, static_cast<int>(made.size())));
  EXPECT_GT(t.count, 1);
  return t;
}

// "合成" encodes a mix that holds its voice at least once, and the music alone when no voice was
// chosen. When not even the first voice fits the music, the mix would be the music alone: nothing
// is named or encoded, and a box says so. It names the music's length as the music list shows it, or
// the seconds of the part selected, and the lengths that hold the voice under the rule of the mix:
// music past the start time and the voice (the voice at the start time), or, where the voice is
// shorter than the start time, music as long as the start time at most and longer than the voice
// (the voice at 0). A start at or past the length named is told as such, and the voice goes at 0
// there, though the file may run on past the start. Each length named is tried with the shortest and
// the longest music listed so: it holds the voice.
TEST_F(MixOutputPageTest, AMixWhoseFirstVoiceDoesNotFitTheMusicIsToldAndNotEncoded) {
  // Where the part selected from the music's start ends: the block at which its length first
  // reaches the seconds, or the block after which it does.
  enum class PartEnd { kWhole, kReaching, kBeforeReaching };
  const struct {
    const char* name;
    int musicSeconds;  // as the music list shows it
    Listed listed;
    double voiceSeconds;  // 0: no voice
    int start;
    const char* box;  // null: encoded
    std::vector<int> tried;
    int part = 0;  // seconds of the music selected from its start
    PartEnd partEnd = PartEnd::kWhole;
  } cases[] = {
      {"the voice would end past the music",
       8,
       Listed::kShortest,
       3,
       6,
       "广告声音放不进背景音乐，没有合成。广告声音从第6秒开始，背景音乐至少需要10秒，"
       "或者4到6秒（广告声音从第0秒开始），现在只有8秒。",
       {4, 6, 10}},
      {"the start lies past a 3-s music, the voice longer than the music",
       3,
       Listed::kShortest,
       4.2,
       6,
       "广告声音放不进背景音乐，没有合成。开始时间第6秒已在背景音乐结束之后，"
       "背景音乐需要5到6秒（广告声音从第0秒开始），或者至少11秒（广告声音从第6秒开始），现在只有3秒。",
       {5, 6, 11}},
      {"start 5 past a 3-s music, the voice longer than the start",
       3,
       Listed::kShortest,
       11.5,
       5,
       "广告声音放不进背景音乐，没有合成。开始时间第5秒已在背景音乐结束之后，"
       "背景音乐需要至少17秒（广告声音从第5秒开始），现在只有3秒。",
       {17}},
      {"start 20 past a 3-s music",
       3,
       Listed::kShortest,
       11.5,
       20,
       "广告声音放不进背景音乐，没有合成。开始时间第20秒已在背景音乐结束之后，"
       "背景音乐需要12到20秒（广告声音从第0秒开始），或者至少32秒（广告声音从第20秒开始），现在只有3秒。",
       {12, 20, 32}},
      {"a 6.1-s CBR music listed as 5 s, start 6: the voice goes at 0 and fits", 5, Listed::kLongest, 4.5, 6,
       nullptr, {}},
      {"a 6.1-s CBR music listed as 5 s, start 6, the voice longer than it",
       5,
       Listed::kLongest,
       6.5,
       6,
       "广告声音放不进背景音乐，没有合成。开始时间第6秒已在背景音乐结束之后，"
       "背景音乐需要至少13秒（广告声音从第6秒开始），现在只有5秒。",
       {13}},
      {"a 3.06-s CBR music listed as 2 s, start 3",
       2,
       Listed::kLongest,
       4.2,
       3,
       "广告声音放不进背景音乐，没有合成。开始时间第3秒已在背景音乐结束之后，"
       "背景音乐需要至少8秒（广告声音从第3秒开始），现在只有2秒。",
       {8}},
      {"a 3.06-s CBR music listed as 2 s, start 2",
       2,
       Listed::kLongest,
       4.2,
       2,
       "广告声音放不进背景音乐，没有合成。开始时间第2秒已在背景音乐结束之后，"
       "背景音乐需要至少7秒（广告声音从第2秒开始），现在只有2秒。",
       {7}},
      {"the first 8 s of a 20-s music selected",
       20,
       Listed::kShortest,
       3,
       6,
       "广告声音放不进背景音乐，没有合成。广告声音从第6秒开始，背景音乐至少需要10秒，"
       "或者4到6秒（广告声音从第0秒开始），选中的部分只有8秒。",
       {},
       8,
       PartEnd::kReaching},
      {"a part of a 20-s music whose last block ends past 8 s",
       20,
       Listed::kShortest,
       3,
       6,
       "广告声音放不进背景音乐，没有合成。广告声音从第6秒开始，背景音乐至少需要10秒，"
       "或者4到6秒（广告声音从第0秒开始），选中的部分只有7秒。",
       {},
       8,
       PartEnd::kBeforeReaching},
      {"the first of three voices fits", 20, Listed::kShortest, 3, 6, nullptr, {}},
      {"the start lies past the music, the voice fits at 0", 5, Listed::kShortest, 3, 6, nullptr, {}},
      {"no voice was chosen", 8, Listed::kShortest, 0, 6, nullptr, {}},
  };
  CMixOutputPage& page = Open();
  // Mixes the music and the voice at the start time, as the page shows it, and presses "合成": the
  // boxes it shows, and whether the mix was named for its encoding.
  const auto mix = [&](const TrackSnapshot& music, const std::optional<TrackSnapshot>& voice, int start) {
    Notices().clear();
    m_boxes.clear();
    const MixParamControl& c = ControlOf(MixParam::kStart);
    m_session.Parameters().Set(MixParam::kStart, start);
    ::SendMessageA(Item(static_cast<int>(c.slider)), TBM_SETPOS, TRUE, start + c.sliderOffset);
    m_session.SetSources(music, voice);
    EXPECT_EQ(m_session.RebuildMix().decision, MixDecision::kRebuilt);
    page.ShowMix();
    Click(IDC_MIX_ENCODE);
    EXPECT_TRUE(PumpUntil([&] { return !page.IsRunning(); }));
    ProgramWorkers().StopAndJoin();
    const std::vector<Notice> notices = Notices();
    return std::find(notices.begin(), notices.end(), Notice{PN_MIX_RESULT, 33}) != notices.end();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackSnapshot music = ListedMusic(m_folder, c.musicSeconds, c.listed);
    if (music.count == 0) GTEST_SKIP() << "sox or lame missing";
    ASSERT_EQ(music.seconds, c.musicSeconds) << "the list's length";
    if (c.listed == Listed::kLongest) {
      ASSERT_GT(music.pcmBytes, c.start * music.BytesPerSecond()) << "the music runs on past the start";
    }
    if (c.part > 0) {
      // The selection ends where the block at its end begins, as its band is drawn.
      const int part = c.part * music.BytesPerSecond();
      music.selEnd = 1;
      while (music.pcmOffsets[static_cast<std::size_t>(music.selEnd) + 1] < part) ++music.selEnd;
      if (c.partEnd == PartEnd::kReaching) ++music.selEnd;
    }
    std::optional<TrackSnapshot> voice;
    if (c.voiceSeconds > 0) voice = WholeTrack(c.voiceSeconds);
    const bool named = mix(music, voice, c.start);
    EXPECT_EQ(named, c.box == nullptr);
    if (c.box == nullptr) {
      EXPECT_EQ(m_boxes, std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(m_boxes, std::vector<std::string>{c.box});
    EXPECT_FALSE(std::filesystem::exists(NextOutput()));
    EXPECT_EQ(g_bBusy, 0);
    for (const int seconds : c.tried) {
      for (const Listed listed : {Listed::kShortest, Listed::kLongest}) {
        SCOPED_TRACE(std::to_string(seconds) + " s of music" + (listed == Listed::kLongest ? ", the longest" : ""));
        const TrackSnapshot& tried = ListedMusic(m_folder, seconds, listed);
        ASSERT_EQ(tried.seconds, seconds) << "the list's length";
        EXPECT_TRUE(mix(tried, voice, c.start));
        EXPECT_EQ(m_boxes, std::vector<std::string>{});
      }
    }
  }
}

}  // namespace
