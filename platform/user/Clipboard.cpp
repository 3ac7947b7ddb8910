#include "platform/user/Clipboard.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/GlobalMemory.h"
#include "platform/user/GdiImports.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"

namespace {

struct Entry {
  UINT format;
  HANDLE data;
  bool made;  // rendered from another format on request
};

struct ClipboardState {
  std::mutex lock;
  DWORD openThread = 0;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::vector<Entry> entries;
};

ClipboardState& State() {
  static ClipboardState* state = new ClipboardState;  // data handed over lives as long as the process
  return *state;
}

void FreeData(UINT format, HANDLE data) {
  if (!data) return;
  if (format == CF_BITMAP)
    DeleteObject(data);
  else
    GlobalFree(data);
}

bool OpenedByCaller(const ClipboardState& s) {
  return s.openThread != 0 && s.openThread == GetCurrentThreadId();
}

const Entry* FindEntry(const ClipboardState& s, UINT format) {
  auto it = std::find_if(s.entries.begin(), s.entries.end(),
                         [format](const Entry& e) { return e.format == format; });
  return it == s.entries.end() ? nullptr : &*it;
}

bool HasSetEntry(const ClipboardState& s, UINT format) {
  const Entry* e = FindEntry(s, format);
  return e && !e->made;
}

// The format another one can be made from, or 0.
UINT SourceOf(UINT format) {
  if (format == CF_DIB) return CF_BITMAP;
  if (format == CF_BITMAP) return CF_DIB;
  return 0;
}

std::vector<UINT> Listing(const ClipboardState& s) {
  std::vector<UINT> formats;
  for (const Entry& e : s.entries)
    if (!e.made) formats.push_back(e.format);
  for (UINT f : {CF_BITMAP, CF_DIB})
    if (!HasSetEntry(s, f) && HasSetEntry(s, SourceOf(f))) formats.push_back(f);
  return formats;
}

HANDLE Render(UINT format, HANDLE source) {
  if (format == CF_DIB) return PackedDibFromBitmap(static_cast<HBITMAP>(source));
  const void* block = GlobalLock(source);
  HBITMAP bmp = BitmapFromPackedDib(block, GlobalSize(source));
  if (block) GlobalUnlock(source);
  return bmp;
}

void DropMadeEntries(ClipboardState& s) {
  for (const Entry& e : s.entries)
    if (e.made) FreeData(e.format, e.data);
  s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(), [](const Entry& e) { return e.made; }),
                  s.entries.end());
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.openThread != 0 && (s.openThread != GetCurrentThreadId() || s.openWindow != owner)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  s.openThread = GetCurrentThreadId();
  s.openWindow = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!OpenedByCaller(s)) return FALSE;
  s.openThread = 0;
  s.openWindow = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  HWND oldOwner = nullptr;
  {
    ClipboardState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (!OpenedByCaller(s)) return FALSE;
    for (const Entry& e : s.entries) FreeData(e.format, e.data);
    s.entries.clear();
    oldOwner = s.owner;
    s.owner = s.openWindow;
  }
  // Sent outside the lock: the old owner may be on another thread that is waiting for the clipboard.
  if (oldOwner && IsWindow(oldOwner)) SendMessageA(oldOwner, WM_DESTROYCLIPBOARD, 0, 0);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  // Rendering on request is not offered, so null data is refused too.
  if (!OpenedByCaller(s) || !data || format == 0) return nullptr;
  DropMadeEntries(s);
  auto it = std::find_if(s.entries.begin(), s.entries.end(),
                         [format](const Entry& e) { return e.format == format; });
  if (it == s.entries.end()) {
    s.entries.push_back({format, data, false});
  } else {
    if (it->data != data) FreeData(format, it->data);
    it->data = data;
  }
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!OpenedByCaller(s)) return nullptr;
  if (const Entry* e = FindEntry(s, format)) return e->data;
  const Entry* source = SourceOf(format) ? FindEntry(s, SourceOf(format)) : nullptr;
  if (!source) return nullptr;
  HANDLE made = Render(format, source->data);
  if (made) s.entries.push_back({format, made, true});
  return made;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  const std::vector<UINT> formats = Listing(s);
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int CountClipboardFormats() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return static_cast<int>(Listing(s).size());
}

UINT EnumClipboardFormats(UINT format) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!OpenedByCaller(s)) return 0;
  const std::vector<UINT> formats = Listing(s);
  if (format == 0) return formats.empty() ? 0 : formats.front();
  auto it = std::find(formats.begin(), formats.end(), format);
  return it == formats.end() || it + 1 == formats.end() ? 0 : *(it + 1);
}

HWND GetClipboardOwner() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return s.owner && IsWindow(s.owner) ? s.owner : nullptr;
}

HWND GetOpenClipboardWindow() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  return s.openThread ? s.openWindow : nullptr;
}
