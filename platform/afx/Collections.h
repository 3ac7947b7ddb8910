// The class library's containers that the system uses, over the standard ones.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Object.h"

// An iteration position: 1-based index into the container's order, null at the end.
using POSITION = struct AfxPosition__*;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(items_.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return items_.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  void SetSize(INT_PTR size, INT_PTR = -1) { items_.resize(static_cast<size_t>(size < 0 ? 0 : size)); }
  void RemoveAll() { items_.clear(); }
  TYPE& GetAt(INT_PTR i) { return items_.at(static_cast<size_t>(i)); }
  const TYPE& GetAt(INT_PTR i) const { return items_.at(static_cast<size_t>(i)); }
  void SetAt(INT_PTR i, ARG_TYPE v) { items_.at(static_cast<size_t>(i)) = v; }
  // Grows the array as needed, like the class library's SetAtGrow.
  void SetAtGrow(INT_PTR i, ARG_TYPE v) {
    if (i < 0) return;
    if (static_cast<size_t>(i) >= items_.size()) items_.resize(static_cast<size_t>(i) + 1);
    items_[static_cast<size_t>(i)] = v;
  }
  INT_PTR Add(ARG_TYPE v) {
    items_.push_back(v);
    return GetSize() - 1;
  }
  void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1) {
    if (i < 0) return;
    if (static_cast<size_t>(i) > items_.size()) items_.resize(static_cast<size_t>(i));
    items_.insert(items_.begin() + i, static_cast<size_t>(count), v);
  }
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    if (i < 0 || count <= 0 || static_cast<size_t>(i) >= items_.size()) return;
    size_t end = std::min(items_.size(), static_cast<size_t>(i + count));
    items_.erase(items_.begin() + i, items_.begin() + static_cast<std::ptrdiff_t>(end));
  }
  TYPE* GetData() { return items_.data(); }
  const TYPE* GetData() const { return items_.data(); }
  TYPE& operator[](INT_PTR i) { return GetAt(i); }
  const TYPE& operator[](INT_PTR i) const { return GetAt(i); }

 private:
  std::vector<TYPE> items_;
};

class CStringArray : public CArray<CString, const char*> {};
class CPtrArray : public CArray<void*, void*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};

template <class KEY, class VALUE>
class AfxMap : public CObject {
 public:
  INT_PTR GetCount() const { return static_cast<INT_PTR>(order_.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return order_.empty(); }
  BOOL Lookup(const KEY& key, VALUE& value) const {
    auto it = index_.find(key);
    if (it == index_.end()) return FALSE;
    value = order_[it->second].second;
    return TRUE;
  }
  void SetAt(const KEY& key, const VALUE& value) { (*this)[key] = value; }
  VALUE& operator[](const KEY& key) {
    auto it = index_.find(key);
    if (it != index_.end()) return order_[it->second].second;
    index_[key] = order_.size();
    order_.push_back({key, VALUE{}});
    return order_.back().second;
  }
  BOOL RemoveKey(const KEY& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return FALSE;
    size_t at = it->second;
    index_.erase(it);
    // The last entry takes the removed one's place so that indexes stay dense.
    if (at + 1 != order_.size()) {
      order_[at] = std::move(order_.back());
      index_[order_[at].first] = at;
    }
    order_.pop_back();
    return TRUE;
  }
  void RemoveAll() {
    index_.clear();
    order_.clear();
  }
  POSITION GetStartPosition() const { return order_.empty() ? nullptr : reinterpret_cast<POSITION>(1); }
  void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
    size_t at = reinterpret_cast<size_t>(pos) - 1;
    key = order_.at(at).first;
    value = order_.at(at).second;
    pos = at + 1 < order_.size() ? reinterpret_cast<POSITION>(at + 2) : nullptr;
  }

 private:
  struct Hash {
    size_t operator()(const KEY& k) const {
      if constexpr (std::is_same_v<KEY, CString>) return std::hash<std::string>()(std::string(k));
      else return std::hash<KEY>()(k);
    }
  };
  std::unordered_map<KEY, size_t, Hash> index_;
  std::vector<std::pair<KEY, VALUE>> order_;
};

class CMapPtrToPtr : public AfxMap<void*, void*> {};
class CMapStringToPtr : public AfxMap<CString, void*> {};
class CMapStringToString : public AfxMap<CString, CString> {};
class CMapWordToPtr : public AfxMap<WORD, void*> {};
