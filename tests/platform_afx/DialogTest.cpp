// Dialogs from templates: geometry, modal loops serving other threads, keyboard and items.
#include <atomic>
#include <thread>
#include <vector>

#include "AfxFixture.h"
#include "platform/display/TestInput.h"

namespace afxtest {
namespace {

// The worker sends this message; the dialog answers each send with wParam + 1, and wParam 1000
// asks it to open a message box.
constexpr UINT kWork = WM_APP + 1;

class DialogTest : public AfxTest {};

// Returns TRUE only for WM_INITDIALOG, so the dialog sets its default focus; every other message
// is left to the default dialog handling.
INT_PTR CALLBACK QuietProc(HWND, UINT m, WPARAM, LPARAM) {
  return m == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(DialogTest, TemplateGeometryFollowsTheDialogFont) {
  HWND dlg = CreateDialogParam(Module(), MAKEINTRESOURCE(IDD_SAMPLE), nullptr, QuietProc, 0);
  ASSERT_NE(dlg, nullptr);
  // The dialog's font comes from the face named in its template.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  // For the default face, baseY must be 12 and baseX between 5 and 8, as the checks below require.
  DialogUnits u = DialogUnitsOfFont(font);
  // A 9 point face at 96 dpi: cells 12 pixels high, average width about half of that.
  EXPECT_EQ(u.baseY, 12);
  EXPECT_GE(u.baseX, 5);
  EXPECT_LE(u.baseX, 8);

  RECT client;
  GetClientRect(dlg, &client);
  // Dialog units become pixels as x * baseX / 4 and y * baseY / 8. For example, 100 units high at
  // baseY 12 is 150 pixels, and 200 wide at baseX 6 is 300.
  EXPECT_EQ(client.right, 200 * u.baseX / 4);
  EXPECT_EQ(client.bottom, 100 * u.baseY / 8);

  HWND ok = GetDlgItem(dlg, IDOK);
  ASSERT_NE(ok, nullptr);
  RECT rc;
  GetWindowRect(ok, &rc);
  POINT origin{0, 0};
  ClientToScreen(dlg, &origin);
  // The OK item sits at 90,80 and is 50 by 14 units. At baseY 12 its top is 80 * 12 / 8 = 120
  // pixels below the client origin, and it is 14 * 12 / 8 = 21 pixels high.
  EXPECT_EQ(rc.left - origin.x, 90 * u.baseX / 4);
  EXPECT_EQ(rc.top - origin.y, 80 * u.baseY / 8);
  EXPECT_EQ(rc.right - rc.left, 50 * u.baseX / 4);
  EXPECT_EQ(rc.bottom - rc.top, 14 * u.baseY / 8);

  // The RECT holds left, top, right, bottom: the same 50 by 14 box as OK, so MapDialogRect must
  // agree with where the dialog manager placed the button.
  RECT mapped{90, 80, 140, 94};
  ASSERT_TRUE(MapDialogRect(dlg, &mapped));
  POINT tl{rc.left, rc.top};
  ScreenToClient(dlg, &tl);
  EXPECT_EQ(mapped.left, tl.x);
  // mapped is in client coordinates and rc is in screen coordinates, so only the left (after
  // conversion) and the height are compared.
  EXPECT_EQ(mapped.bottom - mapped.top, rc.bottom - rc.top);

  char caption[64];
  GetWindowTextA(dlg, caption, sizeof caption);
  EXPECT_STREQ(caption, "示例对话框");
  // Child items are given the same font handle as the dialog, not copies.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(ok, WM_GETFONT, 0, 0)), font);
  EXPECT_FALSE(IsWindowVisible(dlg));
  DestroyWindow(dlg);
}

// With an empty face the template carries no font, so layout must use the system font's units,
// which GetDialogBaseUnits also reports.
TEST_F(DialogTest, DialogWithoutAFontIsLaidOutInTheSystemFont) {
  HFONT system = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  const DialogUnits u = DialogUnitsOfFont(system);
  // GetDialogBaseUnits packs baseX into the low word and baseY into the high word.
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(u.baseX, u.baseY));
  EXPECT_EQ(u.baseY, 16);  // not the 12 of a 9 point face

  DialogTemplate t;
  t.face.clear();
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 160;
  t.cy = 80;
  // The OK item is placed at 10,20 and is 50 by 14 units, the same box as the mapped RECT below.
  t.items.push_back({"Button", "OK", IDOK, 0, 0, 10, 20, 50, 14});
  HWND dlg = CreateDialogIndirectParamA(Module(), &t, nullptr, QuietProc, 0);
  ASSERT_NE(dlg, nullptr);
  RECT client;
  GetClientRect(dlg, &client);
  EXPECT_EQ(client.right, 160 * u.baseX / 4);
  EXPECT_EQ(client.bottom, 80 * u.baseY / 8);
  RECT mapped{10, 20, 60, 34};
  ASSERT_TRUE(MapDialogRect(dlg, &mapped));
  RECT button;
  GetWindowRect(GetDlgItem(dlg, IDOK), &button);
  // A null source window means screen coordinates; both corners of the rect are converted to the
  // dialog's client area.
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&button), 2);
  EXPECT_EQ(mapped.left, button.left);
  EXPECT_EQ(mapped.top, button.top);
  // With baseY 16, the bottom is 34 * 16 / 8 = 68 pixels.
  EXPECT_EQ(mapped.bottom, 34 * u.baseY / 8);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(dlg, IDOK), WM_GETFONT, 0, 0)), system);
  DestroyWindow(dlg);
  LOGFONTA lf{};
  // A nonzero result means the handle still names a font: destroying the dialog must not delete
  // the stock font it was laid out in.
  EXPECT_NE(GetObjectA(system, sizeof lf, &lf), 0) << "the stock font outlives the dialog";
}

TEST_F(DialogTest, ChildTemplatesBecomeControlParentPages) {
  HWND owner = CreateDialogParam(Module(), MAKEINTRESOURCE(IDD_SAMPLE), nullptr, QuietProc, 0);
  // The "page" template yields a child of owner, as the style check below confirms.
  HWND page = CreateDialogParam(Module(), "page", owner, QuietProc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetParent(page), owner);
  EXPECT_TRUE(GetWindowLongA(page, GWL_STYLE) & WS_CHILD);
  ShowWindow(owner, SW_SHOW);
  ShowWindow(page, SW_SHOW);
  // Tabbing walks into the page's controls as if they were the owner's.
  HWND inPage = GetDlgItem(page, IDC_PAGE_EDIT);
  HWND cancel = GetDlgItem(owner, IDCANCEL);
  // Forward from Cancel enters the page's edit, and backward from that edit returns to Cancel, as
  // if the edit were one of the owner's own items.
  EXPECT_EQ(GetNextDlgTabItem(owner, cancel, FALSE), inPage);
  EXPECT_EQ(GetNextDlgTabItem(owner, inPage, TRUE), cancel);
  DestroyWindow(owner);
  // Destroying the owner also destroys its child page.
  EXPECT_FALSE(IsWindow(page));
}

TEST_F(DialogTest, IconStaticsShowTheIconTheirTemplateNames) {
  HWND dlg = CreateDialogParam(Module(), MAKEINTRESOURCE(IDD_ICONS), nullptr, QuietProc, 0);
  ASSERT_NE(dlg, nullptr);
  // A named icon resource is loaded into its static. A missing one leaves the static with no icon
  // and does not stop the dialog from being created.
  EXPECT_NE(SendDlgItemMessageA(dlg, IDC_ICON_NAMED, STM_GETICON, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_ICON_MISSING, STM_GETICON, 0, 0), 0);
  DestroyWindow(dlg);
}

// Shared between the interface thread and the worker. served is counted in the dialog procedure
// and wrong in the worker; both are read only after join.
struct ModalRun {
  std::atomic<int> served{0};
  std::atomic<int> wrong{0};
  std::thread worker;
};

// DWLP_USER is zero until WM_INITDIALOG stores the ModalRun pointer. Messages before it fall to
// default and never touch run.
INT_PTR CALLBACK WorkerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* run = reinterpret_cast<ModalRun*>(GetWindowLongPtrA(h, DWLP_USER));
  switch (m) {
    case WM_INITDIALOG:
      run = reinterpret_cast<ModalRun*>(l);
      SetWindowLongPtrA(h, DWLP_USER, l);
      // The worker starts inside WM_INITDIALOG. Each SendMessageA blocks until DialogBoxParam's
      // modal loop on the test thread dispatches it.
      run->worker = std::thread([h, run] {
        for (int i = 0; i < 50; ++i)
          if (SendMessageA(h, kWork, static_cast<WPARAM>(i), 0) != i + 1) ++run->wrong;
        // A message box on the interface thread must keep serving too.
        SendMessageA(h, kWork, 1000, 0);
        // Posted rather than sent: EndDialog runs from the modal loop after the worker's last send
        // has returned.
        PostMessageA(h, WM_COMMAND, IDOK, 0);
      });
      return TRUE;
    case kWork:
      // Opening the box while answering a cross-thread send makes the worker wait on a send whose
      // handler is itself inside a message box.
      if (w == 1000) {
        MessageBoxA(h, "worker done", "test", MB_OK);
        return TRUE;
      }
      ++run->served;
      // DWLP_MSGRESULT carries the reply to the sender when the procedure returns TRUE. For
      // example, i = 7 is answered with 8, which the worker compares with i + 1.
      SetWindowLongPtrA(h, DWLP_MSGRESULT, static_cast<LONG_PTR>(w + 1));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) EndDialog(h, 42);
      return TRUE;
    default:
      return FALSE;
  }
}

TEST_F(DialogTest, ModalDialogAndMessageBoxKeepServingAWorkersSends) {
  std::atomic<int> boxes{0};
  std::thread::id boxThread;
  // The handler replaces the real box and records the thread it ran on and its text.
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    ++boxes;
    boxThread = std::this_thread::get_id();
    EXPECT_STREQ(text, "worker done");
    return IDOK;
  });
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "AfxTestOwner";
  // The result is not checked; the class only has to exist for the CreateWindowExA below.
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "AfxTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
  ModalRun run;
  // Blocks on this thread with the owner disabled until EndDialog(42) from the posted IDOK.
  INT_PTR r = DialogBoxParam(Module(), MAKEINTRESOURCE(IDD_SAMPLE), owner, WorkerProc,
                             reinterpret_cast<LPARAM>(&run));
  // The worker has already posted its last message before the dialog could end; join only waits
  // for the thread to exit.
  run.worker.join();
  PlatformSetMessageBoxHandler(nullptr);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(run.served, 50);
  EXPECT_EQ(run.wrong, 0);
  EXPECT_EQ(boxes, 1);
  // The box was opened on the interface thread, not on the worker that sent the message.
  EXPECT_EQ(boxThread, std::this_thread::get_id());
  EXPECT_TRUE(IsWindowEnabled(owner));  // given back when the dialog ended
  DestroyWindow(owner);
}

// Records the control ids of every WM_COMMAND the dialog receives.
struct KeyRun {
  std::vector<int> commands;
};

// Stores the KeyRun pointer at WM_INITDIALOG and appends LOWORD(wParam) of each WM_COMMAND after
// it.
INT_PTR CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) {
    SetWindowLongPtrA(h, DWLP_USER, l);
    return TRUE;
  }
  if (m == WM_COMMAND) {
    reinterpret_cast<KeyRun*>(GetWindowLongPtrA(h, DWLP_USER))->commands.push_back(LOWORD(w));
    return TRUE;
  }
  return FALSE;
}

// Builds a WM_KEYDOWN without queueing it, so IsDialogMessage sees it at once; lParam is zero.
MSG KeyDown(HWND h, UINT vk) {
  MSG m{};
  m.hwnd = h;
  m.message = WM_KEYDOWN;
  m.wParam = vk;
  return m;
}

// A page held by a control of the dialog (as a tab control holds its pages): Tab in the page goes on
// to the dialog's controls and comes back through the holder; a hidden page is passed over.
TEST_F(DialogTest, TabLeavesAPageHeldByAControlForTheDialogsOtherControls) {
  HWND dlg = CreateDialogParam(Module(), MAKEINTRESOURCE(IDD_SAMPLE), nullptr, QuietProc, 0);
  ASSERT_NE(dlg, nullptr);
  // A tab-stop child of the dialog that holds the page, as a tab control holds its pages.
  HWND holder = CreateWindowExA(0, "TestStatic", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 100, 50, dlg,
                                nullptr, nullptr, nullptr);
  // The page's parent is the holder, not the dialog.
  HWND page = CreateDialogParam(Module(), "page", holder, QuietProc, 0);
  ASSERT_NE(page, nullptr);
  ShowWindow(dlg, SW_SHOW);
  ShowWindow(page, SW_SHOW);
  PlatformPumpMessages();
  HWND inPage = GetDlgItem(page, IDC_PAGE_EDIT), name = GetDlgItem(dlg, IDC_NAME);
  HWND cancel = GetDlgItem(dlg, IDCANCEL);
  const struct {
    HWND from;
    bool shift;
    HWND to;
  } steps[] = {{cancel, false, holder}, {holder, false, inPage}, {inPage, false, name},
               {name, true, inPage},    {inPage, true, holder}};
  for (const auto& s : steps) {
    SetFocus(s.from);
    // IsDialogMessage reads the Shift state from the input layer, so the messages are pumped
    // before each step.
    TestInputKey(VK_SHIFT, s.shift);
    PlatformPumpMessages();
    MSG tab = KeyDown(s.from, VK_TAB);
    // The key is the page's first where it lies in the page, as the program's loops offer it.
    EXPECT_TRUE(IsDialogMessage(IsChild(page, s.from) ? page : dlg, &tab));
    EXPECT_EQ(GetFocus(), s.to) << "from control " << GetDlgCtrlID(s.from) << (s.shift ? " back" : "");
  }
  TestInputKey(VK_SHIFT, false);
  PlatformPumpMessages();
  ShowWindow(page, SW_HIDE);
  // With the page hidden, the walk from holder skips the page and reaches name directly.
  EXPECT_EQ(GetNextDlgTabItem(dlg, holder, FALSE), name);
  DestroyWindow(dlg);
}

TEST_F(DialogTest, TabLeavesTheEditFieldOfAComboForTheNextItem) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 160;
  t.cy = 80;
  t.items.push_back({"Edit", "", 10, WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 60, 12});
  // CBS_DROPDOWN gives the combo an edit child, which has id 1001 here.
  t.items.push_back({"ComboBox", "", 11, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 0, 5, 20, 60, 60});
  t.items.push_back({"Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP, 0, 5, 40, 50, 14});
  HWND dlg = CreateDialogIndirectParamA(Module(), &t, nullptr, QuietProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  HWND combo = GetDlgItem(dlg, 11);
  HWND field = GetDlgItem(combo, 1001);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 10), FALSE), combo);
  // From the combo's inner edit, forward goes to OK and backward to edit 10. The combo itself is
  // not a stop of its own again.
  EXPECT_EQ(GetNextDlgTabItem(dlg, field, FALSE), GetDlgItem(dlg, IDOK));
  EXPECT_EQ(GetNextDlgTabItem(dlg, field, TRUE), GetDlgItem(dlg, 10));
  DestroyWindow(dlg);
}

// Tab moves on from a multiline box as from any other (Ctrl+Tab stays to type a tab), and Alt+Down
// on a drop-down list box opens its list and Alt+Up closes it.
TEST_F(DialogTest, TabLeavesAMultilineBoxAndAltDownOpensADropDownList) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 160;
  t.cy = 80;
  t.items.push_back({"Edit", "", 10, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, 0, 5, 5, 60, 24});
  t.items.push_back({"ComboBox", "", 11, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 5, 32, 60, 60});
  HWND dlg = CreateDialogIndirectParamA(Module(), &t, nullptr, QuietProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  HWND edit = GetDlgItem(dlg, 10), combo = GetDlgItem(dlg, 11);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
  SetFocus(edit);
  TestInputKey(VK_CONTROL, true);
  PlatformPumpMessages();
  MSG typed = KeyDown(edit, VK_TAB);
  // The result is not checked; only the focus matters here.
  IsDialogMessage(dlg, &typed);
  EXPECT_EQ(GetFocus(), edit) << "Ctrl+Tab is the box's";
  TestInputKey(VK_CONTROL, false);
  PlatformPumpMessages();
  MSG tab = KeyDown(edit, VK_TAB);
  EXPECT_TRUE(IsDialogMessage(dlg, &tab));
  EXPECT_EQ(GetFocus(), combo);

  // Bit 29 of a key message's lParam is the context code, set when Alt is held.
  const LPARAM alt = 1L << 29;
  SendMessageA(combo, WM_SYSKEYDOWN, VK_DOWN, alt);
  // CB_GETDROPPEDSTATE is nonzero while the list is shown.
  EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageA(combo, WM_SYSKEYDOWN, VK_UP, alt);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  DestroyWindow(dlg);
}

TEST_F(DialogTest, EnterEscapeAndTabFollowTheDefaultButton) {
  KeyRun run;
  HWND dlg = CreateDialogParam(Module(), MAKEINTRESOURCE(IDD_SAMPLE), nullptr, RecordingProc,
                               reinterpret_cast<LPARAM>(&run));
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  PlatformPumpMessages();
  HWND name = GetDlgItem(dlg, IDC_NAME), count = GetDlgItem(dlg, IDC_COUNT);
  EXPECT_EQ(GetFocus(), name);  // WM_INITDIALOG said TRUE: the first tab stop has the focus
  // DM_GETDEFID returns the id in the low word and DC_HASDEFID in the high word.
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));

  const struct {
    HWND target;
    UINT vk;
    int command;  // 0: none
  } cases[] = {
      {name, VK_RETURN, IDOK},
      {name, VK_ESCAPE, IDCANCEL},
      {count, VK_RETURN, IDOK},
  };
  for (const auto& c : cases) {
    run.commands.clear();
    MSG m = KeyDown(c.target, c.vk);
    EXPECT_TRUE(IsDialogMessage(dlg, &m));
    // Each key must produce exactly one command: Enter gives the default button's id from either
    // edit, and Escape gives IDCANCEL.
    ASSERT_EQ(run.commands.size(), 1u) << c.vk;
    EXPECT_EQ(run.commands[0], c.command);
  }

  // The default moves to Cancel: its look follows and Enter now presses it.
  SendMessageA(dlg, DM_SETDEFID, IDCANCEL, 0);
  // The low four bits of a button's style are its type: 1 is BS_DEFPUSHBUTTON and 0 is
  // BS_PUSHBUTTON.
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, IDCANCEL), GWL_STYLE) & 0xF, 1);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, IDOK), GWL_STYLE) & 0xF, 0);
  run.commands.clear();
  MSG enter = KeyDown(name, VK_RETURN);
  IsDialogMessage(dlg, &enter);
  ASSERT_EQ(run.commands.size(), 1u);
  EXPECT_EQ(run.commands[0], IDCANCEL);

  // Tab walks the tab stops in order and wraps.
  MSG tab = KeyDown(name, VK_TAB);
  IsDialogMessage(dlg, &tab);
  EXPECT_EQ(GetFocus(), count);
  // Cancel is the last tab stop, so forward wraps to name, and backward from name wraps to Cancel.
  EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDCANCEL), FALSE), name);
  EXPECT_EQ(GetNextDlgTabItem(dlg, name, TRUE), GetDlgItem(dlg, IDCANCEL));

  // A disabled Cancel is not pressed by Escape.
  EnableWindow(GetDlgItem(dlg, IDCANCEL), FALSE);
  run.commands.clear();
  MSG esc = KeyDown(name, VK_ESCAPE);
  IsDialogMessage(dlg, &esc);
  EXPECT_TRUE(run.commands.empty());

  // Messages of other windows are not the dialog's.
  MSG foreign = KeyDown(nullptr, VK_RETURN);
  // A null hwnd is neither the dialog nor one of its descendants, so the dialog does not take the
  // message.
  EXPECT_FALSE(IsDialogMessage(dlg, &foreign));
  DestroyWindow(dlg);
}

TEST_F(DialogTest, ItemTextAndNumbers) {
  HWND dlg = CreateDialogParam(Module(), MAKEINTRESOURCE(IDD_SAMPLE), nullptr, QuietProc, 0);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(SetDlgItemText(dlg, IDC_NAME, "歌曲"));
  char buf[16];
  // The count is in bytes, not characters: the two double-byte characters give 4.
  EXPECT_EQ(GetDlgItemText(dlg, IDC_NAME, buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "歌曲");
  // An id with no item yields 0.
  EXPECT_EQ(GetDlgItemText(dlg, kMissingId, buf, sizeof buf), 0u);

  const struct {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  } cases[] = {
      {"123", FALSE, TRUE, 123},
      {" -45 ", TRUE, TRUE, static_cast<UINT>(-45)},
      {"-45", FALSE, FALSE, 0},
      {"12a", TRUE, FALSE, 0},
      {"", TRUE, FALSE, 0},
      {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},
      {"2147483648", TRUE, FALSE, 0},
      {"-2147483648", TRUE, TRUE, 0x80000000u},
  };
  for (const auto& c : cases) {
    SetDlgItemText(dlg, IDC_COUNT, c.text);
    // Preset to -1 so the test sees that the flag is written on failure too.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_COUNT, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // With bSigned TRUE the value is read as an int, so it is written as "-7", 2 bytes.
  SetDlgItemInt(dlg, IDC_COUNT, static_cast<UINT>(-7), TRUE);
  EXPECT_EQ(GetDlgItemText(dlg, IDC_COUNT, buf, sizeof buf), 2u);
  EXPECT_STREQ(buf, "-7");

  CheckDlgButton(dlg, IDOK, 1);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDOK), 1u);
  // Checks the last id and clears every other button from IDOK to IDCANCEL.
  CheckRadioButton(dlg, IDOK, IDCANCEL, IDCANCEL);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDOK), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDCANCEL), 1u);
  DestroyWindow(dlg);
}

TEST_F(DialogTest, EndingInsideInitDialogNeverShowsTheBox) {
  // A lambda without captures converts to the dialog procedure type.
  auto proc = [](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m != WM_INITDIALOG) return FALSE;
    EndDialog(h, 7);
    return TRUE;
  };
  // EndDialog during WM_INITDIALOG makes DialogBoxParam return 7 without showing the box.
  EXPECT_EQ(DialogBoxParam(Module(), MAKEINTRESOURCE(IDD_SAMPLE), nullptr, proc, 0), 7);
  // A template that does not exist makes DialogBoxParam fail with -1.
  EXPECT_EQ(DialogBoxParam(Module(), MAKEINTRESOURCE(kMissingId), nullptr, proc, 0), -1);
}

}  // namespace
}  // namespace afxtest
