// A balloon-shaped popup that shows a short text, and optionally an icon, beside the cursor once it
// has rested over a registered tool window. The host registers a text per tool and passes its
// mouse messages to RelayEvent; the tip decides when to appear and when to go.
#pragma once

#include <unordered_map>

#include "platform/Platform.h"

// The colour of the program's current colour scheme; its main window sets it. The balloon paints
// with it unless the skin profile says otherwise.
extern COLORREF g_crSchemeColor;

struct BalloonTipEntry {
  CString text;
  HICON icon = nullptr;
};

class CBalloonTip : public CWnd {
 public:
  static constexpr UINT_PTR kShowTimer = 9100;
  static constexpr UINT_PTR kPollTimer = 9101;
  static constexpr UINT kPollMs = 200;

  CBalloonTip();
  ~CBalloonTip() override;

  // The hidden popup, owned by the parent's window; what CreateEx returned.
  int Create(CWnd* parent);
  // Stores {text, icon} for the tool, replacing an entry it already has.
  void AddTip(CWnd* tool, LPCSTR text, HICON icon = nullptr);
  void RemoveTip(CWnd* tool);
  // Called by the host for every message it pre-translates; only mouse moves and button presses count.
  void RelayEvent(MSG* msg);
  // Anchors at the point (the cursor when null) and shows the text after the show delay.
  void ShowTip(LPCSTR text, const POINT* anchor = nullptr);
  void SetIcon(HICON icon);
  // The balloon's region and its size (pointer included); always TRUE.
  BOOL BuildRegion(CDC* dc, HRGN* region, SIZE* size);

  BOOL IsTipShown() const { return m_bShown != 0; }
  const CString& GetText() const { return m_strText; }
  POINT GetAnchor() const { return m_ptAnchor; }
  SIZE GetIconSize() const { return m_szIcon; }
  // The colour the balloon is painted from in this deliverable.
  COLORREF BaseColor() const;

  // Look, set directly by owners.
  int m_nShowDelay = 500;
  COLORREF m_crBase = 0x209820;  // the base of SkinTipBase::Own
  COLORREF m_crText;
  int m_nGradientStyle = 7;
  // 0 plain text; 1 a white copy one pixel up-left; above 1 a white copy one pixel down-right.
  int m_nEmboss = 1;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  const BalloonTipEntry* EntryAt(POINT screen) const;
  void Hide();
  void OnShowTimer();
  void OnPollTimer();

  CString m_strClass;
  POINT m_ptAnchor{0, 0};
  CString m_strText;
  UINT_PTR m_nTimer = 0;
  HICON m_hIcon = nullptr;
  SIZE m_szIcon{0, 0};
  HFONT m_hFont = nullptr;
  std::unordered_map<HWND, BalloonTipEntry> m_tools;
  BYTE m_bShown = 0;
  BYTE m_bSuppressed = 0;
};
