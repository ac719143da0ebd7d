#!/usr/bin/env bash
# Runs the tests of a build each test program as one process, its tests in
# shuffled order and three times over, so that a test that needs what an
# earlier one left behind (a clipboard, a counter, what an input method
# learned), or that leaves such things for a later one, fails. The tests
# ctest runs alone (RUN_SERIAL: those that wait for programs of their own)
# run after the rest, one program at a time. A failure shows the program's
# seeds and failures; the run fails when any program does.
#
#   tools/shuffled-tests.sh BUILD_DIR JOBS
set -euo pipefail

build=$1
jobs=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ctest --test-dir "$build" --show-only=json-v1 > "$work/all.json"

# Tests that are no GoogleTest program's (a script's check) run as ctest
# runs them, once.
jq -r '.tests[] | select(any(.command[]; startswith("--gtest_filter")) | not) | .name' \
  "$work/all.json" > "$work/plain"

# Each GoogleTest test as "program<TAB>folder<TAB>serial|parallel<TAB>name".
jq -r '
  .tests[] | select(any(.command[]; startswith("--gtest_filter"))) | [
    .command[0],
    ([.properties[]? | select(.name == "WORKING_DIRECTORY") | .value][0] // "."),
    (if any(.properties[]?; .name == "RUN_SERIAL") then "serial" else "parallel" end),
    .name
  ] | @tsv' "$work/all.json" > "$work/tests"

# One line a process, "kind<TAB>program<TAB>folder<TAB>filter": a
# program's tests that may run beside others' in one, its serial ones in
# another.
awk -F '\t' -v out="$work" '
  !seen[$1]++ { order[++programs] = $1 }
  { folder[$1] = $2
    if ($3 == "serial") serial[$1] = serial[$1] (serial[$1] == "" ? "" : ":") $4
    else parallel[$1] = 1 }
  END {
    printf "" > (out "/parallel"); printf "" > (out "/serial")
    for (i = 1; i <= programs; ++i) {
      p = order[i]
      if (p in parallel)
        print "parallel\t" p "\t" folder[p] "\t" (p in serial ? "-" serial[p] : "*") > (out "/parallel")
      if (p in serial) print "serial\t" p "\t" folder[p] "\t" serial[p] > (out "/serial")
    }
  }' "$work/tests"

# One program's three passes; far above any program's own time.
export SHUFFLED_LIMIT=3600 SHUFFLED_LOGS=$work
run_program() {
  local kind program folder filter
  IFS=$'\t' read -r kind program folder filter <<< "$1"
  local name log start=$SECONDS
  name=$(basename "$program")
  log="$SHUFFLED_LOGS/$name.$kind.log"
  if (cd "$folder" && timeout "$SHUFFLED_LIMIT" "$program" --gtest_shuffle --gtest_repeat=3 \
    --gtest_also_run_disabled_tests --gtest_filter="$filter") > "$log" 2>&1; then
    echo "ok      $name ($kind, $((SECONDS - start)) s)"
  else
    echo "FAILED  $name ($kind, $((SECONDS - start)) s)"
    grep -E "Randomizing tests' orders|^\[  FAILED  \]|: Failure$" "$log" | head -60 || true
    touch "$SHUFFLED_LOGS/failed"
  fi
}
export -f run_program

if [ -s "$work/plain" ]; then
  if ctest --test-dir "$build" --output-on-failure -R "^($(paste -sd '|' "$work/plain"))\$" \
    > "$work/plain.log" 2>&1; then
    echo "ok      $(paste -sd ' ' "$work/plain")"
  else
    echo "FAILED  $(paste -sd ' ' "$work/plain")"
    cat "$work/plain.log"
    touch "$work/failed"
  fi
fi
xargs -P "$jobs" -d '\n' -n 1 bash -c 'run_program "$0"' < "$work/parallel"
xargs -P 1 -d '\n' -n 1 bash -c 'run_program "$0"' < "$work/serial"

[ ! -e "$work/failed" ]
