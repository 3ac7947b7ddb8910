#include "audio/Id3v1Tag.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/Path.h"

const char* const g_id3Genres[kId3GenreCount + 1] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave",
    "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock",
    // The common extension.
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House",
    "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue",
    "Salsa", "Trash Metal", nullptr};

namespace {

constexpr long kTagSize = 128;

bool IsMp3Name(const char* path) {
  if (path == nullptr) return false;
  size_t n = std::strlen(path);
  return n >= 4 && strcasecmp(path + n - 4, ".mp3") == 0;
}

// Reads the last 128 bytes; false when the file is shorter.
bool ReadLastBlock(FILE* f, unsigned char block[kTagSize]) {
  return std::fseek(f, -kTagSize, SEEK_END) == 0 && std::fread(block, 1, kTagSize, f) == kTagSize;
}

bool HasTag(FILE* f) {
  unsigned char block[kTagSize];
  return ReadLastBlock(f, block) && std::memcmp(block, "TAG", 3) == 0;
}

// Lets the writers change a read-only file.
void MakeWritable(const char* path) {
  std::string native = PathToNative(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
    ::chmod(native.c_str(), st.st_mode | S_IWUSR);
}

FILE* OpenForWriting(const char* path) {
  if (!IsMp3Name(path)) return nullptr;
  MakeWritable(path);
  return PlatformFopen(path, "r+b");
}

// Clears a field at its offset from the end and writes the text unless it is the default.
void WriteField(const char* path, long fromEnd, size_t width, const char* text, const char* defaultText) {
  FILE* f = OpenForWriting(path);
  if (f == nullptr) return;
  if (HasTag(f) && std::fseek(f, -fromEnd, SEEK_END) == 0) {
    char field[30] = {};
    if (text != nullptr && *text != '\0' && std::strcmp(text, defaultText) != 0) {
      std::memcpy(field, text, std::min(width, std::strlen(text)));
    }
    std::fwrite(field, 1, width, f);
  }
  std::fclose(f);
}

void WriteByte(const char* path, long fromEnd, BYTE value) {
  FILE* f = OpenForWriting(path);
  if (f == nullptr) return;
  if (HasTag(f) && std::fseek(f, -fromEnd, SEEK_END) == 0) std::fputc(value, f);
  std::fclose(f);
}

}  // namespace

Id3TagInfo CId3v1Tag::ReadTag(const char* path) {
  Id3TagInfo info;
  if (!IsMp3Name(path)) return info;
  FILE* f = PlatformFopen(path, "rb");
  if (f == nullptr) return info;
  unsigned char block[kTagSize];
  bool tagged = ReadLastBlock(f, block) && std::memcmp(block, "TAG", 3) == 0;
  std::fclose(f);
  if (!tagged) return info;
  char* text = reinterpret_cast<char*>(block + 3);
  for (int i = 0; i < 123; ++i) {
    if (text[i] == '\0') text[i] = ' ';
  }
  info.title.assign(text, 30);
  info.artist.assign(text + 30, 30);
  info.album.assign(text + 60, 30);
  info.year.assign(text + 90, 4);
  info.comment.assign(text + 94, 28);
  info.track = block[126];
  info.genre = block[127];
  info.noTag = 0;
  return info;
}

int CId3v1Tag::EnsureTag(const char* path) {
  FILE* f = OpenForWriting(path);
  if (f == nullptr) return 1;
  if (!HasTag(f) && std::fseek(f, 0, SEEK_END) == 0) {
    unsigned char block[kTagSize] = {'T', 'A', 'G'};
    std::fwrite(block, 1, sizeof block, f);
  }
  std::fclose(f);
  return 1;
}

int CId3v1Tag::WriteTitle(const char* path, const char* text) {
  WriteField(path, 125, 30, text, "notitle");
  return 1;
}
int CId3v1Tag::WriteArtist(const char* path, const char* text) {
  WriteField(path, 95, 30, text, "noartist");
  return 1;
}
int CId3v1Tag::WriteAlbum(const char* path, const char* text) {
  WriteField(path, 65, 30, text, "noalbum");
  return 1;
}
int CId3v1Tag::WriteYear(const char* path, const char* text) {
  WriteField(path, 35, 4, text, "noyear");
  return 1;
}
int CId3v1Tag::WriteComment(const char* path, const char* text) {
  WriteField(path, 31, 28, text, "nocomment");
  return 1;
}
int CId3v1Tag::WriteTrack(const char* path, BYTE track) {
  WriteByte(path, 2, track);
  return 1;
}
int CId3v1Tag::WriteGenre(const char* path, BYTE genre) {
  WriteByte(path, 1, genre);
  return 1;
}

int CId3v1Tag::RemoveTag(const char* path) {
  FILE* f = OpenForWriting(path);
  if (f == nullptr) return 1;
  bool tagged = HasTag(f);
  long size = tagged && std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  std::fclose(f);
  if (tagged && size >= kTagSize) {
    if (::truncate(PathToNative(path).c_str(), size - kTagSize) != 0) return 1;
  }
  return 1;
}

int CId3v1Tag::GenreIndex(const char* name) {
  for (int i = 0; i < kId3GenreCount; ++i) {
    if (name != nullptr && std::strcmp(g_id3Genres[i], name) == 0) return i;
  }
  return kId3GenreCount;
}

const char* CId3v1Tag::GenreName(int index) {
  return index >= 0 && index < kId3GenreCount ? g_id3Genres[index] : "Other";
}
