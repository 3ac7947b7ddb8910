// The key-word view of the editing page: the advertisement being composed as rows of fixed texts
// and one drop-down box per key-word or phrase slot, listing the recorded clips that may fill it.
// Choosing a line tells the owner (the editing page) which record the slot's segment takes.
//
// The view shows the segments it was last laid out with; the owner lays it out again after every
// change of the composition. Everything runs on the window thread.
#pragma once

#include <span>
#include <vector>

#include "platform/Platform.h"
#include "production/model/TemplateRecords.h"
#include "production/windows/KeyWordLayout.h"

class myscrollview : public CScrollView {
  DECLARE_DYNCREATE(myscrollview)

 public:
  static constexpr UINT kFirstBoxId = 10000;
  static constexpr UINT kMenuId = 226;

  myscrollview();
  ~myscrollview() override;

  // The 128 boxes, hidden until a layout shows them.
  void CreateCombos();
  // Fills, shows and places the boxes of the segments' slots and returns where each segment
  // stands (its rectangle in content pixels). Key words of category 1 are offered by user.
  const std::vector<KeyWordRect>& LayoutSegments(std::span<const KeyWordSegment> segments, const char* userName);
  // FALSE, after telling the user which, when a shown box has no line chosen.
  BOOL CheckAllChosen();

  // Nothing in the program calls the operations down to LayoutSlotTable.
  // The background picture from a bitmap resource of the program or from a picture file; the
  // previous one is deleted and the view repaints. FALSE, keeping the previous one, when the
  // picture does not load. OnDraw does not paint it.
  BOOL SetBackgroundBitmap(UINT resourceId);
  BOOL SetBackgroundBitmapFile(const char* path);
  // A panel of the base colour inside a frame: dark outside, light within.
  void DrawFramedPanel(CDC* dc, const RECT& rect);
  // A frame two pixels deep lit from the top left, raised or sunken.
  void Draw3dFrame(CDC* dc, const RECT& rect, BOOL raised);
  // The older layout over slotTable: every key-word or phrase record gets the next box on a row
  // of its own, offering what LayoutSegments offers for it; the others are left out.
  const std::vector<KeyWordRect>& LayoutSlotTable(const char* userName);

  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  BOOL OnScroll(UINT scrollCode, UINT position, BOOL doScroll = TRUE) override;

  CComboBox* Box(int n) { return n >= 0 && n < kKeyWordBoxes ? combos_[n] : nullptr; }
  // The shown box that serves segment s, or null.
  CComboBox* BoxOfSegment(int s);
  int BoxesInUse() const { return boxesInUse; }

  CFont textFont;
  int drawWidth = 0;
  int drawHeight = 0;
  int fillStyle = 0;
  COLORREF baseColour = RGB(32, 164, 192);
  HWND owner = nullptr;
  int scrollWidth = 0;
  int scrollHeight = 0;
  int artistId = 0;
  int boxesInUse = 0;
  HBITMAP backgroundBitmap = nullptr;
  int bitmapWidth = 0;
  int bitmapHeight = 0;
  std::vector<TemplateSlotRecord> slotTable;  // nothing fills it

 protected:
  afx_msg void OnComboSelChange(UINT id);
  afx_msg void OnComboFocus(UINT id);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg LRESULT OnPrivateNotify(WPARAM code, LPARAM detail);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  void FillBox(const KeyWordBox& box);
  int SegmentAt(CPoint content) const;
  BOOL KeepBackgroundBitmap(HBITMAP bitmap);

  CComboBox* combos_[kKeyWordBoxes] = {};
  std::vector<KeyWordSegment> segments_;
  KeyWordLayout layout_;
  // Per box: its entry in layout_.boxes and the line last reported to the owner (-1: none).
  int boxEntry_[kKeyWordBoxes];
  int lastReported_[kKeyWordBoxes];
};
