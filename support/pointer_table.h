// A map from object addresses to values, for a table that holds an entry for
// each of many objects and is read far more often than written (the tree
// mirror's slot of every node that has an item).
//
// Keys sit in one flat array (open addressing, linear probing, at most half
// full), so a lookup is a multiply and a short probe, and neither an insert
// nor a lookup allocates per entry.  Values live in chunks beside it and keep
// their address while their key is in the table, however the table grows: a
// caller may hold one across inserts.  An erased value's place is reused.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace support {

template <class Value>
class TPointerTable {
 public:
  Value* Find(const void* key) noexcept {
    const std::size_t at = Probe(key);
    return at != kNone ? &values_[entries_[at].value] : nullptr;
  }
  const Value* Find(const void* key) const noexcept {
    const std::size_t at = Probe(key);
    return at != kNone ? &values_[entries_[at].value] : nullptr;
  }

  // The key's value, made as Value{} when the key is new.
  Value& operator[](const void* key) {
    assert(key != nullptr && "null is the empty entry");
    if (const std::size_t at = Probe(key); at != kNone) return values_[entries_[at].value];
    if (2 * (size_ + 1) > entries_.size()) Grow();
    std::uint32_t value = 0;
    if (!freeValues_.empty()) {
      value = freeValues_.back();
      freeValues_.pop_back();
      values_[value] = Value{};
    } else {
      value = static_cast<std::uint32_t>(values_.size());
      values_.emplace_back();
    }
    std::size_t at = Home(key);
    while (entries_[at].key != nullptr) at = (at + 1) & Mask();
    entries_[at] = {key, value};
    ++size_;
    return values_[value];
  }

  // False when the key was not in the table.
  bool Erase(const void* key) noexcept {
    std::size_t hole = Probe(key);
    if (hole == kNone) return false;
    freeValues_.push_back(entries_[hole].value);  // reserved by Grow: cannot throw
    --size_;
    // Backward shift: every entry after the hole whose probe passed through
    // it moves into it, so later lookups never stop at a false gap.
    for (std::size_t next = (hole + 1) & Mask(); entries_[next].key != nullptr; next = (next + 1) & Mask()) {
      const std::size_t home = Home(entries_[next].key);
      const bool homeBetween = hole < next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (homeBetween) continue;
      entries_[hole] = entries_[next];
      hole = next;
    }
    entries_[hole] = {};
    return true;
  }

  void Clear() noexcept {
    entries_.assign(entries_.size(), TEntry{});
    values_.clear();
    freeValues_.clear();
    size_ = 0;
  }

  std::size_t Size() const noexcept { return size_; }
  bool Empty() const noexcept { return size_ == 0; }

 private:
  struct TEntry {
    const void* key = nullptr;
    std::uint32_t value = 0;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t Mask() const noexcept { return entries_.size() - 1; }
  std::size_t Home(const void* key) const noexcept {
    // Fibonacci hashing: the product's high bits mix every bit of the address.
    const std::uint64_t mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> shift_);
  }
  std::size_t Probe(const void* key) const noexcept {
    if (entries_.empty()) return kNone;
    for (std::size_t at = Home(key);; at = (at + 1) & Mask()) {
      if (entries_[at].key == key) return at;
      if (entries_[at].key == nullptr) return kNone;
    }
  }
  void Grow() {
    const std::size_t capacity = entries_.empty() ? 16 : 2 * entries_.size();
    std::vector<TEntry> old(capacity);
    old.swap(entries_);
    unsigned bits = 0;
    while ((std::size_t{1} << bits) < capacity) ++bits;
    shift_ = 64 - bits;
    for (const TEntry& entry : old) {
      if (entry.key == nullptr) continue;
      std::size_t at = Home(entry.key);
      while (entries_[at].key != nullptr) at = (at + 1) & Mask();
      entries_[at] = entry;
    }
    // Erase pushes onto the free list without allocating.
    freeValues_.reserve(capacity / 2);
  }

  std::vector<TEntry> entries_;  // a power of two long, or empty
  unsigned shift_ = 64;
  std::deque<Value> values_;     // addresses stay while the deque grows at its end
  std::vector<std::uint32_t> freeValues_;
  std::size_t size_ = 0;
};

}  // namespace support
