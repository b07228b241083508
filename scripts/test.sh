#!/usr/bin/env bash
# The project's test command.  Installs what is missing (scripts/setup.sh), then runs the workflow
# preset of each leg (CMakePresets.json: configure, build, test) in build/<leg>:
#
#   native  RelWithDebInfo with the benchmarks, tests against a throwaway PostgreSQL as well, through
#           libpq and through ODBC
#   asan    AddressSanitizer + UndefinedBehaviorSanitizer, same PostgreSQL tests
#   i386    32-bit x86 (-m32) on SQLite alone
#   win32   32-bit Windows cross-built with mingw-w64, run under Wine (scripts/with-wine.sh: one
#           persistent Wine server in the leg's own prefix), on SQLite, and on PostgreSQL and SQLite
#           through Wine's odbc32 and the i386 Linux drivers
#
# The native, asan and win32 legs run under scripts/with-postgres.sh, and fail when any test
# skipped: their PostgreSQL cases must run.  Every leg runs even when an earlier one failed; the command
# fails when any leg failed.  PAVLINE_TEST_LEGS="native asan" runs a subset.
# Runnable from any working directory.
set -euo pipefail

repo_root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo_root"

all_legs=(native asan i386 win32)
read -r -a legs <<<"${PAVLINE_TEST_LEGS:-${all_legs[*]}}"
((${#legs[@]} > 0)) || { echo "test: PAVLINE_TEST_LEGS names no leg" >&2; exit 2; }
for leg in "${legs[@]}"; do
  [[ " ${all_legs[*]} " == *" $leg "* ]] ||
    { echo "test: unknown leg '$leg' (known: ${all_legs[*]})" >&2; exit 2; }
done
# The legs whose PostgreSQL cases must run.
postgres_legs=" native asan win32 "

if [[ " ${legs[*]} " == *" i386 "* || " ${legs[*]} " == *" win32 "* ]]; then
  bash scripts/setup.sh
else
  bash scripts/setup.sh --native
fi

banner() {
  printf '\n%s\n==== %s\n%s\n' "$(printf '=%.0s' {1..78})" "$*" "$(printf '=%.0s' {1..78})"
}

# Checks a leg runs on its build after the workflow passed: a function after_<leg>, when there is
# one; its failure fails the leg.
after_native() {
  # Fuzzing: every target for a bounded time; a crash, sanitizer report or broken property fails.
  PAVLINE_FUZZ_SECONDS=${PAVLINE_FUZZ_SECONDS:-20} bash scripts/fuzz.sh
}

total_passed=0 total_failed=0 total_skipped=0

# Reads ctest's part of a workflow log into "N tests: P passed, F failed, S skipped" (the global
# leg_counts) and the leg's skipped count (leg_skipped), and adds to the totals.
count_tests() {
  local log=$1 line total failed passed
  leg_skipped=0
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [[ -z $line ]]; then
    leg_counts="no test summary"
    return
  fi
  [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]
  failed=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
  leg_skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .*\(Skipped\)$' "$log" || true)
  passed=$((total - failed - leg_skipped))
  leg_counts="$total tests: $passed passed, $failed failed, $leg_skipped skipped"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + leg_skipped))
}

# Runs one leg's workflow, keeping its output in build/<leg>/workflow.log; sets leg_outcome.
run_leg() {
  local leg=$1 log="build/$1/workflow.log" status=0 step
  mkdir -p "build/$leg"
  local workflow=(cmake --workflow --preset "$leg")
  if [[ $leg == win32 ]]; then
    # The widget set's windows need an X display: one of its own (with-xvfb.sh).
    workflow=(bash scripts/with-xvfb.sh bash scripts/with-wine.sh "build/win32/wineprefix" "${workflow[@]}")
  fi
  if [[ $postgres_legs == *" $leg "* ]]; then
    workflow=(bash scripts/with-postgres.sh "${workflow[@]}")
  fi
  "${workflow[@]}" 2>&1 | tee "$log" || status=$?
  count_tests "$log"
  if ((status != 0)); then
    # The step that failed is the last one the workflow started.
    step=$(grep -oE '^Executing workflow step [0-9]+ of [0-9]+: [a-z]+' "$log" | tail -n 1 | awk '{print $NF}')
    leg_outcome="FAIL (${step:-workflow})"
    return 1
  fi
  if [[ $postgres_legs == *" $leg "* ]] && ((leg_skipped > 0)); then
    echo "test: $leg_skipped tests skipped in the $leg leg, where every test must run" >&2
    leg_outcome="FAIL (skipped tests)"
    return 1
  fi
  if declare -F "after_$leg" >/dev/null; then
    "after_$leg" || { leg_outcome="FAIL (after workflow)"; return 1; }
  fi
}

summary=()
any_failed=0
for leg in "${legs[@]}"; do
  banner "leg $leg: cmake --workflow --preset $leg"
  leg_outcome="PASS" leg_counts="not tested" leg_skipped=0
  started=$SECONDS
  run_leg "$leg" || any_failed=1
  summary+=("$(printf '%-7s %-20s %-44s %5ds' "$leg" "$leg_outcome" "$leg_counts" $((SECONDS - started)))")
done

banner "summary"
printf '%s\n' "${summary[@]}"
echo "tests: $total_passed passed, $total_failed failed, $total_skipped skipped"
exit "$any_failed"
