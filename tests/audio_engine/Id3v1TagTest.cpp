#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "audio/Id3v1Tag.h"
#include "tests/audio_engine/AudioTestFiles.h"

namespace {

// 300 bytes of audio followed by a tag block with the given fields.
std::vector<std::uint8_t> TaggedFile(const std::string& title, const std::string& comment30, int track,
                                     int genre) {
  std::vector<std::uint8_t> bytes(428, 0x55);
  std::uint8_t* tag = bytes.data() + 300;
  std::memset(tag, 0, 128);
  std::memcpy(tag, "TAG", 3);
  std::memcpy(tag + 3, title.data(), std::min<size_t>(title.size(), 30));
  std::memcpy(tag + 33, "Artist", 6);
  std::memcpy(tag + 63, "Album", 5);
  std::memcpy(tag + 93, "1999", 4);
  std::memcpy(tag + 97, comment30.data(), std::min<size_t>(comment30.size(), 30));
  if (track >= 0) tag[126] = static_cast<std::uint8_t>(track);
  tag[127] = static_cast<std::uint8_t>(genre);
  return bytes;
}

std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

TEST(Id3v1TagTest, TagWrittenByTheEncoderIsRead) {
  TempFolder folder;
  std::string wav = folder.File("t.wav");
  std::string mp3 = folder.File("t.mp3");
  if (!MakeTone(wav, 0.5) ||
      !Encode(wav, mp3, "--id3v1-only --tt Title --ta Artist --tl Album --ty 2024 --tc Comment --tg Rock")) {
    GTEST_SKIP() << "sox or lame missing";
  }
  Id3TagInfo info = CId3v1Tag().ReadTag(mp3.c_str());
  EXPECT_EQ(info.noTag, 0);
  EXPECT_EQ(info.title, Padded("Title", 30));
  EXPECT_EQ(info.artist, Padded("Artist", 30));
  EXPECT_EQ(info.album, Padded("Album", 30));
  EXPECT_EQ(info.year, "2024");
  EXPECT_EQ(info.comment, Padded("Comment", 28));
  EXPECT_EQ(info.genre, 17);
}

TEST(Id3v1TagTest, OnlyMp3NamesAreRead) {
  TempFolder folder;
  struct Case {
    const char* name;
    bool read;
  };
  const Case cases[] = {
      {"a.mp3", true}, {"b.Mp3", true}, {"c.MP3", true}, {"d.mp3 ", false}, {"e.mpeg", false}};
  for (const Case& c : cases) {
    WriteAll(folder.File(c.name), TaggedFile("Song", "", 3, 5));
    Id3TagInfo info = CId3v1Tag().ReadTag(folder.File(c.name).c_str());
    EXPECT_EQ(info.noTag, c.read ? 0 : 1) << c.name;
    EXPECT_EQ(info.genre, c.read ? 5 : 12) << c.name;
  }
}

TEST(Id3v1TagTest, NulBytesBecomeBlanksAndFieldsKeepTheirWidth) {
  TempFolder folder;
  std::string path = folder.File("t.mp3");
  WriteAll(path, TaggedFile("0123456789", "", 7, 255));
  Id3TagInfo info = CId3v1Tag().ReadTag(path.c_str());
  EXPECT_EQ(info.title, "0123456789" + std::string(20, ' '));
  EXPECT_EQ(info.comment, std::string(28, ' '));
  EXPECT_EQ(info.track, 7);
  EXPECT_EQ(info.genre, 255);
}

TEST(Id3v1TagTest, ThirtyCharacterCommentLosesTwoCharactersToTheTrack) {
  TempFolder folder;
  std::string path = folder.File("t.mp3");
  WriteAll(path, TaggedFile("x", "abcdefghijklmnopqrstuvwxyz1234", -1, 0));
  Id3TagInfo info = CId3v1Tag().ReadTag(path.c_str());
  EXPECT_EQ(info.comment, "abcdefghijklmnopqrstuvwxyz12");
  EXPECT_EQ(info.track, '4');
}

TEST(Id3v1TagTest, MissingShortOrUntaggedFilesGiveTheNoTagResult) {
  TempFolder folder;
  WriteAll(folder.File("short.mp3"), {'T', 'A', 'G', 1, 2});
  WriteAll(folder.File("plain.mp3"), std::vector<std::uint8_t>(1000, 0));
  for (const char* name : {"short.mp3", "plain.mp3", "missing.mp3"}) {
    Id3TagInfo info = CId3v1Tag().ReadTag(folder.File(name).c_str());
    EXPECT_EQ(info.noTag, 1) << name;
    EXPECT_EQ(info.genre, 12) << name;
    EXPECT_TRUE(info.title.empty() && info.comment.empty()) << name;
  }
}

TEST(Id3v1TagTest, WritersChangeOnlyAnExistingTag) {
  TempFolder folder;
  std::string path = folder.File("w.mp3");
  WriteAll(path, std::vector<std::uint8_t>(500, 0x55));
  CId3v1Tag tag;
  // Without a tag a field writer would overwrite audio: nothing is written.
  tag.WriteTitle(path.c_str(), "Lost");
  EXPECT_EQ(ReadAll(path), std::vector<std::uint8_t>(500, 0x55));
  ::chmod(path.c_str(), 0444);
  tag.EnsureTag(path.c_str());
  ASSERT_EQ(ReadAll(path).size(), 628u);
  tag.EnsureTag(path.c_str());
  EXPECT_EQ(ReadAll(path).size(), 628u) << "a second tag is not appended";
  tag.WriteTitle(path.c_str(), "A title longer than thirty characters");
  tag.WriteYear(path.c_str(), "2010");
  tag.WriteGenre(path.c_str(), 8);
  tag.WriteTrack(path.c_str(), 4);
  Id3TagInfo info = tag.ReadTag(path.c_str());
  EXPECT_EQ(info.title, "A title longer than thirty cha");
  EXPECT_EQ(info.year, "2010");
  EXPECT_EQ(info.genre, 8);
  EXPECT_EQ(info.track, 4);
  tag.WriteYear(path.c_str());  // the default only clears
  EXPECT_EQ(tag.ReadTag(path.c_str()).year, "    ");
  tag.RemoveTag(path.c_str());
  EXPECT_EQ(ReadAll(path), std::vector<std::uint8_t>(500, 0x55));
}

TEST(Id3v1TagTest, GenreList) {
  CId3v1Tag tag;
  EXPECT_EQ(tag.GenreIndex("Blues"), 0);
  EXPECT_EQ(tag.GenreIndex("Other"), 12);
  EXPECT_EQ(tag.GenreIndex("Hard Rock"), 79);
  EXPECT_EQ(tag.GenreIndex("Folk"), 80);
  EXPECT_EQ(tag.GenreIndex("rock"), 145) << "case-sensitive";
  EXPECT_STREQ(tag.GenreName(144), "Trash Metal");
  EXPECT_STREQ(tag.GenreName(143), "Salsa");
  EXPECT_STREQ(tag.GenreName(145), "Other");
  EXPECT_STREQ(tag.GenreName(-1), "Other");
  EXPECT_EQ(g_id3Genres[kId3GenreCount], nullptr);
}

}  // namespace
