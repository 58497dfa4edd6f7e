#!/usr/bin/env bash
# On demand: builds the configurations that CI does not, Release and Debug
# with gcc and with clang, each from scratch in build-CONFIG-COMPILER/, every
# warning an error and without precompiled headers (so that each file shows
# it includes what it uses). Tests run with scripts/test.sh.
#
#   scripts/configs.sh                      the four builds
#   scripts/configs.sh Release|Debug [gcc|clang]
#
# JOBS sets the number of compilations at a time (all processors by default).
set -euo pipefail
cd "$(dirname "$0")/.."
configs=(${1:-Release Debug})
compilers=(${2:-gcc clang})
for config in "${configs[@]}"; do
  for compiler in "${compilers[@]}"; do
    case $compiler in
      gcc) cc=gcc cxx=g++ ;;
      clang) cc=clang cxx=clang++ ;;
      *) echo "unknown compiler: $compiler" >&2; exit 2 ;;
    esac
    dir=build-$config-$compiler
    echo "== $config, $compiler: $dir"
    rm -rf "$dir"
    bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE="$config" -DCMAKE_C_COMPILER=$cc -DCMAKE_CXX_COMPILER=$cxx \
      -DTOLVARK_WERROR=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
  done
done
