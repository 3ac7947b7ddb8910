#include "tests/imaging/AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int t_probes = 0;
thread_local std::size_t t_largest = 0;

void* TakeOrNull(std::size_t size) noexcept {
  if (t_probes > 0 && size > t_largest) t_largest = size;
  return std::malloc(size ? size : 1);
}

void* Take(std::size_t size) {
  if (void* p = TakeOrNull(size)) return p;
  throw std::bad_alloc();
}

}  // namespace

AllocationProbe::AllocationProbe() {
  if (t_probes++ == 0) t_largest = 0;
}
AllocationProbe::~AllocationProbe() { --t_probes; }
std::size_t AllocationProbe::Largest() const { return t_largest; }

// The replacements keep new and delete paired on malloc and free, as the sanitizers expect.
void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
// The nothrow forms too (the JPEG reader's buffers): otherwise the sanitizer's would hand out a block
// that the delete here frees.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TakeOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TakeOrNull(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
