#include "platform/afx/ToolBar.h"

#include <mutex>

#include "platform/afx/ResourceData.h"
#include "platform/base/Module.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr char kToolBarClass[] = "ToolbarWindow32";

void RegisterToolBarClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kToolBarClass;
    wc.style = CS_GLOBALCLASS;
    RegisterClassA(&wc);
  });
}

struct ColorMap {
  COLORREF from;
  int sysColor;
};
const ColorMap kSysColorMap[] = {
    {RGB(0x00, 0x00, 0x00), COLOR_BTNTEXT},
    {RGB(0x80, 0x80, 0x80), COLOR_BTNSHADOW},
    {RGB(0xC0, 0xC0, 0xC0), COLOR_BTNFACE},
    {RGB(0xFF, 0xFF, 0xFF), COLOR_BTNHIGHLIGHT},
};

// Pixels are 0x00RRGGBB words in the bitmap's bits.
DWORD PixelOf(COLORREF c) {
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

void MapSysColors(HBITMAP bitmap) {
  BITMAP bm{};
  if (GetObject(bitmap, sizeof bm, &bm) == 0 || bm.bmBitsPixel != 32) return;
  LONG bytes = bm.bmWidthBytes * bm.bmHeight;
  std::vector<DWORD> px(static_cast<size_t>(bytes) / 4);
  if (GetBitmapBits(bitmap, bytes, px.data()) != bytes) return;
  for (DWORD& p : px) {
    for (const ColorMap& m : kSysColorMap) {
      if ((p & 0xFFFFFF) == PixelOf(m.from)) {
        p = (p & 0xFF000000u) | PixelOf(GetSysColor(m.sysColor));
        break;
      }
    }
  }
  SetBitmapBits(bitmap, static_cast<DWORD>(bytes), px.data());
}

}  // namespace

HBITMAP AfxLoadSysColorBitmap(HINSTANCE module, LPCSTR name) {
  HBITMAP bitmap = LoadBitmapA(module, name);
  if (bitmap != nullptr) MapSysColors(bitmap);
  return bitmap;
}

CToolBar::~CToolBar() {
  if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  RegisterToolBarClass();
  // The bar styles share bits with the window styles only above 0xFFFF.
  return CreateEx(0, kToolBarClass, "", (style & 0xFFFF0000u) | WS_CHILD, 0, 0, 0, 0,
                  parent != nullptr ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

BOOL CToolBar::LoadToolBar(LPCSTR name) {
  HINSTANCE module = AfxFindResourceHandle(name, RT_TOOLBAR);
  std::vector<BYTE> data;
  if (!AfxLoadResourceData(module, name, RT_TOOLBAR, data) &&
      !AfxLoadResourceData(module = GetModuleHandleA(nullptr), name, RT_TOOLBAR, data))
    return FALSE;
  if (data.size() < sizeof(ToolBarResourceData)) return FALSE;
  const auto* bar = reinterpret_cast<const ToolBarResourceData*>(data.data());
  if (bar->wVersion != 1 || data.size() < sizeof(ToolBarResourceData) + bar->wItemCount * sizeof(WORD))
    return FALSE;
  std::vector<UINT> ids(bar->Items(), bar->Items() + bar->wItemCount);
  if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
  SetSizes(SIZE{bar->wWidth + 7, bar->wHeight + 7}, SIZE{bar->wWidth, bar->wHeight});
  HBITMAP bitmap = AfxLoadSysColorBitmap(module, name);
  if (bitmap == nullptr) return FALSE;
  if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
  m_hBitmap = bitmap;
  return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (count < 0 || (ids == nullptr && count > 0)) return FALSE;
  m_buttons.assign(static_cast<size_t>(count), Button{});
  int image = 0;
  for (int i = 0; i < count; ++i) {
    Button& b = m_buttons[static_cast<size_t>(i)];
    b.id = ids[i];
    b.style = b.id == 0 ? TBBS_SEPARATOR : TBBS_BUTTON;
    b.image = b.id == 0 ? -1 : image++;
  }
  return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  m_sizeButton = button;
  m_sizeImage = image;
}

BOOL CToolBar::LoadBitmap(LPCSTR name) {
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  HBITMAP bitmap = AfxLoadSysColorBitmap(module, name);
  if (bitmap == nullptr) return FALSE;
  if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
  m_hBitmap = bitmap;
  return TRUE;
}

UINT CToolBar::GetItemID(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_buttons[static_cast<size_t>(index)].id;
}

int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_buttons[static_cast<size_t>(i)].id == id) return i;
  return -1;
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  if (index < 0 || index >= GetCount()) {
    id = 0;
    style = 0;
    image = -1;
    return;
  }
  const Button& b = m_buttons[static_cast<size_t>(index)];
  id = b.id;
  style = b.style;
  image = b.image;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  if (index < 0 || index >= GetCount()) return;
  m_buttons[static_cast<size_t>(index)] = Button{id, style, image};
}
