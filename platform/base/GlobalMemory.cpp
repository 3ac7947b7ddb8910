#include "platform/base/GlobalMemory.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace {

struct Block {
  std::unique_ptr<BYTE[]> data;
  SIZE_T size = 0;
  UINT locks = 0;
};

struct Heap {
  std::mutex lock;
  // Keyed by handle: a fixed block's address, or the Block itself for a movable block.
  std::map<const void*, std::unique_ptr<Block>> blocks;
};

Heap& TheHeap() {
  static Heap* heap = new Heap;  // outlives static destructors that may still free blocks
  return *heap;
}

Block* Find(Heap& heap, const void* mem) {
  auto it = heap.blocks.find(mem);
  return it == heap.blocks.end() ? nullptr : it->second.get();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto block = std::make_unique<Block>();
  const SIZE_T n = bytes ? bytes : 1;
  block->data.reset((flags & GMEM_ZEROINIT) ? new (std::nothrow) BYTE[n]() : new (std::nothrow) BYTE[n]);
  if (!block->data) return nullptr;
  block->size = bytes;
  const void* key = (flags & GMEM_MOVEABLE) ? static_cast<const void*>(block.get()) : block->data.get();
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  heap.blocks.emplace(key, std::move(block));
  return const_cast<void*>(key);
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  return heap.blocks.erase(mem) ? nullptr : mem;
}

LPVOID GlobalLock(HGLOBAL mem) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  Block* b = Find(heap, mem);
  if (!b) return nullptr;
  ++b->locks;
  return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  Block* b = Find(heap, mem);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks != 0;
}

SIZE_T GlobalSize(HGLOBAL mem) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  Block* b = Find(heap, mem);
  return b ? b->size : 0;
}

HGLOBAL GlobalHandle(const void* mem) {
  if (!mem) return nullptr;
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> g(heap.lock);
  if (Find(heap, mem)) return const_cast<void*>(mem);
  for (auto& [key, block] : heap.blocks)
    if (block->data.get() == mem) return const_cast<void*>(key);
  return nullptr;
}
