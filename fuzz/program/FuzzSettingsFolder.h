// A program folder of its own for a fuzz run, where the settings file is written from each input.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/ProgramFolder.h"
#include "program/Settings.h"

inline const std::string& FuzzProgramFolder() {
  // Never destroyed: the clean-up at exit still needs it.
  static const std::string& folder = *new std::string([] {
    // In memory where the system offers it: every input replaces the settings file, and a disk's
    // file system pushes each replacement out to the disk at once.
    struct stat shm {};
    const std::string base = stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm" : "/tmp";
    const std::string made = base + "/orv_settings_load_fuzz_" + std::to_string(getpid());
    mkdir(made.c_str(), 0700);
    SetProgramFolderUtf8(made);
    // The settings writer may leave more than the file itself.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(FuzzProgramFolder(), ec);
    });
    return made;
  }());
  return folder;
}

// The input becomes the settings file "Quenzo.ini" of the folder.
inline void WriteFuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzProgramFolder() + "/" + kSettingsFile;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}
