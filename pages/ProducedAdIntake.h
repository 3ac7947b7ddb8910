// Taking a produced advertisement voice into the list. The record and the scan are made on the
// GUI thread; a worker decodes the MP3 into the record's peak index and PCM cache and, once both
// are written whole and read back sound, destroys the MP3 it was started for, which from then on
// lives only in those two files.
#pragma once

#include <optional>
#include <string>

#include "clips/ClipRecord.h"
#include "clips/ClipScanState.h"
#include "platform/base/Types.h"
#include "program/BusyState.h"

// One intake's own scan, so a later intake never changes what an earlier worker decodes or destroys.
struct ProducedAdIntake {
  ClipScanState scan;
  HWND reportWnd = nullptr;  // the main window: the scan's notices and PN_SHOW_NEWEST_AD
  std::string outputFolder;  // the MP3 is destroyed only when it lies inside this folder
  // Counted in by the page when it starts the worker, so the program is busy before the worker
  // runs; the worker lets go once the files are written.
  std::optional<BusyJob> busy;
};

// Analyses the MP3 at path and fills the record (kind 6, no title, the advertisement text, the
// paths of its two files, made empty under a name from `now` in "dat" and "pcmdat" of the program
// folder), the coding facts its row shows and the intake, which decodes with the decoder kit
// whatever the MPEG version. False, with nothing made, when the MP3 is refused: its analysis or its
// first frame fails, or its path does not fit the record; also when the two files cannot be made.
bool PrepareProducedAd(const char* path, const char* text, const std::string& programFolder, const SYSTEMTIME& now,
                       TextClipRecord* record, Mp3FirstFrame* coding, ProducedAdIntake* intake);

// The worker's run: decodes (PN_ANALYSE_PROGRESS 10 and 11 to the report window), destroys
// the MP3 when the files are complete and then sends PN_SHOW_NEWEST_AD 11. 0 when done, -3 when the
// MP3 cannot be opened (nothing is sent or written).
int RunProducedAdIntake(ProducedAdIntake& intake);
// Thread procedure; owns and deletes the ProducedAdIntake it is given.
UINT FastCheckThread55(LPVOID intake);

// The scan wrote both files whole and the index read back is sound, holds every block and points
// inside the cache.
bool ClipFilesComplete(const ClipScanState& scan);
// Empties and deletes path when it is a regular file inside folder (paths in program text); false
// when the file was left as it was.
bool DestroyProducedMp3(const std::string& path, const std::string& folder);
