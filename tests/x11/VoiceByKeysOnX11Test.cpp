// The real program on a 1024x768 X desktop, without a window manager and under openbox: a whole
// voice made and mixed with the keys alone, from a click on the music page's tab on: the keys go to
// the music list, where Enter chooses the music, to the page tabs, open the production dialog,
// choose an advertisement from its list, load it, swap a key word in its drop-down box, confirm,
// and mix with "合成". The saved MP3 is decoded with libmpg123.
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "clips/ClipListFile.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/shell_app/DecodedMp3.h"

namespace {

using namespace x11desktop;
using apptest::Decoded;
using apptest::DecodeMp3;

// From the production dialog's top-left corner: the advertisement's text (on both tabs), the
// editing tab's waveform, and the selection tab's 搜索 and 选择编辑广告, on which a focus mark
// changes more than kMark pixels.
constexpr ScreenRect kText{30, 420, 690, 42}, kWave{30, 95, 660, 110}, kSearch{326, 122, 76, 22},
    kEditAd{613, 122, 122, 22};
constexpr int kMark = 40;
// From the main window's top-left corner: the page under the tabs, and the waveform of the music
// page and of the advertisement page.
constexpr ScreenRect kPage{20, 110, 800, 300}, kMusicWave{20, 118, 780, 90}, kVoiceWave{30, 112, 760, 90};

template <typename Wm>
class VoiceByKeysOnX11 : public DesktopOnX11<Wm> {
 protected:
  // A listed music of a minute; the mixes go to a folder of their own.
  void BeforeStart() override {
    const std::string music = this->scratch.home.File("music.mp3");
    if (!cliptest::MakeMp3(music, 60.0, 44100, 2, "-b 128")) return;
    const ClipRecord clip = ScanClipInto(this->scratch.program.Path(), music, 1);
    ASSERT_TRUE(SaveClipList(this->scratch.program.File(kMusicListFile).c_str(), &clip, 1));
    const std::string ini = this->scratch.program.File("Quenzo.ini");
    WriteFile(ini, ReadFile(ini) + Gb("广告制作合成完成输出路径") + "=" + output.Path() + "/\n");
    made = true;
  }

  ScreenRect On(const XClient& w, const ScreenRect& r) const {
    return {w.rect.x + r.x, w.rect.y + r.y, r.w, r.h};
  }

  // Keys pressed together (one key alone), then the screen once more than `pixels` of `r` changed
  // from what it showed before; false when they did not.
  bool KeyChanges(std::initializer_list<const char*> keys, const ScreenRect& r, int pixels,
                  const char* shot) {
    const std::vector<std::uint32_t> before = this->Settled();
    this->screen->Chord(keys);
    const std::vector<std::uint32_t> after = this->ChangedFrom(before, r, pixels);
    this->screen->SavePng(after, this->Shot(shot));
    return Differing(before, after, r) > pixels;
  }

  void Keys(const char* key, int times) {
    for (int i = 0; i < times; ++i) this->screen->Key(key);
  }

  // A box of the main window with that title (UTF-8) once it shows, at the end of an encoding;
  // Enter closes it.
  bool BoxAnsweredByEnter(const char* title, const std::vector<unsigned long>& others, const char* shot) {
    const XClient box = this->Titled(title, others, kWholeEncodingSeconds);
    if (box.window == 0) return false;
    this->screen->SavePng(this->Settled(), this->Shot(shot));
    this->screen->Key("Return");
    return this->Gone(box.window);
  }

  ScratchFolder output;
  bool made = false;
};

TYPED_TEST_SUITE(VoiceByKeysOnX11, WindowManagers, WmName);

TYPED_TEST(VoiceByKeysOnX11, AVoiceIsMadeAndMixedWithTheKeys) {
  if (!this->made) GTEST_SKIP() << "sox or lame missing";
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  // From the tabs past the position slider, "播放音乐" and the six buttons after it to the music
  // list, where Home selects the music and Enter chooses it: its waveform shows.
  screen.Click(main.rect.x + kMusicTabX, main.rect.y + kTabRowY);
  this->Settled();
  this->Keys("Tab", 9);
  screen.Key("Home");
  ASSERT_TRUE(
      this->KeyChanges({"Return"}, this->On(main, kMusicWave), kMusicWave.w * kMusicWave.h / 4, "keys-music"))
      << "Enter on the music list chose no music";

  // The chosen music leaves the keys on 播放音乐: back past the position slider to the page tabs, on
  // to the advertisement page and its "制作广告".
  for (int i = 0; i < 2; ++i) screen.Chord({"Shift_L", "Tab"});
  ASSERT_TRUE(this->KeyChanges({"Right"}, this->On(main, kPage), kPage.w * kPage.h / 4, "keys-ads-page"))
      << "the tabs did not take the keys";
  const std::vector<std::uint32_t> noVoice = this->Settled();
  screen.Key("Tab");
  XClient dialog;
  for (int i = 0; i < 60 && dialog.window == 0; ++i) {
    screen.Key("Return");
    dialog = this->WaitFor(
        [&] { return this->TitledNow(reinterpret_cast<const char*>(u8"广告人声制作"), {main.window}); }, 2);
  }
  ASSERT_NE(dialog.window, 0u) << "Enter on 制作广告 opened no production dialog";
  this->Settled();

  // The keys start on the dialog's tabs; the list is the last stop before them. Down chooses its
  // first advertisement, whose text shows; 选择编辑广告 and 搜索 come before the list, each showing
  // its focus mark when the keys reach it, and Enter on 选择编辑广告 loads the advertisement.
  screen.Chord({"Shift_L", "Tab"});
  ASSERT_TRUE(this->KeyChanges({"Down"}, this->On(dialog, kText), 100, "keys-ad-chosen"))
      << "no text for the row";
  EXPECT_TRUE(this->KeyChanges({"Shift_L", "Tab"}, this->On(dialog, kEditAd), kMark, "keys-edit-ad-mark"))
      << "no focus mark on 选择编辑广告";
  EXPECT_TRUE(this->KeyChanges({"Shift_L", "Tab"}, this->On(dialog, kSearch), kMark, "keys-search-mark"))
      << "no focus mark on 搜索";
  screen.Key("Tab");
  ASSERT_TRUE(this->KeyChanges({"Return"}, this->On(dialog, kWave), kWave.w * kWave.h / 4, "keys-ad-loaded"))
      << "the editing tab did not come";

  // The keys are on the tabs again: past "+" and "-" to the first key word, whose list Alt+Down
  // opens; the next line is taken with Enter.
  this->Keys("Tab", 3);
  screen.Chord({"Alt_L", "Down"});
  this->Settled();
  screen.Key("Down");
  ASSERT_TRUE(this->KeyChanges({"Return"}, this->On(dialog, kText), 100, "keys-key-word"))
      << "the key word was not swapped";

  // Back past "-", "+", the tabs and 放弃 to 确认: the voice is made, told in a box, and the
  // dialog ends.
  for (int i = 0; i < 5; ++i) screen.Chord({"Shift_L", "Tab"});
  screen.Key("Return");
  ASSERT_TRUE(this->BoxAnsweredByEnter(reinterpret_cast<const char*>(u8"广告人声制作"),
                                       {main.window, dialog.window}, "keys-voice-made"))
      << "no box for the made voice";
  ASSERT_TRUE(this->Gone(dialog.window));
  // The made voice is taken in on a worker: the page shows it once it is the voice of the mix.
  const ScreenRect wave = this->On(main, kVoiceWave);
  const std::vector<std::uint32_t> voice = this->ChangedFrom(noVoice, wave, wave.w * wave.h / 10);
  ASSERT_GT(Differing(noVoice, voice, wave), wave.w * wave.h / 10) << "the made voice does not show";

  // The keys are back on 制作广告, the first stop of its page: the tabs come before it. On the mix
  // page the keys start on 播放; 合成 is two stops on.
  screen.Chord({"Shift_L", "Tab"});
  ASSERT_TRUE(this->KeyChanges({"Right"}, this->On(main, kPage), kPage.w * kPage.h / 4, "keys-mix-page"))
      << "no mix page";
  this->Keys("Tab", 2);
  screen.Key("Return");
  ASSERT_TRUE(this->BoxAnsweredByEnter(reinterpret_cast<const char*>(u8"广告制作合成操作"), {main.window},
                                       "keys-mixed"))
      << "no box for the mix";

  std::vector<fs::path> mp3s;
  for (const auto& e : fs::directory_iterator(this->output.Path())) mp3s.push_back(e.path());
  ASSERT_EQ(mp3s.size(), 1u) << "one mix in the output folder";
  const Decoded d = DecodeMp3(mp3s[0].string());
  EXPECT_EQ(d.rate, 44100);
  EXPECT_EQ(d.channels, 2);
  // Three voices of at least a second, ten seconds apart, after six seconds and before ten more.
  EXPECT_GT(d.Seconds(), 6 + 3 + 20 + 10);
  EXPECT_LT(d.Seconds(), 60.5);
}

}  // namespace
