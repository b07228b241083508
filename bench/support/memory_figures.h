// Memory per node for the sized benchmarks: the process's resident memory and
// its allocators' bytes in use, taken before a tree is built and while it
// stands, reported as counters divided by the node count.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>
#endif

#include "os/process.h"

namespace pvbench {

struct TMemoryFigures {
  std::size_t residentBytes = 0;
  // Bytes the process's allocator has handed out and not got back (the
  // shared heap's blocks and slabs included).
  std::size_t heapBytes = 0;
};

#if defined(__GLIBC__) || defined(_WIN32)
constexpr bool kHeapBytesKnown = true;
#else
constexpr bool kHeapBytesKnown = false;
#endif

#if defined(_WIN32)
// The busy blocks of every heap of the process: the C runtime's, and the
// process heap the common controls keep their items on.  Freed blocks stay
// committed for reuse, so the working set of a process that built a tree
// before may not grow for the next one; the blocks in use do.
inline std::size_t WindowsHeapBytesInUse() {
  std::vector<HANDLE> heaps;
  DWORD count = GetProcessHeaps(0, nullptr);
  do {
    heaps.resize(count);
    count = GetProcessHeaps(count, heaps.data());
  } while (count > heaps.size());
  heaps.resize(count);
  std::size_t total = 0;
  for (HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry))
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) total += entry.cbData;
    HeapUnlock(heap);
  }
  return total;
}
#endif

// Freed memory is given back to the system first, so a figure taken after a
// tree was released does not carry the tree's pages.
inline TMemoryFigures MemoryNow() {
  TMemoryFigures figures;
#if defined(__GLIBC__)
  malloc_trim(0);
  const struct mallinfo2 info = mallinfo2();
  figures.heapBytes = info.uordblks + info.hblkhd;
#endif
#if defined(_WIN32)
  figures.heapBytes = WindowsHeapBytesInUse();
#endif
  figures.residentBytes = os::ResidentBytes();
  return figures;
}

// The resident high-water mark since the last reset (the whole process's
// peak when it cannot be reset).
inline void ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

inline std::size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  std::size_t kibibytes = 0;
  while (status >> word)
    if (word == "VmHWM:" && status >> kibibytes) return kibibytes * 1024;
  return 0;
}

// Sets "rss_B/node" and, where the system tells it, "heap_B/node" from the
// growth between two figures.
inline void ReportPerNode(benchmark::State& state, const TMemoryFigures& before, const TMemoryFigures& after,
                          std::size_t nodes) {
  if (nodes == 0) return;
  auto perNode = [nodes](std::size_t from, std::size_t to) {
    return to > from ? static_cast<double>(to - from) / static_cast<double>(nodes) : 0.0;
  };
  state.counters["rss_B/node"] = perNode(before.residentBytes, after.residentBytes);
  if (kHeapBytesKnown) state.counters["heap_B/node"] = perNode(before.heapBytes, after.heapBytes);
}

// Measures once what `build` leaves standing (it builds a tree of `nodes`
// nodes), then runs `release` to drop it again, and reports it per node.
template <class Build, class Release>
void MeasureTree(benchmark::State& state, std::size_t nodes, Build build, Release release) {
  const TMemoryFigures before = MemoryNow();
  build();
  const TMemoryFigures after = MemoryNow();
  release();
  ReportPerNode(state, before, after, nodes);
}

}  // namespace pvbench
