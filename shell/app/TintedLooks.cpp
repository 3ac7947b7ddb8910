/*
 * Two look helpers. One gives window transparency through the layered-window call looked up at run
 * time; the other makes a copy of a bitmap resource shifted by the interface tint and keeps it
 * with its source in globals.
 */
#include "shell/app/TintedLooks.h"

#include <memory>

#include "imaging/RgbImage.h"
#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/windows/SkinDialog.h"

UINT g_nTintSourceBitmapId = IDB_MAIN_BACK;
HBITMAP g_hTintSourceBitmap = nullptr;
HBITMAP g_hTintedBitmap = nullptr;

int SetLayeredAlpha(HWND window, int alpha) {
  HMODULE user = GetModuleHandleA("USER32.DLL");
  if (user == nullptr) return 0;
  auto setLayered = reinterpret_cast<PFN_SetLayeredWindowAttributes>(GetProcAddress(user, "SetLayeredWindowAttributes"));
  SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  // The layered style is set even when the call is missing; only the low byte of alpha is used, so
  // 300 gives 44.
  if (setLayered != nullptr) setLayered(window, 0, static_cast<BYTE>(alpha & 0xFF), LWA_ALPHA);
  return RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

void BuildTintedBitmap() {
  if (g_hTintSourceBitmap == nullptr)
    g_hTintSourceBitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(g_nTintSourceBitmapId));
  if (g_hTintSourceBitmap == nullptr) return;
  std::unique_ptr<CRgbImage> image(CRgbImage::FromBitmap(g_hTintSourceBitmap));
  if (!image) return;
  const COLORREF tint = g_crInterfaceTint;
  // Each channel moves by its distance from 128: a tint of RGB(200, 128, 0) adds 72 to red, leaves
  // green alone and takes 128 from blue.
  CRgbImage::AdjustChannels(image.get(), GetRValue(tint) - 128, GetGValue(tint) - 128, GetBValue(tint) - 128);
  HBITMAP tinted = CRgbImage::MakeBitmap(image.get(), nullptr);
  if (tinted == nullptr) return;
  if (g_hTintedBitmap != nullptr) DeleteObject(g_hTintedBitmap);
  g_hTintedBitmap = tinted;
}

BOOL DeclineLookRequest(HWND, UINT, LPARAM) { return FALSE; }
