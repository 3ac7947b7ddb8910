// The produced-advertisement list's twelve columns and what a record shows in them: produced
// advertisements (kind 6) and WAV clips (kind 9); the list file holds nothing else.
#pragma once

#include <array>
#include <string>

#include "clips/ClipRecord.h"
#include "clips/ClipScanState.h"
#include "platform/base/Types.h"

constexpr int kAdColumnCount = 12;
// Columns 0 .. kAdGradedColumns - 1 get graded colours.
constexpr int kAdGradedColumns = 8;

struct AdColumn {
  const char* heading;
  int width;
};
extern const AdColumn kAdColumns[kAdColumnCount];

// Whether the list keeps a record of this kind.
bool IsListedAdKind(int kind);

using AdRowTexts = std::array<std::string, kAdColumnCount>;

// The row of record `index`. coding: what the analysis of the MP3 told when it was just taken in;
// null for a record loaded from the list file, whose MP3 is gone (the MPEG version then follows
// from the sample rate, the layer is the third, which is all the encoder writes, and the coding
// method stays blank since the record does not keep it).
AdRowTexts MakeAdRowTexts(const TextClipRecord& record, int index, const Mp3FirstFrame* coding);

// The production time that column 1 shows: the file name without its extension.
std::string ProductionTimeText(const ClipRecord& record);

struct AdColumnColours {
  COLORREF text;
  COLORREF back;
};
AdColumnColours GradedAdColumnColours(int column, COLORREF themeText, COLORREF themeBack);
