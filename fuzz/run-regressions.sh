#!/usr/bin/env bash
# Runs every fuzz target once over each file of its seed corpus (no new
# inputs are generated): a crash or sanitizer report fails the run, an
# undefined-behaviour report included.
set -euo pipefail
build_dir=${1:?build folder}
src_dir=$(cd "$(dirname "$0")" && pwd)
# The build makes undefined behaviour fatal already; these hold should a
# library come without that flag. Set last, they win over the caller's.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"
status=0
count=0
for src in "$src_dir"/*.cpp; do
  [ -e "$src" ] || continue
  name=$(basename "$src" .cpp)
  corpus="$src_dir/corpus/$name"
  if [ ! -d "$corpus" ]; then
    echo "fuzz: $name has no seed corpus" >&2
    status=1
    continue
  fi
  log="$build_dir/fuzz/$name.log"
  # Flags a target asks for in a line "// fuzz-options: ...", such as an
  # allocation limit.
  options=$(sed -n 's|^// fuzz-options:||p' "$src")
  # shellcheck disable=SC2086
  if "$build_dir/fuzz/$name" -runs=0 $options -artifact_prefix="$build_dir/fuzz/$name-" "$corpus" > "$log" 2>&1 && ! grep -q "runtime error:" "$log"; then
    echo "fuzz: $name ok ($(ls "$corpus" | wc -l) inputs)"
    count=$((count + 1))
  else
    echo "fuzz: $name FAILED" >&2
    tail -40 "$log" >&2
    status=1
  fi
done
echo "fuzz: $count targets passed"
exit $status
