// A module's resource script as a damaged or changed program folder may hold it: string tables,
// menus, tool bars, dialogs and image names, with an ids header and an image beside it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/afx/ResourceScript.h"

namespace {

// A module folder of this process, with a sibling "skin" folder, an ids header and an image.
const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/orv_rc_fuzz_XXXXXX";
    const std::string root = mkdtemp(name) ? name : "/tmp";
    const std::string module = root + "/module";
    mkdir(module.c_str(), 0700);
    mkdir((root + "/skin").c_str(), 0700);
    if (FILE* f = std::fopen((module + "/Ids.h").c_str(), "w")) {
      std::fputs("#pragma once\n#define IDS_ONE 101\n#define IDD_MAIN 102\n#define IDC_TWO IDS_ONE\n", f);
      std::fclose(f);
    }
    if (FILE* f = std::fopen((root + "/skin/SkinIds.h").c_str(), "w")) {
      std::fputs("#define IDR_SKIN 900\n", f);
      std::fclose(f);
    }
    return module;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ResourceTable table;
  std::string error;
  ParseResourceScript(text, Folder(), table, error);
  return 0;
}
