#include "platform/display/DropFiles.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/user/InputQueue.h"
#include "platform/user/User.h"

namespace {

struct Drop {
  std::vector<std::string> files;
  POINT screen;
};

std::mutex g_lock;
std::set<Drop*>& Live() {
  static auto* s = new std::set<Drop*>;
  return *s;
}

Drop* Find(HDROP h) {
  auto* d = reinterpret_cast<Drop*>(h);
  return Live().count(d) ? d : nullptr;
}

void Discard(HDROP h) {
  DragFinish(h);
}

}  // namespace

HDROP PlatformCreateDrop(const char* const* paths, int count, POINT screen) {
  auto* d = new Drop;
  for (int i = 0; i < count; ++i)
    if (paths[i] != nullptr) d->files.emplace_back(paths[i]);
  d->screen = screen;
  std::lock_guard<std::mutex> g(g_lock);
  Live().insert(d);
  UserSetDropDiscard(Discard);
  return reinterpret_cast<HDROP>(d);
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
  SetWindowLongPtrA(hwnd, GWL_EXSTYLE,
                    accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  std::lock_guard<std::mutex> g(g_lock);
  Drop* d = Find(drop);
  if (d == nullptr) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(d->files.size());
  if (index >= d->files.size()) return 0;
  const std::string& f = d->files[index];
  if (buffer == nullptr) return static_cast<UINT>(f.size());
  if (size == 0) return 0;
  size_t n = std::min<size_t>(f.size(), size - 1);
  std::memcpy(buffer, f.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
  POINT p;
  {
    std::lock_guard<std::mutex> g(g_lock);
    Drop* d = Find(drop);
    if (d == nullptr || point == nullptr) return FALSE;
    p = d->screen;
  }
  HWND hwnd = WindowFromPoint(p);
  if (hwnd != nullptr) ScreenToClient(hwnd, &p);
  *point = p;
  return TRUE;
}

void DragFinish(HDROP drop) {
  std::lock_guard<std::mutex> g(g_lock);
  Drop* d = Find(drop);
  if (d == nullptr) return;
  Live().erase(d);
  delete d;
}
