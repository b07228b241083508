#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# the whole tree instrumented) and runs each for a bounded time on its seed corpus:
#
#   scripts/fuzz.sh [TARGET...]        every target when none is named
#
# Each target starts from fuzz/corpus/<target>/ (read only) and keeps what it finds in
# <build>/fuzz-corpus/<target>/; a crash, a sanitizer report or a broken property stops
# the target, leaves the input in <build>/fuzz-artifacts/ and makes the script fail.
#
#   PAVLINE_FUZZ_SECONDS    seconds per target (default 25)
#   PAVLINE_FUZZ_BUILD_DIR  build folder (default build/ci-fuzz)
#   PAVLINE_FUZZ_JOBS       build jobs (default 2)
# Ends with one line per target (executions, seconds, result) and exits 0 only when every
# target ran its time without a finding.  Runnable from any working directory.
set -euo pipefail

repo_root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo_root"

all_targets=(fuzz_value_conversions fuzz_connection_string fuzz_command_line fuzz_type_code_roundtrip fuzz_exports)
targets=("$@")
((${#targets[@]} > 0)) || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $target "* ]] ||
    { echo "fuzz: unknown target '$target' (known: ${all_targets[*]})" >&2; exit 2; }
done

seconds=${PAVLINE_FUZZ_SECONDS:-25}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: PAVLINE_FUZZ_SECONDS must be a positive number" >&2; exit 2; }
build_dir=${PAVLINE_FUZZ_BUILD_DIR:-build/ci-fuzz}
jobs=${PAVLINE_FUZZ_JOBS:-2}

bash scripts/setup.sh --native

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPAVLINE_BUILD_FUZZ=ON -DPAVLINE_SANITIZE=OFF -DPAVLINE_BUILD_BENCH=OFF -DBUILD_TESTING=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"

# A finding must end the target with an error, never a recovery; leaks count.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The targets' SQLite files live in a scratch folder of this run, in memory when the
# machine offers it; a target stopped by a finding cannot remove its own.
scratch_parent=${TMPDIR:-/tmp}
[[ -d /dev/shm && -w /dev/shm ]] && scratch_parent=/dev/shm
scratch=$(mktemp -d "$scratch_parent/pavline-fuzz.XXXXXX")
trap 'rm -rf -- "$scratch"' EXIT
export TMPDIR=$scratch

artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"
summary=()
failed=0
for target in "${targets[@]}"; do
  corpus="$build_dir/fuzz-corpus/$target"
  log="$build_dir/fuzz-$target.log"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s (log: $log)"
  started=$SECONDS
  status=0
  # -timeout: one input taking this long is a finding as well.
  "$build_dir/bin/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  elapsed=$((SECONDS - started))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if ((status == 0)) && [[ -n $runs ]]; then
    outcome="PASS"
  else
    outcome="FAIL (exit $status)"
    failed=1
    # The report: libFuzzer's and the sanitizers' lines, and the input that caused it.
    grep -E '==[0-9]+==|==pavline-fuzz==|SUMMARY|ERROR|Test unit written|runtime error' "$log" | head -n 40 >&2 || true
  fi
  summary+=("$(printf '%-26s %-16s %10s executions %5ds' "$target" "$outcome" "${runs:-?}" "$elapsed")")
done

printf '\n==== fuzz summary\n'
printf '%s\n' "${summary[@]}"
exit "$failed"
