/*
 * Builds the texts of the boxes that report problems which do not stop the program, all under the
 * start-up title. FailedSaveNotice joins parts: settings or list, the file name, the cause from
 * Why, whether the old file stayed, the changes being lost, and a disk-full clause.
 */
#include "shell/app/StartupNotices.h"

#include "shell/app/StartupChecks.h"

namespace {

constexpr char kCannotSave[] = "设置和列表无法保存，也无法制作或合成广告";

// Why a save failed, as the box says it after "没有保存：".
std::string Why(const FailedSave& failure) {
  // kOther, and any cause value not listed, falls through to the generic text with the failure's
  // own detail in brackets.
  switch (failure.cause) {
    case SaveFailureCause::kDiskFull: return "磁盘已满";
    case SaveFailureCause::kFolderTakesNoFile: return "程序文件夹不能写入";
    case SaveFailureCause::kJournalTakesNoNote: return "程序文件夹中的Orvane.journal不能写入";
    case SaveFailureCause::kSettingsUnreadable: return "设置文件无法读取，本次运行不保存设置";
    case SaveFailureCause::kDamagedListNotKept:
      return "它已损坏，又无法原样另存（同名的副本太多，或它无法改名）";
    case SaveFailureCause::kOther: break;
  }
  return "写入时出错（" + failure.detail + "）";
}

}  // namespace

StartupNotice ReadOnlyFolderNotice() { return {std::string("程序文件夹不能写入：") + kCannotSave, kStartupBoxTitle}; }

StartupNotice JournalNotice() {
  return {std::string("程序文件夹中的Orvane.journal不能写入（它不是普通文件，或没有写入权限）：") + kCannotSave,
          kStartupBoxTitle};
}

StartupNotice UnreadableSettingsNotice() {
  return {"设置文件Quenzo.ini无法读取（没有读取权限，或它不是普通文件，或是指向不存在的文件的链接）：它保持原样，"
          "本次运行使用默认设置，也不保存设置",
          kStartupBoxTitle};
}

StartupNotice DamagedListNotice(const char* listFile, const std::string& copyPath) {
  return {std::string("列表文件") + listFile + "已损坏，已原样另存为" + copyPath + "，删除这个副本前它记录的分析文件都会保留",
          kStartupBoxTitle};
}

StartupNotice DamagedListsNotice(std::size_t copies, const std::string& programFolder) {
  return {"有" + std::to_string(copies) + "个已损坏的列表文件已原样另存在" + programFolder +
              "中（文件名中含.damaged-），删除这些副本前它们记录的分析文件都会保留",
          kStartupBoxTitle};
}

StartupNotice FailedSaveNotice(const FailedSave& failure) {
  // A list that failed on a full disk after an earlier save stood gets every part: the kind and
  // name, the cause, the kept-file clause, the line that the changes are lost, and the disk-full
  // clause.
  std::string text =
      (failure.settings ? "设置文件" : "列表文件") + failure.file + "没有保存：" + Why(failure) + "。";
  // Only a file that stood is kept: a first save leaves nothing behind.
  if (failure.stood) {
    // A list that was kept aside for damage is called the damaged file; every other file is called
    // the original one.
    text += failure.cause == SaveFailureCause::kDamagedListNotKept ? "损坏的" : "原来的";
    text += "文件保留不变，";
  }
  text += "这次的改动在下次启动时不会出现";
  if (failure.cause == SaveFailureCause::kDiskFull) text += "；腾出磁盘空间之前，设置和列表都无法保存";
  return {text, kStartupBoxTitle};
}
