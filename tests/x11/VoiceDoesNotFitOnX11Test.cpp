// The real program on a 1024x768 X desktop, without a window manager and under openbox: "合成" on a
// mix whose voice would begin at 6 seconds of a music 8 seconds long, so that not even its first
// time fits, brings a box on top that says the music is too short, and no MP3 is made.
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "clips/ClipListFile.h"
#include "tests/pages/ClipTestFiles.h"

namespace {

using namespace x11desktop;

// From the main window's top-left corner: the first row of the produced-advertisement list.
constexpr Spot kAdRow{120, 285};

template <typename Wm>
class VoiceDoesNotFitOnX11 : public DesktopOnX11<Wm> {
 protected:
  // A listed music of 8 seconds and a produced voice of 3, both scanned into the program folder;
  // the mixes go to a folder of their own.
  void BeforeStart() override {
    const std::string music = this->scratch.home.File("music.mp3"), voice = this->scratch.home.File("voice.mp3");
    if (!cliptest::MakeMp3(music, 8.0, 44100, 2, "-b 128") || !cliptest::MakeMp3(voice, 3.0, 44100, 2, "-b 128")) {
      return;
    }
    const std::string folder = this->scratch.program.Path();
    const ClipRecord musicClip = ScanClipInto(folder, music, 1);
    TextClipRecord ad{};
    ad.clip = ScanClipInto(folder, voice, 2);
    ad.clip.kind = kClipProduced;
    ASSERT_TRUE(SaveClipList(this->scratch.program.File(kMusicListFile).c_str(), &musicClip, 1));
    ASSERT_TRUE(SaveClipList(this->scratch.program.File(kProducedListFile).c_str(), &ad, 1));
    const std::string ini = this->scratch.program.File("Quenzo.ini");
    WriteFile(ini, ReadFile(ini) + Gb("广告制作合成完成输出路径") + "=" + output.Path() + "/\n");
    made = true;
  }

  ScratchFolder output;
  bool made = false;
};

TYPED_TEST_SUITE(VoiceDoesNotFitOnX11, WindowManagers, WmName);

TYPED_TEST(VoiceDoesNotFitOnX11, TheMixIsRefusedWithABoxAndNoFile) {
  if (!this->made) GTEST_SKIP() << "sox or lame missing";
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  // The music chosen by a double click on its row, the voice by a click on its row.
  this->ChooseFirstMusic(main);
  this->Click(main, kAdsTabX, kTabRowY);
  this->Settled();
  this->ClickAt(main, kAdRow);
  this->Settled();
  this->Click(main, kMixTabX, kTabRowY);
  const std::vector<std::uint32_t> before = this->Settled();
  ASSERT_TRUE(this->screen->SavePng(before, this->Shot("voice-not-fit-mix")));

  this->ClickAt(main, kMixButton);
  const XClient box = this->Titled(reinterpret_cast<const char*>(u8"背景音乐太短"), {main.window}, 60);
  this->ExpectShownOnTop(box, before, "voice-not-fit-box");
  this->screen->Key("Return");
  ASSERT_TRUE(this->Gone(box.window)) << "Enter did not close the box";
  this->Settled();
  EXPECT_EQ(waitpid(this->child, nullptr, WNOHANG), 0) << "the program ended";
  EXPECT_TRUE(fs::is_empty(this->output.Path())) << "a file was made in the output folder";
}

}  // namespace
