// The window tree: lookup, geometry and visible regions.
#include <algorithm>

#include "platform/user/UserState.h"

namespace user {

std::mutex& Mutex() {
  static auto* m = new std::mutex;  // never destroyed: threads may still run at exit
  return *m;
}

State& S() {
  static auto* s = new State;
  return *s;
}

void InsertAt(std::vector<Wnd*>& v, size_t pos, Wnd* w) {
  v.push_back(w);
  pos = std::min(pos, v.size() - 1);
  std::rotate(v.begin() + static_cast<std::ptrdiff_t>(pos), v.end() - 1, v.end());
}

size_t FirstNonTopmostLocked() {
  const auto& v = S().topLevels;
  size_t i = 0;
  while (i < v.size() && (v[i]->exStyle & WS_EX_TOPMOST)) ++i;
  return i;
}

Wnd* FindLocked(HWND hwnd) {
  auto it = S().windows.find(hwnd);
  return it == S().windows.end() ? nullptr : it->second.get();
}

Wnd* TopLevelLocked(Wnd* w) {
  while (w != nullptr && w->parent != nullptr) w = w->parent;
  return w;
}

bool IsVisibleLocked(const Wnd* w) {
  for (; w != nullptr; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

POINT WindowOriginScreenLocked(const Wnd* w) {
  POINT p{w->rect.left, w->rect.top};
  for (const Wnd* a = w->parent; a != nullptr; a = a->parent) {
    p.x += a->rect.left + a->client.left;
    p.y += a->rect.top + a->client.top;
  }
  return p;
}

POINT ClientOriginScreenLocked(const Wnd* w) {
  POINT p = WindowOriginScreenLocked(w);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

POINT WindowOriginInTopLocked(const Wnd* w) {
  POINT p{0, 0};
  for (; w->parent != nullptr; w = w->parent) {
    p.x += w->rect.left + w->parent->client.left;
    p.y += w->rect.top + w->parent->client.top;
  }
  return p;
}

RECT WindowRectScreenLocked(const Wnd* w) {
  POINT o = WindowOriginScreenLocked(w);
  return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

std::vector<Wnd*>& SiblingsLocked(Wnd* w) {
  return w->parent ? w->parent->children : S().topLevels;
}

bool IsDescendantLocked(const Wnd* ancestor, const Wnd* w) {
  for (; w != nullptr; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

static RECT Translate(RECT r, POINT by) {
  return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

static RECT WindowBoxInTop(const Wnd* w) {
  POINT o = WindowOriginInTopLocked(w);
  return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

static void ApplyWindowRegion(const Wnd* w, RectSet* set) {
  if (w->windowRgn == nullptr) return;
  RectSet shape;
  POINT o = WindowOriginInTopLocked(w);
  for (const RECT& r : GdiRegionRects(w->windowRgn)) shape.Add(Translate(r, o));
  set->IntersectWith(shape);
}

RectSet VisibleRegionLocked(Wnd* w, bool clientArea) {
  RectSet set;
  if (!IsVisibleLocked(w)) return set;
  POINT o = WindowOriginInTopLocked(w);
  set.Add(clientArea ? Translate(w->client, o) : WindowBoxInTop(w));
  ApplyWindowRegion(w, &set);
  for (Wnd* a = w->parent; a != nullptr; a = a->parent) {
    set.IntersectWith(Translate(a->client, WindowOriginInTopLocked(a)));
    ApplyWindowRegion(a, &set);
  }
  for (Wnd* x = w; x->parent != nullptr; x = x->parent) {
    if (!(x->style & WS_CLIPSIBLINGS)) continue;
    for (Wnd* sib : x->parent->children) {
      if (sib == x) break;  // only those above
      if (sib->style & WS_VISIBLE) set.Subtract(WindowBoxInTop(sib));
    }
  }
  if (clientArea && (w->style & WS_CLIPCHILDREN)) {
    for (Wnd* c : w->children)
      if (c->style & WS_VISIBLE) set.Subtract(WindowBoxInTop(c));
  }
  return set;
}

}  // namespace user
