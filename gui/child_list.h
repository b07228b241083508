// The children of a tree node: owned node pointers in one array, with the free
// slots kept as a gap that sits where the last insertion or erasure happened
// (a gap buffer).  Inserting or erasing next to the previous change moves
// only the entries between the two places, so a walk that deletes node after
// node from one long sibling list, going backwards, moves nothing else; at
// the end the gap behaves as a vector's spare capacity.  Every node of a tree
// carries one, and most nodes of a large tree are leaves, so the list itself
// is one pointer: the capacity, the size and the gap position are kept in the
// array, just before the first slot, and a list that never had children holds
// no array at all.  Only what the node list needs: positions, inserting and
// erasing at a position, shrinking, reserving.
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
  TChildList(TChildList&& other) noexcept : items_(std::exchange(other.items_, nullptr)) {}
  TChildList& operator=(TChildList&& other) noexcept {
    if (this != &other) {
      Release();
      items_ = std::exchange(other.items_, nullptr);
    }
    return *this;
  }
  TChildList(const TChildList&) = delete;
  TChildList& operator=(const TChildList&) = delete;
  ~TChildList() { Release(); }

  std::size_t size() const noexcept { return items_ == nullptr ? 0 : HeaderOf(items_)->size; }
  std::size_t capacity() const noexcept { return items_ == nullptr ? 0 : HeaderOf(items_)->capacity; }
  bool empty() const noexcept { return size() == 0; }
  // The position the gap sits at: entries before it have not moved since the
  // gap last passed them; size() when the gap is at the end.
  std::size_t GapStart() const noexcept { return items_ == nullptr ? 0 : HeaderOf(items_)->gap; }

  value_type& operator[](std::size_t index) noexcept {
    assert(index < size());
    return items_[Slot(index)];
  }
  const value_type& operator[](std::size_t index) const noexcept {
    assert(index < size());
    return items_[Slot(index)];
  }
  value_type& front() noexcept { return (*this)[0]; }
  const value_type& front() const noexcept { return (*this)[0]; }
  value_type& back() noexcept { return (*this)[size() - 1u]; }
  const value_type& back() const noexcept { return (*this)[size() - 1u]; }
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
    const std::uint32_t size = static_cast<std::uint32_t>(this->size());
    const std::uint32_t gap = static_cast<std::uint32_t>(GapStart());
    value_type* items = NewArray(capacity, size, gap);
    const std::size_t after = size - gap;
    for (std::size_t slot = 0; slot < gap; ++slot) Relocate(items_ + slot, items + slot);
    for (std::size_t i = 0; i < after; ++i) Relocate(items_ + old - after + i, items + capacity - after + i);
    DeleteArray(items_);
    items_ = items;
  }

  // Inserts at `position` (0..size()), which is where the gap then starts,
  // right after the new entry.  Needs room reserved when it must not throw.
  void insert(std::size_t position, value_type item) {
    assert(position <= size());
    if (size() == capacity()) reserve(2 * size() + 1);
    MoveGapTo(position);
    new (items_ + position) value_type(std::move(item));
    THeader* header = HeaderOf(items_);
    ++header->gap;
    ++header->size;
  }

  void push_back(value_type item) { insert(size(), std::move(item)); }
  void pop_back() noexcept { erase(size() - 1u); }

  // Removes the entry at `position` (already moved out or not); the gap then
  // starts at `position`.
  void erase(std::size_t position) noexcept {
    assert(position < size());
    MoveGapTo(position);
    items_[position + GapLength()].~value_type();
    --HeaderOf(items_)->size;
  }

  // Keeps the first `size` entries; the gap ends up at the end.
  void shrink_to(std::size_t size) noexcept {
    assert(size <= this->size());
    if (items_ == nullptr) return;
    if (size > GapStart()) MoveGapTo(size);
    THeader* header = HeaderOf(items_);
    // Read once: the bounds do not change while the entries go.
    const std::size_t end = header->capacity;
    const std::size_t afterGap = end - (header->size - header->gap);
    for (std::size_t slot = end; slot-- > afterGap;) items_[slot].~value_type();
    for (std::size_t slot = header->gap; slot-- > size;) items_[slot].~value_type();
    header->size = header->gap = static_cast<std::uint32_t>(size);
  }

  void clear() noexcept { shrink_to(0); }

  // Moves the gap to the end, so that every entry sits at its position.
  void CloseGap() noexcept { MoveGapTo(size()); }
  // Moves the gap to `position` (0..size()), at a cost equal to the distance.
  void MoveGap(std::size_t position) noexcept { MoveGapTo(position); }

 private:
  // Just before the first slot.  Sixteen bytes, so the slots keep the
  // alignment of the allocation.
  struct THeader {
    std::uint32_t capacity;
    std::uint32_t size;
    std::uint32_t gap;  // 0..size; the free slots are [gap, gap + capacity - size)
    std::uint32_t unused;
  };
  static_assert(sizeof(THeader) % alignof(value_type) == 0);

  std::size_t GapLength() const noexcept { return capacity() - size(); }
  std::size_t Slot(std::size_t index) const noexcept {
    const THeader* header = HeaderOf(items_);
    return index < header->gap ? index : index + (header->capacity - header->size);
  }

  template <class V>
  TIterator<V> Begin(V* items) const noexcept {
    if (items == nullptr) return {};
    const std::size_t gap = GapStart();
    V* gapEnd = items + gap + GapLength();
    return {gap == 0 ? gapEnd : items, items + gap, gapEnd};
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
    assert(position <= size());
    if (items_ == nullptr) return;
    THeader* header = HeaderOf(items_);
    const std::size_t length = header->capacity - header->size;
    std::size_t gap = header->gap;
    if (length != 0) {
      while (gap > position) {
        --gap;
        Relocate(items_ + gap, items_ + gap + length);
      }
      while (gap < position) {
        Relocate(items_ + gap + length, items_ + gap);
        ++gap;
      }
    }
    header->gap = static_cast<std::uint32_t>(position);
  }

  void Release() noexcept {
    clear();
    DeleteArray(items_);
    items_ = nullptr;
  }

  // An array of `capacity` slots behind its header.
  static value_type* NewArray(std::size_t capacity, std::uint32_t size, std::uint32_t gap) {
    char* block = static_cast<char*>(::operator new(sizeof(THeader) + capacity * sizeof(value_type)));
    new (block) THeader{static_cast<std::uint32_t>(capacity), size, gap, 0};
    return reinterpret_cast<value_type*>(block + sizeof(THeader));
  }
  static THeader* HeaderOf(value_type* items) noexcept {
    return std::launder(reinterpret_cast<THeader*>(reinterpret_cast<char*>(items) - sizeof(THeader)));
  }
  static const THeader* HeaderOf(const value_type* items) noexcept {
    return std::launder(reinterpret_cast<const THeader*>(reinterpret_cast<const char*>(items) - sizeof(THeader)));
  }
  static void DeleteArray(value_type* items) noexcept {
    if (items != nullptr) ::operator delete(reinterpret_cast<char*>(items) - sizeof(THeader));
  }

  value_type* items_ = nullptr;  // null until the first reserve
};

}  // namespace gui
