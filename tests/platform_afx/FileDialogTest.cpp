// Open and save dialogs driven headless: a worker finds the dialog and works its controls with
// SendMessage while the test thread sits in the modal loop, as a user's clicks would.
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AfxFixture.h"
#include "platform/base/CodePage.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "tests/support/WaitUntil.h"

namespace afxtest {
namespace {

// Each test gets a fresh temporary folder. diskRoot_ spells its path in UTF-8 for the file system,
// and root_ spells it in the program's code page, as the dialog returns it.
class FileDialogTest : public AfxTest {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so pattern becomes the created path.
    char pattern[] = "/tmp/orv-filedlg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    diskRoot_ = pattern;
    // Mixed-case extensions, a non-music file and a double-byte name exercise filter matching and
    // the code-page conversion.
    for (const char* name : {"a.mp3", "b.WAV", "c.txt", "广告.mp3"}) Touch(name);
    ASSERT_EQ(mkdir((diskRoot_ + "/" + GbToUtf8("子目录")).c_str(), 0755), 0);
    Touch("子目录/inner.mp3");
    root_ = Utf8ToGb(diskRoot_);
  }
  void TearDown() override {
    // Resetting the handler keeps a lambda that captured test locals from outliving the test.
    PlatformSetMessageBoxHandler(nullptr);
    std::system(("rm -rf '" + diskRoot_ + "'").c_str());
    AfxTest::TearDown();
  }
  // Creates an empty file; the name is in program text and is converted for the disk.
  void Touch(const std::string& name) {
    FILE* f = std::fopen((diskRoot_ + "/" + GbToUtf8(name)).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }

  // Runs the dialog on this thread while `steps` works it from a worker.
  INT_PTR Run(CFileDialog& dlg, const char* title, const std::function<void(HWND)>& steps) {
    // The worker finds the dialog by this caption through FindWindowA.
    dlg.m_ofn.lpstrTitle = title;
    std::thread worker([title, steps] {
      HWND h = nullptr;
      // Visible means initialised: the modal loop shows the dialog after WM_INITDIALOG.
      testwait::Until([&] {
        h = FindWindowA(nullptr, title);
        return h && IsWindowVisible(h);
      });
      // steps run only if a window was found.
      if (h) steps(h);
      // Whatever the steps left open ends here, so a failing test cannot hang.
      if (IsWindow(h)) PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    // DoModal's loop on this thread serves the worker's SendMessage calls; each call returns only
    // after the dialog handles it.
    INT_PTR r = dlg.DoModal();
    // Joining before returning ends the worker's use of the locals that steps captured.
    worker.join();
    return r;
  }

  // Returns the list box entries in order; folders appear in brackets, with "[..]" first.
  static std::vector<std::string> ListItems(HWND dlg) {
    HWND list = GetDlgItem(dlg, IDC_FILEDLG_LIST);
    std::vector<std::string> out;
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char buf[512] = {};
      SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  // Sets the name box text directly, with no key events.
  static void Type(HWND dlg, const std::string& text) {
    SendMessageA(GetDlgItem(dlg, IDC_FILEDLG_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Imitates a control's notification: id in the low word, code in the high word, and the
  // control's handle in lParam.
  static void Command(HWND dlg, int id, int code = BN_CLICKED) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  }
  // A path typed on the keyboard, key by key through the layer's input, then Enter.
  static void KeyIn(const std::string& ascii) {
    const auto press = [](UINT vk) {
      TestInputKey(vk, true);
      TestInputKey(vk, false);
    };
    for (char c : ascii) {
      const bool upper = c >= 'A' && c <= 'Z';
      if (upper) TestInputKey(VK_SHIFT, true);
      if (c >= 'a' && c <= 'z')
        press(static_cast<UINT>(c - 'a' + 'A'));
      else if (upper || (c >= '0' && c <= '9'))
        press(static_cast<UINT>(c));
      else
        press(c == '/' ? VK_OEM_2 : c == '.' ? VK_OEM_PERIOD : VK_OEM_MINUS);
      if (upper) TestInputKey(VK_SHIFT, false);
    }
    press(VK_RETURN);
  }

  std::string diskRoot_;  // UTF-8
  std::string root_;      // program text
};

// Description and pattern pairs separated by '|' and ended by "||": index 1 is MP3, 2 is WAV, 3 is
// all files.
constexpr const char* kMusicFilter = "MP3 File (*.MP3)|*.MP3|WAV File (*.WAV)|*.WAV|All files (*.*)|*.*||";

TEST_F(FileDialogTest, ListsFoldersThenMatchingFilesAndOpensTheTypedName) {
  CFileDialog dlg(TRUE, "*.MP3;*.WAV", "*.MP3;*.WAV", OFN_FILEMUSTEXIST, kMusicFilter);
  dlg.m_ofn.lpstrInitialDir = root_.c_str();
  std::vector<std::string> initial, allFiles;
  INT_PTR r = Run(dlg, "选择MP3文件", [&](HWND h) {
    initial = ListItems(h);
    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand to make the dialog
    // refilter.
    SendMessageA(GetDlgItem(h, IDC_FILEDLG_TYPES), CB_SETCURSEL, 2, 0);
    Command(h, IDC_FILEDLG_TYPES, CBN_SELCHANGE);
    allFiles = ListItems(h);
    Type(h, "广告.mp3");
    // A picture of the dialog is saved for inspection.
    PlatformSaveWindowPng(h, (std::string(ORV_BIN_DIR) + "/../test-artifacts/file-dialog.png").c_str());
    Command(h, IDOK);
  });
  // Matching ignores case, so b.WAV is listed under "*.MP3;*.WAV" while c.txt is not.
  EXPECT_EQ(initial, (std::vector<std::string>{"[..]", "[子目录]", "a.mp3", "b.WAV", "广告.mp3"}));
  EXPECT_EQ(allFiles, (std::vector<std::string>{"[..]", "[子目录]", "a.mp3", "b.WAV", "c.txt", "广告.mp3"}));
  ASSERT_EQ(r, IDOK);
  EXPECT_EQ(std::string(dlg.GetPathName()), root_ + "/广告.mp3");
  EXPECT_EQ(std::string(dlg.GetFileExt()), "mp3");
  EXPECT_EQ(std::string(dlg.GetFolderPath()), root_);
  // nFilterIndex counts from 1, so combo index 2 becomes 3.
  EXPECT_EQ(dlg.m_ofn.nFilterIndex, 3u);
}

// Opened as the music page opens it, the dialog has the focus in the name box with its patterns
// selected: a path typed at once replaces them, and Enter opens that file.
TEST_F(FileDialogTest, OpensWithTheNameBoxFocusedSoThatATypedPathAndEnterOpenIt) {
  CFileDialog dlg(TRUE, "*.MP3;*.WAV", "*.MP3;*.WAV", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kMusicFilter);
  const std::string inner = root_ + "/子目录";
  // The dialog starts in the subfolder, but the path typed below is absolute and leads elsewhere.
  dlg.m_ofn.lpstrInitialDir = inner.c_str();
  int focused = 0;
  INT_PTR r = Run(dlg, "选择MP3文件", [&](HWND h) {
    // The dialog takes the focus once it shows.
    testwait::Until([&] { return IsChild(h, GetFocus()); });
    focused = GetDlgCtrlID(GetFocus());
    KeyIn(diskRoot_ + "/a.mp3");
    // Waiting until the dialog hides keeps the worker's closing IDCANCEL from arriving while the
    // dialog is still open.
    testwait::Until([&] { return !IsWindowVisible(h); });
  });
  EXPECT_EQ(focused, IDC_FILEDLG_NAME) << "the dialog opened with the focus elsewhere";
  ASSERT_EQ(r, IDOK);
  EXPECT_EQ(std::string(dlg.GetPathName()), root_ + "/a.mp3");
}

TEST_F(FileDialogTest, AMissingFileIsRefusedAndTheDialogStays) {
  std::vector<std::string> texts;
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    texts.push_back(text);
    return IDOK;
  });
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, kMusicFilter);
  dlg.m_ofn.lpstrInitialDir = root_.c_str();
  std::atomic<bool> stillOpen{false};
  INT_PTR r = Run(dlg, "打开文件", [&](HWND h) {
    Type(h, "nope.mp3");
    Command(h, IDOK);
    // SendMessageA returns only after IDOK and the refusal box are handled, so visibility here
    // reflects the refusal.
    stillOpen = IsWindowVisible(h) != 0;
    Command(h, IDCANCEL);
  });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(texts.size(), 1u);
  // The refusal message is the name, then two fixed lines, separated by newlines.
  EXPECT_EQ(texts[0], "nope.mp3\n文件不存在。\n请检查所给的文件名是否正确。");
}

TEST_F(FileDialogTest, FoldersOpenByDoubleClickAndByTypingTheirName) {
  CFileDialog dlg(TRUE, nullptr, nullptr, 0, kMusicFilter);
  dlg.m_ofn.lpstrInitialDir = root_.c_str();
  std::vector<std::string> inside, back;
  INT_PTR r = Run(dlg, "打开文件", [&](HWND h) {
    // Index 1 is "[子目录]", after "[..]".
    SendMessageA(GetDlgItem(h, IDC_FILEDLG_LIST), LB_SETCURSEL, 1, 0);
    Command(h, IDC_FILEDLG_LIST, LBN_DBLCLK);
    inside = ListItems(h);
    Command(h, IDC_FILEDLG_UP);
    back = ListItems(h);
    Type(h, "子目录");
    // A typed folder name with OK opens the folder instead of ending the dialog.
    Command(h, IDOK);
    Type(h, "inner.mp3");
    Command(h, IDOK);
  });
  EXPECT_EQ(inside, (std::vector<std::string>{"[..]", "inner.mp3"}));
  // Back at the root under the MP3 filter there are 4 entries: [..], [子目录], a.mp3 and 广告.mp3.
  EXPECT_EQ(back.size(), 4u);
  ASSERT_EQ(r, IDOK);
  EXPECT_EQ(std::string(dlg.GetPathName()), root_ + "/子目录/inner.mp3");
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  std::vector<std::string> asked;
  int answer = IDNO;
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    asked.push_back(text);
    return answer;
  });
  const struct {
    const char* typed;
    int answer;
    INT_PTR result;
    std::string path;
    size_t questions;
  } cases[] = {
      {"ad", IDNO, IDOK, root_ + "/ad.MP3", 0},
      {"a.mp3", IDNO, IDCANCEL, "", 1},
      {"a.mp3", IDYES, IDOK, root_ + "/a.mp3", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    asked.clear();
    answer = c.answer;
    CFileDialog dlg(FALSE, "*.MP3", "*.MP3", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "MP3 File (*.MP3)|*.MP3||");
    dlg.m_ofn.lpstrInitialDir = root_.c_str();
    INT_PTR r = Run(dlg, "保存路径", [&](HWND h) {
      Type(h, c.typed);
      Command(h, IDOK);
    });
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(asked.size(), c.questions);
    if (c.result == IDOK) {
      EXPECT_EQ(std::string(dlg.GetPathName()), c.path);
    }
  }
  ASSERT_FALSE(asked.empty());
  // After the loop, asked holds the question from the last case.
  EXPECT_EQ(asked[0], root_ + "/a.mp3 已存在。\n要替换它吗？");
}

TEST_F(FileDialogTest, SeveralFilesComeBackAsFolderAndNames) {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, kMusicFilter);
  dlg.m_ofn.lpstrInitialDir = root_.c_str();
  char typed[256] = {};
  INT_PTR r = Run(dlg, "打开文件", [&](HWND h) {
    HWND list = GetDlgItem(h, IDC_FILEDLG_LIST);
    // LB_SETSEL takes the flag in wParam and the index in lParam. Under the MP3 filter, 2 and 3
    // are a.mp3 and 广告.mp3.
    SendMessageA(list, LB_SETSEL, TRUE, 2);
    SendMessageA(list, LB_SETSEL, TRUE, 3);
    // Sent by hand so the dialog copies the selection into the name box as quoted names.
    Command(h, IDC_FILEDLG_LIST, LBN_SELCHANGE);
    GetDlgItemTextA(h, IDC_FILEDLG_NAME, typed, sizeof typed);
    Command(h, IDOK);
  });
  EXPECT_STREQ(typed, "\"a.mp3\" \"广告.mp3\"");
  ASSERT_EQ(r, IDOK);
  std::vector<std::string> paths;
  // GetStartPosition and GetNextPathName join the folder with each selected name.
  for (POSITION pos = dlg.GetStartPosition(); pos;) paths.push_back(std::string(dlg.GetNextPathName(pos)));
  EXPECT_EQ(paths, (std::vector<std::string>{root_ + "/a.mp3", root_ + "/广告.mp3"}));
}

TEST_F(FileDialogTest, ATooSmallBufferFailsWithItsError) {
  CFileDialog dlg(TRUE, nullptr, nullptr, 0, kMusicFilter);
  dlg.m_ofn.lpstrInitialDir = root_.c_str();
  // Eight bytes cannot hold the full path of a.mp3 under the temporary folder, so DoModal fails
  // instead of returning IDOK.
  char small[8] = {};
  dlg.m_ofn.lpstrFile = small;
  dlg.m_ofn.nMaxFile = sizeof small;
  INT_PTR r = Run(dlg, "打开文件", [&](HWND h) {
    Type(h, "a.mp3");
    Command(h, IDOK);
  });
  EXPECT_EQ(r, IDCANCEL);
  // CommDlgExtendedError gives the reason DoModal returned IDCANCEL.
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

TEST_F(FileDialogTest, AFilterBarInsideADoubleByteCharacterIsNotASeparator) {
  // "亅" is 0x81 0x7C in the program's code page: its trail byte is '|'.
  CFileDialog dlg(TRUE, nullptr, nullptr, 0, "亅 MP3|*.MP3|All|*.*||");
  dlg.m_ofn.lpstrInitialDir = root_.c_str();
  std::vector<std::string> types;
  Run(dlg, "打开文件", [&](HWND h) {
    HWND combo = GetDlgItem(h, IDC_FILEDLG_TYPES);
    LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      char buf[64] = {};
      SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
      types.push_back(buf);
    }
  });
  // Exactly two entries show that the first description was not cut at its trail byte.
  EXPECT_EQ(types, (std::vector<std::string>{"亅 MP3", "All"}));
}

}  // namespace
}  // namespace afxtest
