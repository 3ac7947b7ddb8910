// The generated faces of the gradient button: a 256-entry ramp from the 3-D shadow through the face
// colour to the highlight, tinted, whose pixels follow one of eight patterns plus random grain.
#pragma once

#include <functional>

#include "telqua/window/DibSection.h"

// Values 0..32767, one per call, as the C library's rand() gives them.
using GrainSource = std::function<int()>;

struct GradientFaceStyle {
  int style;
  int grain;
  int hoverTint;  // percent towards the highlight colour of the hover face
  int faceTint;   // percent towards tintColour of the normal face
  COLORREF tintColour;
};

struct SystemFaceColours {
  COLORREF shadow;
  COLORREF face;
  COLORREF highlight;
};

// Entry i of the ramp, before tinting.
void FillGradientRamp(CDibSection& dib, const SystemFaceColours& colours);
// The divisor that turns a generator value into grain: 32767 / (2 × low byte of grain), or 32767.
int GrainDivisor(int grain);
// Writes the pattern of `style` into an 8-bit picture; pictures too small for a pattern keep its
// plain shading.
void PaintGradientPattern(CDibSection& dib, int style, int grain, const GrainSource& random);
// Both faces for a button of width x height; false when the picture cannot be made.
bool BuildGradientFaces(CDibSection& face, CDibSection& hover, int width, int height,
                        const GradientFaceStyle& style, const SystemFaceColours& colours,
                        const GrainSource& random);
