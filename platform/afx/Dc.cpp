/*
 * Wraps device contexts and the GDI objects selected into them. FromHandle and Swap hand out
 * per-thread wrappers, one per handle, and reuse them on later calls with the same handle. owned_
 * marks a DC that the destructor must delete, which CreateCompatibleDC sets. CPaintDC, CClientDC
 * and CWindowDC get their DC in the constructor and give it back in the destructor. They detach
 * first, so the base destructor leaves the handle alone.
 */
#include "platform/afx/Dc.h"

#include <map>
#include <memory>

#include "platform/afx/Wnd.h"

namespace {

// One wrapper per HDC for each thread. It lives until the thread ends, and FromHandle only resets
// its handle.
thread_local std::map<HDC, std::unique_ptr<CDC>> t_temporary;

// Temporary wrappers never own their handles, also when the thread ends.
struct Unowned {
  void operator()(CGdiObject* o) const {
    // Detaching before delete keeps the GDI object itself alive.
    o->Detach();
    delete o;
  }
};

template <class T>
T* Swap(HDC dc, T* object) {
  // Putting back the "previous object" of a DC that had none is a no-op, not a crash.
  if (object == nullptr) return nullptr;
  // The new object is selected before the check below, so a DC with nothing to give back still
  // takes the new one.
  HGDIOBJ old = ::SelectObject(dc, object->m_hObject);
  // The previous object is handed back in a temporary wrapper that does not own it.
  thread_local std::map<HGDIOBJ, std::unique_ptr<T, Unowned>> wrappers;
  if (old == nullptr) return nullptr;
  // One wrapper per previous handle. A later select that hands back the same handle reuses and
  // rewrites it.
  auto& slot = wrappers[old];
  if (!slot) slot.reset(new T);
  slot->m_hObject = old;
  return slot.get();
}

}  // namespace

CDC::~CDC() {
  if (owned_) DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) {
  if (dc == nullptr) return nullptr;
  auto& slot = t_temporary[dc];
  if (!slot) slot = std::make_unique<CDC>();
  slot->m_hDC = dc;
  return slot.get();
}

BOOL CDC::Attach(HDC dc) {
  // Refuses to replace a DC already held, and refuses a null one.
  if (m_hDC != nullptr || dc == nullptr) return FALSE;
  m_hDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = nullptr;
  // Clearing ownership here means that any detached handle is never deleted by the destructor.
  owned_ = false;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (!Attach(::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr))) return FALSE;
  // Ownership is set only after a successful attach, so a failed create leaves the object empty.
  owned_ = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  return ::DeleteDC(Detach());
}

CPen* CDC::SelectObject(CPen* pen) {
  return Swap(m_hDC, pen);
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return Swap(m_hDC, brush);
}
CFont* CDC::SelectObject(CFont* font) {
  return Swap(m_hDC, font);
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return Swap(m_hDC, bitmap);
}

CPoint CDC::SetViewportOrg(int x, int y) {
  // Initialised so that a failed call returns (0,0) rather than garbage.
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}

CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hDC, &p);
  return p;
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}

void CDC::FillSolidRect(const RECT* rc, COLORREF color) {
  // ETO_OPAQUE with no text fills rc with the background colour, which is restored afterwards.
  COLORREF old = ::SetBkColor(m_hDC, color);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rc, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT rc{x, y, x + cx, y + cy};
  FillSolidRect(&rc, color);
}

void CDC::Draw3dRect(const RECT* rc, COLORREF topLeft, COLORREF bottomRight) {
  // For a 10x10 rect at the origin: top row 9 wide, left column 9 high, then the right column 10
  // high and the bottom row 10 wide. The bottom-right colour is drawn last and takes the far
  // corners.
  int w = rc->right - rc->left, h = rc->bottom - rc->top;
  FillSolidRect(rc->left, rc->top, w - 1, 1, topLeft);
  FillSolidRect(rc->left, rc->top, 1, h - 1, topLeft);
  FillSolidRect(rc->right - 1, rc->top, 1, h, bottomRight);
  FillSolidRect(rc->left, rc->bottom - 1, w, 1, bottomRight);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, length, &s);
  return s;
}

CPaintDC::CPaintDC(CWnd* wnd) : hwnd_(wnd->m_hWnd) {
  Attach(::BeginPaint(hwnd_, &m_ps));
}
CPaintDC::~CPaintDC() {
  ::EndPaint(hwnd_, &m_ps);
  // Detach clears owned_, so ~CDC does not delete the painting DC.
  Detach();
}

// A null window gives a null hwnd_, which GetDC takes as the whole screen.
CClientDC::CClientDC(CWnd* wnd) : hwnd_(wnd != nullptr ? wnd->m_hWnd : nullptr) {
  Attach(::GetDC(hwnd_));
}
CClientDC::~CClientDC() {
  ::ReleaseDC(hwnd_, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : hwnd_(wnd != nullptr ? wnd->m_hWnd : nullptr) {
  Attach(::GetWindowDC(hwnd_));
}
CWindowDC::~CWindowDC() {
  ::ReleaseDC(hwnd_, Detach());
}
