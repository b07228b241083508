// The children of a tree node: owned node pointers in one array, with the free
// slots kept as a gap that sits where the last insertion or erasure happened
// (a gap buffer).  Inserting or erasing next to the previous change moves
// only the entries between the two places, so a walk that deletes node after
// node from one long sibling list, going backwards, moves nothing else; at
// the end the gap behaves as a vector's spare capacity.  Every node of a tree
// carries one, so it holds only the array, a 32-bit size and gap position;
// the capacity is kept in the array, just before the first slot.  Only
// what the node list needs: positions, inserting and erasing at a position,
// shrinking, reserving.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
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

  // Visits the entries in order, stepping over the gap.
  template <class V>
  class TIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<V>;
    using difference_type = std::ptrdiff_t;
    using pointer = V*;
    using reference = V&;

    TIterator() noexcept = default;
    TIterator(V* at, V* gapBegin, V* gapEnd) noexcept : at_(at), gapBegin_(gapBegin), gapEnd_(gapEnd) {}
    V& operator*() const noexcept { return *at_; }
    V* operator->() const noexcept { return at_; }
    TIterator& operator++() noexcept {
      if (++at_ == gapBegin_) at_ = gapEnd_;
      return *this;
    }
    TIterator operator++(int) noexcept {
      TIterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const TIterator& a, const TIterator& b) noexcept { return a.at_ == b.at_; }

   private:
    V* at_ = nullptr;
    V* gapBegin_ = nullptr;
    V* gapEnd_ = nullptr;
  };
  using iterator = TIterator<value_type>;
  using const_iterator = TIterator<const value_type>;

  TChildList() noexcept = default;
  TChildList(TChildList&& other) noexcept
      : items_(std::exchange(other.items_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        gap_(std::exchange(other.gap_, 0)) {}
  TChildList& operator=(TChildList&& other) noexcept {
    if (this != &other) {
      Release();
      items_ = std::exchange(other.items_, nullptr);
      size_ = std::exchange(other.size_, 0);
      gap_ = std::exchange(other.gap_, 0);
    }
    return *this;
  }
  TChildList(const TChildList&) = delete;
  TChildList& operator=(const TChildList&) = delete;
  ~TChildList() { Release(); }

  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return items_ == nullptr ? 0 : *CapacityOf(items_); }
  bool empty() const noexcept { return size_ == 0; }
  // The position the gap sits at: entries before it have not moved since the
  // gap last passed them; size() when the gap is at the end.
  std::size_t GapStart() const noexcept { return gap_; }

  value_type& operator[](std::size_t index) noexcept {
    assert(index < size_);
    return items_[Slot(index)];
  }
  const value_type& operator[](std::size_t index) const noexcept {
    assert(index < size_);
    return items_[Slot(index)];
  }
  value_type& front() noexcept { return (*this)[0]; }
  const value_type& front() const noexcept { return (*this)[0]; }
  value_type& back() noexcept { return (*this)[size_ - 1u]; }
  const value_type& back() const noexcept { return (*this)[size_ - 1u]; }
  iterator begin() noexcept { return Begin<value_type>(items_); }
  iterator end() noexcept { return End<value_type>(items_); }
  const_iterator begin() const noexcept { return Begin<const value_type>(items_); }
  const_iterator end() const noexcept { return End<const value_type>(items_); }

  // Room for `capacity` entries; throws std::length_error past 32 bits.  The
  // gap stays where it is.
  void reserve(std::size_t capacity) {
    const std::size_t old = this->capacity();
    if (capacity <= old) return;
    if (capacity > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many child nodes");
    value_type* items = NewArray(capacity);
    const std::size_t after = size_ - gap_;
    for (std::size_t slot = 0; slot < gap_; ++slot) Relocate(items_ + slot, items + slot);
    for (std::size_t i = 0; i < after; ++i) Relocate(items_ + old - after + i, items + capacity - after + i);
    DeleteArray(items_);
    items_ = items;
  }

  // Inserts at `position` (0..size()), which is where the gap then starts,
  // right after the new entry.  Needs room reserved when it must not throw.
  void insert(std::size_t position, value_type item) {
    assert(position <= size_);
    if (size_ == capacity()) reserve(2 * static_cast<std::size_t>(size_) + 1);
    MoveGapTo(position);
    new (items_ + position) value_type(std::move(item));
    ++gap_;
    ++size_;
  }

  void push_back(value_type item) { insert(size_, std::move(item)); }
  void pop_back() noexcept { erase(size_ - 1u); }

  // Removes the entry at `position` (already moved out or not); the gap then
  // starts at `position`.
  void erase(std::size_t position) noexcept {
    assert(position < size_);
    MoveGapTo(position);
    items_[position + GapLength()].~value_type();
    --size_;
  }

  // Keeps the first `size` entries; the gap ends up at the end.
  void shrink_to(std::size_t size) noexcept {
    assert(size <= size_);
    if (size > gap_) MoveGapTo(size);
    // Read once: the bounds do not change while the entries go.
    const std::size_t end = capacity();
    const std::size_t afterGap = end - (size_ - gap_);
    for (std::size_t slot = end; slot-- > afterGap;) items_[slot].~value_type();
    for (std::size_t slot = gap_; slot-- > size;) items_[slot].~value_type();
    size_ = gap_ = static_cast<std::uint32_t>(size);
  }

  void clear() noexcept { shrink_to(0); }

  // Moves the gap to the end, so that every entry sits at its position.
  void CloseGap() noexcept { MoveGapTo(size_); }
  // Moves the gap to `position` (0..size()), at a cost equal to the distance.
  void MoveGap(std::size_t position) noexcept { MoveGapTo(position); }

 private:
  std::size_t GapLength() const noexcept { return capacity() - size_; }
  std::size_t Slot(std::size_t index) const noexcept { return index < gap_ ? index : index + GapLength(); }

  template <class V>
  TIterator<V> Begin(V* items) const noexcept {
    if (items == nullptr) return {};
    V* gapEnd = items + gap_ + GapLength();
    return {gap_ == 0 ? gapEnd : items, items + gap_, gapEnd};
  }
  template <class V>
  TIterator<V> End(V* items) const noexcept {
    return {items + capacity(), nullptr, nullptr};
  }

  static void Relocate(value_type* from, value_type* to) noexcept {
    new (to) value_type(std::move(*from));
    from->~value_type();
  }

  // Entries cross the gap one by one: the cost is the distance moved.
  void MoveGapTo(std::size_t position) noexcept {
    assert(position <= size_);
    const std::size_t length = GapLength();
    if (length != 0) {
      while (gap_ > position) {
        --gap_;
        Relocate(items_ + gap_, items_ + gap_ + length);
      }
      while (gap_ < position) {
        Relocate(items_ + gap_ + length, items_ + gap_);
        ++gap_;
      }
    }
    gap_ = static_cast<std::uint32_t>(position);
  }

  void Release() noexcept {
    clear();
    DeleteArray(items_);
    items_ = nullptr;
  }

  // An array of `capacity` slots, its capacity written just before the first.
  static value_type* NewArray(std::size_t capacity) {
    static_assert(sizeof(std::size_t) % alignof(value_type) == 0);
    char* block = static_cast<char*>(::operator new(sizeof(std::size_t) + capacity * sizeof(value_type)));
    new (block) std::size_t(capacity);
    return reinterpret_cast<value_type*>(block + sizeof(std::size_t));
  }
  static const std::size_t* CapacityOf(const value_type* items) noexcept {
    return std::launder(reinterpret_cast<const std::size_t*>(reinterpret_cast<const char*>(items) - sizeof(std::size_t)));
  }
  static void DeleteArray(value_type* items) noexcept {
    if (items != nullptr) ::operator delete(reinterpret_cast<char*>(items) - sizeof(std::size_t));
  }

  value_type* items_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t gap_ = 0;  // 0..size_; the free slots are [gap_, gap_ + capacity() - size_)
};

}  // namespace gui
