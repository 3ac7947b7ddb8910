#include "platform/afx/FileDialog.h"

#include <cstring>

namespace {

constexpr size_t kFileBufferSize = 4096;

// '|' becomes the zero that separates filter entries; a '|' that is the trail byte of a
// double-byte character stays.
std::string FilterToList(LPCSTR filter) {
  std::string out;
  if (!filter) return out;
  for (const char* p = filter; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c >= 0x81 && p[1]) {
      out.push_back(*p++);
      out.push_back(*p);
      continue;
    }
    out.push_back(c == '|' ? '\0' : *p);
  }
  out.push_back('\0');
  out.push_back('\0');
  return out;
}

std::string AfterLast(const std::string& s, char c) {
  size_t at = s.rfind(c);
  return at == std::string::npos ? s : s.substr(at + 1);
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), filter_(FilterToList(filter)), defExt_(defExt ? defExt : ""),
      file_(kFileBufferSize, '\0') {
  m_pParentWnd = parent;
  if (fileName) std::strncpy(file_.data(), fileName, file_.size() - 1);
  m_ofn.Flags = flags | OFN_EXPLORER;
  m_ofn.lpstrFilter = filter ? filter_.c_str() : nullptr;
  m_ofn.nFilterIndex = filter ? 1 : 0;
  m_ofn.lpstrDefExt = defExt ? defExt_.c_str() : nullptr;
  m_ofn.lpstrFile = file_.data();
  m_ofn.nMaxFile = static_cast<DWORD>(file_.size());
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : GetActiveWindow();
  BOOL ok = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

std::vector<std::string> CFileDialog::ChosenPaths() const {
  std::vector<std::string> out;
  const char* p = m_ofn.lpstrFile;
  if (!p || !*p) return out;
  std::string first = p;
  p += first.size() + 1;
  // Several names follow the folder only in a multiple selection.
  if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || !*p) {
    out.push_back(first);
    return out;
  }
  for (; *p; p += std::strlen(p) + 1) out.push_back((first == "/" ? "" : first) + "/" + p);
  return out;
}

CString CFileDialog::GetPathName() const {
  std::vector<std::string> paths = ChosenPaths();
  return paths.empty() ? CString() : CString(paths[0].c_str());
}

CString CFileDialog::GetFileName() const {
  return CString(AfterLast(GetPathName().GetString(), '/').c_str());
}

CString CFileDialog::GetFileExt() const {
  std::string name = GetFileName().GetString();
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? CString() : CString(name.substr(dot + 1).c_str());
}

CString CFileDialog::GetFileTitle() const {
  std::string name = GetFileName().GetString();
  size_t dot = name.rfind('.');
  return CString(name.substr(0, dot).c_str());
}

CString CFileDialog::GetFolderPath() const {
  std::string path = GetPathName().GetString();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return CString();
  return CString(slash == 0 ? "/" : path.substr(0, slash).c_str());
}

POSITION CFileDialog::GetStartPosition() const {
  return ChosenPaths().empty() ? nullptr : reinterpret_cast<POSITION>(1);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  std::vector<std::string> paths = ChosenPaths();
  auto at = reinterpret_cast<size_t>(pos) - 1;
  if (!pos || at >= paths.size()) {
    pos = nullptr;
    return CString();
  }
  pos = at + 1 < paths.size() ? reinterpret_cast<POSITION>(at + 2) : nullptr;
  return CString(paths[at].c_str());
}
