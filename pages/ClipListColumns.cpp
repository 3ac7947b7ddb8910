/*
 * Turns a clip record and the MP3 facts of its file into the 13 texts of its list row, and grades
 * the theme's colours across the first eight columns.
 */
#include "pages/ClipListColumns.h"

#include <cstdio>

#include "clips/ClipText.h"
#include "skin/paint/SkinColor.h"

// Headings and pixel widths, in the order of the row's texts.
const ClipColumn kClipColumns[kClipColumnCount] = {
    {"序号", 40},     {"文件名称", 240}, {"节目名称", 120}, {"播放速率", 80}, {"播放时间", 80},
    {"声音模式", 100}, {"采样率", 80},   {"文件大小", 80},  {"编码类型", 80}, {"编码方式", 80},
    {"编码层次", 80},  {"专集", 80},     {"路径文件", 400},
};

namespace {

const char* const kChannelModes[] = {"立体声", "联合立体声", "双通道", "单通道"};
const char* const kVersions[] = {"MPEG1音频编码", "MPEG2音频编码", "MPEG2.5音频编码"};
const char* const kVbrKinds[] = {"CBR(固定速率编码)", "VBR(VBRI)可变速率编码", "VBR(XING)可变速率编码"};
const char* const kLayers[] = {"第一层编码", "第二层编码", "第三层编码"};

template <std::size_t N>
std::string Pick(const char* const (&table)[N], int index) {
  return index >= 0 && index < static_cast<int>(N) ? table[index] : "";
}

std::string Number(long long value) {
  char text[24];
  // 24 characters hold any long long, sign included.
  std::snprintf(text, sizeof text, "%lld", value);
  return text;
}

std::string WavChannels(int channels) {
  if (channels == 2) return "双通道";
  if (channels == 1) return "单通道";
  return "";
}

}  // namespace

ClipRowTexts MakeClipRowTexts(const ClipRecord& r, int index, const Mp3ColumnFacts& mp3, ClipRowOrigin origin) {
  const bool wav = r.kind == kClipWav;
  const bool added = origin == ClipRowOrigin::kAdded;
  ClipRowTexts t;
  t[0] = Number(index);
  t[1] = FileNameFromPath(r.path);
  // A loaded WAV row shows a fixed text in place of its title; an added one shows the title.
  t[2] = wav && !added ? "WAV 文件" : r.title;
  t[3] = Number(r.rateValue);
  t[4] = Number(r.seconds);
  t[5] = wav ? WavChannels(r.channels) : Pick(kChannelModes, r.mode);
  t[6] = Number(r.sampleRate);
  // The size field holds up to 4 GB.
  t[7] = Number(static_cast<std::uint32_t>(r.size));
  // Columns 9 to 11 stay empty for a WAV record.
  if (wav) {
    t[8] = added ? "WAV PCM" : "WAV PCM编码";
  } else {
    t[8] = Pick(kVersions, mp3.versionIndex);
    t[9] = Pick(kVbrKinds, mp3.vbrKind);
    t[10] = Pick(kLayers, mp3.layerIndex);
    t[11] = r.artist;
  }
  t[12] = r.path;
  return t;
}

ClipColumnColours GradedColumnColours(int column, COLORREF themeText, COLORREF themeBack) {
  // Column 0 gets step 160, so its text is brightened by 170 and its back darkened by 181; column
  // 7 gets 20, 30 and 41.
  const int step = (kClipGradedColumns - column) * 20;
  return {ColorBrighten(themeText, step + 10), ColorDarken(themeBack, step + 21)};
}
