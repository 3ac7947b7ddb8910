// A page's clip-list file in the program folder: an int32 record count followed by exactly that
// many records, nothing else. Lists are rewritten whole after every add and delete.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "clips/ClipRecord.h"

// Capacity of every clip table; an adder refuses a new record once kClipAddLimit are listed.
constexpr int kClipTableSize = 1000;
constexpr int kClipAddLimit = 999;

constexpr char kMusicListFile[] = "mp3taginfo.dat";
constexpr char kVoiceClipListFile[] = "peoplemp3taginfo.dat";
constexpr char kSpeechListFile[] = "ttsmp3taginfo.dat";
constexpr char kProducedListFile[] = "tollevinfo.dat";

// Every clip list of the program folder, and whether its records are TextClipRecords.
struct ClipListKind {
  const char* file;
  bool withText;
};
inline constexpr ClipListKind kClipLists[] = {
    {kMusicListFile, false}, {kVoiceClipListFile, true}, {kSpeechListFile, true}, {kProducedListFile, true}};

// The list file's path in the program folder.
std::string ClipListPath(const char* fileName);

// Reads records into table[0..] until the file's count, its end or `capacity` records kept; each
// record's texts are terminated, its reserved field cleared and its analysis files taken from the
// list's own folder (RebaseClipFiles). keep (optional) decides per record whether it stays. A file
// that is missing, is no regular file or cannot be opened gives 0.
int LoadClipList(const char* path, ClipRecord* table, int capacity,
                 const std::function<bool(ClipRecord&)>& keep = nullptr);
int LoadClipList(const char* path, TextClipRecord* table, int capacity,
                 const std::function<bool(TextClipRecord&)>& keep = nullptr);

// How a list file reads back as a whole.
enum class ClipListState {
  kMissing,  // nothing at all stands under its name: the list is empty
  kWhole,    // a regular file of its count and exactly that many records, at most kClipTableSize
  kDamaged,  // anything else: cut, longer, not a regular file, a link to nothing, unreadable
};
// Every record of the list as the file holds it (texts terminated, paths not taken elsewhere);
// with kDamaged the records are empty and *why (optional) says what is wrong.
ClipListState ReadWholeClipList(const char* path, std::vector<ClipRecord>* records, std::string* why = nullptr);
ClipListState ReadWholeClipList(const char* path, std::vector<TextClipRecord>* records, std::string* why = nullptr);

// Why a save left the old list where it was.
struct ClipListSaveFailure {
  bool damagedNotKept = false;  // the old list does not read back whole and could not be kept aside
  int error = 0;                // errno of the step that failed
};

// Writes the count and records 0 .. count - 1. The old file is replaced only by a complete new
// one: false, with the old file kept, when it cannot be written. An old list that does not read back
// whole is first kept aside as it is (DamagedListCopy.h); when it cannot be, nothing is saved.
// keptAside (optional) gets the on-disk path of that copy when the save made one, else empty;
// failure (optional) says why a save failed.
bool SaveClipList(const char* path, const ClipRecord* table, int count, std::string* keptAside = nullptr,
                  ClipListSaveFailure* failure = nullptr);
bool SaveClipList(const char* path, const TextClipRecord* table, int count, std::string* keptAside = nullptr,
                  ClipListSaveFailure* failure = nullptr);
