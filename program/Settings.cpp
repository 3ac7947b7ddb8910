/*
 * Defines the settings file's names and the global encoder and mix settings, and fills them at
 * start-up. LoadStartupSettings reads everything through one SettingsFile, a ProfileEdit held in
 * memory. Each value that is missing, out of range or unusable is replaced, and the replacement is
 * written back into the same edit, which LoadVersionSettings also uses. The file is then committed
 * once. The rate checks follow the ranged reads because they depend on g_nMpegVersion.
 */
#include "program/Settings.h"

#include <cstring>

#include "platform/base/Errors.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"
#include "platform/base/ProfileEdit.h"
#include "program/Globals.h"
#include "program/MakerLinks.h"
#include "program/ProgramVersion.h"
#include "program/SaveFailures.h"
#include "util/IniFile.h"
#include "webdata/WebNames.h"

const char kSettingsFile[] = "Quenzo.ini";
const char kSettingsSection[] = "Ardento";
const char kOutputFolderKey[] = "广告制作合成完成输出路径";

int g_nMpegVersion = 0;
int g_nEncodeMode = 0;
int g_nOutputRate = 44100;
int g_nOutputChannels = 2;
int g_nMonoMode = 0;
int g_nVbrQuality = 4;
int g_nVbrMinKbps = 32;
int g_nVbrMaxKbps = 128;
int g_nCbrKbps = 128;
int g_nAbrKbps = 100;
int g_nFileType = 0;
int g_nFileSaveMode = 0;
int g_nMp3Method = 0;

int g_nMusicGainDb = 0;
int g_nVoiceGainDb = 0;
int g_nMusicRatio = 20;
int g_nLeftGainDb = 0;
int g_nRightGainDb = 0;
int g_nVoiceStartSec = 6;
int g_nVoiceIntervalSec = 10;
int g_nMusicTailSec = 10;
int g_nVoiceRepeats = 3;

const int kMpegBitRates[3][14] = {
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
const int kMpegSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

namespace {

// An inclusive range low..high; a stored value outside it is replaced by fallback, both in the
// setting and in the file.
struct RangedKey {
  const char* key;
  int low, high, fallback;
  int* setting;
};

// In the order of the file's key table; the mode switch is read between the two stored choices.
const RangedKey kKeysBeforeMode[] = {
    {"制作合成伴音音量调整", -20, 20, 0, &g_nMusicGainDb},
    {"制作合成制作音量调整", -20, 20, 0, &g_nVoiceGainDb},
    {"制作合成伴音与广告制作音量比例", 0, 100, 20, &g_nMusicRatio},
    {"音乐广告输出左音量调整", -20, 20, 0, &g_nLeftGainDb},
    {"音乐广告输出右音量调整", -20, 20, 0, &g_nRightGainDb},
    {"制作合成制作广告开始时间", 0, 60, 6, &g_nVoiceStartSec},
    {"制作合成制作广告间隔时间", 0, 60, 10, &g_nVoiceIntervalSec},
    {"制作广告完成音乐结束时间", 0, 60, 10, &g_nMusicTailSec},
    {"制作广告重复次数", 0, 60, 3, &g_nVoiceRepeats},
    {"音乐广告MP3编码类型", 0, 2, 0, &g_nMpegVersion},
    {"音乐广告MP3可变速率编码质量", 0, 9, 4, &g_nVbrQuality},
    {"音乐广告MP3可变速率最小值", 8, 160, 32, &g_nVbrMinKbps},
    {"音乐广告MP3可变速率最大值", 8, 320, 128, &g_nVbrMaxKbps},
    {"音乐广告MP3平均编码速率", 80, 320, 100, &g_nAbrKbps},
    {"音乐广告MP3恒定速率", 0, 2000, 128, &g_nCbrKbps},
    {"音乐广告MP3音频模式", 0, 2, 0, &g_nEncodeMode},
    {"音乐广告MP3音频采样速率", 0, 48000, 44100, &g_nOutputRate},
    {"音乐广告文件类型", 0, 4, 0, &g_nFileType},
    {"音乐广告文件保存方式", 0, 1, 0, &g_nFileSaveMode},
};
// Read after the mode switch, keeping the file's key order.
const RangedKey kKeysAfterMode[] = {
    {"音乐广告MP3方式", 0, 2, 0, &g_nMp3Method},
    {"音乐广告MP3音频通道数", 1, 2, 2, &g_nOutputChannels},
    {"音乐广告MP3音频通道模式", 0, 2, 0, &g_nMonoMode},
};
constexpr int kLocalTestModeValue = 5731;
constexpr int kDefaultTint = 1075884;  // R 16, G 106, B 172

// Read once; every mend is made in memory and the file replaced once, by Commit.
class SettingsFile {
 public:
  SettingsFile() : m_edit(SettingsFilePath().c_str()) {}
  int Get(const char* key) const {
    return static_cast<int>(m_edit.GetInt(kSettingsSection, key, CIniFile::kMissing));
  }
  void Put(const char* key, int value) { PutText(key, std::to_string(value).c_str()); }
  // Read a byte past the settings' buffers, so that a value too long for them is seen as such
  // instead of arriving cut.
  std::string GetText(const char* key) const {
    char value[kPathBufferSize + 2] = "";
    m_edit.GetString(kSettingsSection, key, "", value, sizeof value);
    return value;
  }
  void PutText(const char* key, const char* value) { m_edit.WriteString(kSettingsSection, key, value); }
  void Ranged(const RangedKey& k) {
    const int v = Get(k.key);
    // For example, a repeat count stored as 75 is above 60, so g_nVoiceRepeats becomes 3 and 3 is
    // written back.
    if (v >= k.low && v <= k.high) {
      *k.setting = v;
      return;
    }
    *k.setting = k.fallback;
    Put(k.key, k.fallback);
  }
  ProfileEdit& Edit() { return m_edit; }
  void Commit() {
    if (!m_edit.Commit()) ReportFailedSettingsSave(GetLastError());
  }

 private:
  ProfileEdit m_edit;
};

// A value is taken only whole: a path or address cut to its buffer would name something else.
template <std::size_t N>
bool Fits(const std::string& value, const char (&)[N]) {
  // The comparison is strict so that there is room for the terminator: with N = 10, a 9-character
  // value fits and a 10-character value does not.
  return value.size() < N;
}
template <std::size_t N>
void Store(char (&field)[N], const std::string& value) {
  // Copies the terminator too; there is no bound here, so callers check Fits first.
  std::memcpy(field, value.c_str(), value.size() + 1);
}

// Versions outside 0..2 use row 2; for example, -1 reads the MPEG-2.5 row.
int VersionRow(int version) { return version >= 0 && version <= 2 ? version : 2; }

bool EntryExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

bool IsBitRateOfVersion(int kbps, int version) {
  // For example, 144 kbit/s is valid for version 1 and is not valid for version 0.
  for (int rate : kMpegBitRates[VersionRow(version)]) {
    if (rate == kbps) return true;
  }
  return false;
}

bool IsSampleRateOfVersion(int rate, int version) {
  for (int r : kMpegSampleRates[VersionRow(version)]) {
    if (r == rate) return true;
  }
  return false;
}

// Each fallback is the first rate of its version's row, and any version other than 0 or 1 gets
// 11025.
int FallbackSampleRate(int version) { return version == 0 ? 44100 : version == 1 ? 22050 : 11025; }

std::string SettingsFilePath() { return ProgramFolderGb() + "/" + kSettingsFile; }

StartupSettings LoadStartupSettings() {
  SettingsFile file;
  StartupSettings result;

  g_crInterfaceTint = RGB(16, 106, 172);
  const int tint = file.Get("软件界面颜色");
  // For example, 1075884 gives 1075884 / 65536 = 16, 27308 / 256 = 106 and 1075884 % 256 = 172.
  if (tint >= 0 && tint <= 16777216) {
    g_crInterfaceTint = RGB((tint / 65536) & 0xFF, ((tint % 65536) / 256) & 0xFF, (tint % 256) & 0xFF);
  } else {
    file.Put("软件界面颜色", kDefaultTint);
  }

  for (const auto& k : kKeysBeforeMode) file.Ranged(k);
  // Any other value, a missing one included, clears the mode and stores 0.
  if (file.Get("软件运行版本") == kLocalTestModeValue) {
    g_bLocalTestMode = 1;
  } else {
    g_bLocalTestMode = 0;
    file.Put("软件运行版本", 0);
  }
  for (const auto& k : kKeysAfterMode) file.Ranged(k);

  // Version 1 with a constant rate of 320 fails this check and gets 128, which every row holds.
  if (!IsBitRateOfVersion(g_nCbrKbps, g_nMpegVersion)) {
    g_nCbrKbps = 128;
    file.Put("音乐广告MP3恒定速率", 128);
  }
  if (!IsSampleRateOfVersion(g_nOutputRate, g_nMpegVersion)) {
    g_nOutputRate = FallbackSampleRate(g_nMpegVersion);
    file.Put("音乐广告MP3音频采样速率", g_nOutputRate);
  }

  const std::string dataBase = file.GetText("广告制作参数访问路径");
  // A value of 16 characters or fewer, or one too long for the buffer, leaves the built-in address
  // in place and is not rewritten.
  if (dataBase.size() > 16 && Fits(dataBase, g_szDataBaseUrl)) Store(g_szDataBaseUrl, dataBase);
  const std::string clipBase = file.GetText("广告制作内容访问路径");
  if (clipBase.size() > 16 && Fits(clipBase, g_szClipBaseUrl)) Store(g_szClipBaseUrl, clipBase);

  const std::string programFolder = ProgramFolderGb() + "/";
  // The program folder, with a separator at the end, is the default until a stored folder is
  // taken.
  std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s", programFolder.c_str());
  const std::string output = file.GetText(kOutputFolderKey);
  if (output.size() < 2 || !Fits(output, g_szOutputDir)) {
    file.PutText(kOutputFolderKey, g_szOutputDir);
  } else {
    Store(g_szOutputDir, output);
  }

  // The same edit is passed, so the version keys are committed with everything else.
  LoadVersionSettings(file.Edit());

  for (const MakerAddressSetting& a : kMakerAddressSettings) {
    const std::string value = file.GetText(a.key);
    // An empty or overlong address takes its fallback, which is also written back.
    if (value.empty() || value.size() >= kPathBufferSize) {
      std::snprintf(a.value, kPathBufferSize, "%s", a.fallback);
      file.PutText(a.key, a.fallback);
    } else {
      std::memcpy(a.value, value.c_str(), value.size() + 1);
    }
  }

  const std::string picture = file.GetText("图片ID");
  // The path is set only for a valid id whose file exists; otherwise it stays empty.
  if (IsPictureId(picture)) {
    const std::string path = ProgramFolderGb() + "/pic/" + picture + ".jpg";
    if (EntryExists(path)) result.picturePath = path;
  }

  // The trailing separator is dropped before the existence check, so "/data/out/" is checked as
  // "/data/out". The length guard keeps an empty buffer from underflowing.
  const std::string folder(g_szOutputDir, std::strlen(g_szOutputDir) ? std::strlen(g_szOutputDir) - 1 : 0);
  if (folder.empty() || !EntryExists(folder)) {
    std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s", programFolder.c_str());
    file.PutText(kOutputFolderKey, g_szOutputDir);
  }
  // This is the only write of the file; a failure is reported as a failed settings save.
  file.Commit();
  return result;
}

Mp3EncoderSettings CurrentEncoderSettings() {
  Mp3EncoderSettings s;
  s.mode = g_nEncodeMode;
  s.sampleRate = g_nOutputRate;
  s.channels = g_nOutputChannels;
  s.mpegVersion = g_nMpegVersion;
  s.cbrKbps = g_nCbrKbps;
  s.vbrQuality = g_nVbrQuality;
  s.vbrMinKbps = g_nVbrMinKbps;
  s.vbrMaxKbps = g_nVbrMaxKbps;
  s.abrKbps = g_nAbrKbps;
  return s;
}
