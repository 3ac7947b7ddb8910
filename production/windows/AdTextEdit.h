// The advertisement text on both pages of the voice dialog: coloured runs in a read-only rich
// edit. On the editing page its right-button menu finds the segment under the caret or the
// selection and sends the chosen insert or delete command to its owner, which performs it and
// rebuilds text and ranges. On the selection page it offers the tagging items, which change nothing.
#pragma once

#include "platform/Platform.h"
#include "production/windows/AdTextMenu.h"

// The rich edit of the dialog templates.
class CRichEdit20Ctrl : public CRichEditCtrl {};

class CAdTextEdit : public CRichEdit20Ctrl {
 public:
  CAdTextEdit();

  // Empties the text; read-only stays as it was.
  void ClearText();
  // Appends a run in its colour and height (twips).
  void AppendRun(const char* text, COLORREF colour, int heightTwips);
  // The ranges of the segments as the owner computed them (byte positions of the text).
  void SetRanges(const AdTextRange* from, int count);

  // The control's text in program text.
  CString Text() const;

  // Nothing in the program calls the operations down to OnEraseBkgnd.
  // A window of the second rich-edit class ("RichEdit20A"), in the tagging menu mode; 0 when the
  // class cannot be made available or the window cannot be made.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID param = nullptr);
  // The font dialog, started from the selection's format (the default format when nothing is
  // selected); OK applies the choice to the selection, or to the word at the caret.
  void ChooseCharFormat();
  // Fills the window with dark blue and erases by default. Not in the message map: it never runs
  // for a paint.
  BOOL OnEraseBkgnd(CDC* dc);

  int menuMode = kTaggingMenu;
  HWND ownerWnd = nullptr;
  int selFirst = 0;
  int selEnd = 0;
  int currentRange = -1;
  AdTextRange ranges[kMaxAdTextRanges];
  int rangeCount = 0;

 protected:
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnMenuCommand(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowMenu(const AdTextMenu& menu);
};
