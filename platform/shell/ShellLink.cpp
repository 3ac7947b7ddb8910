#include "platform/shell/ShellLink.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/base/CarriedBytes.h"
#include "platform/base/Path.h"
#include "platform/base/TempFiles.h"

namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::char_traits<char>::length(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

bool IsAddress(const std::string& target) {
  return StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
         StartsWithNoCase(target, "mailto:");
}

// Control characters cannot be carried safely by an entry's values, nor bytes that are no UTF-8 (a
// desktop reads an entry as UTF-8 or not at all): such texts are refused.
bool HasControl(const std::string& s) {
  if (!IsUtf8(s)) return true;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// A value of type string: backslashes escaped, a leading blank kept as \s.
std::string EscapeValue(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      out += "\\\\";
    } else if (s[i] == ' ' && i == 0) {
      out += "\\s";
    } else {
      out += s[i];
    }
  }
  return out;
}

// One argument of Exec: quoted, with the characters that keep a meaning inside quotes
// escaped, and '%' doubled so that no field code is read.
std::string QuoteExecArgument(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The program a target ending in ".exe" names on this system.
std::string ProgramPath(const std::string& path) {
  if (EndsWithNoCase(path, ".exe") && !IsFile(path)) {
    const std::string bare = path.substr(0, path.size() - 4);
    if (IsFile(bare)) return bare;
  }
  return path;
}

std::string FileStem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

std::string DesktopEntryText(const std::string& name, const std::string& target) {
  if (name.empty() || HasControl(name) || target.empty() || HasControl(target)) return {};
  std::string text = "[Desktop Entry]\nVersion=1.0\n";
  if (IsAddress(target)) {
    text += "Type=Link\nName=" + EscapeValue(name) + "\nURL=" + EscapeValue(target) + "\n";
    return text;
  }
  if (target[0] != '/') return {};
  text += "Type=Application\nName=" + EscapeValue(name) + "\nExec=" + EscapeValue(QuoteExecArgument(target)) +
          "\nTerminal=false\n";
  return text;
}

HRESULT ShellLink::SetPath(const char* target) {
  if (target == nullptr || *target == '\0') return E_INVALIDARG;
  const std::string text = NativeOfCarried(target);
  target_ = IsAddress(text) ? text : ProgramPath(PathToNative(target));
  return S_OK;
}

HRESULT ShellLink::SetHotkey(WORD hotkey) {
  hotkey_ = hotkey;
  return S_OK;
}

HRESULT ShellLink::Save(const char* linkPath, BOOL /*remember*/) {
  if (linkPath == nullptr || *linkPath == '\0') return E_INVALIDARG;
  std::string path = PathToNative(linkPath);
  if (EndsWithNoCase(path, ".lnk")) path.resize(path.size() - 4);
  if (!EndsWithNoCase(path, ".desktop")) path += ".desktop";
  const std::string text = DesktopEntryText(FileStem(path), target_);
  if (text.empty()) return E_INVALIDARG;

  // Written beside and renamed, so that a reader never sees half an entry. Desktops start only
  // entries that are executable.
  return ReplaceFileWhole(path, text.data(), text.size(), 0755) ? S_OK : E_FAIL;
}
