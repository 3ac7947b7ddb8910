// The advertisement voice dialog run modally against the local catalogue server and driven through
// the layer's input path: the catalogue pages fetched into the selection page, an advertisement
// chosen and its template loaded into the editing page, key words swapped, inserted and deleted,
// and the voice generated and handed to the main window.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/PrivateNotify.h"
#include "online/AdCatalogueFetch.h"
#include "online/DictDownloadThread.h"
#include "online/KeyDataFiles.h"
#include "platform/base/CodePage.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/WindowImage.h"
#include "platform/gdi/ImageFile.h"
#include "platform/user/WindowSurface.h"
#include "production/model/ClipLocation.h"
#include "production/windows/AdVoiceDialogEntry.h"
#include "production/windows/AdVoiceDlg.h"
#include "production/windows/PhraseAddDlg.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "skin/paint/SkinProfile.h"
#include "tests/production_windows/AdVoiceDriving.h"
#include "tests/production_windows/WindowsTestSupport.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/PumpTranslated.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using prodtest::AnswerNextPhraseDialog;
using prodtest::EditorMenu;
using prodtest::g_phraseButton;
using prodtest::g_phraseEntries;
using prodtest::g_phraseEntryText;
using prodtest::g_phraseLine;
using prodtest::g_script;
using prodtest::RunScript;
using prodtest::WaitFor;
using prodtest::WindowText;

struct Notice {
  WPARAM code;
  LPARAM detail;
  std::string producedPath;  // g_szProducedAdPath when the notice came
};
std::vector<Notice> g_mainNotices;
// What the main window does with a notice besides keeping it (the hub's box for a result).
std::function<void(WPARAM, LPARAM)> g_onMainNotice;

LRESULT CALLBACK MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PRIVATE_NOTIFY) {
    g_mainNotices.push_back({w, l, g_szProducedAdPath});
    if (g_onMainNotice) g_onMainNotice(w, l);
  }
  return DefWindowProcA(h, m, w, l);
}

// Ends the test program when a step hangs, so a wait that never ends fails instead of stalling.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit, const char* what)
      : thread_([this, limit, what] {
          std::unique_lock<std::mutex> hold(m_);
          if (!done_.wait_for(hold, limit, [this] { return over_; })) {
            std::fprintf(stderr, "hung: %s\n", what);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> hold(m_);
      over_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable done_;
  bool over_ = false;
  std::thread thread_;
};

double DecodedSeconds(const std::string& path) {
  mpg123_init();
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // The program's paths are GB18030; the file system's are UTF-8.
  if (mpg123_open(mh, GbToUtf8(path).c_str()) != MPG123_OK) {
    mpg123_delete(mh);
    return 0;
  }
  long rate = 0;
  int channels = 0, encoding = 0;
  mpg123_getformat(mh, &rate, &channels, &encoding);
  std::vector<unsigned char> block(1 << 16);
  std::size_t bytes = 0;
  for (;;) {
    size_t done = 0;
    const int rc = mpg123_read(mh, block.data(), block.size(), &done);
    bytes += done;
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
  }
  mpg123_close(mh);
  mpg123_delete(mh);
  return rate > 0 && channels > 0 ? static_cast<double>(bytes) / 2 / channels / rate : 0;
}

// Two pictures side by side in one file.
void JoinPictures(const std::string& left, const std::string& right, const std::string& out) {
  HBITMAP a = GdiLoadBitmapFile(left.c_str());
  HBITMAP b = GdiLoadBitmapFile(right.c_str());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  BITMAP ia{}, ib{};
  GetObjectA(a, sizeof ia, &ia);
  GetObjectA(b, sizeof ib, &ib);
  HDC screen = GetDC(nullptr);
  HDC dst = CreateCompatibleDC(screen);
  HDC src = CreateCompatibleDC(screen);
  HBITMAP both = CreateCompatibleBitmap(screen, ia.bmWidth + ib.bmWidth + 8, std::max(ia.bmHeight, ib.bmHeight));
  HGDIOBJ oldDst = SelectObject(dst, both);
  RECT all{0, 0, ia.bmWidth + ib.bmWidth + 8, std::max(ia.bmHeight, ib.bmHeight)};
  FillRect(dst, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ oldSrc = SelectObject(src, a);
  BitBlt(dst, 0, 0, ia.bmWidth, ia.bmHeight, src, 0, 0, SRCCOPY);
  SelectObject(src, b);
  BitBlt(dst, ia.bmWidth + 8, 0, ib.bmWidth, ib.bmHeight, src, 0, 0, SRCCOPY);
  SelectObject(src, oldSrc);
  SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(GdiSaveBitmapPng(both, out.c_str()));
  DeleteObject(both);
  DeleteObject(a);
  DeleteObject(b);
}


class AdVoiceDialog : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    prodtest::UseHeadlessDisplay();
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "AdVoiceMainWindow";
    RegisterClassA(&wc);
    server = new CatalogueServer();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

 protected:
  void SetUp() override {
    ASSERT_TRUE(server->Running());
    server->Set("withhold=0&missing=&drop=&garble=&cp936=0&endless=0");
    SetProgramFolderUtf8(ORV_BIN_DIR);
    ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane"));
    SetSkinProfile(SkinProfile{});
    ResetCatalogueState(dir.Path());
    std::snprintf(g_szDataBaseUrl, sizeof g_szDataBaseUrl, "%s", server->DataBase().c_str());
    std::snprintf(g_szClipBaseUrl, sizeof g_szClipBaseUrl, "%s", server->ClipBase().c_str());
    std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s/", dir.Path().c_str());
    SetSyncPauseMs(0);
    DictDownloadThread(nullptr);
    ASSERT_GT(g_nKeyPhraseCount, 0);
    ASSERT_GE(g_nArtistDictCount, 2);
    // The catalogue starts empty and out of date, so the first show fetches the artist's pages.
    g_nAdCatalogueCount = 0;
    g_bCatalogueCurrent = 0;
    for (auto& flag : g_aArtistFetch) flag.fetched = 0;
    std::filesystem::remove(dir.File("adinfo.dat"));
    server->Reset();
    main = CreateWindowExA(0, "AdVoiceMainWindow", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_hMainWnd = main;
    g_mainNotices.clear();
    g_onMainNotice = nullptr;
    PlatformSetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      boxes.push_back(text != nullptr ? text : "");
      return boxAnswer;
    });
  }
  void TearDown() override {
    g_onMainNotice = nullptr;
    PlatformSetMessageBoxHandler(nullptr);
    DestroyWindow(main);
    g_hMainWnd = nullptr;
    AfxUnregisterModuleResources(AfxGetInstanceHandle());
    PlatformPumpMessages();
  }

  // Runs the dialog modally with the script inside it; the script must end it.
  INT_PTR Run(CAdVoiceDlg& dlg, std::function<void()> script) {
    g_script = [&dlg, script = std::move(script)] {
      script();
      // A script that failed half-way still lets the dialog end.
      if (dlg.m_hWnd != nullptr && IsWindow(dlg.m_hWnd)) SendMessageA(dlg.m_hWnd, WM_PRIVATE_NOTIFY, PN_FRAME_COMMAND, 1);
    };
    SetTimer(nullptr, 0, 20, RunScript);
    return dlg.DoModal();
  }

  static bool ListFilled(CAdVoiceSelectPage& page) { return page.List().GetItemCount() > 0; }
  static bool CatalogueDone(CAdVoiceSelectPage& page) {
    return page.RunningWorkers() == 0 && ListFilled(page);
  }
  void ClickRow(CAdVoiceSelectPage& page, int row) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageA(page.List().m_hWnd, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    prodtest::ClickClient(page.List().m_hWnd, 30, (r.top + r.bottom) / 2);
    prodtest::Pump();
  }
  void ClickButton(CWnd& page, int id) {
    HWND button = ::GetDlgItem(page.m_hWnd, id);
    ASSERT_NE(button, nullptr);
    RECT r;
    GetClientRect(button, &r);
    prodtest::ClickClient(button, r.right / 2, r.bottom / 2);
    prodtest::Pump();
  }
  // Loads the first listed advertisement through the selection page.
  void ChooseFirstAd(CAdVoiceDlg& dlg) {
    CAdVoiceSelectPage& select = dlg.SelectPage();
    ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));
    ClickRow(select, 0);
    ASSERT_GE(select.SelectedIndex(), 0);
    ClickButton(select, IDC_SEL_EDIT_AD);
    AdVoiceComposition& c = dlg.EditPage().Composition();
    ASSERT_TRUE(WaitFor([&] { return c.Segments().Count() > 0 && c.ActiveJobs() == 0; }));
  }

  static int RangeOfKind(CAdTextEdit& editor, int kind, int from = 0) {
    for (int i = from; i < editor.rangeCount; ++i)
      if (editor.ranges[i].kind == kind) return i;
    return -1;
  }

  static CatalogueServer* server;
  ScratchFolder dir;
  HWND main = nullptr;
  std::vector<std::string> boxes;
  int boxAnswer = IDYES;
};

CatalogueServer* AdVoiceDialog::server = nullptr;

TEST_F(AdVoiceDialog, AnAdvertisementIsChosenEditedAndMadeIntoAVoiceTheMainWindowTakes) {
  ASSERT_EQ(LoadEncoderLibrary(), 0);
  g_nEncodeMode = 0;
  g_nOutputRate = 44100;
  g_nOutputChannels = 2;
  g_nMpegVersion = 0;
  g_nCbrKbps = 128;
  CAdVoiceDlg dlg;
  const std::string selectPicture = prodtest::ArtifactPath("production-select.png");
  const std::string editPicture = prodtest::ArtifactPath("production-edit.png");
  const INT_PTR result = Run(dlg, [&] {
    CAdVoiceSelectPage& select = dlg.SelectPage();
    CAdVoiceEditPage& edit = dlg.EditPage();
    ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));
    // The chosen artist's pages until the empty one; every row is that artist's.
    const int artist = g_nDefaultArtistId;
    EXPECT_EQ(artist, g_aArtistDict[1].id);
    EXPECT_EQ(server->Requests("record_id=" + std::to_string(artist) + "&page_id=3"), 1);
    EXPECT_EQ(server->Requests("record_id=" + std::to_string(artist) + "&page_id=4"), 0);
    EXPECT_NE(WindowText(select.StatusLabel().m_hWnd).find(Gb("下载解析广告DAT信息完成")), std::string::npos);
    for (int row = 0; row < select.List().GetItemCount(); ++row) {
      char first[32] = {};
      select.List().GetItemText(row, 0, first, sizeof first);
      EXPECT_EQ(g_pAdCatalogue[std::atoi(first)].artist_id, artist);
    }

    ClickRow(select, 0);
    ASSERT_GE(select.SelectedIndex(), 0);
    EXPECT_EQ(std::string(select.TextBox().Text()), std::string(g_pAdCatalogue[select.SelectedIndex()].text));
    PlatformSaveWindowPng(dlg.m_hWnd, selectPicture.c_str());

    // The template is not in the key-data folder yet: it is downloaded, then loaded.
    ClickButton(select, IDC_SEL_EDIT_AD);
    AdVoiceComposition& c = edit.Composition();
    ASSERT_TRUE(WaitFor([&] { return c.Segments().Count() > 0 && c.ActiveJobs() == 0; }));
    EXPECT_EQ(dlg.Tabs().GetCurSel(), 1);
    EXPECT_GT(g_pAdCatalogue[select.SelectedIndex()].file_len, 0);
    EXPECT_GT(edit.TextEditor().GetTextLength(), 2);
    EXPECT_GT(edit.WaveView()->count, 10);
    EXPECT_GT(edit.KeyWordView()->BoxesInUse(), 0);
    prodtest::Pump();
    PlatformSaveWindowPng(dlg.m_hWnd, editPicture.c_str());

    // Zoom: "+" halves down to 0.125 (a further half would be below 0.1), "-" doubles again.
    ASSERT_FLOAT_EQ(edit.WaveView()->zoom, 1.0f);
    const float finer[] = {0.5f, 0.25f, 0.125f, 0.125f};
    for (float expected : finer) {
      ClickButton(edit, IDC_EDIT_ZOOM_IN);
      EXPECT_FLOAT_EQ(edit.WaveView()->zoom, expected);
    }
    ClickButton(edit, IDC_EDIT_ZOOM_OUT);
    EXPECT_FLOAT_EQ(edit.WaveView()->zoom, 0.25f);

    // "确认" generates the voice and hands it to the main window before the dialog ends. The
    // hub's box for the result is modal: while it is up the user gives the dialog up, which
    // must not wait for what the composition has not yet applied.
    bool inListWhenBoxShown = false;
    g_onMainNotice = [&](WPARAM code, LPARAM) {
      if (code != PN_VOICE_RESULT) return;
      inListWhenBoxShown = std::any_of(g_mainNotices.begin(), g_mainNotices.end(),
                                       [](const Notice& n) { return n.code == PN_ADD_PRODUCED_AD; });
      Watchdog watchdog(60s, "giving the dialog up while the result box is shown");
      if (IsWindow(dlg.m_hWnd)) SendMessageA(dlg.m_hWnd, WM_PRIVATE_NOTIFY, PN_FRAME_COMMAND, 1);
      prodtest::Pump();
    };
    ClickButton(edit, IDC_EDIT_CONFIRM);
    WaitFor([&] { return !IsWindow(dlg.m_hWnd) || !IsWindowVisible(dlg.m_hWnd); },
            testwait::kWholeEncodingLimit);
    g_onMainNotice = nullptr;
    EXPECT_TRUE(inListWhenBoxShown) << "the box comes once the voice is in the list";
  });
  FreeEncoderLibrary();
  EXPECT_EQ(result, IDOK);
  std::vector<Notice> added;
  for (const Notice& n : g_mainNotices)
    if (n.code == PN_ADD_PRODUCED_AD) added.push_back(n);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].detail, 301);
  EXPECT_EQ(std::count_if(g_mainNotices.begin(), g_mainNotices.end(),
                          [](const Notice& n) { return n.code == PN_VOICE_RESULT && n.detail == 80; }),
            1);
  EXPECT_NE(added[0].producedPath.find(Gb("制作.mp3")), std::string::npos);
  EXPECT_GT(DecodedSeconds(added[0].producedPath), 1.0);
  EXPECT_GT(std::strlen(g_szProducedAdText), 2u);
  JoinPictures(selectPicture, editPicture, prodtest::ArtifactPath("production.png"));
}

TEST_F(AdVoiceDialog, KeyWordsAreSwappedInsertedAndDeletedAndGivingUpHandsNothingOn) {
  CAdVoiceDlg dlg;
  const INT_PTR result = Run(dlg, [&] {
    ChooseFirstAd(dlg);
    CAdVoiceEditPage& edit = dlg.EditPage();
    AdVoiceComposition& c = edit.Composition();
    CAdTextEdit& editor = edit.TextEditor();

    // A choice box: its segment takes the clip of the chosen line.
    int slot = -1;
    CComboBox* box = nullptr;
    for (int s = 0; s < c.Segments().Count() && box == nullptr; ++s) {
      CComboBox* b = edit.KeyWordView()->BoxOfSegment(s);
      if (b != nullptr && b->GetCount() >= 2) {
        slot = s;
        box = b;
      }
    }
    ASSERT_NE(box, nullptr);
    const int line = box->GetCurSel() == 0 ? 1 : 0;
    char wanted[256] = {};
    SendMessageA(box->m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(wanted));
    prodtest::ChooseLine(box->m_hWnd, line);
    ASSERT_TRUE(WaitFor([&] { return c.ActiveJobs() == 0; }));
    EXPECT_EQ(std::string(c.Segments()[slot].text), std::string(wanted));
    EXPECT_NE(WindowText(editor.m_hWnd).find(wanted), std::string::npos);

    // A phrase inserted after a key word through the phrase dialog, then deleted again.
    const int count = c.Segments().Count();
    const int word = RangeOfKind(editor, 2);
    ASSERT_GE(word, 0);
    g_phraseLine = 0;
    g_phraseButton = IDC_PHR_CONFIRM;
    AnswerNextPhraseDialog();
    EditorMenu(editor, editor.ranges[word].firstChar, editor.ranges[word].endChar, 107);
    ASSERT_TRUE(WaitFor([&] { return c.ActiveJobs() == 0 && c.Segments().Count() == count + 1; }));
    ASSERT_GT(g_phraseEntries, 0);
    EXPECT_EQ(c.Segments()[word + 1].kind, 3);
    EXPECT_EQ(std::string(c.Segments()[word + 1].text), g_phraseEntryText);
    EXPECT_EQ(editor.ranges[word + 1].kind, 3);

    boxAnswer = IDNO;
    EditorMenu(editor, editor.ranges[word + 1].firstChar, editor.ranges[word + 1].endChar, 105);
    EXPECT_EQ(c.Segments().Count(), count + 1) << "answered No";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(g_phraseEntryText), std::string::npos);
    boxAnswer = IDYES;
    EditorMenu(editor, editor.ranges[word + 1].firstChar, editor.ranges[word + 1].endChar, 105);
    EXPECT_EQ(c.Segments().Count(), count);

    // A key word inserted before the first key word; giving up the phrase dialog inserts nothing.
    g_phraseButton = IDC_PHR_GIVE_UP;
    AnswerNextPhraseDialog();
    EditorMenu(editor, editor.ranges[word].firstChar, editor.ranges[word].endChar, 109);
    EXPECT_EQ(c.Segments().Count(), count);
    g_phraseButton = IDC_PHR_CONFIRM;
    g_phraseLine = 1;
    AnswerNextPhraseDialog();
    EditorMenu(editor, editor.ranges[word].firstChar, editor.ranges[word].endChar, 109);
    ASSERT_TRUE(WaitFor([&] { return c.ActiveJobs() == 0 && c.Segments().Count() == count + 1; }));
    EXPECT_EQ(c.Segments()[word].kind, 2);
    EXPECT_EQ(std::string(c.Segments()[word].text), g_phraseEntryText);

    ClickButton(edit, IDC_EDIT_GIVE_UP);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_szProducedAdPath[0], '\0');
  for (const Notice& n : g_mainNotices) EXPECT_NE(n.code, static_cast<WPARAM>(PN_ADD_PRODUCED_AD));
}

// The status line under the text box shows the composition after a key word is swapped, also when
// the display had the dialog painted again as the choice box's list closed (a window manager's
// expose): the page's paint, which comes after the swap, leaves the line shown.
TEST_F(AdVoiceDialog, TheStatusLineStaysShownAfterAKeyWordIsSwapped) {
  CAdVoiceDlg dlg;
  Run(dlg, [&] {
    ChooseFirstAd(dlg);
    CAdVoiceEditPage& edit = dlg.EditPage();
    AdVoiceComposition& c = edit.Composition();
    CComboBox* box = nullptr;
    for (int s = 0; s < c.Segments().Count() && box == nullptr; ++s) {
      CComboBox* b = edit.KeyWordView()->BoxOfSegment(s);
      if (b != nullptr && b->GetCount() >= 2) box = b;
    }
    ASSERT_NE(box, nullptr);
    const HWND status = ::GetDlgItem(edit.m_hWnd, IDC_EDIT_STATUS);
    ASSERT_NE(status, nullptr);
    // The other line first, whose clip is fetched; then back to the first line, whose clip is at
    // hand: the swap shows at once. Its list opens; the display exposes the dialog as it goes,
    // and the line is chosen.
    const int first = box->GetCurSel();
    prodtest::ChooseLine(box->m_hWnd, first == 0 ? 1 : 0);
    ASSERT_TRUE(WaitFor([&] { return c.ActiveJobs() == 0; }));
    const std::string before = WindowText(status);
    RECT field;
    ::GetWindowRect(box->m_hWnd, &field);
    prodtest::Click((field.left + field.right) / 2, (field.top + field.bottom) / 2);
    prodtest::Pump();
    const int top = static_cast<int>(SendMessageA(box->m_hWnd, CB_GETTOPINDEX, 0, 0));
    const int height = static_cast<int>(SendMessageA(box->m_hWnd, CB_GETITEMHEIGHT, 0, 0));
    ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    prodtest::Click((field.left + field.right) / 2,
                    static_cast<int>(field.bottom) + 2 + (first - top) * height + height / 2);
    ASSERT_TRUE(WaitFor([&] { return c.ActiveJobs() == 0 && WindowText(status) != before; }));
    prodtest::Pump();

    // What the screen shows of the line is what the line paints.
    RECT r;
    ::GetClientRect(status, &r);
    const auto pixels = [&] {
      std::vector<COLORREF> out;
      HDC dc = ::GetDC(status);
      for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) out.push_back(::GetPixel(dc, x, y));
      ::ReleaseDC(status, dc);
      return out;
    };
    const std::vector<COLORREF> shown = pixels();
    EXPECT_TRUE(PlatformSaveWindowPng(dlg.m_hWnd, prodtest::ArtifactPath("advoice-status-after-swap.png").c_str()));
    ::RedrawWindow(status, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_TRUE(shown == pixels()) << "the status line was painted over after the swap";
    ClickButton(edit, IDC_EDIT_GIVE_UP);
  });
}

// A click on the editing tab loads the advertisement chosen on the selection tab, as "选择编辑广告"
// would; with nothing chosen, or with the composition already loaded, it only shows the page.
TEST_F(AdVoiceDialog, TheEditingTabLoadsTheChosenAdvertisementOnce) {
  CAdVoiceDlg dlg;
  Run(dlg, [&] {
    CAdVoiceSelectPage& select = dlg.SelectPage();
    CAdVoiceEditPage& edit = dlg.EditPage();
    AdVoiceComposition& c = edit.Composition();
    const auto clickTab = [&](int tab) {
      RECT r{};
      ASSERT_TRUE(dlg.Tabs().GetItemRect(tab, &r));
      prodtest::ClickClient(dlg.Tabs().m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      prodtest::Pump();
    };
    ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));

    clickTab(1);
    EXPECT_EQ(dlg.Tabs().GetCurSel(), 1);
    EXPECT_TRUE(IsWindowVisible(edit.m_hWnd));
    EXPECT_EQ(select.RunningWorkers(), 0) << "nothing chosen, nothing fetched";
    EXPECT_EQ(c.Segments().Count(), 0);

    clickTab(0);
    ClickRow(select, 0);
    ASSERT_GE(select.SelectedIndex(), 0);
    clickTab(1);
    ASSERT_TRUE(WaitFor([&] { return select.RunningWorkers() == 0 && c.Segments().Count() > 0 && c.ActiveJobs() == 0; }));
    EXPECT_EQ(dlg.Tabs().GetCurSel(), 1);
    EXPECT_TRUE(IsWindowVisible(edit.m_hWnd));
    EXPECT_GT(g_pAdCatalogue[select.SelectedIndex()].file_len, 0) << "the template was fetched";
    EXPECT_GT(edit.TextEditor().GetTextLength(), 2);
    EXPECT_GT(edit.KeyWordView()->BoxesInUse(), 0);

    // Loaded once: going back and forth keeps a key word the user changed.
    int slot = -1;
    CComboBox* box = nullptr;
    for (int s = 0; s < c.Segments().Count() && box == nullptr; ++s) {
      CComboBox* b = edit.KeyWordView()->BoxOfSegment(s);
      if (b != nullptr && b->GetCount() >= 2) {
        slot = s;
        box = b;
      }
    }
    ASSERT_NE(box, nullptr);
    const int line = box->GetCurSel() == 0 ? 1 : 0;
    char wanted[256] = {};
    SendMessageA(box->m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(wanted));
    prodtest::ChooseLine(box->m_hWnd, line);
    ASSERT_TRUE(WaitFor([&] { return c.ActiveJobs() == 0; }));
    ASSERT_EQ(std::string(c.Segments()[slot].text), std::string(wanted));
    clickTab(0);
    clickTab(1);
    ASSERT_TRUE(WaitFor([&] { return select.RunningWorkers() == 0 && c.ActiveJobs() == 0; }));
    EXPECT_EQ(std::string(c.Segments()[slot].text), std::string(wanted));
  });
}

TEST_F(AdVoiceDialog, TemplateDownloadsThatFailLeaveTheRecordToBeFetchedAgain) {
  struct Case {
    const char* what;
    const char* switches;
    const char* status;
  };
  // The server answers for the template with its error page, or hangs up half-way.
  const Case cases[] = {
      {"missing on the server", "missing=", "失败"},
      {"cut short", "drop=", "长度大小错误"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CAdVoiceDlg dlg;
    Run(dlg, [&] {
      CAdVoiceSelectPage& select = dlg.SelectPage();
      ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));
      ClickRow(select, 0);
      const int index = select.SelectedIndex();
      ASSERT_GE(index, 0);
      server->Set(std::string(k.switches) + g_pAdCatalogue[index].name);
      ClickButton(select, IDC_SEL_EDIT_AD);
      ASSERT_TRUE(WaitFor([&] { return select.RunningWorkers() == 0; }));
      EXPECT_NE(WindowText(select.StatusLabel().m_hWnd).find(Gb(k.status)), std::string::npos)
          << WindowText(select.StatusLabel().m_hWnd);
      EXPECT_EQ(g_pAdCatalogue[index].file_len, 0);
      EXPECT_FALSE(std::filesystem::exists(GbToUtf8(KeyDataPath(g_pAdCatalogue[index].name))));
      EXPECT_EQ(dlg.EditPage().Composition().Segments().Count(), 0);
      // Out-of-range loads are ignored.
      for (LPARAM bad : {LPARAM{-1}, static_cast<LPARAM>(g_nAdCatalogueCount.load())})
        SendMessageA(dlg.m_hWnd, WM_PRIVATE_NOTIFY, PN_LOAD_TEMPLATE, bad);
      EXPECT_EQ(dlg.EditPage().Composition().Segments().Count(), 0);
    });
  }
}

// A template that downloads whole but is no template is refused and deleted, so that it is fetched
// again; the selection page, where the user clicked, says so last.
TEST_F(AdVoiceDialog, ARefusedTemplateIsToldOnTheSelectionPage) {
  CAdVoiceDlg dlg;
  Run(dlg, [&] {
    CAdVoiceSelectPage& select = dlg.SelectPage();
    ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));
    ClickRow(select, 0);
    const int index = select.SelectedIndex();
    ASSERT_GE(index, 0);
    const std::string name = g_pAdCatalogue[index].name;
    server->Set("garble=" + name);
    ClickButton(select, IDC_SEL_EDIT_AD);
    ASSERT_TRUE(WaitFor([&] { return select.RunningWorkers() == 0; }));
    prodtest::Pump();
    const std::string refused = Gb("广告模板文件") + name + Gb("已损坏，无法载入");
    EXPECT_EQ(WindowText(select.StatusLabel().m_hWnd), refused);
    EXPECT_FALSE(std::filesystem::exists(GbToUtf8(KeyDataPath(name.c_str()))));
    EXPECT_EQ(dlg.EditPage().Composition().Segments().Count(), 0);

    // Chosen again once it is there: refused again, and said again.
    server->Set("garble=");
    const std::string garbled = ReadFile(std::string(ORV_CATALOGUE_SAMPLE) + "/clips/" + name);
    ASSERT_GT(garbled.size(), 4u);
    WriteFile(GbToUtf8(KeyDataPath(name.c_str())), "\xff\xff\xff\xff" + garbled.substr(4));
    SendMessageA(select.StatusLabel().m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    SendMessageA(dlg.m_hWnd, WM_PRIVATE_NOTIFY, PN_LOAD_TEMPLATE, index);
    EXPECT_EQ(WindowText(select.StatusLabel().m_hWnd), refused);
    EXPECT_EQ(dlg.EditPage().Composition().Segments().Count(), 0);
  });
}

// A damaged template in the key data is deleted when it is refused, and its record says it is gone:
// chosen again, in the same dialog or in the next one, it is fetched again and loads.
TEST_F(AdVoiceDialog, ADeletedDamagedTemplateIsFetchedAgainWhenChosenAgain) {
  for (const bool nextDialog : {false, true}) {
    SCOPED_TRACE(nextDialog ? "chosen again in the next dialog" : "chosen again in the same dialog");
    int index = -1;
    std::string name;
    int fetchesBefore = 0;
    const auto chooseAndLoad = [&](CAdVoiceDlg& dlg) {
      CAdVoiceSelectPage& select = dlg.SelectPage();
      ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));
      ClickRow(select, 0);
      ASSERT_EQ(select.SelectedIndex(), index);
      ClickButton(select, IDC_SEL_EDIT_AD);
      AdVoiceComposition& c = dlg.EditPage().Composition();
      ASSERT_TRUE(WaitFor([&] {
        return select.RunningWorkers() == 0 && c.Segments().Count() > 0 && c.ActiveJobs() == 0;
      })) << "nothing loaded; status: "
          << WindowText(select.StatusLabel().m_hWnd);
      EXPECT_EQ(server->Requests(name), fetchesBefore + 1) << "fetched again";
      EXPECT_TRUE(std::filesystem::exists(GbToUtf8(KeyDataPath(name.c_str()))));
      EXPECT_GT(g_pAdCatalogue[index].file_len, 0);
    };
    CAdVoiceDlg first;
    Run(first, [&] {
      CAdVoiceSelectPage& select = first.SelectPage();
      ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));
      ClickRow(select, 0);
      index = select.SelectedIndex();
      ASSERT_GE(index, 0);
      name = g_pAdCatalogue[index].name;
      // The first round fetches it damaged; the second finds it damaged in the key data.
      const std::string path = GbToUtf8(KeyDataPath(name.c_str()));
      if (std::filesystem::exists(path)) {
        WriteFile(path, "\xff\xff\xff\xff" + ReadFile(path).substr(4));
      } else {
        server->Set("garble=" + name);
      }
      ClickButton(select, IDC_SEL_EDIT_AD);
      ASSERT_TRUE(WaitFor([&] { return select.RunningWorkers() == 0; }));
      prodtest::Pump();
      ASSERT_EQ(WindowText(select.StatusLabel().m_hWnd), Gb("广告模板文件") + name + Gb("已损坏，无法载入"));
      ASSERT_FALSE(std::filesystem::exists(path));
      server->Set("garble=");
      fetchesBefore = server->Requests(name);
      if (!nextDialog) chooseAndLoad(first);
    });
    if (!nextDialog) continue;
    ASSERT_GE(index, 0);
    CAdVoiceDlg next;
    Run(next, [&] { chooseAndLoad(next); });
  }
}

TEST_F(AdVoiceDialog, ClosingWhileTheCatalogueIsFetchedStopsTheFetchFirst) {
  // A server that never answers with an empty page keeps the fetch going until it is stopped.
  server->Set("endless=1");
  CAdVoiceDlg dlg;
  int runningAtClose = 0;
  const INT_PTR result = Run(dlg, [&] {
    ASSERT_TRUE(WaitFor([&] { return server->Requests("page_id=3") > 0; }));
    runningAtClose = dlg.SelectPage().RunningWorkers();
    SendMessageA(dlg.m_hWnd, WM_PRIVATE_NOTIFY, PN_FRAME_COMMAND, 1);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(runningAtClose, 1);
  EXPECT_EQ(dlg.SelectPage().RunningWorkers(), 0) << "the dialog ended only after its fetch";
  EXPECT_FALSE(IsArtistFetched(g_nDefaultArtistId))
      << "a stopped fetch leaves the artist to be fetched again";
  EXPECT_EQ(g_szProducedAdPath[0], '\0');
}

// Keys the dialog ignores leave the focus where it was: after Escape and Enter in the key-word box
// it still takes what is typed, and the dialog stays.
TEST_F(AdVoiceDialog, EscapeAndEnterInTheKeyWordBoxKeepItsFocus) {
  CAdVoiceDlg dlg;
  Run(dlg, [&] {
    CAdVoiceSelectPage& select = dlg.SelectPage();
    ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));
    const HWND box = ::GetDlgItem(select.m_hWnd, IDC_SEL_KEYWORD);
    prodtest::ClickClient(box, 5, 5);
    testpump::PumpTranslated();
    ASSERT_EQ(GetFocus(), box);
    for (UINT vk : {static_cast<UINT>('A'), static_cast<UINT>(VK_ESCAPE), static_cast<UINT>('B'),
                    static_cast<UINT>(VK_RETURN), static_cast<UINT>('C')}) {
      testpump::PressKey(vk);
    }
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(WindowText(box), "abc");
    EXPECT_TRUE(select.IsWindowVisible());
    EXPECT_TRUE(dlg.IsWindowVisible()) << "the dialog ends only by its close box, 放弃 or a made voice";
  });
}

// Escape on the dialog's own tab control is a key the dialog ignores too: the work in it stays. A
// close asked of the window (Alt+F4, the window manager's close) is its close box and ends it.
TEST_F(AdVoiceDialog, EscapeOnItsTabsKeepsTheDialogAndAWindowCloseEndsIt) {
  CAdVoiceDlg dlg;
  bool visibleAfterEscape = false;
  bool endedByClose = false;
  const INT_PTR result = Run(dlg, [&] {
    ASSERT_TRUE(WaitFor([&] { return CatalogueDone(dlg.SelectPage()); }));
    prodtest::ClickClient(dlg.Tabs().m_hWnd, 5, 5);
    testpump::PumpTranslated();
    ASSERT_EQ(GetFocus(), dlg.Tabs().m_hWnd);
    testpump::PressKey(VK_ESCAPE);
    visibleAfterEscape = IsWindow(dlg.m_hWnd) && dlg.IsWindowVisible();
    ASSERT_TRUE(visibleAfterEscape);
    EXPECT_EQ(GetFocus(), dlg.Tabs().m_hWnd);
    SendMessageA(dlg.m_hWnd, WM_CLOSE, 0, 0);
    endedByClose = !dlg.IsWindowVisible();
  });
  EXPECT_TRUE(visibleAfterEscape) << "the dialog ends only by its close box, 放弃 or a made voice";
  EXPECT_TRUE(endedByClose);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_szProducedAdPath[0], '\0');
}

// The phrase dialog on its own: with no entry nothing can be auditioned or confirmed; an entry is
// fetched from the server, auditioned through the wave output and confirmed.
TEST_F(AdVoiceDialog, ThePhraseDialogOffersOnlyWhatItCanPlayAndInsert) {
  CPhraseAddDlg empty;
  empty.m_nMode = 3;
  g_nDefaultArtistId = 999;  // no records
  g_script = [&] {
    ASSERT_TRUE(WaitFor([&] { return empty.m_hWnd != nullptr && IsWindowVisible(empty.m_hWnd); }));
    EXPECT_TRUE(empty.Entries().empty());
    ClickButton(empty, IDC_PHR_AUDITION);
    EXPECT_EQ(empty.RunningWorkers(), 0);
    ClickButton(empty, IDC_PHR_CONFIRM);
    EXPECT_TRUE(IsWindow(empty.m_hWnd)) << "confirm without an entry does nothing";
    ClickButton(empty, IDC_PHR_GIVE_UP);
  };
  SetTimer(nullptr, 0, 20, RunScript);
  empty.DoModal();
  EXPECT_EQ(empty.m_bConfirmed, 0);

  CPhraseAddDlg dlg;
  dlg.m_nMode = 2;
  g_nDefaultArtistId = g_aArtistDict[1].id;
  std::string status;
  g_script = [&] {
    ASSERT_TRUE(WaitFor([&] { return dlg.m_hWnd != nullptr && IsWindowVisible(dlg.m_hWnd); }));
    ASSERT_FALSE(dlg.Entries().empty());
    ClickButton(dlg, IDC_PHR_AUDITION);
    ASSERT_TRUE(WaitFor([&] { return dlg.RunningWorkers() == 0 && !dlg.Playing(); }, 60s));
    status = WindowText(dlg.StatusLabel().m_hWnd);
    ClickButton(dlg, IDC_PHR_CONFIRM);
  };
  SetTimer(nullptr, 0, 20, RunScript);
  dlg.DoModal();
  EXPECT_EQ(dlg.m_bConfirmed, 1);
  ASSERT_GE(dlg.m_nChosenRecord, 0);
  EXPECT_EQ(g_pKeyPhraseRecords[dlg.m_nChosenRecord].kind, 2);
  EXPECT_EQ(g_pKeyPhraseRecords[dlg.m_nChosenRecord].artistId, g_nDefaultArtistId);
  EXPECT_TRUE(std::filesystem::exists(GbToUtf8(ClipFilePath(g_pKeyPhraseRecords[dlg.m_nChosenRecord].clip))))
      << "the clip was fetched for the audition";
  EXPECT_EQ(status, Gb("播放完成，请选择其他功能"));
  EXPECT_TRUE(dlg.Entries().empty()) << "the entry list is freed on the way out";
}

}  // namespace

namespace {

// Tab through the dialog until the focus is on `target`; false when it never comes there.
bool TabTo(HWND target) {
  for (int n = 0; n < 40 && GetFocus() != target; ++n) testpump::PressKey(VK_TAB);
  return GetFocus() == target;
}

}  // namespace

// A row highlighted by keys is the chosen advertisement, as a click makes it: its text shows, and
// Enter on "选择编辑广告" loads it into the editing tab.
TEST_F(AdVoiceDialog, AnAdvertisementChosenByKeysShowsItsTextAndEnterLoadsIt) {
  CAdVoiceDlg dlg;
  Run(dlg, [&] {
    CAdVoiceSelectPage& select = dlg.SelectPage();
    ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));
    ASSERT_GE(select.List().GetItemCount(), 2);
    prodtest::ClickClient(dlg.Tabs().m_hWnd, 5, 5);
    testpump::PumpTranslated();
    ASSERT_TRUE(TabTo(select.List().m_hWnd)) << "Tab does not reach the list";
    const struct {
      UINT key;
      int row;
    } moves[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_UP, 0}};
    for (const auto& [key, row] : moves) {
      SCOPED_TRACE("row " + std::to_string(row));
      testpump::PressKey(key);
      char first[32] = {};
      select.List().GetItemText(row, 0, first, sizeof first);
      EXPECT_EQ(select.SelectedIndex(), std::atoi(first));
      EXPECT_EQ(std::string(select.TextBox().Text()), std::string(g_pAdCatalogue[std::atoi(first)].text));
    }
    ASSERT_TRUE(TabTo(::GetDlgItem(select.m_hWnd, IDC_SEL_EDIT_AD)));
    testpump::PressKey(VK_RETURN);
    AdVoiceComposition& c = dlg.EditPage().Composition();
    ASSERT_TRUE(WaitFor([&] { return c.Segments().Count() > 0 && c.ActiveJobs() == 0; }));
    EXPECT_EQ(dlg.Tabs().GetCurSel(), 1);
  });
}

namespace {

// The pixels of a control's client area as its window's surface holds them.
std::vector<COLORREF> ClientPixels(HWND h) {
  ::UpdateWindow(::GetAncestor(h, GA_ROOT));
  prodtest::Pump();
  RECT r{};
  ::GetClientRect(h, &r);
  std::vector<COLORREF> out;
  HDC dc = ::GetDC(h);
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) out.push_back(::GetPixel(dc, x, y));
  ::ReleaseDC(h, dc);
  return out;
}

// The caret stands in the window: the mark of a text box that has the focus.
bool CaretIn(HWND h) {
  HWND owner = nullptr;
  return PlatformCaretShown(&owner, nullptr) && owner == h;
}

std::string Describe(HWND h) {
  char cls[64] = {};
  ::GetClassNameA(h, cls, sizeof cls);
  return std::string(cls) + " " + std::to_string(::GetDlgCtrlID(h)) + " \"" + WindowText(h) + "\"";
}

// One round of Tab from `first`: the stops in order, each expected to show a mark the user sees
// (its pixels change with the focus, or the caret stands in it).
std::vector<HWND> TabRoundShowingMarks(HWND first) {
  ::SetFocus(first);
  testpump::PumpTranslated();
  std::vector<HWND> stops;
  for (int n = 0; n < 60; ++n) {
    HWND at = GetFocus();
    if (!stops.empty() && at == stops.front()) break;
    const std::vector<COLORREF> focused = ClientPixels(at);
    const bool caret = CaretIn(at);
    testpump::PressKey(VK_TAB);
    EXPECT_NE(GetFocus(), at) << "Tab stays on " << Describe(at) << " after " << stops.size() << " stops";
    if (GetFocus() == at) break;
    stops.push_back(at);
    EXPECT_TRUE(caret || ClientPixels(at) != focused) << "no mark on " << Describe(at);
  }
  return stops;
}

std::string Order(const std::vector<HWND>& stops) {
  std::string order;
  for (HWND h : stops) order += Describe(h) + "; ";
  return order;
}

}  // namespace

// On the selection tab every stop shows a mark when Tab reaches it, the two buttons among them.
TEST_F(AdVoiceDialog, TheSelectionTabShowsAMarkOnEachStop) {
  CAdVoiceDlg dlg;
  Run(dlg, [&] {
    CAdVoiceSelectPage& select = dlg.SelectPage();
    ASSERT_TRUE(WaitFor([&] { return CatalogueDone(select); }));
    const std::vector<HWND> stops = TabRoundShowingMarks(dlg.Tabs().m_hWnd);
    SCOPED_TRACE("stops: " + Order(stops));
    const struct {
      int id;
      const char* picture;
    } buttons[] = {{IDC_SEL_SEARCH, "production-select-focus-search.png"},
                   {IDC_SEL_EDIT_AD, "production-select-focus-edit-ad.png"}};
    for (const auto& b : buttons) {
      const HWND button = ::GetDlgItem(select.m_hWnd, b.id);
      EXPECT_NE(std::find(stops.begin(), stops.end(), button), stops.end()) << b.id << " is no stop";
      ::SetFocus(button);
      ClientPixels(button);
      EXPECT_TRUE(PlatformSaveWindowPng(dlg.m_hWnd, prodtest::ArtifactPath(b.picture).c_str()));
    }
  });
}

// On the editing tab Tab reaches every key-word box and the text as well as the buttons, each stop
// with a mark the user sees (its pixels change with the focus, or the caret stands in it), and
// Alt+Down opens a key-word box's list.
TEST_F(AdVoiceDialog, TheEditingTabTabsThroughItsKeyWordBoxesAndTextEachWithAMark) {
  CAdVoiceDlg dlg;
  Run(dlg, [&] {
    ChooseFirstAd(dlg);
    CAdVoiceEditPage& edit = dlg.EditPage();
    std::vector<HWND> boxes;
    for (int n = 0; n < kKeyWordBoxes; ++n) {
      CComboBox* box = edit.KeyWordView()->Box(n);
      if (box != nullptr && box->IsWindowVisible()) boxes.push_back(box->m_hWnd);
    }
    ASSERT_FALSE(boxes.empty());
    // One round of Tab from the play button, each stop's pixels with and without the focus.
    const std::vector<HWND> stops = TabRoundShowingMarks(edit.PlayButton().m_hWnd);
    SCOPED_TRACE("stops: " + Order(stops));
    const auto reached = [&](HWND h) { return std::find(stops.begin(), stops.end(), h) != stops.end(); };
    for (HWND box : boxes) EXPECT_TRUE(reached(box)) << Describe(box);
    EXPECT_TRUE(reached(edit.TextEditor().m_hWnd)) << "the text";

    // Alt+Down on the first box opens its list; Escape closes it, Down and Enter choose the next
    // line, which the composition takes; the dialog stays and the focus with the box.
    const HWND box = boxes.front();
    const auto altDown = [] {
      TestInputKey(VK_MENU, true);
      testpump::PressKey(VK_DOWN);
      TestInputKey(VK_MENU, false);
      testpump::PumpTranslated();
    };
    const auto dropped = [box] { return ::SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    ASSERT_TRUE(TabTo(box));
    altDown();
    EXPECT_TRUE(dropped());
    testpump::PressKey(VK_ESCAPE);
    EXPECT_FALSE(dropped());
    const int before = static_cast<int>(::SendMessageA(box, CB_GETCURSEL, 0, 0));
    ASSERT_GT(::SendMessageA(box, CB_GETCOUNT, 0, 0), before + 1);
    const std::string text = std::string(edit.TextEditor().Text());
    altDown();
    testpump::PressKey(VK_DOWN);
    testpump::PressKey(VK_RETURN);
    EXPECT_FALSE(dropped());
    AdVoiceComposition& c = edit.Composition();
    ASSERT_TRUE(
        WaitFor([&] { return c.ActiveJobs() == 0 && std::string(edit.TextEditor().Text()) != text; }));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(GetFocus(), box);
  });
}
