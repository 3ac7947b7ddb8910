// An array that a window owns and a run may share: copies share one buffer, and a buffer lives as
// long as any copy holds it. The owner replaces or edits its array as if it were its own vector;
// every edit goes to a fresh copy, so a run never sees a change and never reads a freed buffer.
// Copies are taken and edited on the owner's thread; a run only reads its own copy.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class SharedBuffer {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using const_iterator = const T*;

  SharedBuffer() = default;
  SharedBuffer(std::vector<T> v) : data_(Wrap(std::move(v))) {}  // NOLINT: takes a vector's place
  SharedBuffer& operator=(std::vector<T> v) {
    data_ = Wrap(std::move(v));
    return *this;
  }

  const std::vector<T>& Get() const { return data_ ? *data_ : Empty(); }
  operator const std::vector<T>&() const { return Get(); }  // NOLINT

  // A copy of the array to change, which replaces this holder's buffer; other holders keep theirs.
  // Always a copy: whether another holder has just let go cannot be known without a race.
  std::vector<T>& Edit() {
    data_ = data_ ? std::make_shared<std::vector<T>>(*data_) : std::make_shared<std::vector<T>>();
    return *data_;
  }

  // Releases this holder's reference; others keep the buffer.
  void clear() { data_.reset(); }
  void resize(std::size_t n) { Edit().resize(n); }
  template <class It>
  void assign(It first, It last) {
    data_ = Wrap(std::vector<T>(first, last));
  }

  std::size_t size() const { return data_ ? data_->size() : 0; }
  bool empty() const { return size() == 0; }
  const T* data() const { return data_ ? data_->data() : nullptr; }
  const T& operator[](std::size_t i) const { return (*data_)[i]; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  const T& front() const { return data_->front(); }
  const T& back() const { return data_->back(); }
  // How many holders share the buffer (0 when there is none).
  long Holders() const { return data_.use_count(); }

 private:
  static std::shared_ptr<std::vector<T>> Wrap(std::vector<T> v) {
    return v.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(v));
  }
  static const std::vector<T>& Empty() {
    static const std::vector<T> empty;
    return empty;
  }

  std::shared_ptr<std::vector<T>> data_;
};
