// A page's save of its clip list. When the save kept the list's damaged old file aside, the page
// tells the main window through the hub at once, so that the user hears of the copy then, not at
// the next start; a save that fails is reported with its cause (program/SaveFailures.h).
#pragma once

#include "clips/ClipRecord.h"

// As SaveClipList.
bool SavePageClipList(const char* path, const ClipRecord* table, int count);
bool SavePageClipList(const char* path, const TextClipRecord* table, int count);
