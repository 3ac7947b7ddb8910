/*
 * Writes the program's desktop shortcut and a "Zentravo" program group, using folder values read
 * from the user's Shell Folders registry key. The no-argument CreateProgramShortcuts gathers the
 * program path, those folders and the temporary folder, and the three-argument form does the
 * writing. It writes nothing when a folder value is too short, or when the program sits inside the
 * templates or temporary folder. Each shortcut goes through WriteOnce, which skips an entry that
 * already exists, saves through CreateShellLink and tells the shell of the new file and its
 * folder. The result is the number of shortcuts written, from 0 to 4.
 */
#include "shell/app/ProgramShortcuts.h"

#include <cstdlib>

#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "platform/shell/Shell.h"
#include "program/MakerLinks.h"
#include "util/RegistryKey.h"

namespace {

// Contains also ignores parts this short, so an empty temporary folder never matches the program
// path.
constexpr std::size_t kMeaningfulLength = 3;  // shorter folder values count as missing

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Contains(const std::string& text, const std::string& part) {
  return part.size() > kMeaningfulLength && text.find(part) != std::string::npos;
}

// "/a/b/x.lnk" gives "/a/b"; a path without a slash gives an empty string, and "/x" gives "" as
// well.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The desktop entry a ".lnk" name is written as.
std::string EntryPath(const std::string& link) { return link.substr(0, link.size() - 4) + ".desktop"; }

// An entry that exists is left as the user may have arranged it.
int WriteOnce(const std::string& target, const std::string& link) {
  // The check is on the ".desktop" name the link is saved as, e.g. ".../Ardento.lnk" is looked for
  // as ".../Ardento.desktop".
  if (Exists(EntryPath(link))) return 0;
  if (!CreateShellLink(target.c_str(), link.c_str())) {
    ORV_TRACE_WARN("shortcuts", "%s not written", link.c_str());
    return 0;
  }
  NotifyShellOfPath(SHCNE_CREATE | SHCNE_INTERRUPT, link.c_str());
  return 1;
}

std::string ReadFolder(CRegistryKey& key, const char* name) {
  CString value;
  if (!key.ReadString(name, value)) return std::string();
  return std::string(value.GetString());
}

}  // namespace

int CreateShellLink(const char* target, const char* linkPath) {
  ShellLink link;
  if (FAILED(link.SetPath(target))) return 0;
  // Desktop entries carry no hot key: none is asked for, so no key of the desktop is taken.
  return SUCCEEDED(link.Save(linkPath, TRUE)) ? 1 : 0;
}

void NotifyShellOfPath(LONG eventId, const char* path) {
  SHChangeNotify(eventId, SHCNF_PATH | SHCNF_FLUSH, path, nullptr);
  const std::string folder = FolderPart(path);
  SHChangeNotify(SHCNE_UPDATEDIR | SHCNE_INTERRUPT, SHCNF_PATH | SHCNF_FLUSH, folder.c_str(), nullptr);
}

ShortcutFolders UserShortcutFolders() {
  CRegistryKey key(HKEY_CURRENT_USER);
  if (!key.Open("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders")) return {};
  return {ReadFolder(key, "Desktop"), ReadFolder(key, "Programs"), ReadFolder(key, "Templates")};
}

int CreateProgramShortcuts(const std::string& programPath, const ShortcutFolders& folders,
                           const std::string& tempFolder) {
  // A missing registry key gives empty values, so this first check returns 0 before anything is
  // written.
  if (folders.templates.size() <= kMeaningfulLength) return 0;
  if (Contains(programPath, folders.templates) || Contains(programPath, tempFolder)) return 0;
  if (folders.desktop.size() <= kMeaningfulLength || folders.programs.size() <= kMeaningfulLength) return 0;

  const std::string group = folders.programs + "/Zentravo";
  if (CreateDirectoryA(group.c_str(), nullptr)) NotifyShellOfPath(SHCNE_MKDIR | SHCNE_INTERRUPT, group.c_str());
  int written = WriteOnce(programPath, folders.desktop + "/Ardento.lnk");
  written += WriteOnce(programPath, group + "/Ardento.lnk");
  written += WriteOnce(g_szMakerWebPage, group + "/访问Zentravo网站.lnk");
  written += WriteOnce(g_szMakerRecordingSite, group + "/Zentravo广告录制网站.lnk");
  return written;
}

int CreateProgramShortcuts() {
  // _tempnam allocates a name in the folder temporary files go to; only its folder part is kept,
  // and a null result leaves it empty.
  char* probe = _tempnam("./", "tmp_v");
  const std::string tempFolder = probe ? FolderPart(probe) : std::string();
  std::free(probe);
  return CreateProgramShortcuts(ProgramFolderGb() + "/Orvane", UserShortcutFolders(), tempFolder);
}
