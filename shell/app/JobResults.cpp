#include "shell/app/JobResults.h"

#include <vector>

#include "common/PrivateNotify.h"
#include "program/ProgramVersion.h"

namespace {

enum class Argument { kNone, kOutputPath, kVersions };

struct ResultRow {
  WPARAM code;
  LPARAM detail;
  bool box;
  const char* title;
  const char* format;
  Argument argument;
};

// The version this build is: forced upgrades compare against it.

const ResultRow kRows[] = {
    {PN_MIX_RESULT, 60, false, "广告制作合成", "进行合成操作，打开%s失败", Argument::kOutputPath},
    {PN_MIX_RESULT, 80, true, "广告制作合成操作", "广告制作合成操作成功，文件保存在%s中", Argument::kOutputPath},
    {PN_MIX_RESULT, 81, true, "广告制作合成操作", "广告制作合成操作成功，文件保存在%s中", Argument::kOutputPath},
    {PN_MIX_RESULT, 6, false, "广告制作合成", "进行广告制作合成，因编码失败导致合成失败", Argument::kNone},
    {PN_MIX_RESULT, 10, false, "MP3广告音乐合成", "软件强制升级，当前版本%d 目前最新版本是%d 合成停止请立即升级",
     Argument::kVersions},
    {PN_MIX_RESULT, 11, false, "广告制作合成", "进行广告制作合成失败，人工停止取消", Argument::kNone},
    {PN_VOICE_RESULT, 6, false, "广告人声制作", "进行广告人声制作，因编码失败导致广告人声制作失败", Argument::kNone},
    {PN_VOICE_RESULT, 80, true, "广告人声制作", "广告人声制作成功，已加入广告制作列表", Argument::kNone},
};

// Puts the values in place of the "%s" and "%d" of the text, in order.
std::string FillIn(const char* format, const std::vector<std::string>& values) {
  std::string out;
  std::size_t next = 0;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next < values.size()) {
      out += values[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

std::optional<JobResultMessage> JobResult(WPARAM code, LPARAM detail, const std::string& outputPath,
                                          int latestVersion) {
  for (const ResultRow& row : kRows) {
    if (row.code != code || row.detail != detail) continue;
    std::vector<std::string> values;
    if (row.argument == Argument::kOutputPath) values = {outputPath};
    if (row.argument == Argument::kVersions) values = {std::to_string(ProgramVersion()), std::to_string(latestVersion)};
    return JobResultMessage{row.box, row.title, FillIn(row.format, values)};
  }
  return std::nullopt;
}
