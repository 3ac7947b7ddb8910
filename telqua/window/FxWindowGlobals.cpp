/*
 * Defines the state the effects window shares, with its starting values, and applies the window's
 * alpha through the layered-window call, which it looks up by name when it runs.
 */
#include "telqua/window/FxWindowGlobals.h"

#include "telqua/window/FxSkinPalette.h"
#include "platform/Platform.h"
#include "skin/windows/SkinDialog.h"

HWND g_hFxWindow = nullptr;
int g_nFxWindowAlpha = 255;
COLORREF g_crSkinFrameColour = kFxStartSkinColor;
COLORREF g_crSkinTabColor = 0;

void ApplyWindowAlpha(HWND hwnd, int alpha, bool transparencyOn) {
  if (!transparencyOn) return;
  HMODULE user = GetModuleHandleA("USER32.DLL");
  if (user == nullptr) return;
  auto setLayered =
      reinterpret_cast<PFN_SetLayeredWindowAttributes>(GetProcAddress(user, "SetLayeredWindowAttributes"));
  SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  // The frame's colour key stays cut out under the alpha.
  COLORREF key = 0;
  BYTE oldAlpha = 255;
  DWORD flags = 0;
  // The current key and flags are read so the new call can keep them; of the old flags only
  // LWA_COLORKEY is carried over.
  GetLayeredWindowAttributes(hwnd, &key, &oldAlpha, &flags);
  if (setLayered != nullptr)
    setLayered(hwnd, key, static_cast<BYTE>(alpha & 0xFF), LWA_ALPHA | (flags & LWA_COLORKEY));
  // Repaints the frame and every child so the new alpha shows at once.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}
