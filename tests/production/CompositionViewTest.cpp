// The composition in the editing page's waveform view, as the page's port will write it:
// build/test-artifacts/composition.png shows a sample advertisement with its key words.
#include <filesystem>

#include "online/KeyDataFiles.h"
#include "platform/display/WindowImage.h"
#include "production/display/CompositionTrackView.h"
#include "production/model/AdVoiceComposition.h"
#include "program/Globals.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/waveview/WaveViewTestSupport.h"
#include "webdata/CatalogueRecords.h"

namespace wavetest {
namespace {

// Forwards to the view what the editing page's port forwards to it.
class ViewPort : public FakePort {
 public:
  // The port only points at the view and does not own it, so the view must stay alive as long as
  // the port can receive calls.
  explicit ViewPort(mydrawview* view) : view_(view) {}
  // Each override first calls FakePort so the calls are still recorded and PumpUntilIdle keeps
  // working, then passes the same data to the matching CompositionTrackView function, just as the
  // editing page's port would.
  void TrackLoaded(const CompositionTrack& track) override {
    FakePort::TrackLoaded(track);
    CompositionTrackView::ShowTemplate(*view_, track);
  }
  void TrackCleared() override {
    FakePort::TrackCleared();
    CompositionTrackView::Clear(*view_);
  }
  void ShowDisplay(const CompositionDisplay& display) override {
    FakePort::ShowDisplay(display);
    CompositionTrackView::ShowComposition(*view_, display);
  }

 private:
  mydrawview* view_;
};

// The sample catalogue's records and files, as a synchronisation would have left them.
void InstallSampleCatalogue(const ScratchFolder& dir) {
  // The catalogue state is reset first so that no records from an earlier test stay in the
  // globals. The same buffer and `announced` count are reused for both files, and `announced` is
  // filled in but never checked.
  ResetCatalogueState(dir.Path());
  const std::string sample = ORV_CATALOGUE_SAMPLE;
  std::vector<BYTE> data;
  std::int32_t announced = 0;
  ASSERT_TRUE(ReadWholeFile(sample + "/data/downkey.dat", data));
  std::vector<KeyPhraseRecord> keys;
  ASSERT_TRUE(ParseDownKey(data.data(), data.size(), keys, announced));
  SetKeyPhraseRecords(keys);
  ASSERT_TRUE(ReadWholeFile(sample + "/data/downad.dat", data));
  std::vector<AdCatalogueRecord> ads;
  ASSERT_TRUE(ParseDownAd(data.data(), data.size(), ads, announced));
  // The parsed ad records are copied into the global catalogue in file order, and the count is set
  // to match; the test's lookup loop scans only that many entries.
  for (std::size_t i = 0; i < ads.size(); ++i) g_pAdCatalogue[i] = ads[i];
  g_nAdCatalogueCount = static_cast<int>(ads.size());
  // Clip files are copied flat into the scratch folder under their own names, so the composition
  // looks them up there by file name.
  for (const auto& f : std::filesystem::directory_iterator(sample + "/clips"))
    std::filesystem::copy_file(f.path(), dir.File(f.path().filename().string()));
}

TEST_F(WaveViewTest, TheCompositionFillsTheWaveformView) {
  ScratchFolder dir;
  InstallSampleCatalogue(dir);
  auto* view = new mydrawview;
  views.push_back(view);
  // The first scroll size is only a placeholder. It is replaced after zooming, once the block
  // count is known.
  view->SetScrollSizes(MM_TEXT, CSize(100, 10));
  view->ownerWnd = owner;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 1090, 250),
                           CWnd::FromHandle(owner), 20191));
  view->CreateFonts(false);
  ViewPort port(view);
  AdVoiceComposition composition(&port);
  // `index` stays -1 when no record has that name. If several records match, the last one wins.
  // The assertion on the load result then catches a bad index.
  int index = -1;
  for (int i = 0; i < g_nAdCatalogueCount; ++i)
    if (std::string(g_pAdCatalogue[i].name) == "ad_11_1001.tpl") index = i;
  ASSERT_EQ(composition.LoadAdVoiceTemplate(index), AdVoiceComposition::LoadResult::kLoaded);
  // Pumping lets the composition's queued work run, so the port's calls have reached the view
  // before anything is compared.
  ASSERT_TRUE(port.PumpUntilIdle(composition));

  const CompositionDisplay& d = composition.Display();
  EXPECT_EQ(view->count, d.count);
  EXPECT_EQ(view->pcmOffsets.Get(), d.track.pcmOffsets);
  // `selEnd` is the last template block's index, so a template of 100 blocks gives 99.
  EXPECT_EQ(view->selEnd, composition.Track().templateBlocks - 1);
  EXPECT_EQ(view->rate, 22050);
  EXPECT_EQ(std::string(view->trackText), Gb("欢迎光临好运超市，本店新鲜水果全场八折"));
  // The view holds one text range for each segment, so indices 1 and 4 are in range only when
  // there are at least five segments.
  ASSERT_EQ(view->textRangeCount, composition.Segments().Count());
  EXPECT_EQ(std::string(view->textRanges[1].text), Gb("好运超市"));
  EXPECT_EQ(view->textRanges[4].endBlock, d.textRanges[4].endBlock);
  view->zoom = 0.5f;  // two pixels a block, so the labels have room
  // At half a pixel per block the width is `count / 0.5 + 20`, so 1000 blocks give 2020 pixels.
  view->SetScrollSizes(MM_TEXT, CSize(static_cast<int>(view->count / view->zoom) + 20, 80));
  Repaint(view);
  std::filesystem::create_directories(ArtifactPath(""));
  ASSERT_TRUE(PlatformSaveWindowPng(owner, ArtifactPath("composition.png").c_str()));

  // The reset must reach the view through `TrackCleared`, which leaves it with no blocks and no
  // offsets.
  composition.ResetComposition();
  EXPECT_EQ(view->count, 0);
  EXPECT_TRUE(view->pcmOffsets.empty());
}

}  // namespace
}  // namespace wavetest
