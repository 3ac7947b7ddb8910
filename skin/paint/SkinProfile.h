// What differs between the programs that carry the kit. Each program (and each library with its own
// copy of the kit) fills in one profile at start-up, before it makes a window; the kit reads it and
// never asks which program it is in. The defaults are the main program's looks.
#pragma once

#include <optional>

#include "common/PrivateNotify.h"
#include "platform/Platform.h"

// Where a balloon tip takes its base colour from.
enum class SkinTipBase {
  Scheme,  // the program's colour scheme (g_crSchemeColor)
  Skin,    // the skin colour (g_crSkinColor)
  Own,     // the tip's own base colour
};

struct SkinProfile {
  // ---- controls
  // Lists may paint tall (17-pixel) rows when asked; otherwise every row is 13 pixels.
  bool tallListRows = true;
  // Buttons show the tips registered with them.
  bool buttonTips = false;
  SkinTipBase tipBase = SkinTipBase::Scheme;
  // The list header's embossed text; none follows the skin colour.
  std::optional<COLORREF> headerEmboss;
  // A slider channel drawn without its lines is marked at its quarters instead.
  bool sliderQuarterMarks = false;
  // Labels take the effects window's band rules for the styles that have one.
  bool effectsLabelBands = false;

  // ---- frames and dialogs
  // The caption style the skin settings start with (see SkinSettings.h).
  int captionStyle = 9;
  // The system colour behind the caption bar.
  int captionBackdrop = COLOR_3DDKSHADOW;
  // The caption's icon from the resources; 0 takes the window's small icon or the program's icon.
  int captionIconId = 0;
  // The message with which a frame reports its buttons to its dialog (wParam PN_FRAME_COMMAND).
  UINT frameNotifyMessage = WM_PRIVATE_NOTIFY;
  // A frame that reports to its dialog gets the key-coloured look.
  bool frameKeyLook = true;
  // Gradient style 330 paints the colour-key strip; without it the style falls back to bands.
  bool frameColourKeyStyle = true;
  // Frames offer their own system menu (the kit's menu resource) from the caption; otherwise the
  // caption opens the window's system menu.
  bool frameSystemMenu = false;
  // A dialog without a background picture fills itself with its gradient.
  bool dialogGradientFill = false;
  // A dialog repaints when its background picture changes or it is resized.
  bool dialogRepaintsPicture = true;
  // Subclass hooks run with the static module state, as every entry point of a library does.
  bool hooksUseStaticModuleState = false;
};

const SkinProfile& GetSkinProfile();
void SetSkinProfile(const SkinProfile& profile);
