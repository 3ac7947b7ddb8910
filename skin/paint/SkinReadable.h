// Text colours that read on what is painted under them: a coloured text keeps its hue, lightened on
// a dark ground and darkened on a light one, until it stands out by WCAG's 4.5:1.
#pragma once

#include <span>

#include "platform/base/Types.h"

constexpr double kSkinReadableContrast = 7;

// WCAG's contrast ratio of two colours, 1 to 21.
double SkinContrast(COLORREF a, COLORREF b);

// The text colour itself when it stands out from every one of the grounds by kSkinReadableContrast;
// else the least blend of it toward white, or toward black, that does; white or black, whichever
// stands out more from the grounds, when no blend does. No grounds: the colour itself.
COLORREF SkinReadableOn(COLORREF text, std::span<const COLORREF> grounds);
