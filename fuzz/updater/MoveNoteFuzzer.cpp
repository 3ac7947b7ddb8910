// The note of an update's moves as a crash, a damaged disk or another program may leave it: a note
// that reads whole is written back as the same text, and a start's recovery over it, in a program
// folder that holds links to a folder outside, reaches nothing outside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "updater/moves/MoveNote.h"
#include "updater/moves/StagingFolder.h"
#include "updater/moves/UpdateMoves.h"

namespace fs = std::filesystem;

namespace {

const fs::path& NoteRoot() {
  // Never destroyed: the clean-up at exit still needs it.
  static const fs::path& root = *new fs::path([] {
    char name[] = "/tmp/orv_move_note_fuzz_XXXXXX";
    const fs::path made(mkdtemp(name) ? name : "/tmp/orv_move_note_fuzz");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(NoteRoot(), ec);
    });
    return made;
  }());
  return root;
}

void WriteBytes(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  MoveNote note;
  if (!ReadMoveNote(text, &note)) return 0;
  MoveNote again;
  if (!ReadMoveNote(MoveNoteText(note), &again) || MoveNoteText(again) != MoveNoteText(note)) __builtin_trap();

  const fs::path program = NoteRoot() / "program";
  const fs::path outside = NoteRoot() / "outside";
  std::error_code ec;
  fs::remove_all(program, ec);
  fs::remove_all(outside, ec);
  const fs::path staging = program / kStagingName;
  fs::create_directories(staging / kStagedFilesName / "sub", ec);
  fs::create_directories(staging / kBackupName, ec);
  fs::create_directories(outside / "kept", ec);
  fs::create_directory_symlink(outside, program / "link", ec);
  fs::create_directory_symlink(outside, staging / kStagedFilesName / "link", ec);
  fs::create_directory_symlink(outside, staging / kBackupName / "0", ec);
  WriteBytes(outside / "kept" / "file", data, size);
  WriteBytes(staging / kStagedFilesName / "sub" / "file", data, size);
  WriteBytes(staging / kMoveNoteName, data, size);
  std::string why;
  UpdateMoves(program.string()).Recover(&why);
  // Nothing outside changed, and nothing beside the two folders.
  if (!fs::is_regular_file(outside / "kept" / "file", ec)) __builtin_trap();
  for (const auto& entry : fs::directory_iterator(outside, ec)) {
    if (entry.path().filename() != "kept") __builtin_trap();
  }
  for (const auto& entry : fs::directory_iterator(NoteRoot(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name != "program" && name != "outside") __builtin_trap();
  }
  return 0;
}
