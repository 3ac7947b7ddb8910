/*
 * Start-up's environment checks: each Check function turns a value the caller measured (whether
 * the folder lock is held, the count of wave outputs, the DirectX version text) into a refusal for
 * the box, or into nothing when start-up may go on. ReadDirectXVersion reads that text from the
 * registry, and the updater functions move the updater to a fixed name and delete it from there at
 * a later start.
 */
#include "shell/app/StartupChecks.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/FileSystem.h"
#include "util/RegistryKey.h"

const char kRetiredUpdaterName[] = "tmpreset.000";
const char kStartupBoxTitle[] = "Zentravo公司";

namespace {
constexpr int kLowestDirectX = 7;
constexpr char kUpdaterProgram[] = "Pelluck.exe";
}  // namespace

std::optional<StartupRefusal> CheckFolderLock(bool locked) {
  if (locked) return std::nullopt;
  return StartupRefusal{"程序文件夹中的Orvane.lock无法打开或加锁（它不是普通文件，或程序文件夹不可写，"
                        "或文件系统不支持文件锁），"
                        "无法防止同时运行两个程序，程序无法运行",
                        kStartupBoxTitle};
}

std::optional<StartupRefusal> CheckSoundOutput(UINT outputDevices) {
  if (outputDevices >= 1) return std::nullopt;
  return StartupRefusal{"无声卡，或检测声卡失败，程序无法运行", kStartupBoxTitle};
}

int DirectXMinorNumber(const char* version) {
  const char* dot = version ? std::strchr(version, '.') : nullptr;
  // Only the digits right after the first dot count, and atoi stops at the next dot:
  // "4.06.02.0436" gives 6, while "4" and "4.x" give -1.
  if (!dot || !std::isdigit(static_cast<unsigned char>(dot[1]))) return -1;
  return std::atoi(dot + 1);
}

std::optional<StartupRefusal> CheckDirectX(const char* version) {
  const int number = DirectXMinorNumber(version);
  // A -1, from text with no number, passes instead of refusing.
  if (number < 0 || number >= kLowestDirectX) return std::nullopt;
  char text[160];
  std::snprintf(text, sizeof text, "Ardento需要求安装DirectX 7及以上产品，目前仅安装DirectX %d，需升级", number);
  return StartupRefusal{text, "Zentravo公司版权所有"};
}

std::optional<std::string> ReadDirectXVersion() {
  CRegistryKey key(HKEY_LOCAL_MACHINE);
  if (!key.Open("Software\\Microsoft\\DirectX")) return std::nullopt;
  CString version;
  key.ReadString("Version", version);
  return std::string(version.GetString());
}

void DeleteRetiredUpdater(const std::string& folder) { DeleteFileA((folder + "/" + kRetiredUpdaterName).c_str()); }

bool RetireUpdater(const std::string& folder) {
  const std::string updater = folder + "/" + kUpdaterProgram;
  if (GetFileAttributesA(updater.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  return MoveFileA(updater.c_str(), (folder + "/" + kRetiredUpdaterName).c_str()) != FALSE;
}
