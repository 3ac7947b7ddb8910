// build/test-artifacts/music-page.png: the background-music page with two clips listed, the first
// shown in the waveform view with a cropped selection.
#include "pages/BgMusicPage.h"
#include "platform/display/WindowImage.h"
#include "resources/Orvane/OrvaneIds.h"
#include "tests/pages/ClipPageFixture.h"
#include "tests/pages/ClipTestFiles.h"

namespace cliptest {
namespace {

class MusicPagePictureTest : public ClipPageFixture {};

TEST_F(MusicPagePictureTest, TwoClipsListedAndOneShown) {
  const std::string mp3 = File("morning.mp3");
  // A tone that swells and fades, so the envelope has a shape.
  if (!MakeMp3(mp3, 12.0, 44100, 2, "-b 128 --id3v1-only --tt Morning --ta Band", "tremolo 0.35 85 fade 1 12 4")) {
    GTEST_SKIP() << "sox or lame missing";
  }
  const std::string wav = WriteWav(File("store-bell.wav"), 22050, 2, 16, LoudSamples(16, 22050 * 4 * 3));
  Open<CBgMusicPage>();
  for (const std::string& file : {mp3, wav}) {
    DropOnPage({file});
    WaitScanned();
  }
  DoubleClickRow(0);
  ASSERT_NE(View(), nullptr);
  View()->selStart = View()->count / 5;
  View()->selEnd = View()->count * 4 / 5;
  View()->Invalidate();
  Pump();
  ASSERT_TRUE(PlatformSaveWindowPng(Page().m_hWnd, Artifact("music-page.png").c_str()));
}

}  // namespace
}  // namespace cliptest
