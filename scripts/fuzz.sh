#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (the whole program
# instrumented, AddressSanitizer and UndefinedBehaviorSanitizer on) and runs
# one of them.
#
#   scripts/fuzz.sh                          builds every harness
#   scripts/fuzz.sh NAME [SECONDS] [OPTION...]
#       runs fuzz_NAME (sql, criteria, conversions, format, settings, word,
#       report) for SECONDS (300 by default), with libFuzzer's OPTIONs added
#
# A run starts from fuzz/corpus/NAME and keeps the inputs it learns in
# build-fuzz/corpus/NAME; the input of a fault goes to build-fuzz/artifacts/NAME.
# Once the fault is mended, keep its input as fuzz/crashes/NAME/WHAT.N, N being
# the run-time error it must give (0: none): the tests replay it.
# Needs clang and libclang-rt-14-dev (scripts/setup.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
harnesses=(sql criteria conversions format settings word report)

flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DBUILD_TESTING=OFF -DTOLVARK_FUZZ=ON >/dev/null
CCACHE_BASEDIR="$root" cmake --build "$build" -j"${JOBS:-4}" --target "${harnesses[@]/#/fuzz_}"

[ $# -eq 0 ] && exit 0
name=$1
seconds=${2:-300}
shift $(( $# >= 2 ? 2 : 1 ))
dict=()
max_len=4096
case $name in
  sql|criteria) dict=(-dict="$root/fuzz/jet.dict") ;;
  format) dict=(-dict="$root/fuzz/format.dict") ;;
  word) dict=(-dict="$root/fuzz/word.dict"); max_len=65536 ;; # a letter model's parts, unzipped
  report) dict=(-dict="$root/fuzz/report.dict"); max_len=16384 ;; # the vehicle sheet is 10 KB
esac
mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
exec "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
  -artifact_prefix="$build/artifacts/$name/" "${dict[@]}" "$@" "$build/corpus/$name" "$root/fuzz/corpus/$name"
