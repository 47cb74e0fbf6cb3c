#!/usr/bin/env bash
# Runs every GoogleTest program of a build whole, in one process, shuffled
# with a few fixed seeds, beside CTest's one-test-a-process runs: a test that
# passes only in a fresh process leaks state to the next one.
#
#   tests/run_whole_shuffled.sh [build folder] [seeds...]
#
# JOBS sets how many programs run at once (default: the number of cores).
set -uo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 19053 4242 27 2027)
jobs="${JOBS:-$(nproc)}"

if [ ! -d "$build" ]; then
    echo "no build folder $build" >&2
    exit 2
fi

mapfile -t programs < <(find "$build" -type f -perm -u+x -name '*_tests' -not -path '*/CMakeFiles/*' | sort)
if [ ${#programs[@]} -eq 0 ]; then
    echo "no test programs under $build" >&2
    exit 2
fi

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# One line a run: the program, the seed, the result.
run_one() {
    local program="$1" seed="$2" logs="$3"
    local log="$logs/$(basename "$program").$seed.log"
    # Each program runs in its own folder, as CTest runs it; nothing of the
    # CTest environment is set, so a program must find what it needs itself.
    (cd "$(dirname "$program")" && env -u GAMEHOST_SOURCE_DIR \
        "./$(basename "$program")" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1)
    local rc=$?
    if [ $rc -eq 0 ]; then
        echo "PASS $program seed=$seed"
    else
        echo "FAIL $program seed=$seed (exit $rc)"
    fi
}
export -f run_one

results="$logs/results"
for program in "${programs[@]}"; do
    for seed in "${seeds[@]}"; do
        printf '%s\0%s\0%s\0' "$program" "$seed" "$logs"
    done
done | xargs -0 -n 3 -P "$jobs" bash -c 'run_one "$@"' _ | tee "$results"

passed=$(grep -c '^PASS' "$results" || true)
failed=$(grep -c '^FAIL' "$results" || true)
if [ "$failed" -gt 0 ]; then
    echo
    grep '^FAIL' "$results" | while read -r _ program seed _; do
        seed="${seed#seed=}"
        log="$logs/$(basename "$program").$seed.log"
        echo "---- $program --gtest_shuffle --gtest_random_seed=$seed"
        # The failures and the last lines (a crash leaves no summary).
        grep -E '^\[  FAILED  \]|Failure|error:' "$log" | head -40
        tail -n 15 "$log"
    done
fi
echo
echo "whole-shuffled: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
