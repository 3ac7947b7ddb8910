#include "platform/user/Clipboard.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/base/GlobalMemory.h"
#include "platform/user/ClipboardDriver.h"
#include "platform/user/GdiImports.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"

namespace {

// How long another program may take to say what it offers when asked alone, and to answer all that
// one opening of the clipboard or one paste asks of it, however it spreads its answers over that
// time (one sending a byte a second would keep a paste for weeks): its list and its data share it.
constexpr std::chrono::seconds kListWait{1};
constexpr std::chrono::seconds kReadWait{5};

struct Entry {
  UINT format;
  HANDLE data;
  bool made;  // rendered from another format on request
};

// The paste last begun that another program answers: who is told, and the answer once it came.
struct Paste {
  WPARAM number = 0;
  bool asking = false;
  HWND window = nullptr;
  UINT message = 0;
  ClipboardRead answer = ClipboardRead::kNone;
  std::string text;
};

struct ClipboardState {
  std::mutex lock;
  Paste paste;
  DWORD openThread = 0;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::vector<Entry> entries;
  bool desktop = false;  // another program holds the clipboard: the entries were read from it
  // Within one opening: when questions to another program are given up, and the formats it gave.
  ClipboardDeadline until;
  bool listed = false;
  std::vector<UINT> listing;
};

ClipboardState& State() {
  static ClipboardState* state = new ClipboardState;  // data handed over lives as long as the process
  return *state;
}

// Constant-initialised, so a display registering from its own thread finds it ready.
std::atomic<const ClipboardDriver*> g_driver{nullptr};

const ClipboardDriver* Driver() {
  return g_driver.load(std::memory_order_acquire);
}

void FreeData(UINT format, HANDLE data) {
  if (!data) return;
  if (format == CF_BITMAP)
    DeleteObject(data);
  else
    GlobalFree(data);
}

void FreeEntries(ClipboardState& s) {
  for (const Entry& e : s.entries) FreeData(e.format, e.data);
  s.entries.clear();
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

// The formats the desktop gives, as the clipboard lists them.
std::vector<UINT> DesktopListing(ClipboardDeadline until) {
  std::vector<UINT> formats;
  const ClipboardDriver* d = Driver();
  if (d == nullptr) return formats;
  const std::vector<UINT> given = d->formats(until);
  auto gives = [&given](UINT f) { return std::find(given.begin(), given.end(), f) != given.end(); };
  if (gives(CF_TEXT)) formats.push_back(CF_TEXT);
  if (gives(CF_DIB)) formats.insert(formats.end(), {CF_DIB, CF_BITMAP});
  return formats;
}

// The desktop's formats for the caller's opening: asked once, in the opening's time, so that what
// is read after them still has its share.
std::vector<UINT> OpeningListing() {
  ClipboardState& s = State();
  ClipboardDeadline until;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.listed) return s.listing;
    until = s.until;
  }
  std::vector<UINT> formats = DesktopListing(until);
  std::lock_guard<std::mutex> g(s.lock);
  if (OpenedByCaller(s)) {
    s.listing = formats;
    s.listed = true;
  }
  return formats;
}

// Asks the desktop outside the lock: another program may take a while to answer.
bool DesktopIsForeign() {
  const ClipboardDriver* d = Driver();
  return d != nullptr && d->foreign();
}

std::vector<UINT> Listing(const ClipboardState& s) {
  std::vector<UINT> formats;
  for (const Entry& e : s.entries)
    if (!e.made) formats.push_back(e.format);
  for (UINT f : {CF_BITMAP, CF_DIB})
    if (!HasSetEntry(s, f) && HasSetEntry(s, SourceOf(f))) formats.push_back(f);
  return formats;
}

// What the clipboard lists now: the desktop's formats while another program holds it.
std::vector<UINT> CurrentListing() {
  ClipboardState& s = State();
  if (!DesktopIsForeign()) {
    std::lock_guard<std::mutex> g(s.lock);
    return Listing(s);
  }
  bool opening;
  {
    std::lock_guard<std::mutex> g(s.lock);
    opening = OpenedByCaller(s) && s.desktop;
  }
  return opening ? OpeningListing() : DesktopListing(std::chrono::steady_clock::now() + kListWait);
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

HGLOBAL BlockOf(const std::string& bytes, bool terminated) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + (terminated ? 1 : 0));
  auto* p = static_cast<char*>(GlobalLock(mem));
  if (p == nullptr) {
    GlobalFree(mem);
    return nullptr;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  if (terminated) p[bytes.size()] = '\0';
  GlobalUnlock(mem);
  return mem;
}

// The desktop's data in one of our formats, as the clipboard would hold it; null when it has none.
HANDLE ReadDesktop(UINT format, ClipboardDeadline until) {
  const ClipboardDriver* d = Driver();
  const UINT asked = format == CF_BITMAP ? CF_DIB : format;
  std::string bytes;
  if (d == nullptr || (asked != CF_TEXT && asked != CF_DIB) || d->read(asked, &bytes, until) != ClipboardRead::kData)
    return nullptr;
  if (format == CF_TEXT) return BlockOf(bytes, true);
  if (format == CF_DIB) return BlockOf(bytes, false);
  return BitmapFromPackedDib(bytes.data(), bytes.size());
}

// Another program took the desktop's clipboard: what the process held (or read before) is gone,
// and the desktop's data is read when asked for.
void FollowDesktop() {
  if (!DesktopIsForeign()) return;
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (!OpenedByCaller(s)) return;
  FreeEntries(s);
  s.owner = nullptr;
  s.desktop = true;
}

void ClaimDesktop() {
  if (const ClipboardDriver* d = Driver()) d->claim();
}

}  // namespace

const ClipboardDriver* RegisterClipboardDriver(const ClipboardDriver* driver) {
  return g_driver.exchange(driver, std::memory_order_acq_rel);
}

namespace user {

bool ClipboardBytes(UINT format, std::string* bytes) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.desktop || (format != CF_TEXT && format != CF_DIB)) return false;
  const Entry* e = FindEntry(s, format);
  const Entry* source = e == nullptr && format == CF_DIB ? FindEntry(s, CF_BITMAP) : nullptr;
  HANDLE made = source != nullptr ? Render(CF_DIB, source->data) : nullptr;
  HANDLE data = e != nullptr ? e->data : made;
  const auto* p = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  if (p != nullptr) {
    const SIZE_T size = GlobalSize(data);
    // Text ends at its terminator or at the end of the block.
    const void* end = format == CF_TEXT ? std::memchr(p, 0, size) : nullptr;
    bytes->assign(p, end != nullptr ? static_cast<SIZE_T>(static_cast<const char*>(end) - p) : size);
    GlobalUnlock(data);
  }
  if (made != nullptr) GlobalFree(made);
  return p != nullptr;
}

}  // namespace user

BOOL OpenClipboard(HWND owner) {
  {
    ClipboardState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.openThread != 0 && (s.openThread != GetCurrentThreadId() || s.openWindow != owner)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    s.openThread = GetCurrentThreadId();
    s.openWindow = owner;
    s.until = std::chrono::steady_clock::now() + kReadWait;
    s.listed = false;
  }
  FollowDesktop();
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
    FreeEntries(s);
    s.desktop = false;
    oldOwner = s.owner;
    s.owner = s.openWindow;
  }
  ClaimDesktop();
  // Sent outside the lock: the old owner may be on another thread that is waiting for the clipboard.
  if (oldOwner && IsWindow(oldOwner)) SendMessageA(oldOwner, WM_DESTROYCLIPBOARD, 0, 0);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  {
    ClipboardState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // Rendering on request is not offered, so null data is refused too.
    if (!OpenedByCaller(s) || !data || format == 0) return nullptr;
    if (s.desktop) {
      FreeEntries(s);
      s.desktop = false;
      s.owner = s.openWindow;
    }
    DropMadeEntries(s);
    auto it = std::find_if(s.entries.begin(), s.entries.end(),
                           [format](const Entry& e) { return e.format == format; });
    if (it == s.entries.end()) {
      s.entries.push_back({format, data, false});
    } else {
      if (it->data != data) FreeData(format, it->data);
      it->data = data;
    }
  }
  ClaimDesktop();
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  ClipboardDeadline until;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!OpenedByCaller(s)) return nullptr;
    until = s.until;
    if (const Entry* e = FindEntry(s, format)) return e->data;
    if (!s.desktop) {
      const Entry* source = SourceOf(format) ? FindEntry(s, SourceOf(format)) : nullptr;
      if (!source) return nullptr;
      HANDLE made = Render(format, source->data);
      if (made) s.entries.push_back({format, made, true});
      return made;
    }
  }
  // Read without the lock: the display's thread, serving other programs, reads the clipboard too.
  HANDLE read = ReadDesktop(format, until);
  if (read == nullptr) return nullptr;
  std::lock_guard<std::mutex> g(s.lock);
  const Entry* kept = OpenedByCaller(s) ? FindEntry(s, format) : nullptr;
  if (!OpenedByCaller(s) || !s.desktop || kept != nullptr) {
    FreeData(format, read);
    return kept != nullptr ? kept->data : nullptr;
  }
  s.entries.push_back({format, read, false});
  return read;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const std::vector<UINT> formats = CurrentListing();
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int CountClipboardFormats() {
  return static_cast<int>(CurrentListing().size());
}

UINT EnumClipboardFormats(UINT format) {
  std::vector<UINT> formats;
  bool desktop = false;
  {
    ClipboardState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (!OpenedByCaller(s)) return 0;
    desktop = s.desktop;
    if (!desktop) formats = Listing(s);
  }
  if (desktop) formats = OpeningListing();
  if (format == 0) return formats.empty() ? 0 : formats.front();
  auto it = std::find(formats.begin(), formats.end(), format);
  return it == formats.end() || it + 1 == formats.end() ? 0 : *(it + 1);
}

ClipboardRead BeginClipboardPaste(HWND window, UINT message, std::string* text) {
  ClipboardState& s = State();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.paste.asking) {
      s.paste.window = window;
      s.paste.message = message;
      return ClipboardRead::kAsked;
    }
  }
  if (!OpenClipboard(window)) return ClipboardRead::kNone;
  bool desktop;
  {
    std::lock_guard<std::mutex> g(s.lock);
    desktop = s.desktop;
  }
  if (!desktop) {
    const HANDLE mem = GetClipboardData(CF_TEXT);
    const auto* p = static_cast<const char*>(GlobalLock(mem));
    if (p != nullptr) {
      // The text ends at its terminator or at the end of the block, whichever comes first.
      const void* end = std::memchr(p, 0, GlobalSize(mem));
      text->assign(p, end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - p) : GlobalSize(mem));
      GlobalUnlock(mem);
    }
    CloseClipboard();
    return p != nullptr ? ClipboardRead::kData : ClipboardRead::kNone;
  }
  CloseClipboard();
  const ClipboardDriver* d = Driver();
  if (d == nullptr) return ClipboardRead::kNone;
  WPARAM number;
  {
    std::lock_guard<std::mutex> g(s.lock);
    number = ++s.paste.number;
    s.paste = Paste{number, true, window, message, ClipboardRead::kNone, {}};
  }
  const ClipboardDeadline until = std::chrono::steady_clock::now() + kReadWait;
  // The worker holds nothing of the window: it posts to whichever window asked last.
  std::thread([d, number, until] {
    std::string bytes;
    const ClipboardRead answer = d->read(CF_TEXT, &bytes, until);
    ClipboardState& state = State();
    HWND to;
    UINT note;
    {
      std::lock_guard<std::mutex> g(state.lock);
      Paste& p = state.paste;
      p.asking = false;
      p.answer = answer;
      // Text ends at its terminator, as the clipboard's blocks do.
      p.text = bytes.substr(0, bytes.find('\0'));
      to = p.window;
      note = p.message;
    }
    PostMessageA(to, note, number, 0);
  }).detach();
  return ClipboardRead::kAsked;
}

ClipboardRead TakeClipboardPaste(WPARAM answer, std::string* text) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  Paste& p = s.paste;
  if (answer != p.number || p.asking) return ClipboardRead::kNone;
  const ClipboardRead taken = p.answer;
  *text = std::move(p.text);
  p.answer = ClipboardRead::kNone;
  p.text.clear();
  return taken;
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
