// Soak: open a form's tree, expand lazily, pick a menu entry, save, clear and
// destroy the panel, again and again through the five exports, and watch what
// the process keeps.
//
//   pavline_soak [CYCLES [GROUP]]     defaults: 1000 cycles, a line every 100
//
// Runs on SQLite, and on PostgreSQL when PAVLINE_PG_URI names a server (as
// scripts/with-postgres.sh exports it).  After every group of cycles it prints
// the shared heap's live blocks and bytes, the registry's live components and
// the resident memory; at the end the resident memory at cycle 100 and at the
// last cycle.  Exits 1 when a cycle fails or any counter differs from the
// start after any cycle.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "kit/decimal_text.h"
#include "tests/support/soak_rig.h"

namespace {

double MiB(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// What the process's own allocator has handed out and not yet got back: tells
// growth of live data apart from a resident size that only fragmentation moves.
double MallocInUseKiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

bool Soak(pvtest::Engine engine, int cycles, int group) {
  std::printf("== %s: %d cycles\n", pvtest::EngineName(engine), cycles);
  pvtest::SoakRig rig(engine);
  const pvtest::SoakCounters start = pvtest::SoakRig::Counters();
  std::printf("start      heap %zu blocks %zu bytes, live objects %zu, RSS %.2f MiB\n", start.heapBlocks,
              start.heapBytes, start.liveObjects, MiB(pvtest::ResidentBytes()));
  int differing = 0;
  std::size_t residentAt100 = 0;
  auto groupStarted = std::chrono::steady_clock::now();
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    try {
      rig.RunCycle();
    } catch (const std::exception& error) {
      std::printf("FAILED: %s\n", error.what());
      return false;
    }
    const pvtest::SoakCounters now = pvtest::SoakRig::Counters();
    if (!(now == start)) ++differing;
    if (cycle == 100) residentAt100 = pvtest::ResidentBytes();
    if (cycle % group == 0 || cycle == cycles) {
      const auto elapsed = std::chrono::steady_clock::now() - groupStarted;
      const int inGroup = cycle % group == 0 ? group : cycle % group;
      std::printf("cycle %4d heap %zu blocks %zu bytes, live objects %zu, RSS %.2f MiB, malloc in use %.1f KiB, "
                  "%.3f ms a cycle\n",
                  cycle, now.heapBlocks, now.heapBytes, now.liveObjects, MiB(pvtest::ResidentBytes()),
                  MallocInUseKiB(), std::chrono::duration<double, std::milli>(elapsed).count() / inGroup);
      groupStarted = std::chrono::steady_clock::now();
    }
  }
  const std::size_t residentAtEnd = pvtest::ResidentBytes();
  if (residentAt100 != 0) {
    std::printf("RSS at cycle 100: %.2f MiB, at cycle %d: %.2f MiB (%+.1f KiB)\n", MiB(residentAt100), cycles,
                MiB(residentAtEnd),
                (static_cast<double>(residentAtEnd) - static_cast<double>(residentAt100)) / 1024.0);
  }
  std::printf("cycles whose counters differed from the start: %d\n", differing);
  return differing == 0;
}

int PositiveArgument(int argc, char** argv, int index, int fallback) {
  if (argc <= index) return fallback;
  const std::optional<int> value = pavline::ParseWhole<int>(argv[index]);
  if (!value || *value <= 0) {
    std::fprintf(stderr, "usage: %s [CYCLES [GROUP]]\n", argv[0]);
    std::exit(2);
  }
  return *value;
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = PositiveArgument(argc, argv, 1, 1000);
  const int group = PositiveArgument(argc, argv, 2, 100);
  std::vector<pvtest::Engine> engines{pvtest::Engine::SQLite};
  if (pvtest::TestDatabase::PostgresUri()) {
    engines.push_back(pvtest::Engine::PostgreSQL);
  } else {
    std::printf("PAVLINE_PG_URI is not set: PostgreSQL is not soaked\n");
  }
  bool passed = true;
  for (pvtest::Engine engine : engines) {
    try {
      passed = Soak(engine, cycles, group) && passed;
    } catch (const std::exception& error) {
      std::printf("FAILED: %s\n", error.what());
      passed = false;
    }
  }
  return passed ? 0 : 1;
}
