/*
 * Fills a CString with an item's text or a selection's text. It sizes the string's buffer from the
 * control's reported length plus one for the terminator, then lets ReleaseBuffer take the real
 * length.
 */
#include "platform/afx/ControlWrappers.h"

void CListBox::GetText(int index, CString& text) const {
  int n = GetTextLen(index);
  // A negative length means the control refused the index, so the string is emptied rather than
  // left stale.
  if (n < 0) {
    text.Empty();
    return;
  }
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBuffer(n + 1)));
  text.ReleaseBuffer();
}

void CComboBox::GetLBText(int index, CString& text) const {
  int n = GetLBTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBuffer(n + 1)));
  text.ReleaseBuffer();
}

CString CRichEditCtrl::GetSelText() const {
  LONG start = 0, end = 0;
  GetSel(start, end);
  CString text;
  // A reversed or empty selection still gets a one-byte buffer, enough for the terminator alone.
  const int n = end > start ? static_cast<int>(end - start) : 0;
  SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.GetBuffer(n + 1)));
  text.ReleaseBuffer();
  return text;
}
