// A skinned button whose face is a generated palette picture instead of its state colours: a ramp
// from the 3-D shadow through the face colour to the highlight, tinted, in one of eight patterns with
// random grain, and a lighter copy while the mouse is over it.
#pragma once

#include <utility>

#include "telqua/window/DibSection.h"
#include "telqua/window/GradientFace.h"
#include "skin/controls/SkinButton.h"

class CGradientButton : public CSkinButton {
 public:
  CGradientButton();
  ~CGradientButton() override;

  // Builds both faces for the button's current size; call once its window exists.
  void BuildFaces(int style, int grain, int hoverTint, int faceTint, COLORREF tintColour);
  // The generator the grain comes from (values 0..32767); the C library's rand() by default.
  void SetGrainSource(GrainSource source) { m_grain = std::move(source); }
  // The faces cover the whole button, so there is no parent background to show through.
  int EnableTransparency(BOOL repaint = TRUE);

  const CDibSection& Face() const { return m_face; }
  const CDibSection& HoverFace() const { return m_hoverFace; }

  int PaintBackground(CDC* dc, const RECT& rect) override;

 private:
  CDibSection m_face;
  CDibSection m_hoverFace;
  GrainSource m_grain;
};
