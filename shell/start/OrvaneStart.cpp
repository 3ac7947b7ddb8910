// Entry point of Orvane. An update that was stopped in its moves may have left any mix of old and
// new files, libraries included; this start needs no library of the program folder, so it runs
// whatever the mix, ends those moves first and only then loads the program proper, so that the
// program and every library it needs come from one version. When the moves cannot be ended it
// loads nothing: it says why in a box of its own and ends with status 1. So it does, before anything
// is written, for a folder whose path the program could not hold.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/base/CarriedBytes.h"
#include "shell/start/ProgramEntry.h"
#include "shell/start/StartBox.h"
#include "updater/moves/PendingUpdate.h"

namespace {

constexpr char kTitle[] = "Orvane";

// What the user is told when the program may not start, around the program folder's path.
const struct {
  PendingOutcome outcome;
  const char8_t* before;
  const char8_t* after;
} kCannotStart[] = {
    {PendingOutcome::kStuck, u8"程序文件夹“",
     u8"”里的一次升级在替换程序文件时中断了，它既不能完成也不能撤回，所以程序没有启动。"
     u8"请重新安装程序，或者用升级前的备份替换这个文件夹。"},
    {PendingOutcome::kBusy, u8"另一个程序正在升级程序文件夹“",
     u8"”，所以程序没有启动。请等升级结束后再启动程序。"},
    {PendingOutcome::kOwnerMustEnd, u8"程序文件夹“",
     u8"”正在由它的所有者升级，当前用户无法读取或完成这次升级，所以程序没有启动。"
     u8"请让这个文件夹的所有者启动一次程序，之后再启动程序。"},
};

// The program keeps paths below its folder in fields of 512 bytes of program text; the folder leaves
// room there for a name of the longest the disk allows. Bytes of a name that are no UTF-8 take four
// bytes each in program text.
constexpr std::size_t kLongestFolderText = 512 - 1 - 256;

constexpr char8_t kFolderTooLongBefore[] = u8"程序文件夹“";
constexpr char8_t kFolderTooLongAfter[] =
    u8"”的路径中有不是UTF-8编码的文件夹名，程序无法完整记住这个路径，所以程序没有启动，也没有改动任何文件。"
    u8"请把这些文件夹重新命名，或者把程序文件夹移到一个较短的路径下，再启动程序。";

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

void Tell(const std::string& text) {
  std::string why;
  if (!ShowStartBox(kTitle, text, &why)) {
    std::fprintf(stderr, "Orvane: not started, and no box shows why: %s\n%s\n", why.c_str(), text.c_str());
  }
}

// Whether the program can hold the folder's path; otherwise the user has been told why.
bool FolderFitsProgramText(const std::string& folder) {
  const std::string text = CarryNative(folder);
  if (text.size() <= kLongestFolderText || !HoldsCarriedBytes(text)) return true;
  Tell(Utf8(kFolderTooLongBefore) + ShowNativeUtf8(folder) + Utf8(kFolderTooLongAfter));
  return false;
}

// Whether the program proper may be loaded; otherwise the user has been told why.
bool MayLoadProgram(PendingOutcome outcome, const std::string& folder) {
  for (const auto& c : kCannotStart) {
    if (c.outcome != outcome) continue;
    Tell(Utf8(c.before) + ShowNativeUtf8(folder) + Utf8(c.after));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!FolderFitsProgramText(ThisProgramFolder())) return 1;
  const PendingOutcome outcome = FinishPendingUpdateAtStart(argv);
  const std::string folder = ThisProgramFolder();
  if (!MayLoadProgram(outcome, folder)) return 1;
  // Global, as the libraries of a program's own start are: the platform finds its exports there.
  void* program = dlopen((folder + "/" + kProgramLibrary).c_str(), RTLD_NOW | RTLD_GLOBAL);
  const auto entry = program ? reinterpret_cast<ProgramEntry>(dlsym(program, kProgramEntry)) : nullptr;
  if (entry == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 127;  // what the loader gives for a program whose libraries do not load
  }
  return entry(argc, argv);
}
