#include "platform/base/KernelObject.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

#include "platform/base/Errors.h"

namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<HANDLE, std::shared_ptr<KernelObject>> live;
  UINT_PTR next = 0x1000;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives threads that end after main
  return *table;
}

class Event : public KernelObject {
 public:
  Event(bool manualReset, bool signalled) : manual_(manualReset), signalled_(signalled) {}

  bool Wait(DWORD ms) override {
    std::unique_lock hold(lock_);
    const auto ready = [this] { return signalled_; };
    if (ms == INFINITE) {
      changed_.wait(hold, ready);
    } else if (!changed_.wait_for(hold, std::chrono::milliseconds(ms), ready)) {
      return false;
    }
    if (!manual_) signalled_ = false;
    return true;
  }

  void Set(bool signalled) {
    {
      std::lock_guard hold(lock_);
      signalled_ = signalled;
    }
    if (signalled) changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool manual_;
  bool signalled_;
};

}  // namespace

KernelObject::~KernelObject() = default;

bool KernelObject::Wait(DWORD /*ms*/) {
  return false;
}

HANDLE MakeHandle(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  HandleTable& t = Table();
  std::lock_guard hold(t.lock);
  // Handle values are counters, never addresses, so a stale value cannot reach a new object by accident.
  t.next += 4;
  HANDLE h = reinterpret_cast<HANDLE>(t.next);
  t.live.emplace(h, std::move(object));
  return h;
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard hold(t.lock);
  auto it = t.live.find(handle);
  return it == t.live.end() ? nullptr : it->second;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> object;
  HandleTable& t = Table();
  {
    std::lock_guard hold(t.lock);
    auto it = t.live.find(handle);
    if (it == t.live.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(it->second);
    t.live.erase(it);
  }
  return TRUE;  // the object may end here, outside the table's lock
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  auto object = LookupHandle(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(ms) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES /*security*/, BOOL manualReset, BOOL initialState,
                    LPCSTR /*name*/) {
  return MakeHandle(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  auto e = LookupHandleAs<Event>(event);
  if (!e) return FALSE;
  e->Set(true);
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto e = LookupHandleAs<Event>(event);
  if (!e) return FALSE;
  e->Set(false);
  return TRUE;
}
