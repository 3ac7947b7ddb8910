// Labels and buttons of a parameter page addressed by their control ids, so that pages colour and
// bind them from tables.
#pragma once

#include <array>
#include <cstddef>

#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"

template <typename Control, std::size_t N>
class FxControlSet {
 public:
  explicit constexpr FxControlSet(const std::array<int, N>& ids) : ids_(ids) {}

  void Bind(CDataExchange* dx) {
    for (std::size_t i = 0; i < N; ++i) DDX_Control(dx, ids_[i], controls_[i]);
  }
  Control* Find(int id) {
    for (std::size_t i = 0; i < N; ++i)
      if (ids_[i] == id) return &controls_[i];
    return nullptr;
  }
  Control& operator[](std::size_t i) { return controls_[i]; }
  int IdAt(std::size_t i) const { return ids_[i]; }
  static constexpr std::size_t size() { return N; }
  Control* begin() { return controls_.data(); }
  Control* end() { return controls_.data() + N; }

 private:
  std::array<int, N> ids_;
  std::array<Control, N> controls_;
};

// The look that every page's default buttons share: state colour 3 follows the skin colour.
inline void FxSetButtonSkin(CSkinButton& button, COLORREF skin) {
  button.SetStateColor(CSkinButton::kTextNormal, skin);
}
// Field labels: the skin colour on a transparent background. Title labels: filled with it.
inline void FxSetLabelFore(CSkinLabel& label, COLORREF skin) {
  label.SetForeColor(skin).SetTransparentBack(TRUE);
}
