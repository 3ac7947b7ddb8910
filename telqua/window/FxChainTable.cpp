/*
 * Holds the chain page's fixed effect table and turns states into looks and actions. It decides
 * the icon, text and colours of an on or off row, which command buttons each display mode shows,
 * what a click does in each mode, where a moved row lands and which order bytes become rows. None
 * of it touches a window, so each result depends only on the arguments and the table.
 */
#include "telqua/window/FxChainTable.h"

#include "resources/Telqua/TelquaIds.h"
#include "skin/paint/SkinColor.h"

namespace {

// Entry i has id i+1; FxChainEffectById relies on this to index directly.
const FxChainEffect kEffects[16] = {
    {1, IDC_CHAIN_SW_EQ, "图形均衡器"},
    {2, IDC_CHAIN_SW_COMPRESSOR, "压缩效果器"},
    {3, IDC_CHAIN_SW_PITCH, "音调变化器有效"},
    {4, IDC_CHAIN_SW_DISTORTION, "失真效果器有效"},
    {5, IDC_CHAIN_SW_OVERDRIVE, "过载效果器有效"},
    {6, IDC_CHAIN_SW_AM, "调幅效果器有效"},
    {7, IDC_CHAIN_SW_ECHO, "回响效果器"},
    {8, IDC_CHAIN_SW_FLANGER, "飘忽效果器"},
    {9, IDC_CHAIN_SW_PHASER, "移相效果器有效"},
    {10, IDC_CHAIN_SW_NOISE, "降噪效果器有效"},
    {11, IDC_CHAIN_SW_CHORUS, "合唱效果器有效"},
    {12, IDC_CHAIN_SW_REVERB, "混响效果器有效"},
    {13, IDC_CHAIN_SW_WAH, "WaWa效果器有效"},
    {14, IDC_CHAIN_SW_BASS, "超重低音效果器有效"},
    {15, IDC_CHAIN_SW_INVERT, "取反效果器有效"},
    {16, IDC_CHAIN_SW_VIBRATO, "颤音效果器有效"},
};

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kOnBack = 0x1010FF;

}  // namespace

const FxChainEffect* FxChainEffects() {
  return kEffects;
}

const FxChainEffect* FxChainEffectById(int id) {
  return id >= 1 && id <= 16 ? &kEffects[id - 1] : nullptr;
}

// Linear search; null for any id that is not in the table.
const FxChainEffect* FxChainEffectBySwitch(int switchId) {
  for (const FxChainEffect& e : kEffects)
    if (e.switchId == switchId) return &e;
  return nullptr;
}

FxChainRowLook FxChainRowLookFor(bool on, COLORREF skin) {
  if (on) return {0, "有效", {kWhite, kWhite, kWhite}, {kOnBack, kOnBack, kOnBack}};
  // Off rows shade their backgrounds from the skin colour, which is lightened by 7 and 14 for
  // columns 1 and 2; the mask clears the top byte.
  return {1,
          "无效",
          {kWhite, 0x00FFFF, 0x0000FF},
          {skin & 0xFFFFFF, SkinLightenColor(skin, 7), SkinLightenColor(skin, 14)}};
}

FxChainButtonSet FxChainButtonSetFor(int mode, bool forShow) {
  // Below mode 1, load is hidden and save becomes the close button; play is shown only when not
  // for show, and the about close button only for show.
  if (mode < 1) return {false, nullptr, true, "关闭", true, !forShow, false, false, forShow};
  if (mode == 1) return {true, "放弃", true, "确认", false, true, true, true, false};
  return {true, "载入", true, "保存", false, false, false, true, false};
}

FxChainCommand FxChainCommandFor(int buttonId, int mode) {
  // Only mode 1 sends notices, 1 to 4 for load, save, play and stop. Save hides the window in
  // every mode, load only in mode 1.
  const bool hostMode = mode == 1;
  switch (buttonId) {
    case IDC_CHAIN_LOAD:
      return {hostMode, hostMode ? 1 : 0};
    case IDC_CHAIN_SAVE:
      return {true, hostMode ? 2 : 0};
    case IDC_CHAIN_PLAY:
      return {false, hostMode ? 3 : 0};
    case IDC_CHAIN_STOP:
      return {false, hostMode ? 4 : 0};
    default:
      return {false, 0};
  }
}

int FxChainMoveTarget(int rows, int selected, int step) {
  if (rows < 3 || selected < 0 || selected >= rows) return -1;
  const int target = selected + step;
  return target >= 0 && target < rows ? target : -1;
}

// Example: order {3,0,17,1,0,...} gives the rows 3 and 1, in that order.
std::vector<std::uint8_t> FxChainRowsFromOrder(const std::uint8_t order[16]) {
  std::vector<std::uint8_t> rows;
  for (int i = 0; i < 16; ++i)
    if (order[i] >= 1 && order[i] <= 16) rows.push_back(order[i]);
  return rows;
}
