// What the chain page shows of each effect and how its rows, buttons and switches behave, kept apart
// from the page's window so it can be checked on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

// One of the sixteen effects as the chain page shows it.
struct FxChainEffect {
  int id;          // FxEffectId, the row number
  int switchId;    // its check-box switch
  LPCSTR tip;      // the switch's tooltip
};

// The sixteen effects in effect-number order; null outside 1..16.
const FxChainEffect* FxChainEffectById(int id);
const FxChainEffect* FxChainEffectBySwitch(int switchId);
const FxChainEffect* FxChainEffects();  // 16 entries

// Text, icon and cell colours of a row, which follow the effect's on-byte.
struct FxChainRowLook {
  int image;        // 0 on, 1 off
  LPCSTR validText; // "有效" or "无效"
  COLORREF text[3];
  COLORREF back[3];
};
FxChainRowLook FxChainRowLookFor(bool on, COLORREF skin);

// The command buttons of one display mode, and the about page's close button.
struct FxChainButtonSet {
  bool loadShown;
  LPCSTR loadText;  // null: keep the text
  bool saveShown;
  LPCSTR saveText;
  bool saveGetsCloseLook;  // icon 3018 and the close tooltip
  bool playShown;
  bool stopShown;
  bool repaint;
  bool aboutCloseShown;
};
// forShow: as the window is shown; otherwise as the host sets the mode, which in the modes below 1
// offers "播放" instead of the about page's close button.
FxChainButtonSet FxChainButtonSetFor(int mode, bool forShow);

// What a click on a command button does in a display mode: hide the window, and which notice
// (wParam 9999, lParam 1..4) goes to the host window; 0 for none.
struct FxChainCommand {
  bool hideWindow;
  LPARAM notice;
};
constexpr WPARAM kFxHostNoticeCode = 9999;
FxChainCommand FxChainCommandFor(int buttonId, int mode);

// Where a move of the selected row lands: the new index, or -1 when the move does nothing
// (fewer than three rows, no selection, the top row up or the bottom row down).
int FxChainMoveTarget(int rows, int selected, int step);
// The rows that a settings record's order bytes give: each byte 1..16 is a row, anything else none.
std::vector<std::uint8_t> FxChainRowsFromOrder(const std::uint8_t order[16]);
