#!/bin/bash
# measure-paint.sh WINDOWS_BUILD [CELLS|level] [SAMPLES]
# Times the preview pane's paints of morvane.exe under Wine: for each grid size of
# CELLS (default 100,500,999) and each mode, from a click on "Preview" to the end of
# the paint, with a 511 x 511 heightfield loaded; SAMPLES (default 3) gives the median.
# With "level": a 1025 x 1025 16-bit PNG at 128 x 128 cells simplified within 8 units,
# previewed plain, as the mesh and game-ready, and "Fit to the limits" checked.
# Runs in the session of MORVANE_WINE_SESSION when that folder holds one, else in a
# session of its own, started and stopped here.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 3 ]]; then
    echo "usage: $0 WINDOWS_BUILD [CELLS] [SAMPLES]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
cells=${2:-100,500,999}
samples=${3:-3}
driver=$build/tests/wine/morvane-wine-driver.exe
program=$build/src/ui/morvane.exe
for file in "$driver" "$program"; do
    if [[ ! -f $file ]]; then
        echo "$0: $file is missing: build $build first" >&2
        exit 2
    fi
done

session=${MORVANE_WINE_SESSION:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-paint.XXXXXX")
cleanup() {
    if [[ -z ${session:-} ]]; then "$here/wine-session.sh" stop "$work/session" || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
if [[ -z $session || ! -r $session/wine-env.sh ]]; then
    session=
    "$here/wine-session.sh" start "$work/session"
fi
# shellcheck source=/dev/null
source "${session:-$work/session}/wine-env.sh"

export MORVANE_EXE=$program MORVANE_WINE_WORK=$work/scratch
if [[ $cells == level ]]; then
    wine "$driver" --measure-level "--samples=$samples" | tr -d '\r'
else
    wine "$driver" "--measure-paint=$cells" "--samples=$samples" | tr -d '\r'
fi
