// The journal of temporary files. Every temporary file lies beside its target (its rename has to
// stay on one file system), so a writer that is killed may leave one anywhere, the user's output
// folder among them. Before such a file is created, its exact name, its folder and its writer are
// noted in the journal; the next start removes each noted file whose writer has ended and clears
// the notes. Nothing is ever removed for what its name looks like.
//
// The journal is text, one note per line, each appended whole under a lock:
//   "T1 <boot id> <pid> <start ticks> <folder device> <folder inode> <path in hex> <check>"
// <check> is the 64-bit FNV-1a of the text before it, in hex. A line that does not read whole (cut
// by a crash, damaged on disk) is skipped, and so is the file it names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"

struct TempNote {
  std::string bootId;               // the boot the writer ran in ("-" when unknown)
  std::int64_t pid = 0;             // the writer
  std::uint64_t startTicks = 0;     // its start, in clock ticks after boot
  std::uint64_t folderDevice = 0;   // the folder the file was created in
  std::uint64_t folderInode = 0;
  std::string path;                 // absolute on-disk path of the file
};

// This process's note for a temporary file about to be created (UTF-8 path, made absolute); false
// when its folder cannot be found.
PLATFORM_API bool TempNoteFor(const std::string& path, TempNote* note);
// The note as a journal line, newline included.
PLATFORM_API std::string TempJournalLine(const TempNote& note);
// The whole notes of a journal's text, in order; damaged lines are left out.
PLATFORM_API std::vector<TempNote> ParseTempJournal(std::string_view text);

// Reads a journal file (UTF-8 path): true with no notes when there is none; false when something
// other than a regular file lies in its place or it cannot be read.
PLATFORM_API bool ReadTempJournal(const std::string& journal, std::vector<TempNote>* notes);

// Whether the note's writer still runs: the same boot, and a live process of that id that started
// at that time.
PLATFORM_API bool TempWriterRunning(const TempNote& note);

// Removes each noted file whose writer has ended (only that name, in that very folder, and only
// while it is a regular file) and keeps the notes of writers that still run; a journal that cannot
// be read removes nothing. Only notes of files in the journal's own folder or in one of `folders`
// (UTF-8 paths) are acted on, judged by the folder the file was made in, not by its path; a folder
// named by a link is none of them. Every other note is dropped unread: a journal copied with its
// folder, or written by hand, reaches nothing outside. Returns how many files were removed. Only
// the program folder's one running copy may sweep its journal.
PLATFORM_API int SweepTempJournal(const std::string& journal, const std::vector<std::string>& folders = {});

// Sweeps the journal (UTF-8 path), then notes every later temporary file of this process in it.
// Returns how many files the sweep removed.
PLATFORM_API int StartTempJournal(const std::string& journal, const std::vector<std::string>& folders = {});
// Stops noting.
PLATFORM_API void StopTempJournal();

// Whether notes can be added to the journal (UTF-8 path): a regular file that opens for writing, or
// nothing under its name (the first note makes it, when its folder takes files). Asks without
// writing or making anything.
PLATFORM_API bool TempJournalTakesNotes(const std::string& journal);

// Notes a temporary file about to be created (UTF-8 path). True when noted, or when no journal is
// kept; safe from any thread.
PLATFORM_API bool NoteTempFile(const std::string& path);
