#include "platform/base/VirtualMemory.h"

#include <sys/mman.h>

#include <map>
#include <mutex>

#include "platform/base/Errors.h"

namespace {

struct Regions {
  std::mutex lock;
  std::map<void*, SIZE_T> sizes;
};

Regions& TheRegions() {
  static Regions* regions = new Regions;  // outlives static destructors that may still free
  return *regions;
}

void Refuse() { SetLastError(ERROR_INVALID_PARAMETER); }

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protect) {
  if (address != nullptr || bytes == 0 || !(type & MEM_COMMIT) || protect != PAGE_READWRITE) {
    Refuse();
    return nullptr;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Regions& regions = TheRegions();
  std::lock_guard<std::mutex> hold(regions.lock);
  regions.sizes[p] = bytes;
  return p;
}

BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD type) {
  if (bytes != 0 || type != MEM_RELEASE) {
    Refuse();
    return FALSE;
  }
  Regions& regions = TheRegions();
  SIZE_T size = 0;
  {
    std::lock_guard<std::mutex> hold(regions.lock);
    auto it = regions.sizes.find(address);
    if (it == regions.sizes.end()) {
      Refuse();
      return FALSE;
    }
    size = it->second;
    regions.sizes.erase(it);
  }
  munmap(address, size);
  return TRUE;
}
