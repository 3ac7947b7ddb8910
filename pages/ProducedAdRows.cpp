/*
 * Turns a list record into the twelve texts of its row and gives each graded column its colours.
 * WAV clips return early with fixed coding texts and leave columns 9 to 11 blank. Produced
 * advertisements take their coding texts from the analysis when one is passed, and otherwise from
 * the record's sample rate.
 */
#include "pages/ProducedAdRows.h"

#include <cstdio>
#include <cstring>

#include "clips/ClipText.h"
#include "skin/paint/SkinColor.h"

const AdColumn kAdColumns[kAdColumnCount] = {
    {"序号", 40},     {"制作时间", 200}, {"制作文字", 320}, {"编码速率", 60},
    {"广告时长", 60}, {"声音模式", 100}, {"采样率", 80},    {"文件大小", 80},
    {"编码类型", 80}, {"编码方式", 80},  {"编码层次", 80},  {"", 80},
};

namespace {

constexpr const char* kModes[] = {"立体声", "联合立体声", "双通道", "单通道"};
constexpr const char* kVersions[] = {"MPEG1音频编码", "MPEG2音频编码", "MPEG2.5音频编码"};
constexpr const char* kMethods[] = {"CBR(固定速率编码)", "VBR(VBRI)可变速率编码", "VBR(XING)可变速率编码"};
constexpr const char* kLayers[] = {"第一层编码", "第二层编码", "第三层编码"};
constexpr int kLayerThree = 2;

// Every value the table does not name shows its last text ("otherwise").
template <std::size_t N>
const char* Pick(const char* const (&texts)[N], int value) {
  // A negative or too large value shows the last text: a vbrKind of 5 against three methods shows
  // the third method.
  return value >= 0 && value < static_cast<int>(N) ? texts[value] : texts[N - 1];
}

std::string Number(long long value) {
  return std::to_string(value);
}

// Sample rate to version index: 44100 gives 0, 22050 gives 1 and 11025 gives 2.
int VersionOfRate(int rate) {
  if (rate >= 32000) return 0;
  return rate >= 16000 ? 1 : 2;
}

}  // namespace

bool IsListedAdKind(int kind) {
  return kind == kClipProduced || kind == kClipWav;
}

std::string ProductionTimeText(const ClipRecord& record) {
  const std::string name = FileNameFromPath(record.path);
  // Drops the last four characters, so "abc.mp3" shows "abc". A name of four characters or fewer
  // shows nothing.
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

AdRowTexts MakeAdRowTexts(const TextClipRecord& r, int index, const Mp3FirstFrame* coding) {
  const ClipRecord& c = r.clip;
  AdRowTexts t;
  t[0] = Number(index);
  t[3] = Number(c.rateValue);
  t[4] = Number(c.seconds);
  t[6] = Number(c.sampleRate);
  t[7] = Number(c.size);
  if (c.kind == kClipWav) {
    t[1] = FileNameFromPath(c.path);
    t[2] = "WAV 文件";
    t[5] = c.channels == 2 ? "双通道" : c.channels == 1 ? "单通道" : "";
    t[8] = "WAV PCM编码";
    return t;
  }
  t[1] = ProductionTimeText(c);
  t[2] = r.text;
  // The mode is not picked with a fallback, so a mode outside 0 to 3 shows blank rather than the
  // last mode.
  t[5] = c.mode >= 0 && c.mode < 4 ? kModes[c.mode] : "";
  t[8] = Pick(kVersions, coding ? coding->versionIndex : VersionOfRate(c.sampleRate));
  t[9] = coding ? Pick(kMethods, coding->vbrKind) : "";
  t[10] = Pick(kLayers, coding ? coding->layerIndex : kLayerThree);
  t[11] = c.artist;
  return t;
}

AdColumnColours GradedAdColumnColours(int column, COLORREF themeText, COLORREF themeBack) {
  // Earlier columns get larger amounts. Column 0 gives step 160, so 170 and 181; column 7 gives
  // step 20, so 30 and 41.
  const int step = (kAdGradedColumns - column) * 20;
  return {ColorBrighten(themeText, step + 10), ColorDarken(themeBack, step + 21)};
}
