// The texts of a row of the speech page's list, from a record of "ttsmp3taginfo.dat" as the file
// holds it (the columns after the row number, the source path last).
#pragma once

#include <string>
#include <vector>

#include "clips/ClipRecord.h"

std::vector<std::string> SpeechRowTexts(const TextClipRecord& record);
