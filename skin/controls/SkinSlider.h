// A trackbar that paints its channel and thumb itself through the reflected custom-draw notice.
// Around them it shows the parent's background as it was at the slider's first paint, so it sits on
// skinned dialogs without a grey box. Range, position, page size, ticks and selection are those of
// the standard trackbar; setting the position by program notifies nobody.
#pragma once

#include "platform/Platform.h"
#include "skin/controls/SkinParentBackground.h"

class CSkinSlider : public CSliderCtrl {
 public:
  CSkinSlider();
  ~CSkinSlider() override;

  // Stored for the next paint; no redraw.
  void SetChannelColor(COLORREF color);
  COLORREF GetChannelColor() const { return m_crChannel; }
  void SetThumbColor(COLORREF color);
  COLORREF GetThumbColor() const { return m_crThumb; }
  void SetSelectionColor(COLORREF color);
  COLORREF GetSelectionColor() const { return m_crSelection; }
  // Forgets the captured background; the next channel paint takes the parent's pixels again.
  void DropBackground();

  // Owners set these directly. The first drops the six cross lines of the channel (in the effects
  // library's build it draws three dividers instead); the second is set by pages once their colours
  // are in place and is not read by the drawing.
  BYTE m_bNoChannelLines = 0;
  BYTE m_bDisplayReady = 0;

 protected:
  afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  // The thumb's shades and the pens drawn with them.
  struct Palette {
    enum Pen { kThumb, kLight1, kLight2, kDark1, kDark2, kBlend1, kBlend2, kHighlight, kPenCount };
    COLORREF colours[kPenCount] = {};
    HPEN pens[kPenCount] = {};

    Palette() = default;
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;
    ~Palette() { Release(); }
    void Build(COLORREF thumb);
    void Release();
  };

  void Redraw();
  void CompositeBackground(HDC dc);
  CRect ChannelRect() const;
  void DrawChannel(HDC dc);
  void DrawSelection(HDC dc, const CRect& channel, bool vertical);
  void DrawChannelLines(HDC dc, const CRect& channel, bool vertical);
  void DrawThumb(HDC dc, const CRect& thumb, bool pressed);
  // Outline, fill and shading of the thumb; returns the rectangle left for the grip.
  CRect DrawUprightThumb(HDC dc, const CRect& rc, const Palette& p, HPEN frame) const;
  CRect DrawLyingThumb(HDC dc, const CRect& rc, const Palette& p, HPEN frame) const;
  CRect DrawBoxThumb(HDC dc, const CRect& rc, const Palette& p) const;
  void DrawGrip(HDC dc, const CRect& rc, const Palette& p, bool upright, int breadth) const;

  COLORREF m_crThumb;
  COLORREF m_crChannel;
  COLORREF m_crSelection;
  Palette m_Palette;
  SkinParentBackground m_Background;
};
