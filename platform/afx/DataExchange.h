// Data exchange between dialog members and controls (UpdateData / DoDataExchange).
#pragma once

#include "platform/afx/Wnd.h"

// Thrown by CDataExchange::Fail after the user was told; UpdateData catches it.
struct AfxUserException {};

class PLATFORM_API CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  // The control with that id; a missing control is a programming error and fails the exchange.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
  // Puts the focus back on the last prepared control and ends the exchange.
  [[noreturn]] void Fail();

 private:
  HWND last_ = nullptr;
};

PLATFORM_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, CString& value);
// Integers: text that is not a whole number in range brings the class library's prompt and fails.
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, int& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, UINT& value);
// The integer exchange of one box alone, as UpdateData makes it for each box: FALSE once the class
// library's prompt has told that its text is no integer (the text stays there, selected).
PLATFORM_API BOOL AfxReadIntegerBox(CWnd* dialog, int id, int& value);
PLATFORM_API void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button in the group that starts at id (-1 when none).
PLATFORM_API void DDX_Radio(CDataExchange* dx, int id, int& value);
PLATFORM_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);
PLATFORM_API void DDX_CBString(CDataExchange* dx, int id, CString& value);
