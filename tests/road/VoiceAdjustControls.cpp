#include "tests/road/VoiceAdjustControls.h"

#include "resources/Brevix/BrevixIds.h"

namespace roadtest {
namespace {

// Ids repeat across the window's pages: the effect page is the one with the threshold box.
HWND EffectPage(HWND window) {
  for (HWND page = GetWindow(GetDlgItem(window, IDC_VA_TAB), GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
    if (GetDlgItem(page, IDC_VA_THRESHOLD_EDIT)) return page;
  return nullptr;
}

}  // namespace

HWND VoiceEqualiserSwitch(HWND window) {
  HWND page = EffectPage(window);
  return page ? GetDlgItem(page, IDC_VA_EQ_SWITCH) : nullptr;
}

HWND VoiceApplyButton(HWND window) {
  HWND page = EffectPage(window);
  return page ? GetDlgItem(page, IDC_VA_APPLY) : nullptr;
}

}  // namespace roadtest
