#!/bin/bash
# run-driver.sh SESSION_DIR DRIVER.exe [driver arguments...]
# Runs the dialog-test driver under Wine in the session of SESSION_DIR (its
# wine-env.sh), or in the one already exported (DISPLAY, WINEPREFIX) when there is
# no such file.
session=$1
driver=$2
shift 2

if [[ -r $session/wine-env.sh ]]; then
    # shellcheck source=/dev/null
    source "$session/wine-env.sh"
elif [[ -z $WINEPREFIX || -z $DISPLAY ]]; then
    echo "run-driver: no Wine session: run tests/wine/wine-session.sh start $session" >&2
    exit 1
fi
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

if [[ ! -f $driver ]]; then
    echo "run-driver: $driver is missing: build the Windows build (target morvane-wine-driver)" >&2
    exit 1
fi
exec timeout -k 5 85 wine "$driver" "$@"
