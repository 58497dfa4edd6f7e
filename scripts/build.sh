#!/usr/bin/env bash
# Configures and builds everything.
#
#   scripts/build.sh                      RelWithDebInfo into build/
#   scripts/build.sh FOLDER [OPTION...]   into FOLDER, with cmake's OPTIONs
#                                         added (compiler, build type...)
#
# JOBS sets the number of compilations at a time (all processors by default).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift $(( $# > 0 ? 1 : 0 ))
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}"
