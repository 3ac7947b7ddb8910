#include "programupdate/UpdateTexts.h"

#include <cstdio>

namespace {

const char* const kResultTexts[] = {
    "软件升级失败，打开下载地址并连接失败",
    "软件升级失败，查询获取状态信息失败",
    "软件升级失败，创建本地文件失败",
    "软件升级失败，获取下载文件大小失败",
    "软件升级失败，获取的文件大小与实际文件大小不一致",
    "软件升级，软件下载成功",
};

}  // namespace

std::string UpdateOfferText(int currentVersion, int latestVersion) {
  char text[160];
  std::snprintf(text, sizeof text, "软件升级，当前版本%d 目前最新版本是%d 请升级软件", currentVersion, latestVersion);
  return text;
}

std::string UpdateProgressText(LPARAM bytesSoFar) {
  char text[160];
  std::snprintf(text, sizeof text, "软件升级，正在进行软件升级下载 %lld", static_cast<long long>(bytesSoFar));
  return text;
}

std::string UpdateResultText(LPARAM result) {
  if (result < 1 || result > 6) return {};
  return kResultTexts[result - 1];
}

std::string HandOverText(HandOverResult result) {
  switch (result) {
    case HandOverResult::kStarted: return {};
    case HandOverResult::kBusy: return "软件升级，有任务正在运行，请结束后再点击升级";
    case HandOverResult::kNoArchive: return "软件升级失败，找不到下载的升级文件";
    case HandOverResult::kDigestMismatch: return "软件升级失败，下载文件与升级公告不符，已删除";
    case HandOverResult::kNoUpdater: return "软件升级失败，无法启动升级程序";
  }
  return {};
}
