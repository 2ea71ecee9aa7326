#!/bin/sh
# run-under-wine.sh SESSION_DIR PROGRAM.exe [ARGS...]
# Runs a Windows console program under the test session's Wine (tests/wine/wine-session.sh
# writes SESSION_DIR/wine-env.sh), or under an already exported WINEPREFIX.
session=$1
shift
if [ -f "$session/wine-env.sh" ]; then
  . "$session/wine-env.sh"
elif [ -z "${WINEPREFIX:-}" ]; then
  echo "run-under-wine.sh: no Wine session in $session; start one with tests/wine/wine-session.sh" >&2
  exit 125
fi
exec wine "$@"
