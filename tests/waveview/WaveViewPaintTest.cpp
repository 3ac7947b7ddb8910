// The paint: layout, colours read back from the view's pixels, the placeholder, the track fields.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "WaveViewTestSupport.h"
#include "production/waveview/WaveViewLayout.h"
#include "production/waveview/WaveViewStyle.h"
#include "program/Globals.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinSettings.h"

namespace wavetest {
namespace {

// A view whose client area is exactly width x height.
mydrawview* Sized(WaveViewTest& t, int blocks, int width, int height, int left = 0) {
  mydrawview* v = t.MakeView(blocks, CRect(left, 0, left + width, height));
  CRect client;
  v->GetClientRect(&client);
  v->MoveWindow(left, 0, 2 * width - client.Width(), 2 * height - client.Height());
  v->GetClientRect(&client);
  EXPECT_EQ(client.Width(), width);
  EXPECT_EQ(client.Height(), height);
  WaveViewTest::Repaint(v);
  return v;
}

TEST_F(WaveViewTest, LayoutFollowsTheClientHeight) {
  const struct {
    int blocks;
    int height;
    bool timedText;
    int bandHalf;
    int waveBottom;
  } cases[] = {
      {300, 200, false, 69, 149},  // track narrower than the window
      {900, 200, false, 64, 139},  // wider
      {300, 200, true, 87, 185},   // timed text loaded
      {300, 130, false, 45, 101}, {900, 130, false, 38, 87},
      {300, 100, false, 34, 79},  {900, 100, false, 29, 69},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blocks << " blocks, height " << c.height);
    mydrawview* v = Sized(*this, c.blocks, 500, c.height);
    if (c.timedText) {
      v->lrcCount = 1;
      Repaint(v);
    }
    EXPECT_EQ(v->bandHalf, c.bandHalf);
    EXPECT_EQ(v->centreY, c.bandHalf);
    EXPECT_EQ(v->waveBottom, c.waveBottom);
    EXPECT_EQ(v->xOrigin, 0);
    EXPECT_EQ(v->clientWidth, 500);
  }
  // Client areas too low for a band: nothing is divided by a zero height and nothing breaks.
  for (int height : {3, 13, 28, 40}) {
    mydrawview* v = MakeView(300, CRect(0, 0, 400, height));
    CRect client;
    v->GetClientRect(&client);
    EXPECT_EQ(v->bandHalf, (client.Height() - 32) / 2) << height;
    EXPECT_EQ(v->waveBottom, 2 * v->bandHalf + 11) << height;
  }
  mydrawview* flat = MakeView(0, CRect(0, 0, 400, 3));
  EXPECT_EQ(flat->count, 0);

  // The scale labels: the largest level in decibels; a silent channel counts as 1.
  EXPECT_EQ(DecibelsOf(32767), 45);
  EXPECT_EQ(DecibelsOf(65535), 48);
  EXPECT_EQ(DecibelsOf(1), 0);
  EXPECT_EQ(DecibelsOf(0), 0);
}

// Pixels in the caption colour when the text is drawn alone, unclipped, in the view's label font.
int CaptionPixels(mydrawview* v, const char* text) {
  HDC screen = GetDC(v->m_hWnd);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 40);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  HGDIOBJ oldFont = SelectObject(dc, v->labelFont.m_hObject);
  RECT all{0, 0, 300, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, waveview::kCaption);
  DrawText(dc, text, -1, &all, DT_LEFT | DT_TOP | DT_NOCLIP);
  int n = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 300; ++x) n += GetPixel(dc, x, y) == waveview::kCaption;
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(v->m_hWnd, screen);
  return n;
}

// The row of text labels under the wave shows its texts whole, down to a view as low as the
// editing page's (112 pixels inside its border), with the track narrower and wider than the view.
TEST_F(WaveViewTest, TheLabelRowUnderTheWaveShowsItsTextsWhole) {
  const char* const texts[] = {"欢迎光临", "好运超市"};
  for (int height : {100, 112, 121, 130, 200}) {
    for (int blocks : {300, 900}) {
      SCOPED_TRACE(testing::Message() << blocks << " blocks, height " << height);
      mydrawview* v = Sized(*this, blocks, 500, height);
      v->textRangeCount = 2;
      v->textRanges[0] = {0, 120, ""};
      v->textRanges[1] = {120, 260, ""};
      std::strcpy(v->textRanges[0].text, texts[0]);
      std::strcpy(v->textRanges[1].text, texts[1]);
      Repaint(v);
      HDC dc = GetDC(v->m_hWnd);
      int shown = 0;
      for (int y = v->waveBottom; y < height; ++y)
        for (int x = 0; x < 260; ++x) shown += GetPixel(dc, x, y) == waveview::kCaption;
      ReleaseDC(v->m_hWnd, dc);
      EXPECT_EQ(shown, CaptionPixels(v, texts[0]) + CaptionPixels(v, texts[1]));
    }
  }
}

TEST_F(WaveViewTest, EnvelopeColumnsTakeTheColourOfTheSelection) {
  mydrawview* v = Sized(*this, 400, 500, 200);
  v->selStart = 100;
  v->selEnd = 200;
  const int y = v->centreY - 5;  // inside every column of the envelope
  const int stepY = 10;          // above it, on the background
  for (bool editing : {true, false}) {
    v->selEditing = editing;
    Repaint(v);
    SCOPED_TRACE(editing);
    EXPECT_EQ(Pixel(v, 151, y), editing ? RGB(55, 195, 215) : RGB(35, 205, 35)) << "inside";
    EXPECT_EQ(Pixel(v, 251, y), RGB(55, 55, 155)) << "outside";
    EXPECT_EQ(Pixel(v, 99, y), RGB(55, 55, 155)) << "left of the start";
    EXPECT_EQ(Pixel(v, 199, y), editing ? RGB(55, 195, 215) : RGB(35, 205, 35))
        << "the column before the end";
    if (editing) {
      EXPECT_EQ(Pixel(v, 151, stepY), RGB(54, 54, 54)) << "the raised selection bar";
    } else {
      EXPECT_NE(Pixel(v, 151, stepY), Pixel(v, 251, stepY)) << "the shaded selection band";
    }
  }
  // Zoomed out the columns still follow the selection's blocks.
  v->zoom = 2.0f;
  v->selEditing = false;
  Repaint(v);
  EXPECT_EQ(Pixel(v, 60, v->centreY - 3), RGB(35, 205, 35));
  EXPECT_EQ(Pixel(v, 101, v->centreY - 3), RGB(55, 55, 155));
}

TEST_F(WaveViewTest, PlaceholderShadesTheInterfaceColourDownwards) {
  g_crSkinColor = RGB(16, 106, 172);
  mydrawview* v = Sized(*this, 0, 300, 120);
  // Bands of 3 rows from the base colour at the top: the first is darkened by
  // (255 - 117 * 255 / 120) * 2 / 3 = 4, the last by 170.
  const COLORREF base = ColorBrighten(g_crSkinColor, 51);
  const COLORREF top = ColorDarken(base, 4);
  EXPECT_EQ(Pixel(v, 3, 0), top);
  EXPECT_EQ(Pixel(v, 3, 2), top);
  EXPECT_EQ(Pixel(v, 3, 3), ColorDarken(base, 8));
  EXPECT_EQ(Pixel(v, 3, 119), ColorDarken(base, 170));

  // A track replaced by ClearTrack shows the placeholder again, without its text.
  mydrawview* t = Sized(*this, 300, 300, 120, 400);
  const std::string longText(3000, 'a');
  t->SetTrackText(longText.c_str());
  EXPECT_EQ(std::strlen(t->trackText), sizeof t->trackText - 1);
  EXPECT_NE(Pixel(t, 3, 0), top);
  t->ClearTrack();
  Repaint(t);
  EXPECT_EQ(t->trackText[0], '\0');
  EXPECT_EQ(t->count, 0);
  EXPECT_TRUE(t->ldata.empty());
  EXPECT_EQ(Pixel(t, 3, 0), top);
}

TEST_F(WaveViewTest, TrackFieldsAreCutAtACharacterBoundary) {
  mydrawview* v = MakeView(0, CRect(0, 0, 100, 60));
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "\xb8\xe8";  // 2000 bytes of two-byte characters
  v->SetTrackText(text.c_str());
  EXPECT_EQ(std::strlen(v->trackText), 1024u);
  v->SetTrackText(("x" + text).c_str());
  EXPECT_EQ(std::strlen(v->trackText), 1023u) << "no half character at the end";
  const std::string path = "/music/" + std::string(600, 'p') + ".mp3";
  v->SetTrackPath(path.c_str());
  EXPECT_EQ(std::strlen(v->trackPath), 254u);
}

TEST_F(WaveViewTest, FreeTrackDataKeepsWhatTheOwnerStillShows) {
  mydrawview* v = MakeView(300, CRect(0, 0, 300, 120), 0.5f);
  v->selStart = 10;
  v->selEnd = 20;
  v->colourScheme = 3;
  v->SetTrackPath("/music/a.mp3");
  v->SetTrackText("text");
  v->textRangeCount = 2;
  v->pcm.assign(100, 1);
  v->FreeTrackData();
  EXPECT_EQ(v->count, 0);
  EXPECT_TRUE(v->srcOffsets.empty() && v->pcmOffsets.empty() && v->ldata.empty() && v->rdata.empty());
  EXPECT_TRUE(v->pcm.empty());
  EXPECT_EQ(v->zoom, 1.0f);
  EXPECT_EQ(v->colourScheme, 1);
  EXPECT_EQ(v->seconds, 0);
  EXPECT_EQ(v->selStart, 10);
  EXPECT_EQ(v->selEnd, 20);
  EXPECT_STREQ(v->trackPath, "/music/a.mp3");
  EXPECT_STREQ(v->trackText, "text");
  EXPECT_EQ(v->textRangeCount, 2);
}

TEST_F(WaveViewTest, AViewOutlivesItsWindowAndTakesItAlongWhenDeleted) {
  // Made by its run-time class, as the owners may.
  const CRuntimeClass* cls = CRuntimeClass::FromName("mydrawview");
  ASSERT_NE(cls, nullptr);
  std::unique_ptr<CObject> made(cls->CreateObject());
  EXPECT_EQ(static_cast<mydrawview*>(made.get())->zoom, 1.0f);
  made.reset();

  mydrawview* v = MakeView(300, CRect(0, 0, 300, 120));
  const HWND w = v->m_hWnd;
  delete v;
  views.clear();
  EXPECT_FALSE(IsWindow(w));

  // The page goes first: the view stays the owner's to delete.
  mydrawview* orphan = MakeView(300, CRect(0, 0, 300, 120));
  DestroyWindow(owner);
  owner = nullptr;
  EXPECT_EQ(orphan->count, 300);
  orphan->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, 5);  // no window: nothing happens
}

TEST_F(WaveViewTest, TimedTextFileBesideTheTrack) {
  const std::string folder = std::string(ORV_BIN_DIR) + "/../test-artifacts/lrc";
  std::filesystem::create_directories(folder);
  // A tag of two letters reads as the time 0, as any "[xx:yy]" does.
  std::ofstream(folder + "/song.lrc")
      << "[ti:song]\n[00:12][00:34]hello\n[00:05.50]text\nshort\n[1:23]x line\n";
  mydrawview* v = MakeView(300, CRect(0, 0, 300, 120));
  v->SetTrackPath((folder + "/song.mp3").c_str());
  v->cursorShown = true;
  v->LoadTimeInfo();
  EXPECT_FALSE(v->cursorShown);
  ASSERT_EQ(v->lrcCount, 4);
  EXPECT_EQ(v->lrcEntries[0].seconds, 0.0f);
  EXPECT_STREQ(v->lrcEntries[0].text, "\n");
  EXPECT_EQ(v->lrcEntries[1].seconds, 12.0f);
  EXPECT_STREQ(v->lrcEntries[2].text, "hello\n");
  EXPECT_EQ(v->lrcEntries[3].seconds, 5.0f);
  v->SetTrackPath((folder + "/none.mp3").c_str());
  v->LoadTimeInfo();
  EXPECT_EQ(v->lrcCount, 0);
}

// The picture of an hour-long track, at its start, scrolled to its middle and to its end, pinned by
// a checksum of the client pixels: a repaint that draws only the visible stretch of the background
// bar and the track lines must show what drawing them whole showed.
TEST_F(WaveViewTest, AnHourLongTrackShowsThePinnedPictureWhereverItIsScrolled) {
  const int blocks = 3600 * 44100 / 1152;
  mydrawview* v = MakeView(blocks, CRect(0, 0, 600, 200));
  v->selStart = blocks / 3;
  v->selEnd = blocks / 3 + 200;
  const struct {
    int scroll;
    std::uint64_t want;
  } cases[] = {{0, 0x27a839e5bda04bcfull},
               {blocks / 3 + 50, 0x43b8191160e6c11dull},
               {blocks + 20 - 560, 0x21109ed0e4934ceull}};
  for (const auto& c : cases) {
    v->ScrollToPosition(CPoint(c.scroll, 0));
    Repaint(v);
    CRect client;
    v->GetClientRect(&client);
    HDC dc = GetDC(v->m_hWnd);
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < client.Height(); ++y)
      for (int x = 0; x < client.Width(); ++x) h = (h ^ GetPixel(dc, x, y)) * 1099511628211ull;
    ReleaseDC(v->m_hWnd, dc);
    EXPECT_EQ(h, c.want) << "scrolled to " << c.scroll << ": 0x" << std::hex << h;
  }
}

}  // namespace
}  // namespace wavetest
