// build/test-artifacts/waveview.png: a real stereo track, scanned from an MP3 made with LAME, with a
// selection, above an empty view with its prompt.
#include <cstdlib>
#include <filesystem>

#include "WaveViewTestSupport.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipTrack.h"
#include "clips/Mp3ClipScan.h"
#include "platform/display/WindowImage.h"

namespace wavetest {
namespace {

bool RunTool(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(WaveViewTest, PictureOfATrackAndAnEmptyView) {
  const std::string folder = ArtifactPath("waveview-track");
  std::filesystem::create_directories(folder);
  const std::string wav = folder + "/track.wav", mp3 = folder + "/track.mp3";
  // Noise beating in two paces, louder on the left.
  if (!RunTool("sox -n -r 44100 -c 2 -b 16 '" + wav +
           "' synth 20 pinknoise pinknoise tremolo 2.3 85 tremolo 0.21 70 remix 1v0.8 2v0.5 fade 0.5 20 2") ||
      !RunTool("lame --quiet -b 128 '" + wav + "' '" + mp3 + "'")) {
    GTEST_SKIP() << "sox or lame missing";
  }
  ClipRecord record{};
  Mp3FileFacts facts;
  ASSERT_EQ(ReadMp3FileFacts(mp3.c_str(), &facts), 0);
  ASSERT_TRUE(FillMp3ClipRecord(record, mp3.c_str(), facts, Id3TagInfo{}, false));
  std::snprintf(record.peakIndexPath, sizeof record.peakIndexPath, "%s.idx", mp3.c_str());
  std::snprintf(record.pcmCachePath, sizeof record.pcmCachePath, "%s.pcm", mp3.c_str());
  Mp3FirstFrame first;
  ASSERT_EQ(ReadMp3FirstFrame(mp3.c_str(), &first), 0);
  ClipScanState scan;
  ASSERT_TRUE(PrepareMp3Scan(scan, record, first));
  ASSERT_EQ(ScanMp3Clip(scan), 0);
  ClipTrack track;
  ASSERT_TRUE(LoadClipTrack(record, &track));

  // The track, as a page shows a selected clip.
  auto* v = new mydrawview;
  views.push_back(v);
  v->SetScrollSizes(MM_TEXT, CSize(100, 10));
  v->ownerWnd = owner;
  v->rate = record.sampleRate;
  v->channels = record.channels;
  v->seconds = record.seconds;
  v->kind = record.kind;
  ASSERT_TRUE(v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 1090, 250),
                        CWnd::FromHandle(owner), 2008));
  v->CreateFonts(false);
  v->SetTrackPath(record.path);
  v->LoadTimeInfo();
  v->SetBlocks(std::move(track.index));
  v->pcm = std::move(track.pcm);
  v->pcmBytes = static_cast<int>(v->pcm.size());
  v->SetScrollSizes(MM_TEXT, CSize(v->count + 20, 80));
  v->selStart = 180;
  v->selEnd = 520;
  v->selEditing = true;
  ASSERT_GT(v->count, 700);
  EXPECT_EQ(v->samplesPerBlock, 1152);

  // An empty view with the mix page's larger prompt font.
  auto* empty = new mydrawview;
  views.push_back(empty);
  ASSERT_TRUE(empty->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 270, 1090, 510),
                            CWnd::FromHandle(owner), 2009));
  empty->CreateFonts(true);
  Repaint(v);
  Repaint(empty);
  ASSERT_TRUE(PlatformSaveWindowPng(owner, ArtifactPath("waveview.png").c_str()));
}

}  // namespace
}  // namespace wavetest
