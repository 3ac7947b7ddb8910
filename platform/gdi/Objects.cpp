#include "platform/gdi/Objects.h"

#include <unordered_map>

namespace gdi {
namespace {

std::unordered_map<HGDIOBJ, std::unique_ptr<Object>>& Table() {
  static auto* table = new std::unordered_map<HGDIOBJ, std::unique_ptr<Object>>();
  return *table;
}

}  // namespace

std::recursive_mutex& TableLock() {
  static auto* lock = new std::recursive_mutex();
  return *lock;
}

HGDIOBJ Register(std::unique_ptr<Object> obj) {
  std::lock_guard<std::recursive_mutex> g(TableLock());
  HGDIOBJ h = obj.get();
  Table()[h] = std::move(obj);
  return h;
}

Object* Lookup(HGDIOBJ h) {
  if (!h) return nullptr;
  std::lock_guard<std::recursive_mutex> g(TableLock());
  auto it = Table().find(h);
  if (it == Table().end() || it->second->deletePending) return nullptr;
  return it->second.get();
}

HGDIOBJ HandleOf(Object* o) { return o; }

void AddSelection(Object* o) {
  std::lock_guard<std::recursive_mutex> g(TableLock());
  if (o) ++o->selected;
}

void ReleaseSelection(Object* o) {
  if (!o) return;
  std::lock_guard<std::recursive_mutex> g(TableLock());
  if (--o->selected == 0 && o->deletePending) Table().erase(o);
}

int SelectionCount(const Object* o) {
  std::lock_guard<std::recursive_mutex> g(TableLock());
  return o ? o->selected : 0;
}

HRGN NewRegion(Rgn rgn) {
  auto obj = std::make_unique<RegionObj>();
  obj->rgn = std::move(rgn);
  return static_cast<HRGN>(Register(std::move(obj)));
}

HBITMAP NewBitmap(std::unique_ptr<BitmapObj> bmp) { return static_cast<HBITMAP>(Register(std::move(bmp))); }

}  // namespace gdi

BOOL DeleteObject(HGDIOBJ h) {
  using namespace gdi;
  std::lock_guard<std::recursive_mutex> g(TableLock());
  auto it = Table().find(h);
  if (it == Table().end() || it->second->deletePending) return FALSE;
  if (it->second->stock) return TRUE;
  if (it->second->selected > 0) {
    it->second->deletePending = true;
    return TRUE;
  }
  Table().erase(it);
  return TRUE;
}
