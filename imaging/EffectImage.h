// A DIB-section image with a selection, undo and redo stacks and a family of effects.
#pragma once

#include <list>
#include <memory>

#include "imaging/DibImage.h"

// Colour models: channels and results in 0..1.
void RgbToHsl(int red, int green, int blue, double* hue, double* lightness, double* saturation);
void HslToRgb(double hue, double lightness, double saturation, int* red, int* green, int* blue);

struct UndoRecord {
  int kind = 0;  // 0 a rectangular part, 1 the whole image
  std::unique_ptr<CDibImage> image;
  int x = 0, y = 0;
};

class CEffectImage : public CDibImage {
 public:
  explicit CEffectImage(BOOL undo = FALSE) : undo_(undo != 0) {}
  CEffectImage(const CEffectImage& other);
  CEffectImage& operator=(const CDibImage& other);
  CEffectImage& operator=(const CEffectImage& other) { return *this = static_cast<const CDibImage&>(other); }
  ~CEffectImage() override;

  void SetUndoEnabled(BOOL on) { undo_ = on != 0; }
  BOOL IsUndoEnabled() const { return undo_; }

  void SelectRect(int left, int top, int right, int bottom, int mode);
  void SelectEllipse(int left, int top, int right, int bottom, int mode);
  void SelectRoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH, int mode);
  void SelectPolygon(const POINT* points, int count, int fillMode, int mode);
  void ClearSelection();
  void ClipSelection();
  void OffsetSelection(int dx, int dy);
  void GetSelectionRect(RECT* rc) const;
  bool HasSelection() const { return region_ && !IsRectEmpty(&selRect_); }
  int PasteThroughRegion(const CDibImage& image, int x, int y);

  void SaveUndo();
  void PushUndoPart(const RECT* rc, BOOL clearRedo);
  void PushUndoWhole(BOOL clearRedo);
  void Undo();
  void Redo();
  void ClearHistory();
  void ClearUndo() { undoStack_.clear(); }
  void ClearRedo() { redoStack_.clear(); }
  std::size_t UndoDepth() const { return undoStack_.size(); }
  std::size_t RedoDepth() const { return redoStack_.size(); }

  void Brightness(int amount, int mode, LONG* progress);
  void Contrast(int amount, LONG* progress);
  int AdjustChannels(int red, int green, int blue, LONG* progress);
  void Invert(LONG* progress);
  void MirrorHorizontal(LONG* progress);
  void FlipVertical(LONG* progress);
  void Mosaic(int block, LONG* progress);
  void Convolve(const int* kernel, int n, int divisor);
  void ConvolveWithBorder(const int* kernel, int n, int divisor);
  void ApplyKernelPreset(int id);
  void Expand(int left, int top, int right, int bottom);
  void ExpandReplicate(int left, int top, int right, int bottom);
  void Crop(int left, int top, int right, int bottom);
  void Emboss(int strength, int unused, LONG* progress);
  void SharpenRows(int strength, LONG* progress);
  void BoxBlur(int size, LONG* progress);
  void ScaleHueSaturation(int hue, int saturation, LONG* progress);
  void ShiftLeft(int count);
  void ShiftRight(int count);
  void ShiftUp(int count);
  void ShiftDown(int count);
  void BlurWithBorder(int size);
  void MotionBlur(int length, int direction, BOOL fixed, LONG* progress);
  void Diffuse(int range);
  void Wave(int amplitude, int periods, LONG* progress);
  void Cylinder();
  void Pinch(int strength, LONG* progress);
  void Resize(int width, int height, BOOL keepAspect);
  void RotateDegrees(int angle);
  void BlindsTransition(int direction, int period, int frame);
  void RevealTransition(int type, int period, int frame);
  void FillSelection(HBRUSH brush);
  void FrameSelection(HBRUSH brush);
  void MoveSelection(int dx, int dy, BOOL keep);
  BOOL CopySelectionScaled(CDibImage* dst, int width, int height);
  void RotateClockwise();
  void RotateCounterClockwise();

 private:
  static bool IsRectEmpty(const RECT* rc) { return rc->right <= rc->left || rc->bottom <= rc->top; }
  void SetRegion(HRGN shape, int mode);
  // Runs an effect on the selection (through a copy pasted back through the region) or the image.
  template <class Effect>
  void RunSelective(Effect&& effect);
  void ReplaceWith(const CDibImage& image);
  bool BeginRebuild(CDibImage& source);
  void ShiftRows(int count, bool left);
  void ShiftLines(int count, bool up);
  void ConvolveFrom(const CDibImage& source, const int* kernel, int n, int divisor);

  bool undo_ = false;
  RECT selRect_{0, 0, 0, 0};
  HRGN region_ = nullptr;
  std::list<UndoRecord> undoStack_, redoStack_;
};

template <class Effect>
inline void CEffectImage::RunSelective(Effect&& effect) {
  if (undo_) SaveUndo();
  if (HasSelection()) {
    CEffectImage part(FALSE);
    if (!CopyPart(&part, &selRect_)) return;
    effect(part);
    PasteThroughRegion(part, selRect_.left, selRect_.top);
    return;
  }
  effect(*this);
}
