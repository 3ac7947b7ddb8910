// The 13 columns of the clip pages' lists, what a record shows in them and their colours.
#pragma once

#include <array>
#include <string>

#include "clips/ClipRecord.h"
#include "platform/base/Types.h"

constexpr int kClipColumnCount = 13;
// Every handler finds a row's record by the path in the last column.
constexpr int kClipPathColumn = 12;
// The columns that get graded colours.
constexpr int kClipGradedColumns = 8;

struct ClipColumn {
  const char* heading;
  int width;
};
extern const ClipColumn kClipColumns[kClipColumnCount];

// What the MP3 analysis of the file tells for columns 8 to 10.
struct Mp3ColumnFacts {
  int versionIndex = 0;  // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
  int vbrKind = 0;       // 0 none, 1 VBRI, 2 Xing
  int layerIndex = 0;    // 0 Layer I .. 2 Layer III
};

// A WAV row reads a little differently when it was just added than when the list was loaded.
enum class ClipRowOrigin { kAdded, kLoaded };

using ClipRowTexts = std::array<std::string, kClipColumnCount>;
// mp3 is not read for a WAV record. A value outside its table shows an empty text.
ClipRowTexts MakeClipRowTexts(const ClipRecord& record, int index, const Mp3ColumnFacts& mp3, ClipRowOrigin origin);

struct ClipColumnColours {
  COLORREF text;
  COLORREF back;
};
// Column 0 .. kClipGradedColumns - 1: the theme's list colours graded from left to right.
ClipColumnColours GradedColumnColours(int column, COLORREF themeText, COLORREF themeBack);
