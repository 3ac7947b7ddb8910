#include "platform/base/ProgramFolder.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::mutex g_folderLock;
std::string g_folder;

std::string FolderOfExecutable() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

}  // namespace

std::string ProgramFolderUtf8() {
  std::lock_guard lock(g_folderLock);
  if (g_folder.empty()) g_folder = FolderOfExecutable();
  return g_folder;
}

void SetProgramFolderUtf8(const std::string& folder) {
  std::lock_guard lock(g_folderLock);
  g_folder = folder;
  while (g_folder.size() > 1 && g_folder.back() == '/') g_folder.pop_back();
}
