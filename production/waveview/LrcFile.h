// Timed text beside a track: the ".lrc" file, whose lines carry time tags such as "[01:23]" or
// "[01:23.45]" before their text.
#pragma once

#include <string>

struct LrcEntry {
  float seconds;
  char text[255];  // the text after the time tags, line end included
};

constexpr int kMaxLrcEntries = 255;

// The track path up to its last "." followed by ".lrc" (".lrc" alone when the path has no ".").
std::string LrcPathFor(const char* trackPath);

// Adds the entries of one line to entries[0 .. capacity); several time tags give several entries
// with the same text.
void ParseLrcLine(const char* line, LrcEntry* entries, int* count, int capacity);

// Reads the whole file into entries; the number of entries, 0 when the file is missing.
int ReadLrcEntries(const char* path, LrcEntry* entries, int capacity);
