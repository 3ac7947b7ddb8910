/*
 * Refuses an encoding and tells the main window only when the server reports a newer version and
 * the update mode is the forced one, 3.
 */
#include "program/ForcedUpgrade.h"

#include "common/PrivateNotify.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "program/ProgramVersion.h"

bool CheckForcedUpgrade() {
  constexpr int kForcedMode = 3;
  if (g_nLatestVersion > ProgramVersion() && g_nUpdateMode == kForcedMode) {
    SendPrivateNotify(g_hMainWnd, PN_MIX_RESULT, 10);
    return false;
  }
  return true;
}
