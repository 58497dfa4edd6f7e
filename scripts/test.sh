#!/usr/bin/env bash
# CI: installs what is missing, then builds from scratch and runs every test,
# twice:
#   build/           RelWithDebInfo with gcc, its debug information reduced
#                    to line tables (enough for a failing test's stack), which
#                    keeps the build short;
#   build-sanitize/  clang with AddressSanitizer and UndefinedBehaviorSanitizer
#                    (TOLVARK_SANITIZE): a report ends the test that met it
#                    with a failure. A lighter optimisation and line tables
#                    only (enough for the reports' stacks) keep its build
#                    short, and the benchmarks, built by the first build, are
#                    left out.
# JOBS sets the number of compilations and tests at a time (all processors by
# default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs

# Every process the tests start carries this mark in its environment, so
# that one left running when they end can be found: it fails the run, named,
# and is ended.
export TOLVARK_TEST_RUN="tolvark-tests-$$-$(date +%s)"
leftovers() {
  local pids=() e pid
  for e in /proc/[0-9]*/environ; do
    pid=${e#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    grep -qzx "TOLVARK_TEST_RUN=$TOLVARK_TEST_RUN" "$e" 2>/dev/null && pids+=("$pid")
  done
  [ ${#pids[@]} -eq 0 ] && return 0
  echo "Processes started by the tests still running after them:" >&2
  ps -o pid,args -p "$(IFS=,; echo "${pids[*]}")" >&2 || true
  kill -9 "${pids[@]}" 2>/dev/null || true
  return 1
}

# The tests with windows start an X server each (tests/support/on_display.sh);
# the others run Qt offscreen.
run_tests() {
  local rc=0
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout "$2") || rc=$?
  leftovers || rc=1
  return $rc
}

rm -rf build
lines="-O2 -g1 -DNDEBUG"
bash scripts/build.sh build -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$lines" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$lines"
run_tests build 300

# The sanitizers' options hold for the tests and for the listing of their
# cases during the build.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$PWD/tests/support/asan.supp
export UBSAN_OPTIONS=print_stacktrace=1
# What the system's libraries do under the window tests (the X keyboard
# library's string copies, the session bus's memory kept to the end) is
# suppressed by name: the reports of the program's own code stay.
export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0
light="-O1 -gline-tables-only -DNDEBUG"
rm -rf build-sanitize
bash scripts/build.sh build-sanitize -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOLVARK_SANITIZE=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$light" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$light" -DTOLVARK_BENCH=OFF
run_tests build-sanitize 900
