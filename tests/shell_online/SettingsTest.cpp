/*
 * Exercises LoadStartupSettings against Quenzo.ini in a scratch program folder. On a first start
 * it must write every default; on later starts it must repair out-of-range values, keep accepted
 * ones and reject paths or addresses that do not fit. It must also replace the file at most once
 * per start. Write stores one key under the section, with the names converted by Gb, and Keys
 * reads the whole section back as a map. inotify counts how often the file was put in place during
 * a call, and a last test covers CIniFile on its own.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "platform/base/CodePage.h"
#include "platform/base/Path.h"
#include "platform/base/Profile.h"
#include "platform/base/ProgramFolder.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "tests/shell_online/TestSupport.h"
#include "util/IniFile.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
  std::string previous;
  // The program folder is pointed at the scratch folder so LoadStartupSettings reads and writes
  // Quenzo.ini there. The address globals are cleared so none carries over from an earlier test.
  void SetUp() override {
    previous = ProgramFolderUtf8();
    SetProgramFolderUtf8(dir.Path());
    g_szDataBaseUrl[0] = g_szClipBaseUrl[0] = '\0';
  }
  void TearDown() override { SetProgramFolderUtf8(previous); }

  std::string Ini() const { return dir.File("Quenzo.ini"); }
  void Write(const char* key, const std::string& value) {
    WritePrivateProfileStringA(Gb("Ardento").c_str(), Gb(key).c_str(), value.c_str(), Ini().c_str());
  }
  // Every key of the file with its value, as program text.
  std::map<std::string, std::string> Keys() {
    std::map<std::string, std::string> out;
    char names[8192] = "";
    // With a null key the call fills names with every key name, each ending in a NUL and the list
    // in a second NUL. n counts the bytes copied, and the loop stops at the empty name or at n.
    const DWORD n = GetPrivateProfileStringA("Ardento", nullptr, "", names, sizeof names, Ini().c_str());
    for (const char* p = names; p < names + n && *p; p += std::strlen(p) + 1) {
      char value[512] = "";
      GetPrivateProfileStringA("Ardento", p, "", value, sizeof value, Ini().c_str());
      out[p] = value;
    }
    return out;
  }
};

TEST_F(SettingsTest, FirstStartWritesEveryDefault) {
  LoadStartupSettings();
  const auto keys = Keys();
  const std::map<std::string, std::string> expected = {
      {Gb("软件界面颜色"), "1075884"},
      {Gb("制作合成伴音音量调整"), "0"},
      {Gb("制作合成制作音量调整"), "0"},
      {Gb("制作合成伴音与广告制作音量比例"), "20"},
      {Gb("音乐广告输出左音量调整"), "0"},
      {Gb("音乐广告输出右音量调整"), "0"},
      {Gb("制作合成制作广告开始时间"), "6"},
      {Gb("制作合成制作广告间隔时间"), "10"},
      {Gb("制作广告完成音乐结束时间"), "10"},
      {Gb("制作广告重复次数"), "3"},
      {Gb("音乐广告MP3编码类型"), "0"},
      {Gb("音乐广告MP3可变速率编码质量"), "4"},
      {Gb("音乐广告MP3可变速率最小值"), "32"},
      {Gb("音乐广告MP3可变速率最大值"), "128"},
      {Gb("音乐广告MP3平均编码速率"), "100"},
      {Gb("音乐广告MP3恒定速率"), "128"},
      {Gb("音乐广告MP3音频模式"), "0"},
      {Gb("音乐广告MP3音频采样速率"), "44100"},
      {Gb("音乐广告文件类型"), "0"},
      {Gb("音乐广告文件保存方式"), "0"},
      {Gb("软件运行版本"), "0"},
      {Gb("音乐广告MP3方式"), "0"},
      {Gb("音乐广告MP3音频通道数"), "2"},
      {Gb("音乐广告MP3音频通道模式"), "0"},
      {Gb("广告制作合成完成输出路径"), ProgramFolderGb() + "/"},
      // The running program records its own version on its first start.
      {Gb("最新软件版本"), "8"},
      {Gb("厂商网站地址"), "http://127.0.0.1/"},
      {Gb("厂商联系邮件"), "mailto:service@127.0.0.1"},
      {Gb("厂商录音网站地址"), "http://127.0.0.1/record/"},
      {Gb("客服联系方式"), Gb("客服QQ 10000")},
      {Gb("客服网址"), "http://127.0.0.1/"},
      {Gb("访问来源网址1"), "http://127.0.0.1/"},
      {Gb("访问来源网址2"), "http://127.0.0.1/mp3web/"},
      {Gb("访问来源网址3"), "http://127.0.0.1/mp3web/testjson/"},
  };
  EXPECT_EQ(keys, expected);
  // The file holds the tint as 0xRRGGBB: 1075884 is 0x106AAC, so red 0x10=16, green 0x6A=106 and
  // blue 0xAC=172.
  EXPECT_EQ(g_crInterfaceTint, RGB(16, 106, 172));
  EXPECT_EQ(g_nCurrentVersion, 8);
  EXPECT_EQ(g_bLocalTestMode, 0);
  EXPECT_EQ(std::string(g_szOutputDir), ProgramFolderGb() + "/");
  EXPECT_EQ(g_nMusicRatio, 20);
  EXPECT_EQ(g_nOutputChannels, 2);
}

TEST_F(SettingsTest, RepairsAndAcceptedValues) {
  // Each case stores only its keys, loads, then checks the global it names and the text written
  // back; a rejected value becomes its default in memory and on disk. For example, 144 for the
  // constant rate becomes 128 unless the encoder type is 1. A rate of 44100 becomes 22050 when the
  // type is 1, and a gain of -21 becomes 0 while -20 is kept.
  const struct {
    std::vector<std::pair<const char*, const char*>> stored;
    int* setting;
    int value;
    const char* key;
    const char* written;  // what the file holds afterwards
  } cases[] = {
      {{{"制作广告重复次数", "0"}}, &g_nVoiceRepeats, 0, "制作广告重复次数", "0"},
      {{{"制作广告重复次数", "61"}}, &g_nVoiceRepeats, 3, "制作广告重复次数", "3"},
      {{{"音乐广告MP3恒定速率", "144"}}, &g_nCbrKbps, 128, "音乐广告MP3恒定速率", "128"},
      {{{"音乐广告MP3恒定速率", "144"}, {"音乐广告MP3编码类型", "1"}}, &g_nCbrKbps, 144, "音乐广告MP3恒定速率", "144"},
      {{{"音乐广告MP3音频采样速率", "44100"}, {"音乐广告MP3编码类型", "1"}}, &g_nOutputRate, 22050,
       "音乐广告MP3音频采样速率", "22050"},
      {{{"音乐广告MP3音频采样速率", "8000"}, {"音乐广告MP3编码类型", "2"}}, &g_nOutputRate, 8000,
       "音乐广告MP3音频采样速率", "8000"},
      {{{"最新软件版本", "1"}}, &g_nCurrentVersion, 8, "最新软件版本", "8"},
      // A version recorded before an install that never took place is not the installed one.
      {{{"最新软件版本", "9"}}, &g_nCurrentVersion, 8, "最新软件版本", "8"},
      {{{"制作合成伴音音量调整", "-21"}}, &g_nMusicGainDb, 0, "制作合成伴音音量调整", "0"},
      {{{"制作合成伴音音量调整", "-20"}}, &g_nMusicGainDb, -20, "制作合成伴音音量调整", "-20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Removing the file gives every key a case does not store its default, so the cases cannot
    // affect one another.
    std::filesystem::remove(Ini());
    for (const auto& s : c.stored) Write(s.first, s.second);
    LoadStartupSettings();
    EXPECT_EQ(*c.setting, c.value);
    EXPECT_EQ(Keys()[Gb(c.key)], c.written);
  }
}

TEST_F(SettingsTest, TintModeAddressesAndOutputFolder) {
  Write("软件界面颜色", "16777216");
  Write("软件运行版本", "5731");
  Write("广告制作参数访问路径", "http://127.0.0.1:8080/mp3web/testjson/");
  Write("广告制作内容访问路径", "http://short/");
  Write("广告制作合成完成输出路径", dir.Path() + "/gone/");
  LoadStartupSettings();
  // 16777216 is one past 0xFFFFFF and is expected to give black. 5731 in the run-mode key turns
  // local test mode on and is kept, the 8080 address is taken and the short clip address is not.
  // The missing output folder falls back to the program folder, in memory and in the file.
  EXPECT_EQ(g_crInterfaceTint, RGB(0, 0, 0));
  EXPECT_EQ(g_bLocalTestMode, 1);
  EXPECT_EQ(Keys()[Gb("软件运行版本")], "5731");
  EXPECT_STREQ(g_szDataBaseUrl, "http://127.0.0.1:8080/mp3web/testjson/");
  EXPECT_STREQ(g_szClipBaseUrl, "");
  EXPECT_EQ(std::string(g_szOutputDir), ProgramFolderGb() + "/");
  EXPECT_EQ(Keys()[Gb("广告制作合成完成输出路径")], ProgramFolderGb() + "/");

  std::filesystem::create_directory(dir.File("out"));
  Write("广告制作合成完成输出路径", dir.Path() + "/out/");
  Write("软件界面颜色", "1075884");
  Write("软件运行版本", "1");
  LoadStartupSettings();
  // Once the folder exists it is kept, and a run-mode value of 1 is not kept but rewritten as 0.
  EXPECT_EQ(std::string(g_szOutputDir), dir.Path() + "/out/");
  EXPECT_EQ(g_crInterfaceTint, RGB(16, 106, 172));
  EXPECT_EQ(g_bLocalTestMode, 0);
  EXPECT_EQ(Keys()[Gb("软件运行版本")], "0");
}

// Paths and addresses longer than 255 bytes arrive whole; one too long for its setting is not
// taken cut, which would name another folder or server.
TEST_F(SettingsTest, LongPathsAndAddressesAreNotCut) {
  // Folders of 40 'd' are added until the path passes 300 bytes, beyond 255.
  std::string deep = dir.Path();
  while (deep.size() < 300) deep += "/" + std::string(40, 'd');
  std::filesystem::create_directories(deep);
  const std::string longBase = "http://127.0.0.1:8080/" + std::string(280, 'p') + "/";
  Write("广告制作合成完成输出路径", deep + "/");
  Write("广告制作参数访问路径", longBase);
  LoadStartupSettings();
  EXPECT_EQ(std::string(g_szOutputDir), deep + "/");
  EXPECT_EQ(std::string(g_szDataBaseUrl), longBase);

  // Cleared so the empty result below comes from this load, not from the long address taken above.
  g_szDataBaseUrl[0] = '\0';
  Write("广告制作参数访问路径", "http://127.0.0.1/" + std::string(600, 'p'));
  Write("广告制作合成完成输出路径", "/" + std::string(600, 'o') + "/");
  LoadStartupSettings();
  EXPECT_STREQ(g_szDataBaseUrl, "");
  EXPECT_EQ(std::string(g_szOutputDir), ProgramFolderGb() + "/");
  EXPECT_EQ(Keys()[Gb("广告制作合成完成输出路径")], ProgramFolderGb() + "/");
}

// How often the settings file was put in place (a whole new file renamed over it) while a call ran.
int ReplacementsOfFileDuring(const std::string& folder, const std::string& name, void (*call)()) {
  // The watch is set before the call so every event during it is queued, and the non-blocking
  // descriptor ends the read loop once the queue is drained. IN_MOVED_TO counts a new file renamed
  // onto the name and IN_CLOSE_WRITE counts one written in place, so either way of writing counts.
  // Returns -1 if inotify cannot be set up.
  const int fd = inotify_init1(IN_NONBLOCK);
  if (fd < 0 || inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) return -1;
  call();
  int count = 0;
  alignas(inotify_event) char events[64 * 1024];
  for (ssize_t n; (n = read(fd, events, sizeof events)) > 0;) {
    // Events vary in length: each is a fixed header followed by len bytes of name.
    for (const char* p = events; p < events + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len > 0 && name == e->name) ++count;
      p += sizeof(inotify_event) + e->len;
    }
  }
  close(fd);
  return count;
}

// Each mended value used to replace the whole file again: a first start wrote it some thirty times.
// The mends are made in memory and the file is replaced once; a start with nothing to mend writes nothing.
TEST_F(SettingsTest, MendsAreWrittenInOneReplacement) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
    int replacements;
  } cases[] = {
      {"first start", {}, 1},
      {"every value out of range",
       {{"软件界面颜色", "-1"}, {"制作广告重复次数", "61"}, {"音乐广告MP3恒定速率", "144"},
        {"音乐广告MP3音频采样速率", "7"}, {"音乐广告MP3音频通道数", "9"}, {"广告制作合成完成输出路径", "/gone/"}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Ini());
    for (const auto& s : c.stored) Write(s.first, s.second);
    // The lambda captures nothing, so it converts to the plain function pointer the helper takes.
    EXPECT_EQ(ReplacementsOfFileDuring(dir.Path(), "Quenzo.ini", [] { LoadStartupSettings(); }), c.replacements);
    EXPECT_EQ(Keys()[Gb("制作广告重复次数")], "3");
    EXPECT_EQ(Keys()[Gb("广告制作合成完成输出路径")], ProgramFolderGb() + "/");
    // After the mends the file holds only accepted values, so a second load must cause no event at
    // all.
    EXPECT_EQ(ReplacementsOfFileDuring(dir.Path(), "Quenzo.ini", [] { LoadStartupSettings(); }), 0)
        << "a second start has nothing to mend";
  }
}

TEST_F(SettingsTest, IniFileAccess) {
  CIniFile ini;
  // GetInt is expected to return -100 for a key the file lacks. WriteInt takes the key before the
  // section, the reverse of GetInt.
  EXPECT_EQ(ini.GetInt("Ardento", "x", "Quenzo.ini"), -100);
  EXPECT_TRUE(ini.WriteInt("x", "Ardento", "Quenzo.ini", -7));
  EXPECT_EQ(ini.GetInt("Ardento", "x", "Quenzo.ini"), -7);
  char out[CIniFile::kStringSize + 1];
  ini.GetString("Ardento", "missing", "Quenzo.ini", out);
  EXPECT_STREQ(out, "");
  const std::string gbKey = Gb("图片ID"), gbValue = Gb("春节");
  ini.WriteString("Ardento", gbKey.c_str(), "Quenzo.ini", gbValue.c_str());
  ini.GetString("Ardento", gbKey.c_str(), "Quenzo.ini", out);
  EXPECT_EQ(std::string(out), gbValue);
  ini.WriteString("Ardento", "long", "Quenzo.ini", std::string(400, 'v').c_str());
  ini.GetString("Ardento", "long", "Quenzo.ini", out);
  // A 400-byte value is expected to come back as 254 bytes, within the kStringSize + 1 buffer.
  EXPECT_EQ(std::strlen(out), 254u);
  // The file holds the program's code page: the key's bytes are those of code page 936.
  EXPECT_NE(ReadFile(Ini()).find(std::string("\xCD\xBC\xC6\xAC") + "ID="), std::string::npos);
}

}  // namespace
