// The ID3v1 tag: the 128-byte block at the end of an MP3 file.
#pragma once

#include <span>
#include <string>

#include "platform/base/Types.h"

struct Id3TagInfo {
  std::string title;    // 30 characters, NUL bytes shown as blanks, not trimmed
  std::string artist;   // 30
  std::string album;    // 30
  std::string year;     // 4
  std::string comment;  // 28
  int track = 0;
  int genre = 12;  // "Other"
  int noTag = 1;
};

constexpr int kId3GenreCount = 145;
// The genre names by index, ending with a null entry.
extern const char* const g_id3Genres[kId3GenreCount + 1];

class CId3v1Tag {
 public:
  CId3v1Tag() = default;
  virtual ~CId3v1Tag() = default;

  // Only files named "*.mp3" (any letter case) are read.
  Id3TagInfo ReadTag(const char* path);

  // Writers return 1. The field writers change nothing in a file that has no tag.
  int EnsureTag(const char* path);
  int WriteTitle(const char* path, const char* text = "notitle");
  int WriteArtist(const char* path, const char* text = "noartist");
  int WriteAlbum(const char* path, const char* text = "noalbum");
  int WriteYear(const char* path, const char* text = "noyear");
  int WriteComment(const char* path, const char* text = "nocomment");
  int WriteTrack(const char* path, BYTE track);
  int WriteGenre(const char* path, BYTE genre);
  int RemoveTag(const char* path);

  // 145 when the name is not in the list.
  int GenreIndex(const char* name);
  // "Other" for an index outside the list.
  const char* GenreName(int index);
  // The genre names in index order, for a list the window fills, and the entry it selects first.
  std::span<const char* const> GenreList() const { return {g_id3Genres, kId3GenreCount}; }
  static constexpr int kFirstGenreItem = 93;
};
