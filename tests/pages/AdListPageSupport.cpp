/*
 * Builds a fixture that creates the page in its own host popup window over a scratch program
 * folder, with message boxes, services and the main window all replaced by recording fakes. SetUp
 * must run before Open, which creates the page; TearDown destroys the page and window and resets
 * the globals SetUp filled. Clicks go through the test input layer with spaced timestamps, and
 * pixel counters read button faces. Record writes a clip record together with its peak-index and
 * PCM-cache files. WriteList and ReadList handle the list file's four-byte count followed by raw
 * record images.
 */
#include "AdListPageSupport.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "clips/ClipTables.h"
#include "clips/PcmCacheFile.h"
#include "common/PrivateNotify.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/ColorScheme.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"

namespace pagestest {

namespace fs = std::filesystem;

namespace {

// Clicks a second apart on the message clock, so two on one button are never a double click.
DWORD NextClickTime() {
  // The static is seeded once. Each later call returns at least 1000 ms after the previous value
  // and never less than the current tick count.
  static DWORD time = GetTickCount();
  time = std::max<DWORD>(time + 1000, GetTickCount());
  return time;
}

}  // namespace

void AdListPageTest::SetUp() {
  // The zero overwrite flag keeps any driver the environment already names.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Resources are registered from the build's binary folder before the program folder moves to the
  // scratch folder.
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane"));
  SetProgramFolderUtf8(Folder());
  SetSkinProfile(SkinProfile{});
  ResetSkinSettings();
  // The handler records each box, taking a null text or caption as empty, and returns `answer`.
  PlatformSetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
    boxes.push_back(Box{text ? text : "", caption ? caption : ""});
    return answer;
  });
  fs::create_directories(Out());
  // The output directory is stored with a trailing slash.
  std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s/", Out().c_str());
  // New records from an intake take this text.
  std::snprintf(g_szProducedAdText, sizeof g_szProducedAdText, "%s", "欢迎光临本店");
  // The theme as start-up makes it from the interface tint.
  const ThemeColours theme = ThemeFromTint(g_crInterfaceTint);
  g_crThemeFace = theme.face;
  g_crThemeShade = theme.shade;
  g_crThemeText = theme.text;
  g_crSkinColor = g_crInterfaceTint;
  g_hMainWnd = main.hwnd();
  // Counts of 1 let Make open its dialog by default.
  g_nArtistDictCount = g_nKeyTypeDictCount = g_nPhraseTypeDictCount = 1;
  g_nTextClips = 0;
  // The hub's answer to a finished intake.
  main.onNotice = [this](WPARAM code, LPARAM) {
    // The page_ check covers notices that arrive when no page is open.
    if (code == PN_SHOW_NEWEST_AD && page_ && Page().ProducedAdCount() > 0) {
      Page().SelectAsVoice(Page().ProducedAdCount() - 1);
    }
  };
  services.runVoiceDialog = [this] { ++voiceDialogs; };
  services.synchronising = [this] { return synchronising; };
  services.startSynchronisation = [this] { ++synchronisations; };
  // The clock is fixed, so production names come out the same on every run.
  services.clock = [] {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 14;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 7;
    return t;
  };
}

void AdListPageTest::TearDown() {
  if (page_) {
    // The page is told the main window is closing before it is destroyed.
    page_->OnMainWindowClosing();
    page_->DestroyWindow();
  }
  page_.reset();
  if (host_.m_hWnd) host_.DestroyWindow();
  // The handler is cleared before the pump, so messages handled now reach no handler.
  main.onNotice = nullptr;
  PlatformPumpMessages();
  g_hMainWnd = nullptr;
  g_nTextClips = 0;
  PlatformSetMessageBoxHandler(nullptr);
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
}

CAdListDlg& AdListPageTest::Open() {
  // The page's host is an 820 × 440 visible popup.
  EXPECT_TRUE(host_.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 820, 440, nullptr, nullptr));
  page_ = std::make_unique<CAdListDlg>(services);
  EXPECT_TRUE(page_->Create(IDD_AD_LIST_PAGE, &host_));
  page_->ShowWindow(SW_SHOW);
  Repaint();
  return *page_;
}

void AdListPageTest::Repaint() {
  // RDW_UPDATENOW with RDW_ALLCHILDREN paints the page and every child before the pump.
  RedrawWindow(page_->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PlatformPumpMessages();
}

CSkinListCtrl& AdListPageTest::List() {
  // If the list control is not a permanently attached CSkinListCtrl, the test aborts.
  auto* list = dynamic_cast<CSkinListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(page_->m_hWnd, IDC_ADL_LIST)));
  if (list == nullptr) std::abort();
  return *list;
}

std::string AdListPageTest::Text(int id) {
  // Text longer than 511 bytes is cut off.
  char text[512] = {};
  ::GetWindowTextA(::GetDlgItem(page_->m_hWnd, id), text, sizeof text);
  return text;
}

void AdListPageTest::ClickRow(int row) {
  CRect rc;
  ASSERT_TRUE(List().GetItemRect(row, &rc, LVIR_BOUNDS));
  // The click point is 60 pixels in from the row's left edge, at its middle height, in screen
  // coordinates.
  POINT p{rc.left + 60, (rc.top + rc.bottom) / 2};
  HWND list = List().m_hWnd;
  ::ClientToScreen(list, &p);
  TestInputClick(p.x, p.y, 0, NextClickTime());
  PlatformPumpMessages();
}

void AdListPageTest::Click(int id) {
  HWND button = ::GetDlgItem(page_->m_hWnd, id);
  RECT rc;
  ::GetWindowRect(button, &rc);
  // Each click is stamped by NextClickTime so repeated clicks stay single.
  TestInputClick((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, 0, NextClickTime());
  PlatformPumpMessages();
}

namespace {

template <class Test>
int CountPixels(HWND button, Test test) {
  RECT rc;
  ::GetClientRect(button, &rc);
  HDC dc = ::GetDC(button);
  int n = 0;
  for (int y = 0; y < rc.bottom; ++y) {
    for (int x = 0; x < rc.right; ++x) {
      const COLORREF c = ::GetPixel(dc, x, y);
      if (test(GetRValue(c), GetGValue(c), GetBValue(c))) ++n;
    }
  }
  ::ReleaseDC(button, dc);
  return n;
}

}  // namespace

int AdListPageTest::GreenPixels(int id) {
  ::RedrawWindow(::GetDlgItem(page_->m_hWnd, id), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // A pixel counts as green when its green exceeds red by more than 60 and blue by more than 40.
  return CountPixels(::GetDlgItem(page_->m_hWnd, id), [](int r, int g, int b) { return g > r + 60 && g > b + 40; });
}

int AdListPageTest::AmberPixels(int id) {
  ::RedrawWindow(::GetDlgItem(page_->m_hWnd, id), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return CountPixels(::GetDlgItem(page_->m_hWnd, id),
                     [](int r, int g, int b) { return r > 190 && g > 100 && g < r - 20 && b < 90; });
}

TextClipRecord AdListPageTest::Record(const std::string& time, int kind, const char* text, int blocks) {
  TextClipRecord r{};
  const std::string name = time + (kind == kClipWav ? ".wav" : ".mp3");
  std::snprintf(r.clip.path, sizeof r.clip.path, "%s/%s", Out().c_str(), name.c_str());
  r.clip.kind = kind;
  r.clip.sampleRate = 22050;
  // A WAV record gets rate value 88200, 2 channels and mode 16; every other kind gets 32768, 1
  // channel and mode 3.
  r.clip.rateValue = kind == kClipWav ? 88200 : 32 * 1024;
  r.clip.channels = kind == kClipWav ? 2 : 1;
  r.clip.mode = kind == kClipWav ? 16 : 3;
  r.clip.size = 1000 + blocks * 100;
  // The seconds are whole seconds of 576 samples a block at 22050 Hz. For example, 30 blocks make
  // 17280 samples, which is 0 seconds.
  r.clip.seconds = blocks * 576 / 22050;
  r.clip.frameCount = blocks;
  r.clip.frameLength = 104;
  std::snprintf(r.clip.artist, sizeof r.clip.artist, "%s", "Ardento");
  std::snprintf(r.text, sizeof r.text, "%s", text);
  fs::create_directories(folder_ / "dat");
  fs::create_directories(folder_ / "pcmdat");
  // Both file paths are set even when `blocks` is 0, though no file is then written. That is why a
  // record made without blocks has no peak index.
  std::snprintf(r.clip.peakIndexPath, sizeof r.clip.peakIndexPath, "%s/dat/%s.dat", Folder().c_str(), time.c_str());
  std::snprintf(r.clip.pcmCachePath, sizeof r.clip.pcmCachePath, "%s/pcmdat/%s.dat", Folder().c_str(), time.c_str());
  if (blocks > 0) {
    // Blocks of 576 mono samples: a tone whose loudness swells and fades.
    PeakIndex index;
    std::vector<std::uint8_t> pcm;
    for (int b = 0; b < blocks; ++b) {
      // The level swings between 500 and 5500. Each index entry gets the block's source offset (b
      // × 104), its PCM offset and a peak of 0.64 × level.
      const double level = 3000 + 2500 * std::sin(b / 7.0);
      index.Append(b * 104, static_cast<std::int32_t>(pcm.size()), static_cast<std::int16_t>(level * 0.64), 0);
      for (int i = 0; i < 576; ++i) {
        const auto s = static_cast<std::int16_t>(level * std::sin((b * 576 + i) * 0.09));
        // Each sample is stored low byte first.
        pcm.push_back(static_cast<std::uint8_t>(s & 0xFF));
        pcm.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
      }
    }
    EXPECT_TRUE(PeakIndexFile::Write(r.clip.peakIndexPath, index));
    PcmCacheFile cache;
    EXPECT_TRUE(cache.Create(r.clip.pcmCachePath));
    EXPECT_TRUE(cache.Append(pcm.data(), pcm.size()));
    EXPECT_TRUE(cache.Close());
  }
  return r;
}

void AdListPageTest::WriteList(const std::vector<TextClipRecord>& records, std::optional<int> count) {
  // The first four bytes hold the count, followed by each record's raw bytes.
  std::vector<std::uint8_t> bytes(4);
  const std::int32_t n = count.value_or(static_cast<int>(records.size()));
  std::memcpy(bytes.data(), &n, 4);
  for (const TextClipRecord& r : records) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    bytes.insert(bytes.end(), p, p + sizeof r);
  }
  WriteBytes(ListFile(), bytes);
}

std::vector<TextClipRecord> AdListPageTest::ReadList() {
  const std::vector<std::uint8_t> bytes = ReadBytes(ListFile());
  std::vector<TextClipRecord> records;
  if (bytes.size() < 4) return records;
  std::int32_t n = 0;
  std::memcpy(&n, bytes.data(), 4);
  EXPECT_EQ(bytes.size(), 4 + static_cast<std::size_t>(n) * sizeof(TextClipRecord)) << "a whole list";
  // The loop reads only whole records, even when the stated count promises more than the file
  // holds.
  for (std::int32_t i = 0; i < n && 4 + (i + 1) * sizeof(TextClipRecord) <= bytes.size(); ++i) {
    TextClipRecord r;
    std::memcpy(&r, bytes.data() + 4 + i * sizeof r, sizeof r);
    records.push_back(r);
  }
  return records;
}

}  // namespace pagestest
