// Driving the advertisement voice dialog from a test: steps that run inside a modal loop (started
// by a timer once the loop runs), waits that keep the loop's messages flowing, the text editor's
// menu answered by a click on one item, and the phrase dialog answered once it shows.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "production/windows/AdTextEdit.h"
#include "production/windows/PhraseAddDlg.h"
#include "tests/production_windows/WindowsTestSupport.h"
#include "tests/shell_online/TestSupport.h"

namespace prodtest {

using namespace std::chrono_literals;

// The steps given to RunInModalLoop, run once by a timer.
inline std::function<void()> g_script;
inline void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto script = std::move(g_script);
  g_script = nullptr;
  if (script) script();
}
// Steps for the modal loop that the next action starts: they run inside it.
inline void RunInModalLoop(std::function<void()> script) {
  g_script = std::move(script);
  SetTimer(nullptr, 0, 20, RunScript);
}

inline bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    PlatformPumpMessages();
    std::this_thread::sleep_for(5ms);
  }
  PlatformPumpMessages();
  return true;
}

inline std::string WindowText(HWND h) {
  char text[2048] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

inline void ClickControl(HWND control) {
  RECT r;
  GetClientRect(control, &r);
  ClickClient(control, r.right / 2, r.bottom / 2);
  Pump();
}

// The text editor's menu answered by a click on one item: the editor's procedure is wrapped so
// the opened menu is seen.
constexpr UINT kAnswerMenu = WM_APP + 77;
inline WNDPROC g_editorProc = nullptr;
inline HMENU g_popup = nullptr;
inline UINT g_menuChoice = 0;
inline std::vector<UINT> g_menuShown;

inline LRESULT CALLBACK MenuAnswerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITMENUPOPUP) {
    g_popup = reinterpret_cast<HMENU>(w);
    g_menuShown.clear();
    for (int i = 0; i < GetMenuItemCount(g_popup); ++i) g_menuShown.push_back(GetMenuItemID(g_popup, i));
    PostMessageA(h, kAnswerMenu, 0, 0);
  }
  if (m == kAnswerMenu) {
    for (int i = 0; i < GetMenuItemCount(g_popup); ++i) {
      if (GetMenuItemID(g_popup, i) != g_menuChoice) continue;
      RECT item{};
      GetMenuItemRect(h, g_popup, static_cast<UINT>(i), &item);
      TestInputClick((item.left + item.right) / 2, (item.top + item.bottom) / 2);
      return 0;
    }
    TestInputKey(VK_ESCAPE, true);
    TestInputKey(VK_ESCAPE, false);
    return 0;
  }
  return CallWindowProcA(g_editorProc, h, m, w, l);
}

// Right-clicks the editor over [first, end) and answers its menu with item.
inline void EditorMenu(CAdTextEdit& editor, int first, int end, UINT item) {
  g_editorProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(editor.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuAnswerProc)));
  g_menuChoice = item;
  editor.SetSel(first, end);
  ClickClient(editor.m_hWnd, 20, 10, 1);
  Pump();
  SetWindowLongPtrA(editor.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editorProc));
}

// What the phrase dialog is to do once it shows: pick a line of its entry box and press a button.
inline int g_phraseLine = 0;
inline int g_phraseButton = IDC_PHR_CONFIRM;
inline std::string g_phraseEntryText;
inline int g_phraseEntries = -1;

inline void CALLBACK AnswerPhraseDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowA(nullptr, Gb("短语添加").c_str());
  if (dialog == nullptr || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, id);
  HWND entries = GetDlgItem(dialog, IDC_PHR_ENTRY);
  g_phraseEntries = static_cast<int>(SendMessageA(entries, CB_GETCOUNT, 0, 0));
  if (g_phraseEntries > g_phraseLine) {
    ChooseLine(entries, g_phraseLine);
    // The text box shows the chosen entry's text.
    g_phraseEntryText = WindowText(GetDlgItem(dialog, IDC_PHR_TEXT));
  }
  ClickControl(GetDlgItem(dialog, g_phraseButton));
}
// Answers the phrase dialog that the next action opens.
inline void AnswerNextPhraseDialog() { SetTimer(nullptr, 0, 20, AnswerPhraseDialog); }

}  // namespace prodtest
