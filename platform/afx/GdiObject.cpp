#include "platform/afx/GdiObject.h"

#include <map>
#include <memory>

#include "platform/afx/Resources.h"

BOOL CBitmap::LoadBitmap(UINT id) {
  return LoadBitmap(MAKEINTRESOURCE(id));
}

BOOL CBitmap::LoadBitmap(LPCSTR name) {
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  return Attach(::LoadBitmapA(module, name));
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
  // Temporary wrappers never own their handles, also when the thread ends.
  struct Unowned {
    void operator()(CBitmap* o) const {
      o->Detach();
      delete o;
    }
  };
  thread_local std::map<HBITMAP, std::unique_ptr<CBitmap, Unowned>> wrappers;
  if (bitmap == nullptr) return nullptr;
  auto& slot = wrappers[bitmap];
  if (!slot) slot.reset(new CBitmap);
  slot->m_hObject = bitmap;
  return slot.get();
}
