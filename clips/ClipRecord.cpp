/*
 * Writes a zero into the last byte of every text field of a record, the clip part first for a
 * TextClipRecord.
 */
#include "clips/ClipRecord.h"

namespace {

template <std::size_t N>
void Terminate(char (&field)[N]) {
  // Only the last byte changes, so a text that already ends earlier keeps its content.
  field[N - 1] = '\0';
}

}  // namespace

void TerminateTexts(ClipRecord& record) {
  Terminate(record.path);
  Terminate(record.fileTime);
  Terminate(record.title);
  Terminate(record.artist);
  Terminate(record.album);
  Terminate(record.comment);
  Terminate(record.year);
  Terminate(record.peakIndexPath);
  Terminate(record.pcmCachePath);
}

void TerminateTexts(TextClipRecord& record) {
  TerminateTexts(record.clip);
  Terminate(record.text);
}
