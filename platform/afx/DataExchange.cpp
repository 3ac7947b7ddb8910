/*
 * Moves values between dialog members and controls in the direction set by m_bSaveAndValidate:
 * false writes members into controls, true reads controls back and checks them. Each DDX_ function
 * first finds its control through PrepareCtrl, which remembers it. A later Fail can then put the
 * focus and a full selection on that box before it throws AfxUserException. Integer fields share
 * ExchangeInteger, which parses with ParseInteger and shows the class library's prompt on bad
 * text.
 */
#include "platform/afx/DataExchange.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/afx/DialogManager.h"
#include "platform/controls/ControlConstants.h"

namespace {

// The class library's own prompts for a field that must hold a whole number, in the program's language.
constexpr const char kPromptInteger[] = "请输入一个整数。";
constexpr const char kPromptUnsigned[] = "请输入一个正整数。";

// Asks for the length first, then reads into a buffer one byte longer for the terminator.
CString TextOf(HWND h) {
  CString text;
  int n = GetWindowTextLengthA(h);
  GetWindowTextA(h, text.GetBuffer(n + 1), n + 1);
  text.ReleaseBuffer();
  return text;
}

// Whole numbers with optional spaces around; the sign only where negative values are allowed.
bool ParseInteger(const char* text, bool allowNegative, long long minimum, long long maximum, long long& out) {
  while (*text == ' ' || *text == '\t') ++text;
  // A '-' is refused here because strtoll would otherwise accept it for an unsigned field.
  if (*text == '\0' || (!allowNegative && *text == '-')) return false;
  // errno is cleared so that ERANGE can only come from this call.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (end == text || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Trailing spaces are allowed but nothing else: " 42 " gives 42, while "4x" fails.
  if (*end != '\0' || v < minimum || v > maximum) return false;
  out = v;
  return true;
}

template <class T>
void ExchangeInteger(CDataExchange* dx, int id, T& value, bool allowNegative, long long minimum, long long maximum,
                     const char* prompt) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    SetWindowTextA(h, std::to_string(value).c_str());
    return;
  }
  long long v = 0;
  if (!ParseInteger(TextOf(h), allowNegative, minimum, maximum, v)) {
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    dx->Fail();
  }
  // Reached only on success, because Fail throws. The range check above makes the cast lossless.
  value = static_cast<T>(v);
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  // Throws without a prompt, so the exchange stops at the first missing id.
  if (h == nullptr) throw AfxUserException{};
  // Remembered for Fail, which works on the most recently prepared control.
  last_ = h;
  return h;
}

void CDataExchange::Fail() {
  // Focus and selection move only while reading back. A failure while loading just throws.
  if (m_bSaveAndValidate && last_ != nullptr) {
    SetFocus(last_);
    SendMessageA(last_, EM_SETSEL, 0, -1);
  }
  throw AfxUserException{};
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A control already attached is left alone, so repeated exchanges do not subclass it twice.
  if (control.m_hWnd != nullptr) return;
  HWND h = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(h)) throw AfxUserException{};
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) value = TextOf(h);
  else SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  ExchangeInteger(dx, id, value, true, INT_MIN, INT_MAX, kPromptInteger);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  ExchangeInteger(dx, id, value, false, 0, UINT_MAX, kPromptUnsigned);
}

BOOL AfxReadIntegerBox(CWnd* dialog, int id, int& value) {
  CDataExchange dx(dialog, TRUE);
  try {
    DDX_Text(&dx, id, value);
  } catch (const AfxUserException&) {
    return FALSE;
  }
  return TRUE;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(SendMessageA(h, BM_GETCHECK, 0, 0));
  else
    SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  // Reading back starts at -1, so a group with nothing checked reports -1.
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = first; h != nullptr; h = GetWindow(h, GW_HWNDNEXT), ++index) {
    // The group ends at the next sibling with WS_GROUP. The first button carries its own group
    // style, so it is exempt from this test.
    if (h != first && (GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) break;
    if (dx->m_bSaveAndValidate) {
      // When several buttons are checked, the last one wins.
      if (SendMessageA(h, BM_GETCHECK, 0, 0) != 0) value = index;
    } else {
      // Loading checks only the button whose index equals value and unchecks the rest; value 2 in
      // a group of three checks the third.
      SendMessageA(h, BM_SETCHECK, index == value ? 1 : 0, 0);
    }
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(SendMessageA(h, CB_GETCURSEL, 0, 0));
  else
    SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = TextOf(h);
  } else if (SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(value.GetString())) < 0) {
    // When no list item matches, the text is put into the box directly.
    SetWindowTextA(h, value);
  }
}
