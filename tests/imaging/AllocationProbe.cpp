#include "tests/imaging/AllocationProbe.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

thread_local int t_probes = 0;
thread_local std::size_t t_largest = 0;
// Bytes this thread's operator new handed out less those its deletes took back (blocks freed on
// another thread stay counted here).
thread_local long long t_held = 0;
thread_local long long t_base = 0;
thread_local long long t_peak = 0;
thread_local std::size_t t_total = 0;

void* TakeOrNull(std::size_t size) noexcept {
  if (t_probes > 0 && size > t_largest) t_largest = size;
  if (t_probes > 0) t_total += size;
  void* p = std::malloc(size ? size : 1);
  if (p == nullptr) return nullptr;
  t_held += static_cast<long long>(malloc_usable_size(p));
  if (t_probes > 0 && t_held > t_peak) t_peak = t_held;
  return p;
}

void* Take(std::size_t size) {
  if (void* p = TakeOrNull(size)) return p;
  throw std::bad_alloc();
}

void Give(void* p) noexcept {
  if (p == nullptr) return;
  t_held -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

AllocationProbe::AllocationProbe() {
  if (t_probes++ == 0) {
    t_largest = 0;
    t_total = 0;
    t_base = t_peak = t_held;
  }
}
AllocationProbe::~AllocationProbe() { --t_probes; }
std::size_t AllocationProbe::Largest() const { return t_largest; }
std::size_t AllocationProbe::Total() const {
  return t_total;
}
std::size_t AllocationProbe::Peak() const {
  return t_peak > t_base ? static_cast<std::size_t>(t_peak - t_base) : 0;
}

// The replacements keep new and delete paired on malloc and free, as the sanitizers expect.
void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
// The nothrow forms too (the JPEG reader's buffers): otherwise the sanitizer's would hand out a block
// that the delete here frees.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TakeOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TakeOrNull(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }
