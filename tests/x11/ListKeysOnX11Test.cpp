// The real program on a 1024x768 X desktop, without a window manager and under openbox: a row of
// the music list or of the produced list selected by a key is only selected, and Enter or Space on
// it chooses it, as a double click does on the music list and a click on the produced list; the
// page's waveform shows the chosen music or voice, and the program runs on.
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "clips/ClipListFile.h"
#include "tests/pages/ClipTestFiles.h"

namespace {

using namespace x11desktop;

// From the main window's top-left corner: a place below the rows of the music list and of the
// produced list, and the waveform each page shows above its list.
constexpr Spot kMusicListBelowRows{120, 384}, kAdListBelowRows{120, 400};
constexpr ScreenRect kWave{20, 118, 780, 90};

template <typename Wm>
class ListKeysOnX11 : public DesktopOnX11<Wm> {
 protected:
  // Two listed musics and two produced voices of other lengths and loudness, so that each shows
  // a waveform of its own.
  void BeforeStart() override {
    const std::string folder = this->scratch.program.Path();
    std::vector<ClipRecord> music;
    std::vector<TextClipRecord> ads;
    const struct {
      const char* name;
      double seconds;
      const char* effects;
      bool ad;
    } files[] = {{"music0", 8, "", false},
                 {"music1", 20, "vol 0.3", false},
                 {"voice0", 3, "", true},
                 {"voice1", 6, "vol 0.3", true}};
    int minute = 0;
    for (const auto& f : files) {
      const std::string mp3 = this->scratch.home.File(std::string(f.name) + ".mp3");
      if (!cliptest::MakeMp3(mp3, f.seconds, 44100, 2, "-b 128", f.effects)) return;
      const ClipRecord clip = ScanClipInto(folder, mp3, ++minute);
      if (!f.ad) {
        music.push_back(clip);
        continue;
      }
      TextClipRecord ad{};
      ad.clip = clip;
      ad.clip.kind = kClipProduced;
      ads.push_back(ad);
    }
    ASSERT_TRUE(SaveClipList(this->scratch.program.File(kMusicListFile).c_str(), music.data(), 2));
    ASSERT_TRUE(SaveClipList(this->scratch.program.File(kProducedListFile).c_str(), ads.data(), 2));
    made = true;
  }

  bool made = false;
};

TYPED_TEST_SUITE(ListKeysOnX11, WindowManagers, WmName);

TYPED_TEST(ListKeysOnX11, EnterAndSpaceOnASelectedRowChooseTheMusicAndTheVoice) {
  if (!this->made) GTEST_SKIP() << "sox or lame missing";
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const ScreenRect wave{main.rect.x + kWave.x, main.rect.y + kWave.y, kWave.w, kWave.h};
  // A click below the rows gives the list the keys and chooses nothing; Home or End selects the
  // first or the last row, which the key then chooses.
  const struct {
    const char* name;
    int tabX;
    Spot list;
    const char* move;
    const char* key;
  } cases[] = {
      {"music-enter", kMusicTabX, kMusicListBelowRows, "Home", "Return"},
      {"music-space", kMusicTabX, kMusicListBelowRows, "End", "space"},
      {"voice-enter", kAdsTabX, kAdListBelowRows, "Home", "Return"},
      {"voice-space", kAdsTabX, kAdListBelowRows, "End", "space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    this->Click(main, c.tabX, kTabRowY);
    this->Settled();
    this->ClickAt(main, c.list);
    std::vector<std::uint32_t> before = this->Settled();
    screen.Key(c.move);
    const std::vector<std::uint32_t> selected = this->Settled();
    ASSERT_TRUE(screen.SavePng(selected, this->Shot((std::string(c.name) + "-selected").c_str())));
    EXPECT_LT(Differing(before, selected, wave), 50) << "selecting a row chose it";
    screen.Key(c.key);
    const std::vector<std::uint32_t> chosen = this->ChangedFrom(selected, wave, wave.w * wave.h / 10);
    ASSERT_TRUE(screen.SavePng(chosen, this->Shot((std::string(c.name) + "-chosen").c_str())));
    EXPECT_GT(Differing(selected, chosen, wave), wave.w * wave.h / 10) << "the waveform did not change";
    ASSERT_EQ(waitpid(this->child, nullptr, WNOHANG), 0) << "the program ended";
    ASSERT_NE(this->Find(main.window).window, 0u);
  }
}

}  // namespace
