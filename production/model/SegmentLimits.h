// The limits every key word or phrase added on the editing page must pass: 256 segments, 127 clip
// segments after the addition, and a joined text below 2048 bytes.
#pragma once

#include "production/model/SegmentList.h"

struct SegmentLimitResult {
  int code = 0;                 // 0 may be added; -1 too many segments; -2 too many clips; -3 too long
  const char* message = nullptr;  // the message box text of a refusal
  const char* title = nullptr;
};

constexpr int kMaxJoinedTextBytes = 2048;

SegmentLimitResult CheckSegmentLimits(const SegmentList& list, const char* addedText);
