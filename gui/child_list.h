// The children of a tree node: owned node pointers in one array, as a vector
// keeps them, in 16 bytes instead of a vector's 24 (a 32-bit size and
// capacity), since every node of a tree carries one.  Only what the node list
// needs: positions, inserting and erasing at a position, shrinking, reserving.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace gui {

template <class T>
class TChildList {
 public:
  using value_type = std::unique_ptr<T>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  TChildList() noexcept = default;
  TChildList(TChildList&& other) noexcept
      : items_(std::exchange(other.items_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TChildList& operator=(TChildList&& other) noexcept {
    if (this != &other) {
      Release();
      items_ = std::exchange(other.items_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  TChildList(const TChildList&) = delete;
  TChildList& operator=(const TChildList&) = delete;
  ~TChildList() { Release(); }

  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  value_type& operator[](std::size_t index) noexcept {
    assert(index < size_);
    return items_[index];
  }
  const value_type& operator[](std::size_t index) const noexcept {
    assert(index < size_);
    return items_[index];
  }
  value_type& front() noexcept { return (*this)[0]; }
  const value_type& front() const noexcept { return (*this)[0]; }
  value_type& back() noexcept { return (*this)[size_ - 1]; }
  const value_type& back() const noexcept { return (*this)[size_ - 1]; }
  iterator begin() noexcept { return items_; }
  iterator end() noexcept { return items_ + size_; }
  const_iterator begin() const noexcept { return items_; }
  const_iterator end() const noexcept { return items_ + size_; }

  // Room for `capacity` children; throws std::length_error past 32 bits.
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    if (capacity > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many child nodes");
    auto* items = static_cast<value_type*>(::operator new(capacity * sizeof(value_type)));
    for (std::uint32_t index = 0; index < size_; ++index) {
      new (items + index) value_type(std::move(items_[index]));
      items_[index].~value_type();
    }
    ::operator delete(items_);
    items_ = items;
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  // Inserts at `position` (0..size()); needs room reserved when it must not throw.
  void insert(std::size_t position, value_type item) {
    assert(position <= size_);
    if (size_ == capacity_) reserve(2 * static_cast<std::size_t>(size_) + 1);
    new (items_ + size_) value_type();
    for (std::size_t index = size_; index > position; --index) items_[index] = std::move(items_[index - 1]);
    items_[position] = std::move(item);
    ++size_;
  }

  void push_back(value_type item) { insert(size_, std::move(item)); }
  void pop_back() noexcept { erase(size_ - 1u); }

  // Removes the entry at `position` (already moved out or not).
  void erase(std::size_t position) noexcept {
    assert(position < size_);
    for (std::size_t index = position; index + 1 < size_; ++index) items_[index] = std::move(items_[index + 1]);
    items_[--size_].~value_type();
  }

  // Keeps the first `size` entries.
  void shrink_to(std::size_t size) noexcept {
    assert(size <= size_);
    while (size_ > size) items_[--size_].~value_type();
  }

  void clear() noexcept { shrink_to(0); }

 private:
  void Release() noexcept {
    clear();
    ::operator delete(items_);
    items_ = nullptr;
    capacity_ = 0;
  }

  value_type* items_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace gui
