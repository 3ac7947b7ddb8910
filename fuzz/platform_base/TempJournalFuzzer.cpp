// The journal of temporary files as a crash, a damaged disk or another program may leave it: read
// from disk, every note it yields judged, and written again to the same note; then swept where it
// lies, in a folder of its own that holds nothing else, so that a note naming any other folder is
// dropped unread.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/TempJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const struct Folder {
    Folder() {
      char made[] = "/tmp/orv_journal_fuzz_XXXXXX";
      if (mkdtemp(made) != nullptr) path = made;
    }
    ~Folder() { rmdir(path.c_str()); }
    std::string path = "/nonexistent";
  } folder;
  const std::string path = folder.path + "/Orvane.journal";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::vector<TempNote> notes;
  ReadTempJournal(path, &notes);
  for (const TempNote& note : notes) {
    TempWriterRunning(note);
    // A note that reads whole is written back as the same line.
    const std::vector<TempNote> again = ParseTempJournal(TempJournalLine(note));
    if (again.size() != 1 || again[0].path != note.path || again[0].pid != note.pid ||
        again[0].startTicks != note.startTicks || again[0].bootId != note.bootId) {
      __builtin_trap();
    }
  }
  SweepTempJournal(path);
  std::remove(path.c_str());
  return 0;
}
