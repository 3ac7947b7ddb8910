#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/base/Base.h"

namespace {

std::string U8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

// A code page 936 character whose trail byte is 0x5C ("\").
const std::string kTrail5C = "\x81\x5C";

void Touch(const std::string& native, const std::string& content = "x") {
  FILE* f = std::fopen(native.c_str(), "wb");
  ASSERT_NE(f, nullptr) << native;
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

TEST(Paths, SeparatorsAreMappedOnlyWhereTheyAreCharacters) {
  EXPECT_EQ(PathToNative("目录\\文件.txt"), U8(u8"目录/文件.txt"));
  const std::string trail = "a\\" + kTrail5C + "b";
  const std::string native = PathToNative(trail.c_str());
  EXPECT_EQ(native, "a/" + GbToUtf8(kTrail5C + "b"));
  EXPECT_EQ(std::count(native.begin(), native.end(), '/'), 1);
  EXPECT_EQ(LastSeparator(("x/" + kTrail5C).c_str()), 1);
  EXPECT_EQ(LastSeparator("none"), -1);
}

TEST(Paths, ChineseNamesRoundTripThroughTheDisk) {
  TempFolder dir;
  const std::string folderGb = NativeToPath(dir.path());
  const std::string fileGb = folderGb + "\\背景音乐" + kTrail5C + ".mp3";
  FILE* f = PlatformFopen(fileGb.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("data", f);
  std::fclose(f);
  // On disk: one UTF-8 name inside the folder, not a folder split at the trail byte.
  EXPECT_TRUE(std::filesystem::exists(dir / U8(u8"背景音乐") + GbToUtf8(kTrail5C) + ".mp3"));
  {
    const PlatformFile again = PlatformOpenFile(fileGb.c_str(), "rb");
    ASSERT_TRUE(again);
    char back[8] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof back, again.get()), 4u);
    EXPECT_FALSE(PlatformOpenFile((folderGb + "\\none.mp3").c_str(), "rb"));
  }

  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile((folderGb + "\\*.mp3").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::string(data.cFileName), "背景音乐" + kTrail5C + ".mp3");
  EXPECT_EQ(data.nFileSizeLow, 4u);
  EXPECT_FALSE(FindNextFile(find, &data));
  EXPECT_TRUE(FindClose(find));
  EXPECT_EQ(GetFileAttributes(fileGb.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(FindFiles, WildcardsMatchLikeThePlatform) {
  TempFolder dir;
  for (const char* name : {"a.mp3", "B.MP3", "c.wav", "noext", "ab.wav"}) Touch(dir / name);
  std::filesystem::create_directory(dir / "sub");
  const std::string root = dir.path() + "/";
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } const cases[] = {
      {"*.mp3", {"a.mp3", "B.MP3"}},
      {"?.wav", {"c.wav"}},
      {"*.*", {".", "..", "a.mp3", "ab.wav", "B.MP3", "c.wav", "noext", "sub"}},
      {"NOEXT", {"noext"}},
      {"*.ogg", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile((root + c.pattern).c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do got.push_back(data.cFileName);
      while (FindNextFile(find, &data));
      FindClose(find);
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    }
    EXPECT_EQ(got, c.names) << c.pattern;
  }
  EXPECT_EQ(FindFirstFile((root + "missing/*.*").c_str(), nullptr), INVALID_HANDLE_VALUE);
}

TEST(FindFiles, ClassLibraryFinderStepsBeforeEachEntry) {
  TempFolder dir;
  Touch(dir / "one.txt", "12345");
  std::filesystem::create_directory(dir / "sub");
  CFileFind finder;
  BOOL working = finder.FindFile((NativeToPath(dir.path()) + "\\*.*").c_str());
  ASSERT_TRUE(working);
  std::vector<std::string> files;
  std::vector<std::string> folders;
  while (working) {
    working = finder.FindNextFile();
    if (finder.IsDots()) continue;
    (finder.IsDirectory() ? folders : files).push_back(finder.GetFilePath().str());
    if (!finder.IsDirectory()) {
      EXPECT_EQ(finder.GetLength(), 5u);
      EXPECT_EQ(finder.GetFileTitle(), "one");
    }
  }
  EXPECT_EQ(files, std::vector<std::string>{dir.path() + "\\one.txt"});
  EXPECT_EQ(folders, std::vector<std::string>{dir.path() + "\\sub"});
  EXPECT_FALSE(finder.FindFile((dir.path() + "/*.none").c_str()));
}

TEST(Files, ClassLibraryFileReadsWritesAndSeeks) {
  TempFolder dir;
  const std::string path = NativeToPath(dir.path()) + "/数据.dat";
  CFile file;
  EXPECT_FALSE(file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
  EXPECT_TRUE(file.Write("abcdef", 6));
  file.Close();

  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
  EXPECT_EQ(file.GetLength(), 6u);
  EXPECT_EQ(file.Seek(2, CFile::begin), 2u);
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 8), 4u);
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(file.Read(buffer, 8), 0u);
  EXPECT_EQ(file.SeekToEnd(), 6u);
  EXPECT_TRUE(file.Write("g", 1));
  EXPECT_EQ(file.GetLength(), 7u);
  EXPECT_EQ(file.GetFileName(), "数据.dat");
  file.Close();

  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(file.GetLength(), 0u);  // modeCreate alone truncates
  file.Close();
  EXPECT_TRUE(CFile::Remove(path.c_str()));
  EXPECT_FALSE(CFile::Remove(path.c_str()));
}

TEST(Files, HandlesReadWriteSeekAndSize) {
  TempFolder dir;
  const std::string path = dir / "h.bin";
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 10u);
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buffer[8] = {};
  EXPECT_TRUE(ReadFile(h, buffer, 8, &n, nullptr));
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);
  FILETIME when{};
  SYSTEMTIME st{2001, 2, 0, 3, 4, 5, 6, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &when));
  EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(UnixFromFileTime(when), info.st_mtim.tv_sec);
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
}

TEST(Files, FolderAndNameOperationsReportLikeThePlatform) {
  TempFolder dir;
  const std::string gb = NativeToPath(dir.path()) + "/新建";
  EXPECT_TRUE(CreateDirectory(gb.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectory(gb.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectory((dir / "a/b/c").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributes(gb.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes((dir / "missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(DeleteFile(gb.c_str()));  // a folder is not a file

  Touch(dir / "a.txt", "A");
  Touch(dir / "b.txt", "B");
  EXPECT_FALSE(MoveFile((dir / "a.txt").c_str(), (dir / "b.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileEx((dir / "a.txt").c_str(), (dir / "b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(MoveFile((dir / "a.txt").c_str(), (dir / "c.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(CopyFile((dir / "b.txt").c_str(), (dir / "c.txt").c_str(), TRUE));
  EXPECT_FALSE(CopyFile((dir / "b.txt").c_str(), (dir / "c.txt").c_str(), TRUE));
  EXPECT_TRUE(CopyFile((dir / "b.txt").c_str(), (dir / "c.txt").c_str(), FALSE));
  EXPECT_TRUE(SetFileAttributes((dir / "c.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(GetFileAttributes((dir / "c.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(SetFileAttributes((dir / "c.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(GetFileAttributes((dir / "c.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(DeleteFile((dir / "c.txt").c_str()));
  EXPECT_TRUE(RemoveDirectory(gb.c_str()));
  EXPECT_FALSE(RemoveDirectory(gb.c_str()));
}

TEST(Files, CurrentTemporaryAndModuleFolders) {
  TempFolder dir;
  char saved[4096];
  ASSERT_GT(GetCurrentDirectory(sizeof saved, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectory(dir.path().c_str()));
  char now[4096];
  const DWORD n = GetCurrentDirectory(sizeof now, now);
  EXPECT_EQ(std::string(now, n), std::filesystem::canonical(dir.path()).string());
  char tiny[2];
  EXPECT_EQ(GetCurrentDirectory(sizeof tiny, tiny), n + 1);  // the size needed
  ASSERT_TRUE(SetCurrentDirectory(saved));

  char temp[4096];
  ASSERT_GT(GetTempPath(sizeof temp, temp), 0u);
  EXPECT_EQ(std::string(temp).back(), '/');
  char* name = _tempnam("./", "tmp_v");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name).rfind(temp, 0), 0u);
  std::free(name);

  const std::string folder = ProgramFolderUtf8();
  SetProgramFolderUtf8(dir.path());
  char module[4096];
  const DWORD len = GetModuleFileName(nullptr, module, sizeof module);
  EXPECT_EQ(std::string(module, len), dir.path() + "/platform_tests");
  char shortBuffer[4];
  EXPECT_EQ(GetModuleFileName(nullptr, shortBuffer, sizeof shortBuffer), 4u);
  EXPECT_EQ(shortBuffer[3], '\0');
  SetProgramFolderUtf8(folder);
}

TEST(Time, FileTimesAndLocalTime) {
  SYSTEMTIME st{2024, 2, 0, 29, 23, 59, 58, 500};
  FILETIME ft{};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wDay, 29);
  EXPECT_EQ(back.wSecond, 58);
  EXPECT_EQ(back.wMilliseconds, 500);
  EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
  FILETIME utc{};
  FILETIME local{};
  ASSERT_TRUE(LocalFileTimeToFileTime(&ft, &utc));
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(CompareFileTime(&local, &ft), 0);
  // 2010-06-15 12:30:20 in DOS form.
  FILETIME dos{};
  ASSERT_TRUE(DosDateTimeToFileTime(static_cast<WORD>((30 << 9) | (6 << 5) | 15),
                                    static_cast<WORD>((12 << 11) | (30 << 5) | 10), &dos));
  ASSERT_TRUE(FileTimeToSystemTime(&dos, &back));
  EXPECT_EQ(back.wYear, 2010);
  EXPECT_EQ(back.wHour, 12);
  EXPECT_EQ(back.wSecond, 20);
  st.wMonth = 13;
  EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));

  const CTime when(2023, 7, 8, 9, 10, 11);
  EXPECT_EQ(when.GetYear(), 2023);
  EXPECT_EQ(when.GetDayOfWeek(), 7);  // Saturday
  EXPECT_EQ(when.Format("%Y年%m月%d日 %H:%M:%S"), "2023年07月08日 09:10:11");
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const CTime current = CTime::GetCurrentTime();
  EXPECT_LE(std::abs(current.GetYear() - now.wYear), 1);
  const DWORD t0 = GetTickCount();
  Sleep(20);
  EXPECT_GE(GetTickCount() - t0, 15u);
}

}  // namespace
