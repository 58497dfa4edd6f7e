#!/usr/bin/env bash
# CI: installs what is missing, then builds from scratch and runs every test,
# twice:
#   build/           RelWithDebInfo with gcc;
#   build-sanitize/  clang with AddressSanitizer and UndefinedBehaviorSanitizer
#                    (TOLVARK_SANITIZE): a report ends the test that met it
#                    with a failure. A lighter optimisation and line tables
#                    only (enough for the reports' stacks) keep its build short.
# JOBS sets the number of compilations and tests at a time (all processors by
# default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs

# The tests with windows start an X server each (tests/support/on_display.sh);
# the others run Qt offscreen.
run_tests() {
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout "$2")
}

rm -rf build
bash scripts/build.sh build -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
run_tests build 300

# The sanitizers' options hold for the tests and for the listing of their
# cases during the build.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1
light="-O1 -gline-tables-only -DNDEBUG"
rm -rf build-sanitize
bash scripts/build.sh build-sanitize -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOLVARK_SANITIZE=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$light" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$light"
run_tests build-sanitize 900
