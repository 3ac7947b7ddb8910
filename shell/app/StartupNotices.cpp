#include "shell/app/StartupNotices.h"

#include "shell/app/StartupChecks.h"

StartupNotice ReadOnlyFolderNotice() { return {"程序文件夹不能写入：设置和列表无法保存，也无法制作或合成广告", kStartupBoxTitle}; }

StartupNotice DamagedListNotice(const char* listFile, const std::string& copyPath) {
  return {std::string("列表文件") + listFile + "已损坏，已原样另存为" + copyPath + "，删除这个副本前它记录的分析文件都会保留",
          kStartupBoxTitle};
}
