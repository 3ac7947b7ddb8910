// What a modal window of the real program holds, on a 1024x768 X desktop without a window manager
// and under openbox: a dialog opened over the production dialog holds it; the about box and the
// mix's result box come above the libraries' tool windows, which take no click while a box is up;
// a window dragged by its caption follows the pointer; and a window manager started after the
// effects window showed keeps it above the main window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DesktopFixture.h"
#include "clips/ClipListFile.h"
#include "platform/base/CodePage.h"
#include "tests/pages/ClipTestFiles.h"

namespace {

using namespace x11desktop;

// From the phrase dialog's top-left corner: its "确认", by where its template puts it in the client
// area (10 and 12 pixels of frame at the sides, a 33-pixel caption and 13 below).
constexpr double kPhraseConfirmX = 162.0 / 262, kPhraseConfirmY = 120.0 / 140;
// From a library window's top-left corner: its "均衡器" tab.
constexpr Spot kEqualiserTab{160, 60};

Spot PhraseConfirm(const XClient& dialog) {
  return Spot{10 + static_cast<int>(kPhraseConfirmX * (dialog.rect.w - 22)),
              33 + static_cast<int>(kPhraseConfirmY * (dialog.rect.h - 46))};
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

template <typename Wm>
class HeldWindowsOnX11 : public DesktopOnX11<Wm> {
 protected:
  // While `box` is up the tool window stays seen under it, and a click on its "均衡器" leaves the box
  // on top; Enter then closes the box: the click, taken first, changed nothing in the tool window.
  void ExpectHeldUnderBox(const XClient& tool, const XClient& box, const char* shot) {
    const std::vector<std::uint32_t> before = this->Settled();
    const XClient at = this->Find(tool.window);
    const Spot tab{at.rect.x + kEqualiserTab.x, at.rect.y + kEqualiserTab.y};
    EXPECT_EQ(this->TopmostAt(tab.x, tab.y).window, tool.window) << "the tool window sank; " << this->Stack();
    this->screen->Click(tab.x, tab.y);
    const std::vector<std::uint32_t> clicked = this->Settled();
    ASSERT_TRUE(this->screen->SavePng(clicked, this->Shot(shot)));
    EXPECT_EQ(this->TopmostAt(box.rect.x + box.rect.w / 2, box.rect.y + box.rect.h / 2).window, box.window)
        << "the box is not on top after the click; " << this->Stack();
    EXPECT_EQ(this->TopmostAt(tab.x, tab.y).window, tool.window) << "the tool window sank; " << this->Stack();
    this->screen->Key("Return");
    ASSERT_TRUE(this->Gone(box.window)) << "Enter did not close the box";
    const ScreenRect& r = at.rect;
    const std::vector<std::uint32_t> after = this->Settled();
    ASSERT_TRUE(this->screen->SavePng(after, this->Shot((std::string(shot) + "-closed").c_str())));
    EXPECT_LE(Differing(before, after, r, box.rect), r.w * r.h / 200) << "the tool window took the click; " << this->Stack();
  }

  // The tool window takes a click on its "均衡器" once nothing holds it.
  void ExpectFree(const XClient& tool) {
    const XClient at = this->Find(tool.window);
    const ScreenRect& r = at.rect;
    const std::vector<std::uint32_t> before = this->Settled();
    this->ClickAt(at, kEqualiserTab);
    EXPECT_GT(Differing(before, this->ChangedFrom(before, r, r.w * r.h / 50), r), r.w * r.h / 50)
        << "the tool window takes no click";
  }
};

TYPED_TEST_SUITE(HeldWindowsOnX11, WindowManagers, WmName);

TYPED_TEST(HeldWindowsOnX11, APhraseDialogHoldsTheProductionDialogBehindIt) {
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const XClient dialog = this->ProductionDialog(main);
  ASSERT_NE(dialog.window, 0u) << "no production dialog within a minute";
  this->Settled();
  this->ClickAt(dialog, kFirstAd);
  this->Settled();
  this->ClickAt(dialog, kEditAdButton);
  this->Settled();
  // "当前位置添加短语" from the text's menu, with the caret at the start of the text.
  this->ClickAt(dialog, kAdText);
  const XClient phrases = this->PhraseDialog(dialog, "held-phrase-dialog");
  ASSERT_NE(phrases.window, 0u) << "no phrase dialog";
  std::vector<std::uint32_t> before;
  std::vector<unsigned long> known;

  {
    SCOPED_TRACE("a click on the production dialog's 确认 behind the phrase dialog changes nothing");
    before = this->Settled();
    known = this->Known();
    this->ClickAt(dialog, kConfirm);
    const std::vector<std::uint32_t> now = this->Settled();
    ASSERT_TRUE(screen.SavePng(now, this->Shot("held-confirm-behind")));
    std::vector<unsigned long> after = this->Known();
    std::sort(after.begin(), after.end());
    std::sort(known.begin(), known.end());
    EXPECT_EQ(after, known) << "a window opened or closed";
    EXPECT_EQ(this->TopmostAt(phrases.rect.x + phrases.rect.w / 2, phrases.rect.y + phrases.rect.h / 2).window,
              phrases.window)
        << this->Stack();
    EXPECT_LE(Differing(before, now, dialog.rect, phrases.rect), dialog.rect.w * dialog.rect.h / 200)
        << "the production dialog took the click";
  }

  {
    SCOPED_TRACE("the phrase dialog's own 确认 adds the phrase");
    before = this->Settled();
    this->ClickAt(phrases, PhraseConfirm(phrases));
    ASSERT_TRUE(this->Gone(phrases.window)) << "the phrase dialog did not close";
    const std::vector<std::uint32_t> now = this->ChangedFrom(before, dialog.rect, 200, phrases.rect);
    ASSERT_TRUE(screen.SavePng(now, this->Shot("held-phrase-added")));
    EXPECT_NE(this->Find(dialog.window).window, 0u) << "the production dialog closed";
    EXPECT_EQ(this->TitledNow(reinterpret_cast<const char*>(u8"广告人声制作"), {main.window, dialog.window}).window, 0u)
        << "a voice was made";
    EXPECT_GT(Differing(before, now, dialog.rect, phrases.rect), 200) << "the text shows no new phrase";
  }

  {
    SCOPED_TRACE("the production dialog's 确认 makes the voice with the phrase");
    this->ClickAt(dialog, kConfirm);
    const XClient box = this->Titled(reinterpret_cast<const char*>(u8"广告人声制作"),
                                     {main.window, dialog.window}, kWholeEncodingSeconds);
    ASSERT_NE(box.window, 0u) << "no result box";
    screen.Key("Return");
    EXPECT_TRUE(this->Gone(box.window));
    const std::string list = this->scratch.program.File(kProducedListFile);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline && cliptest::ReadTextClipList(list).empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<TextClipRecord> ads = cliptest::ReadTextClipList(list);
    ASSERT_EQ(ads.size(), 1u) << "one voice made";
    const std::string text(ads[0].text, strnlen(ads[0].text, sizeof ads[0].text));
    // The first advertisement ends with the phrase; the dialog put it at the start too.
    EXPECT_EQ(Occurrences(text, Gb("全场八折")), 2) << GbToUtf8(text);
  }
}

TYPED_TEST(HeldWindowsOnX11, TheAboutBoxComesAboveEachLibraryWindowWhichTakesNoClick) {
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const struct {
    const char* what;
    int tabX;
    Spot button;
    const char* shot;
  } kWindows[] = {
      {"the voice adjustment window", kAdsTabX, kVoiceButton, "held-voice-about"},
      {"the effects window", kMixTabX, kEffectsButton, "held-effects-about"},
  };
  for (const auto& w : kWindows) {
    SCOPED_TRACE(w.what);
    this->Click(main, w.tabX, kTabRowY);
    this->Settled();
    this->ClickAt(main, w.button);
    const XClient tool = this->NewWindow({main.window}, 100);
    ASSERT_NE(tool.window, 0u) << "it did not open";
    this->Settled();
    const XClient about = this->AboutBox(main, w.shot);
    ASSERT_NE(about.window, 0u) << "no about box";
    this->ExpectHeldUnderBox(tool, about, (std::string(w.shot) + "-clicked").c_str());
    this->ExpectFree(tool);
    // Closed by its close box, for the next one.
    const XClient at = this->Find(tool.window);
    this->Click(at, at.rect.w - kCloseFromRight, kCloseY);
    ASSERT_TRUE(this->Gone(tool.window)) << "its close box";
  }
}

// With a listed music clip, as a scan of it left it: ten seconds of loud 8000 Hz mono samples.
template <typename Wm>
class MixResultOnX11 : public HeldWindowsOnX11<Wm> {
 protected:
  bool listed = false;

  void BeforeStart() override {
    const std::string music = this->scratch.home.File("music.mp3");
    if (!cliptest::MakeMp3(music, 1.0, 44100, 2, "-b 128")) return;
    constexpr int kRate = 8000, kBlockBytes = 640, kBlocks = 250;
    std::vector<std::int32_t> offsets;
    for (int b = 0; b < kBlocks; ++b) offsets.push_back(b * kBlockBytes);
    cliptest::CraftedClip clip = cliptest::CraftMp3Clip(this->scratch.program.Path(), "music", music, kRate, 1,
                                                        offsets, cliptest::LoudSamples(16, kBlocks * kBlockBytes));
    clip.record.kind = kClipMp3Cbr;
    clip.record.seconds = kBlocks * kBlockBytes / (kRate * 2);
    cliptest::WriteClipList(this->scratch.program.File(kMusicListFile), {clip.record});
    listed = true;
  }
};

TYPED_TEST_SUITE(MixResultOnX11, WindowManagers, WmName);

// The mix of the music, encoded with the effects window open: the result box comes above the
// effects window, which takes no click while it is up. The effects window is dragged aside by its
// caption first, off "合成", and follows the pointer.
TYPED_TEST(MixResultOnX11, TheResultBoxComesAboveTheEffectsWindowWhichTakesNoClick) {
  if (!this->listed) GTEST_SKIP() << "sox or lame missing";
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  this->ChooseFirstMusic(main);
  this->Click(main, kMixTabX, kTabRowY);
  this->Settled();
  this->ClickAt(main, kEffectsButton);
  const XClient effects = this->NewWindow({main.window}, 100);
  ASSERT_NE(effects.window, 0u) << "no effects window";
  this->Settled();

  {
    SCOPED_TRACE("dragged by its caption in one step of the pointer");
    const XClient at = this->Find(effects.window);
    constexpr int kDx = 200, kDy = 30;
    const int fromX = at.rect.x + at.rect.w / 2, fromY = at.rect.y + kCaptionHeight / 2 + 2;
    screen.Press(fromX, fromY);
    this->Settled();
    screen.MoveTo(fromX + kDx, fromY + kDy);
    screen.Release(fromX + kDx, fromY + kDy);
    this->WaitFor(
        [&] {
          const XClient now = this->Find(effects.window);
          return now.rect.x != at.rect.x || now.rect.y != at.rect.y ? now : XClient{};
        },
        20);
    const std::vector<std::uint32_t> now = this->Settled();
    ASSERT_TRUE(screen.SavePng(now, this->Shot("held-effects-dragged")));
    const XClient moved = this->Find(effects.window);
    EXPECT_EQ(moved.rect.x, at.rect.x + kDx) << "the window does not follow the pointer";
    EXPECT_EQ(moved.rect.y, at.rect.y + kDy) << "the window does not follow the pointer";
  }

  const std::vector<std::uint32_t> before = this->Settled();
  this->ClickAt(main, kMixButton);
  const XClient box =
      this->Titled(reinterpret_cast<const char*>(u8"广告制作合成操作"), {main.window}, kWholeEncodingSeconds);
  this->ExpectShownOnTop(box, before, "held-mix-box");
  this->ExpectHeldUnderBox(effects, box, "held-mix-box-clicked");
  this->ExpectFree(effects);
}

// Without a window manager the effects window opens above the main window; openbox, started then,
// keeps it there, also when the main window is clicked.
class LateWindowManager : public HeldWindowsOnX11<WithoutWindowManager> {};

TEST_F(LateWindowManager, KeepsTheEffectsWindowAboveTheMainWindow) {
  const XClient main = MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  Click(main, kMixTabX, kTabRowY);
  Settled();
  ClickAt(main, kEffectsButton);
  const XClient effects = NewWindow({main.window}, 100);
  ASSERT_NE(effects.window, 0u) << "no effects window";
  Settled();
  Openbox late(x->Display());
  ASSERT_TRUE(late.Running()) << late.Why();
  // Until the manager has taken both windows.
  WaitFor(
      [&] {
        const bool taken = !screen->Longs(main.window, "WM_STATE").empty() &&
                           !screen->Longs(effects.window, "WM_STATE").empty();
        return taken ? effects : XClient{};
      },
      20);
  Settled();
  // A click on the main window where the effects window does not lie, bottom left.
  Click(main, 30, main.rect.h - 60);
  const std::vector<std::uint32_t> now = Settled();
  ASSERT_TRUE(screen->SavePng(now, Shot("late-openbox-effects")));
  const XClient shown = Find(effects.window);
  ASSERT_NE(shown.window, 0u) << "the effects window went";
  EXPECT_TRUE(StackedAbove(effects.window, main.window)) << "the effects window sank below the main window; " << Stack();
  EXPECT_EQ(TopmostAt(shown.rect.x + shown.rect.w / 2, shown.rect.y + shown.rect.h / 2).window, effects.window)
      << Stack();
}

}  // namespace
