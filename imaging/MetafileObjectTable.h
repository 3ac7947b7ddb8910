// The object table a metafile's records fill: a create record takes the lowest free slot (Windows
// metafiles) or names its slot (enhanced ones). The free slots below the highest one used are
// kept in a heap, so that a create record costs the same however many slots the file declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class CMetafileObjectTable {
 public:
  explicit CMetafileObjectTable(std::size_t slots) : m_slots(slots) {}

  std::size_t Slots() const { return m_slots; }
  // Free slots looked at by all Add calls so far: the work a create record costs.
  std::size_t SlotsExamined() const { return m_examined; }

  // Into the lowest free slot; false when every slot is taken.
  bool Add(const T& object) {
    while (!m_free.empty()) {
      const std::uint32_t slot = PopLowest();
      ++m_examined;
      if (!m_used[slot]) return Put(slot, object);
    }
    ++m_examined;
    if (m_objects.size() >= m_slots) return false;
    return Put(static_cast<std::uint32_t>(m_objects.size()), object);
  }
  bool Put(std::uint32_t slot, const T& object) {
    if (slot >= m_slots) return false;
    if (slot >= m_objects.size()) {
      // Slots skipped over stay free for Add.
      for (std::size_t s = m_objects.size(); s < slot; ++s) PushFree(static_cast<std::uint32_t>(s));
      m_objects.resize(slot + 1);
      m_used.resize(slot + 1, false);
    }
    m_objects[slot] = object;
    m_used[slot] = true;
    return true;
  }
  void Delete(std::uint32_t slot) {
    if (slot >= m_objects.size() || !m_used[slot]) return;
    m_objects[slot] = T{};
    m_used[slot] = false;
    PushFree(slot);
  }
  // Null for a free slot or one past the table.
  const T* Get(std::uint32_t slot) const {
    return slot < m_objects.size() && m_used[slot] ? &m_objects[slot] : nullptr;
  }

 private:
  // A min-heap of slot numbers; a slot filled by Put after it was freed stays in it and is
  // passed over when it comes up.
  void PushFree(std::uint32_t slot) {
    m_free.push_back(slot);
    for (std::size_t i = m_free.size() - 1; i > 0;) {
      const std::size_t parent = (i - 1) / 2;
      if (m_free[parent] <= m_free[i]) break;
      std::swap(m_free[parent], m_free[i]);
      i = parent;
    }
  }
  std::uint32_t PopLowest() {
    const std::uint32_t lowest = m_free.front();
    m_free.front() = m_free.back();
    m_free.pop_back();
    for (std::size_t i = 0;;) {
      const std::size_t l = 2 * i + 1, r = l + 1;
      std::size_t least = i;
      if (l < m_free.size() && m_free[l] < m_free[least]) least = l;
      if (r < m_free.size() && m_free[r] < m_free[least]) least = r;
      if (least == i) break;
      std::swap(m_free[least], m_free[i]);
      i = least;
    }
    return lowest;
  }

  std::size_t m_slots;
  std::vector<T> m_objects;  // up to the highest slot used
  std::vector<bool> m_used;
  std::vector<std::uint32_t> m_free;
  std::size_t m_examined = 0;
};
