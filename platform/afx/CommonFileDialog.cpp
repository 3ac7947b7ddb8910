#include "platform/afx/CommonFileDialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/afx/DialogManager.h"
#include "platform/base/FileFind.h"
#include "platform/base/FileSystem.h"
#include "platform/controls/ControlConstants.h"
#include "platform/user/MessageBox.h"
#include "platform/user/User.h"

namespace {

thread_local DWORD g_lastError = 0;

struct Filter {
  std::string description;
  std::vector<std::string> patterns;
};

std::vector<std::string> SplitPatterns(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string p = text.substr(start, end - start);
    p.erase(0, p.find_first_not_of(' '));
    p.erase(p.find_last_not_of(' ') + 1);
    if (!p.empty()) out.push_back(p);
    start = end + 1;
  }
  return out;
}

// "description\0patterns\0...\0\0"; a description without its patterns ends the list.
std::vector<Filter> ParseFilters(LPCSTR list) {
  std::vector<Filter> out;
  if (!list) return out;
  for (const char* p = list; *p;) {
    const char* patterns = p + std::strlen(p) + 1;
    if (!*patterns) break;
    out.push_back({p, SplitPatterns(patterns)});
    p = patterns + std::strlen(patterns) + 1;
  }
  return out;
}

bool HasWildcard(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Resolves "." and ".." lexically and drops repeated and trailing separators.
std::string Normalize(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return Normalize(name);
  return Normalize(folder + "/" + name);
}

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string FileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The default extension without dot or wildcards: callers pass "MP3", ".mp3" or even "*.MP3;*.WAV".
std::string CleanExtension(LPCSTR ext) {
  if (!ext) return {};
  std::vector<std::string> entries = SplitPatterns(ext);
  if (entries.empty()) return {};
  std::string e = entries[0];
  size_t dot = e.rfind('.');
  if (dot != std::string::npos) e = e.substr(dot + 1);
  e.erase(std::remove_if(e.begin(), e.end(), [](char c) { return c == '*' || c == '?'; }), e.end());
  return e;
}

std::string CurrentFolder() {
  char buf[MAX_PATH * 4] = {};
  if (!GetCurrentDirectoryA(sizeof buf, buf)) return "/";
  return Normalize(buf);
}

std::string ItemText(HWND dlg, int id) {
  int len = GetWindowTextLengthA(GetDlgItem(dlg, id));
  std::string s(static_cast<size_t>(std::max(len, 0)) + 1, '\0');
  GetDlgItemTextA(dlg, id, s.data(), static_cast<int>(s.size()));
  s.resize(std::strlen(s.c_str()));
  return s;
}

// Names typed as "a.mp3" "b.mp3" when several are chosen; otherwise the whole text is one name.
std::vector<std::string> TypedNames(const std::string& text, bool multi) {
  std::vector<std::string> names;
  if (multi && text.find('"') != std::string::npos) {
    size_t pos = 0;
    while ((pos = text.find('"', pos)) != std::string::npos) {
      size_t end = text.find('"', pos + 1);
      if (end == std::string::npos) break;
      if (end > pos + 1) names.push_back(text.substr(pos + 1, end - pos - 1));
      pos = end + 1;
    }
    return names;
  }
  std::string t = text;
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  if (!t.empty()) names.push_back(t);
  return names;
}

enum ItemKind : LPARAM { kFile = 0, kFolder = 1 };

class FileDialogBox {
 public:
  FileDialogBox(OPENFILENAMEA* ofn, bool save) : ofn_(ofn), save_(save) {}

  BOOL Run() {
    DialogTemplate t = BuildTemplate();
    INT_PTR r = DialogBoxIndirectParamA(ofn_->hInstance, &t, ofn_->hwndOwner, Proc, reinterpret_cast<LPARAM>(this));
    return r == IDOK && written_;
  }

 private:
  bool Multi() const { return (ofn_->Flags & OFN_ALLOWMULTISELECT) != 0; }

  DialogTemplate BuildTemplate() const {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 292;
    t.cy = 186;
    t.caption = ofn_->lpstrTitle ? ofn_->lpstrTitle : (save_ ? "另存为" : "打开");
    const DWORD child = WS_CHILD | WS_VISIBLE;
    DWORD listStyle = child | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (Multi()) listStyle |= LBS_EXTENDEDSEL;
    t.items = {
        {"Static", "查找范围:", -1, child | SS_LEFT, 0, 7, 8, 50, 10},
        {"Static", "", IDC_FILEDLG_FOLDER, child | SS_LEFT, 0, 60, 8, 180, 10},
        {"Button", "向上", IDC_FILEDLG_UP, child | WS_TABSTOP, 0, 245, 5, 40, 14},
        {"ListBox", "", IDC_FILEDLG_LIST, listStyle, 0, 7, 24, 278, 118},
        {"Static", "文件名:", -1, child | SS_LEFT, 0, 7, 150, 50, 10},
        {"Edit", "", IDC_FILEDLG_NAME, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 60, 148, 170, 12},
        {"Button", save_ ? "保存" : "打开", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 235, 147, 50, 14},
        {"Static", "文件类型:", -1, child | SS_LEFT, 0, 7, 168, 50, 10},
        {"ComboBox", "", IDC_FILEDLG_TYPES, child | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 60, 166, 170, 80},
        {"Button", "取消", IDCANCEL, child | WS_TABSTOP, 0, 235, 165, 50, 14},
    };
    return t;
  }

  static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      reinterpret_cast<FileDialogBox*>(lParam)->OnInit(dlg);
      // The focus is set: in the name box, its text selected, so that a path typed at once
      // replaces the patterns and Enter opens it.
      SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDC_FILEDLG_NAME)), TRUE);
      return FALSE;
    }
    auto* self = reinterpret_cast<FileDialogBox*>(GetWindowLongPtrA(dlg, DWLP_USER));
    if (!self || msg != WM_COMMAND) return FALSE;
    return self->OnCommand(LOWORD(wParam), HIWORD(wParam));
  }

  void OnInit(HWND dlg) {
    dlg_ = dlg;
    filters_ = ParseFilters(ofn_->lpstrFilter);
    HWND types = GetDlgItem(dlg, IDC_FILEDLG_TYPES);
    for (const auto& f : filters_) SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    int index = ofn_->nFilterIndex > 0 && ofn_->nFilterIndex <= filters_.size() ? static_cast<int>(ofn_->nFilterIndex) - 1 : 0;
    if (!filters_.empty()) {
      SendMessageA(types, CB_SETCURSEL, index, 0);
      patterns_ = filters_[index].patterns;
    }
    std::string initial = ofn_->lpstrFile ? ofn_->lpstrFile : "";
    std::string name = initial;
    folder_ = CurrentFolder();
    if (initial.find('/') != std::string::npos) {
      std::string base = initial[0] == '/' ? Normalize(initial) : Join(folder_, initial);
      if (IsFolder(Parent(base))) folder_ = Parent(base);
      name = FileName(base);
    }
    if (ofn_->lpstrInitialDir && *ofn_->lpstrInitialDir && IsFolder(Join(folder_, ofn_->lpstrInitialDir)))
      folder_ = Join(folder_, ofn_->lpstrInitialDir);
    if (HasWildcard(name)) patterns_ = SplitPatterns(name);
    SetDlgItemTextA(dlg, IDC_FILEDLG_NAME, name.c_str());
    Fill();
  }

  INT_PTR OnCommand(UINT id, UINT code) {
    switch (id) {
      case IDOK:
        OnOk();
        return TRUE;
      case IDCANCEL:
        EndDialog(dlg_, IDCANCEL);
        return TRUE;
      case IDC_FILEDLG_UP:
        if (code == BN_CLICKED) EnterFolder(Parent(folder_));
        return TRUE;
      case IDC_FILEDLG_LIST:
        if (code == LBN_SELCHANGE) OnSelectionChanged();
        if (code == LBN_DBLCLK) OnDoubleClick();
        return TRUE;
      case IDC_FILEDLG_TYPES:
        if (code == CBN_SELCHANGE) OnTypeChanged();
        return TRUE;
      default:
        return FALSE;
    }
  }

  void Fill() {
    SetDlgItemTextA(dlg_, IDC_FILEDLG_FOLDER, folder_.c_str());
    HWND list = GetDlgItem(dlg_, IDC_FILEDLG_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::vector<std::string> folders, files;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(Join(folder_, "*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::string n = data.cFileName;
        if (n.empty() || n[0] == '.') continue;  // ".", ".." and hidden names
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          folders.push_back(n);
        else if (Matches(n))
          files.push_back(n);
      } while (FindNextFileA(find, &data));
      FindClose(find);
    }
    auto byName = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    if (folder_ != "/") Add(list, "..", kFolder);
    for (const auto& f : folders) Add(list, f, kFolder);
    for (const auto& f : files) Add(list, f, kFile);
  }

  static void Add(HWND list, const std::string& name, ItemKind kind) {
    std::string shown = kind == kFolder ? "[" + name + "]" : name;
    LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    if (i >= 0) SendMessageA(list, LB_SETITEMDATA, i, kind);
  }

  bool Matches(const std::string& name) const {
    if (patterns_.empty()) return true;
    for (const auto& p : patterns_)
      if (WildcardMatch(p.c_str(), name.c_str())) return true;
    return false;
  }

  // The item's own name, without the brackets of a folder.
  std::string ItemName(int index, ItemKind* kind) const {
    HWND list = GetDlgItem(dlg_, IDC_FILEDLG_LIST);
    LRESULT len = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (len < 0) return {};
    std::string s(static_cast<size_t>(len) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(len));
    *kind = static_cast<ItemKind>(SendMessageA(list, LB_GETITEMDATA, index, 0));
    return *kind == kFolder && s.size() >= 2 ? s.substr(1, s.size() - 2) : s;
  }

  std::vector<int> SelectedItems() const {
    HWND list = GetDlgItem(dlg_, IDC_FILEDLG_LIST);
    std::vector<int> out;
    if (!Multi()) {
      LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
      if (i >= 0) out.push_back(static_cast<int>(i));
      return out;
    }
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
      if (SendMessageA(list, LB_GETSEL, i, 0) > 0) out.push_back(i);
    return out;
  }

  void OnSelectionChanged() {
    std::vector<std::string> names;
    for (int i : SelectedItems()) {
      ItemKind kind;
      std::string n = ItemName(i, &kind);
      if (kind == kFile) names.push_back(n);
    }
    if (names.empty()) return;
    std::string text = names[0];
    if (names.size() > 1) {
      text.clear();
      for (const auto& n : names) text += (text.empty() ? "\"" : " \"") + n + "\"";
    }
    SetDlgItemTextA(dlg_, IDC_FILEDLG_NAME, text.c_str());
  }

  void OnDoubleClick() {
    HWND list = GetDlgItem(dlg_, IDC_FILEDLG_LIST);
    LRESULT caret = SendMessageA(list, Multi() ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0);
    if (caret < 0) return;
    ItemKind kind;
    std::string name = ItemName(static_cast<int>(caret), &kind);
    if (kind == kFolder) {
      EnterFolder(Join(folder_, name));
      return;
    }
    SetDlgItemTextA(dlg_, IDC_FILEDLG_NAME, name.c_str());
    OnOk();
  }

  void OnTypeChanged() {
    LRESULT sel = SendMessageA(GetDlgItem(dlg_, IDC_FILEDLG_TYPES), CB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<size_t>(sel) >= filters_.size()) return;
    patterns_ = filters_[static_cast<size_t>(sel)].patterns;
    Fill();
  }

  void EnterFolder(const std::string& folder) {
    if (!IsFolder(folder)) return;
    folder_ = folder;
    Fill();
  }

  int Ask(const std::string& text, UINT type) const {
    char title[256] = {};
    GetWindowTextA(dlg_, title, sizeof title);
    return MessageBoxA(dlg_, text.c_str(), title, type | MB_ICONWARNING);
  }

  void OnOk() {
    std::vector<std::string> names = TypedNames(ItemText(dlg_, IDC_FILEDLG_NAME), Multi());
    if (names.empty()) {
      std::vector<int> sel = SelectedItems();
      ItemKind kind;
      if (sel.size() == 1 && !ItemName(sel[0], &kind).empty() && kind == kFolder)
        EnterFolder(Join(folder_, ItemName(sel[0], &kind)));
      return;
    }
    if (names.size() == 1 && HasWildcard(names[0])) {
      patterns_ = SplitPatterns(names[0]);
      Fill();
      return;
    }
    if (names.size() == 1 && IsFolder(Join(folder_, names[0]))) {
      EnterFolder(Join(folder_, names[0]));
      SetDlgItemTextA(dlg_, IDC_FILEDLG_NAME, "");
      return;
    }
    std::vector<std::string> paths;
    for (const auto& n : names) {
      std::string path = WithDefaultExtension(Join(folder_, n));
      if (!Acceptable(path)) return;
      paths.push_back(path);
    }
    if (save_ && (ofn_->Flags & OFN_OVERWRITEPROMPT) && Exists(paths[0])) {
      if (Ask(paths[0] + " 已存在。\n要替换它吗？", MB_YESNO) != IDYES) return;
    }
    written_ = Write(paths);
    EndDialog(dlg_, IDOK);
  }

  std::string WithDefaultExtension(const std::string& path) const {
    std::string ext = CleanExtension(ofn_->lpstrDefExt);
    if (ext.empty() || FileName(path).find('.') != std::string::npos) return path;
    if (!save_ && Exists(path)) return path;
    return path + "." + ext;
  }

  bool Acceptable(const std::string& path) const {
    if (!IsFolder(Parent(path))) {
      Ask(Parent(path) + "\n路径不存在。\n请检查所给的路径是否正确。", MB_OK);
      return false;
    }
    if (!save_ && (ofn_->Flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
      Ask(FileName(path) + "\n文件不存在。\n请检查所给的文件名是否正确。", MB_OK);
      return false;
    }
    if (IsFolder(path)) return false;
    return true;
  }

  bool Write(const std::vector<std::string>& paths) {
    std::string out;
    if (paths.size() == 1) {
      out = paths[0];
      out.push_back('\0');
    } else {
      out = Parent(paths[0]);
      out.push_back('\0');
      for (const auto& p : paths) {
        out += FileName(p);
        out.push_back('\0');
      }
    }
    out.push_back('\0');
    if (!ofn_->lpstrFile || out.size() > ofn_->nMaxFile) {
      g_lastError = FNERR_BUFFERTOOSMALL;
      return false;
    }
    std::memcpy(ofn_->lpstrFile, out.data(), out.size());
    const std::string& first = paths[0];
    size_t slash = paths.size() == 1 ? first.rfind('/') : Parent(first).size();
    ofn_->nFileOffset = static_cast<WORD>(slash + 1);
    size_t dot = first.rfind('.');
    ofn_->nFileExtension = paths.size() == 1 && dot != std::string::npos && dot > slash ? static_cast<WORD>(dot + 1) : 0;
    if (ofn_->lpstrFileTitle && ofn_->nMaxFileTitle > 0) {
      std::string title = FileName(first);
      std::strncpy(ofn_->lpstrFileTitle, title.c_str(), ofn_->nMaxFileTitle - 1);
      ofn_->lpstrFileTitle[ofn_->nMaxFileTitle - 1] = '\0';
    }
    LRESULT sel = SendMessageA(GetDlgItem(dlg_, IDC_FILEDLG_TYPES), CB_GETCURSEL, 0, 0);
    if (sel >= 0) ofn_->nFilterIndex = static_cast<DWORD>(sel) + 1;
    std::string ext = CleanExtension(ofn_->lpstrDefExt);
    std::string chosen = ofn_->nFileExtension ? first.substr(ofn_->nFileExtension) : std::string();
    if (!ext.empty() && strcasecmp(ext.c_str(), chosen.c_str()) != 0)
      ofn_->Flags |= OFN_EXTENSIONDIFFERENT;
    else
      ofn_->Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
    return true;
  }

  OPENFILENAMEA* ofn_;
  bool save_;
  bool written_ = false;
  HWND dlg_ = nullptr;
  std::string folder_;
  std::vector<Filter> filters_;
  std::vector<std::string> patterns_;
};

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
  g_lastError = 0;
  if (!ofn) return FALSE;
  return FileDialogBox(ofn, save).Run();
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) {
  return RunFileDialog(ofn, false);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) {
  return RunFileDialog(ofn, true);
}

DWORD CommDlgExtendedError() {
  return g_lastError;
}
