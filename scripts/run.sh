#!/usr/bin/env bash
# Installs what is missing (with the office suite's Writer that opens
# windows, to show the letters), builds, builds the demo suite on first use
# (demo-suite/ beside the sources) and starts the program in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --desktop
bash scripts/build.sh
ROOT="$PWD"
SUITE="${TOLVARK_SUITE:-$PWD/demo-suite}"
if [ ! -f "$SUITE/dbpath.mdb" ]; then
  ./build/tools/demo/tolvark-demo "$SUITE"
fi
cd "$SUITE/TOLVARK"
exec "$ROOT/build/src/tolvark" "$@"
