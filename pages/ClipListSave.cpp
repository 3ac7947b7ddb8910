/*
 * Saves a page's clip list of either record type through one template, telling the main window of
 * a kept-aside copy at once and reporting a failed save with its cause.
 */
#include "pages/ClipListSave.h"

#include <cstring>
#include <string>

#include "clips/ClipListFile.h"
#include "common/PrivateNotify.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "program/SaveFailures.h"

namespace {

// The user hears why the list was not saved; the page keeps its rows for the run.
void ReportNotSaved(const char* path, const ClipListSaveFailure& failure) {
  // The report names the file after its last separator, or the whole path when there is none.
  const int last = LastSeparator(path);
  FailedSave report{
      last < 0 ? path : path + last + 1, false, SaveFailureCause::kDamagedListNotKept, {}, StandsAt(path)};
  // A failure other than the damaged file left in place takes its cause and text from the error
  // number.
  if (!failure.damagedNotKept) {
    report.cause = SaveFailureCauseOf(failure.error);
    report.detail = std::strerror(failure.error);
  }
  ReportFailedSave(std::move(report));
}

template <class Record>
bool SaveAndTell(const char* path, const Record* table, int count) {
  std::string copy;
  ClipListSaveFailure failure;
  const bool saved = SaveClipList(path, table, count, &copy, &failure);
  // A non-empty copy path means the old file was moved aside, whether or not the save then worked.
  if (!copy.empty()) {
    ORV_TRACE_INFO("pages", "%s kept aside as %s before the save", path, copy.c_str());
    SendPrivateNotify(g_hMainWnd, PN_CLIP_LIST, CLIP_LIST_KEPT_ASIDE);
  }
  if (!saved) ReportNotSaved(path, failure);
  return saved;
}

}  // namespace

bool SavePageClipList(const char* path, const ClipRecord* table, int count) {
  return SaveAndTell(path, table, count);
}

bool SavePageClipList(const char* path, const TextClipRecord* table, int count) {
  return SaveAndTell(path, table, count);
}
