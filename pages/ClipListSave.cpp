#include "pages/ClipListSave.h"

#include <string>

#include "clips/ClipListFile.h"
#include "common/PrivateNotify.h"
#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "program/Notify.h"

namespace {

template <class Record>
bool SaveAndTell(const char* path, const Record* table, int count) {
  std::string copy;
  const bool saved = SaveClipList(path, table, count, &copy);
  if (!copy.empty()) {
    ORV_TRACE_INFO("pages", "%s kept aside as %s before the save", path, copy.c_str());
    SendPrivateNotify(g_hMainWnd, PN_CLIP_LIST, CLIP_LIST_KEPT_ASIDE);
  }
  return saved;
}

}  // namespace

bool SavePageClipList(const char* path, const ClipRecord* table, int count) {
  return SaveAndTell(path, table, count);
}

bool SavePageClipList(const char* path, const TextClipRecord* table, int count) {
  return SaveAndTell(path, table, count);
}
