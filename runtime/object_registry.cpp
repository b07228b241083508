/*
 * Records each registered address either as a bit in its slab's bitmap, when SlabBlockAt finds a
 * slab block starting there, or in the others_ hash set otherwise. Contains and Erase look in the
 * same place Insert used. The last slab looked up is cached across all three calls.
 */
#include "runtime/object_registry.h"

#include <utility>

#include "runtime/shared_heap.h"

namespace cvruntime {
namespace {

std::uintptr_t AddressOf(const void* object) { return reinterpret_cast<std::uintptr_t>(object); }

std::uint64_t BitOf(std::uint32_t index) { return std::uint64_t{1} << (index % 64); }

}  // namespace

const TObjectRegistry::TSlabMarks* TObjectRegistry::FindMarks(std::uintptr_t slab) const {
  // The null check covers the starting state, where lastSlab_ is 0 and nothing is cached.
  if (slab != lastSlab_ || lastMarks_ == nullptr) {
    const auto found = slabs_.find(slab);
    if (found == slabs_.end()) return nullptr;
    lastSlab_ = slab;
    lastMarks_ = &found->second;
  }
  return lastMarks_;
}

TObjectRegistry::TSlabMarks* TObjectRegistry::FindMarks(std::uintptr_t slab) {
  // The cast only removes the const added by as_const; the element is a non-const map entry.
  return const_cast<TSlabMarks*>(std::as_const(*this).FindMarks(slab));
}

TObjectRegistry::TSlabMarks& TObjectRegistry::MarksOf(std::uintptr_t slab, std::uint32_t blocks) {
  if (TSlabMarks* marks = FindMarks(slab)) return *marks;
  TSlabMarks& marks = slabs_.try_emplace(slab, blocks).first->second;
  lastSlab_ = slab;
  lastMarks_ = &marks;
  return marks;
}

bool TObjectRegistry::Insert(const void* object) {
  const std::optional<TSlabBlock> block = SlabBlockAt(object);
  if (!block) return others_.Insert(AddressOf(object));
  // Block 70 lands in word 1 at bit 6; a repeat insert returns false without changing slabMarked_.
  std::uint64_t& word = MarksOf(block->slab, block->slabBlocks).words[block->index / 64];
  if ((word & BitOf(block->index)) != 0) return false;
  word |= BitOf(block->index);
  ++slabMarked_;
  return true;
}

bool TObjectRegistry::Erase(const void* object) {
  const std::optional<TSlabBlock> block = SlabBlockAt(object);
  if (!block) return others_.Erase(AddressOf(object));
  TSlabMarks* marks = FindMarks(block->slab);
  // A slab with no marks yet has none of its blocks registered.
  if (marks == nullptr || (marks->words[block->index / 64] & BitOf(block->index)) == 0) return false;
  marks->words[block->index / 64] &= ~BitOf(block->index);
  --slabMarked_;
  return true;
}

bool TObjectRegistry::Contains(const void* object) const {
  const std::optional<TSlabBlock> block = SlabBlockAt(object);
  if (!block) return others_.Contains(AddressOf(object));
  const TSlabMarks* marks = FindMarks(block->slab);
  return marks != nullptr && (marks->words[block->index / 64] & BitOf(block->index)) != 0;
}

}  // namespace cvruntime
