/*
 * Checks a proposed preset name for emptiness, for fit in the record's name field and against
 * every name already in the store, and turns each refusal into the message the dialog shows. The
 * check stops at the first problem found, in that order.
 */
#include "telqua/window/PresetNames.h"

#include <cstring>

PresetNameProblem CheckPresetName(const char* name, const EqPresetTable& store) {
  if (name == nullptr || name[0] == 0) return PresetNameProblem::kEmpty;
  // The length must stay below the field's size so that the terminating zero still fits.
  if (std::strlen(name) >= sizeof(EqPresetRecord{}.name)) return PresetNameProblem::kTooLong;
  for (int i = 0; i < store.count(); ++i)
    if (std::strcmp(store.at(i).name, name) == 0) return PresetNameProblem::kTaken;
  return PresetNameProblem::kNone;
}

const char* PresetNameMessage(PresetNameProblem problem) {
  switch (problem) {
    case PresetNameProblem::kEmpty:
      return "必须输入音效模式名称";
    case PresetNameProblem::kTooLong:
      return "音效模式名称太长，最多63个字节（31个汉字）";
    case PresetNameProblem::kTaken:
      return "输入音效模式名称已存在";
    // kNone, or any other value, gives an empty message.
    default:
      return "";
  }
}
