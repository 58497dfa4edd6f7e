#!/usr/bin/env bash
# Runs a command on an X server of its own:
#
#   on_display.sh PROGRAM [ARGUMENT...]
#
# Starts Xvfb on the first free display (the server itself picks it, so that
# commands started at the same time never share one), runs the command with
# DISPLAY naming it and Qt on its xcb platform, then ends the server by its
# PID, whatever the command's outcome. The server dies with this script even
# when the script is killed (parent-death signal). The command's exit code is
# this script's.
#
# ON_DISPLAY_SCREEN sets the screen (1280x1024x24 by default).
set -u
screen=${ON_DISPLAY_SCREEN:-1280x1024x24}
number=$(mktemp)
server=
child=
finish() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -f "$number"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 "$screen" -dpi 96 -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
for _ in $(seq 400); do
  [ -s "$number" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "on_display.sh: the X server (Xvfb) did not start" >&2
    exit 125
  fi
  sleep 0.05
done
if [ ! -s "$number" ]; then
  echo "on_display.sh: the X server (Xvfb) gave no display number within 20 s" >&2
  exit 125
fi
export DISPLAY=":$(head -n1 "$number")"
export QT_QPA_PLATFORM=xcb
"$@" &
child=$!
wait "$child"
rc=$?
child=
exit "$rc"
