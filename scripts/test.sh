#!/usr/bin/env bash
# The project's test command.  Installs what is missing (scripts/setup.sh), then configures,
# builds and tests the tree three ways, each in a build folder of its own:
#
#   native  RelWithDebInfo with the benchmarks, tests against a throwaway PostgreSQL  build/ci-native
#   asan    AddressSanitizer + UndefinedBehaviorSanitizer, same PostgreSQL tests       build/ci-asan
#   i386    32-bit x86 (-m32), SQLite only; the PostgreSQL tests skip themselves      build/ci-i386
#
# Every leg runs even when an earlier one failed; the command fails when any leg failed.
# PAVLINE_TEST_LEGS="native asan" runs a subset.  Runnable from any working directory.
# shellcheck disable=SC2317  # the legs and their helpers are called by name or through wrappers
set -euo pipefail

repo_root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo_root"

all_legs=(native asan i386)
read -r -a legs <<<"${PAVLINE_TEST_LEGS:-${all_legs[*]}}"
((${#legs[@]} > 0)) || { echo "test: PAVLINE_TEST_LEGS names no leg" >&2; exit 2; }
for leg in "${legs[@]}"; do
  [[ " ${all_legs[*]} " == *" $leg "* ]] ||
    { echo "test: unknown leg '$leg' (known: ${all_legs[*]})" >&2; exit 2; }
done

jobs=2
# A hung test must not eat the whole run; no test comes close to this.
test_timeout=600

if [[ " ${legs[*]} " == *" i386 "* ]]; then
  bash scripts/setup.sh
else
  bash scripts/setup.sh --native
fi

banner() {
  printf '\n%s\n==== %s\n%s\n' "$(printf '=%.0s' {1..78})" "$*" "$(printf '=%.0s' {1..78})"
}

# The result of the leg that ran last, for the summary.
leg_outcome=""
leg_counts=""

# Reads ctest's log into "N tests: P passed, F failed, S skipped" and adds to the totals.
total_passed=0 total_failed=0 total_skipped=0
count_tests() {
  local log=$1 line total failed skipped passed
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [[ -z $line ]]; then
    leg_counts="no test summary"
    return
  fi
  [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]
  failed=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
  skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .*\(Skipped\)$' "$log" || true)
  passed=$((total - failed - skipped))
  leg_counts="$total tests: $passed passed, $failed failed, $skipped skipped"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
}

# Runs ctest in a build folder, keeping its output in ctest.log there for the counts.
run_ctest() {
  local build_dir=$1
  shift
  local status=0
  "$@" ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout "$test_timeout" \
    2>&1 | tee "$build_dir/ctest.log" || status=$?
  count_tests "$build_dir/ctest.log"
  return "$status"
}

# Runs its command with a throwaway PostgreSQL cluster, and insists the cluster was really
# handed over: without PAVLINE_PG_URI the server tests would skip and the leg pass silently.
with_postgres() {
  bash scripts/with-postgres.sh bash -c '
    if [[ -z "${PAVLINE_PG_URI:-}" ]]; then
      echo "test: with-postgres.sh did not export PAVLINE_PG_URI" >&2
      exit 1
    fi
    exec "$@"' with-postgres "$@"
}

# Every ELF file the 32-bit leg produced must be a 32-bit x86 object.
check_i386_binaries() {
  local build_dir=$1 file header checked=0 wrong=0
  for file in "$build_dir"/bin/*; do
    [[ -f $file && $(head -c 4 "$file" | od -An -c | tr -d ' ') == '177ELF' ]] || continue
    header=$(readelf -h "$file")
    if [[ $header == *"Class:"*"ELF32"* && $header == *"Machine:"*"Intel 80386"* ]]; then
      checked=$((checked + 1))
    else
      echo "test: $file is not a 32-bit x86 binary" >&2
      wrong=$((wrong + 1))
    fi
  done
  echo "test: $checked binaries in $build_dir/bin are 32-bit x86"
  ((wrong == 0 && checked > 0))
}

leg_native() {
  local dir=build/ci-native
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPAVLINE_BUILD_BENCH=ON -DPAVLINE_WITH_POSTGRES=ON -DPAVLINE_SANITIZE=OFF ||
    { leg_outcome="FAIL (configure)"; return 1; }
  cmake --build "$dir" -j "$jobs" || { leg_outcome="FAIL (build)"; return 1; }
  run_ctest "$dir" with_postgres || { leg_outcome="FAIL (tests)"; return 1; }
}

leg_asan() {
  local dir=build/ci-asan
  # Any sanitizer report ends the process with an error, so the test fails.  The options are
  # exported for the build too, since test discovery runs the test programs.
  local -x ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  local -x UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DPAVLINE_SANITIZE=ON -DPAVLINE_BUILD_BENCH=OFF -DPAVLINE_WITH_POSTGRES=ON ||
    { leg_outcome="FAIL (configure)"; return 1; }
  cmake --build "$dir" -j "$jobs" || { leg_outcome="FAIL (build)"; return 1; }
  run_ctest "$dir" with_postgres || { leg_outcome="FAIL (tests)"; return 1; }
}

leg_i386() {
  local dir=build/ci-i386
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$repo_root/cmake/i386-toolchain.cmake" \
    -DPAVLINE_WITH_POSTGRES=OFF -DPAVLINE_BUILD_BENCH=OFF -DPAVLINE_SANITIZE=OFF ||
    { leg_outcome="FAIL (configure)"; return 1; }
  cmake --build "$dir" -j "$jobs" || { leg_outcome="FAIL (build)"; return 1; }
  check_i386_binaries "$dir" || { leg_outcome="FAIL (not 32-bit)"; return 1; }
  # The boundary records must have the contract's sizes here: 28, 28 and 32 bytes.
  "$dir/bin/boundary_records_tests" --gtest_filter='RecordLayoutTest.*' | grep '^record sizes' ||
    { leg_outcome="FAIL (record layout)"; return 1; }
  # No server here: the PostgreSQL tests skip themselves.
  run_ctest "$dir" env -u PAVLINE_PG_URI || { leg_outcome="FAIL (tests)"; return 1; }
}

summary=()
any_failed=0
for leg in "${legs[@]}"; do
  banner "leg $leg: configure, build, test"
  leg_outcome="PASS" leg_counts="not tested"
  started=$SECONDS
  "leg_$leg" || any_failed=1
  summary+=("$(printf '%-7s %-18s %-44s %5ds' "$leg" "$leg_outcome" "$leg_counts" $((SECONDS - started)))")
done

banner "summary"
printf '%s\n' "${summary[@]}"
echo "tests: $total_passed passed, $total_failed failed, $total_skipped skipped"
exit "$any_failed"
