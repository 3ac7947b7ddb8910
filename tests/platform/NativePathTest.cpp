// Native paths through program text and back: every name on the disk, UTF-8 or not, opens the same
// file again, while real text keeps its plain program-text form and bytes that are no text show
// readably.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/base/CodePage.h"
#include "platform/base/FileFind.h"
#include "platform/base/Path.h"
#include "platform/base/Profile.h"
#include "platform/base/ProgramFolder.h"
#include "tests/platform/TempFolder.h"

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

struct NativeName {
  const char* what;
  std::string bytes;
};

// Names a folder can have on the disk.
const NativeName kNames[] = {
    {"GBK bytes of a Chinese system", "/tmp/\xB9\xE3\xB8\xE6/Orvane"},
    {"GBK bytes beside UTF-8", "/tmp/\xB9\xE3\xB8\xE6-" + U8(u8"广告") + "/a\\b"},
    {"a lone high byte", "/x/\xFF"},
    {"a lone continuation byte", "/x/\x80y"},
    {"a cut UTF-8 sequence", "/x/\xE4\xB8"},
    {"an overlong slash", "/x/\xC0\xAF"},
    {"a surrogate in UTF-8 form", "/x/\xED\xB2\xB9"},
    {"a code point past the last", "/x/\xF4\x90\x80\x80"},
    {"bytes of a carried form", "/x/\x84\x39\x81\x30\x84\x39\x8D\x37"},
    {"program text of a four-byte character", "/x/\x95\x32\x82\x36"},
    {"private-use characters", "/x/" + U8(u8"\uE000\uE78D\uE5E5\uF8FF")},
    {"characters of four-byte program text", "/x/" + U8(u8"\u0080\u00E9\U00020000\U0010FFFF")},
    {"plain UTF-8", "/home/" + U8(u8"用户/背景音乐 mix.mp3")},
};

TEST(NativePath, EveryNameComesBackWithItsOwnBytes) {
  for (const NativeName& n : kNames) {
    const std::string text = NativeToPath(n.bytes);
    EXPECT_EQ(Hex(PathToNative(text.c_str())), Hex(n.bytes)) << n.what;
    EXPECT_EQ(text.find('\0'), std::string::npos) << n.what;
  }
}

TEST(NativePath, RealTextKeepsItsProgramTextForm) {
  for (const char8_t* utf8 : {u8"/home/用户/背景音乐 mix.mp3", u8"/x/\uE000\uE5E5", u8"/x/\u00E9\U00020000"}) {
    EXPECT_EQ(Hex(NativeToPath(U8(utf8))), Hex(Utf8ToGb(U8(utf8)))) << U8(utf8);
  }
  // Program text written by the program names the UTF-8 file it always named.
  EXPECT_EQ(PathToNative("C:\\背景\\音乐.mp3"), U8(u8"C:/背景/音乐.mp3"));
}

TEST(NativePath, BytesThatAreNoTextShowReadably) {
  const std::string gbk = NativeToPath("/tmp/\xB9\xE3\xB8\xE6/Orvane");
  EXPECT_EQ(GbToUtf8(gbk), U8(u8"/tmp/广告/Orvane"));
  EXPECT_EQ(GbToUtf8(NativeToPath("/x/\xFF-")), U8(u8"/x/\uFFFD-"));
  // Separators around carried bytes stay separators.
  EXPECT_EQ(LastSeparator(gbk.c_str()), static_cast<int>(gbk.size() - std::string("/Orvane").size()));
}

// A program folder below a folder named in GBK bytes: its files open, list and take settings.
TEST(NativePath, AProgramFolderBelowAGbkNamedFolderKeepsItsFiles) {
  TempFolder temp;
  const std::string native = temp / "\xB9\xE3\xB8\xE6";
  ASSERT_EQ(mkdir(native.c_str(), 0755), 0);
  const std::string before = ProgramFolderUtf8();
  SetProgramFolderUtf8(native);

  ASSERT_TRUE(WritePrivateProfileStringA("Ardento", "key", "7", "Quenzo.ini"));
  EXPECT_EQ(GetPrivateProfileIntA("Ardento", "key", 0, "Quenzo.ini"), 7u);
  EXPECT_EQ(access((native + "/Quenzo.ini").c_str(), F_OK), 0);

  const std::string folder = ProgramFolderGb();
  WIN32_FIND_DATAA found{};
  const HANDLE find = FindFirstFileA((folder + "/*.ini").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  FindClose(find);
  EXPECT_STREQ(found.cFileName, "Quenzo.ini");
  const PlatformFile file = PlatformOpenFile((folder + "/" + found.cFileName).c_str(), "rb");
  EXPECT_NE(file, nullptr);

  // The folder's name as a listing gives it opens the folder again.
  const std::string parent = NativeToPath(temp.path());
  const HANDLE listing = FindFirstFileA((parent + "/*").c_str(), &found);
  ASSERT_NE(listing, INVALID_HANDLE_VALUE);
  while (found.cFileName[0] == '.' && FindNextFileA(listing, &found)) {
  }
  FindClose(listing);
  EXPECT_EQ(parent + "/" + found.cFileName, folder);
  EXPECT_NE(PlatformOpenFile((parent + "/" + found.cFileName + "/Quenzo.ini").c_str(), "rb"), nullptr);

  SetProgramFolderUtf8(before);
}

}  // namespace
